"""P26.exe at a Windows console under Wine, typed at as a person would.

Usage: python3 wine_console_test.py P26.EXE CODE_PAGE_WATCH.EXE EMULATOR...
"""

import os
import sys
import tempfile
import unittest

from wine_console import Console, windows_path

P26, WATCH, EMULATOR = sys.argv[1], sys.argv[2], sys.argv[3:]

HINT = "Пустую строку для выхода"

# A code page that is neither 1251 nor, most likely, the console's own.
START_CODE_PAGE = 850


def prompts(lines):
    """How many prompts the screen shows: one per line starting with '>'."""
    return sum(1 for line in lines if line.startswith(">"))


class P26AtTheConsole(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.cwd = os.path.join(folder.name, "cwd")
        os.mkdir(self.cwd)
        self.report = os.path.join(folder.name, "report.txt")

    def start(self, command):
        console = Console(EMULATOR, command, self.cwd)
        self.addCleanup(lambda: console.status is None and console.finish(1))
        return console

    def type_lines(self, console, lines):
        """Types each line and Enter once the prompt for it shows."""
        for line in lines:
            count = prompts(console.lines()) + 1
            shown = console.wait_for(lambda lines: prompts(lines) >= count)
            self.assertGreaterEqual(prompts(shown), count, shown)
            console.type(line + "\r")

    def converse(self, console, lines):
        """Types the lines; returns the screen once the program has ended."""
        self.type_lines(console, lines)
        console.status = console.finish()
        return console.lines()

    def watched(self):
        """P26 started by the watcher, in the watcher's console."""
        return self.start(
            [
                WATCH,
                windows_path(self.report),
                str(START_CODE_PAGE),
                windows_path(P26),
            ]
        )

    def expect_code_pages_untouched(self):
        with open(self.report, encoding="ascii") as report:
            seen = dict(line.split(" ", 1) for line in report.read().splitlines())
        before = f"{START_CODE_PAGE}/{START_CODE_PAGE}"
        self.assertEqual(seen["before"], before)
        self.assertEqual(seen["while"], before)
        self.assertEqual(seen["after"], before)
        return seen

    def test_counts_the_signs_of_text_in_any_script(self):
        # Each character must reach P26 as what it is: one that the console's
        # code page cannot hold would come as '?', and the full-width signs as
        # ASCII ones.
        typed = [
            ("Γειά σου, κόσμε; «λέξη»", 2),
            ("你好！（世界）", 0),
            ("x😀😀y", 0),  # surrogate pairs
            ("ä ö ü ß é", 0),
            ("Привет, мир! (тест) \"да\"; а: б - в?", 10),
            ("«Да» — нет… №5 (x)", 2),
            ("", 0),
        ]
        console = self.start([P26])
        screen = self.converse(console, [line for line, _ in typed])
        self.assertEqual(console.status, 0)
        # The hint in the letters it spells, in whatever code page the
        # console has; then each line (Wine draws the emoji as U+FFFD) and
        # its answer.
        self.assertEqual(screen[0], HINT)
        self.assertEqual(screen[2::2], [str(count) for _, count in typed])
        self.assertEqual(screen[1], ">" + typed[0][0])
        self.assertEqual(screen[3], ">" + typed[1][0])

    def test_counts_a_long_pasted_line(self):
        # 5,100 UTF-16 units, more than one console read takes: a read ends
        # between the two halves of a surrogate pair.
        console = self.start([P26])
        screen = self.converse(console, ["😀," * 1700, ""])
        self.assertEqual(console.status, 0)
        self.assertEqual(screen[-3:], ["1700", ">", "0"])

    def test_ends_at_ctrl_z_then_enter(self):
        # Ctrl+Z ends the text where it is typed: the signs after it are not
        # counted, as they would be if the mark never arrived.
        console = self.start([P26])
        screen = self.converse(console, ["a.", "\x1a,,,"])
        self.assertEqual(console.status, 0)
        self.assertEqual(screen, [HINT, ">a.", "1", ">^Z,,,", "0"])

    def test_leaves_the_code_pages_alone(self):
        console = self.watched()
        self.converse(console, ["a.", ""])
        self.assertEqual(console.status, 0)
        self.assertEqual(self.expect_code_pages_untouched()["exit"], "0")

    def test_ends_at_ctrl_c_without_answering_it(self):
        console = self.watched()
        self.type_lines(console, ["a."])
        shown = console.wait_for(lambda lines: prompts(lines) >= 2)
        self.assertEqual(prompts(shown), 2, shown)
        console.type("\x03")
        console.status = console.finish()
        self.assertEqual(console.status, 0)  # the watcher's own
        self.expect_code_pages_untouched()
        # Nothing follows the prompt at which Ctrl+C was typed.
        self.assertEqual(console.lines()[-2:], ["1", ">"])

    def test_runs_no_command_found_in_its_folder(self):
        for name in ("chcp.bat", "chcp.cmd"):
            with open(os.path.join(self.cwd, name), "w", encoding="ascii") as f:
                f.write(f"@echo ran>ran-{name}.txt\r\n")
        console = self.start([P26])
        self.assertEqual(self.converse(console, [""]), [HINT, ">", "0"])
        self.assertEqual(console.status, 0)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["chcp.bat", "chcp.cmd"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
