"""P26.exe at a Windows console under Wine, typed at as a person would.

Usage: python3 wine_console_test.py P26.EXE CODE_PAGE_WATCH.EXE EMULATOR...
"""

import os
import sys
import tempfile
import unittest

from wine_console import Console, windows_path

P26, WATCH, EMULATOR = sys.argv[1], sys.argv[2], sys.argv[3:]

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

    def converse(self, console, lines):
        """Types each line and Enter once the prompt for it shows; returns
        the screen after the program has ended, less its first line, the
        hint, which Wine shows through its own code page."""
        for count, line in enumerate(lines, 1):
            shown = console.wait_for(lambda lines: prompts(lines) >= count)
            self.assertGreaterEqual(prompts(shown), count, shown)
            console.type(line + "\r")
        console.status = console.finish()
        return console.screen.lines()[1:]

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

    def watch_report(self):
        with open(self.report, encoding="ascii") as report:
            return dict(line.split(" ", 1) for line in report.read().splitlines())

    def test_counts_the_signs_of_typed_windows_1251_text(self):
        # Every Cyrillic letter and Windows-1251 sign must reach P26 as its
        # one byte of code page 1251; as '?' it would be counted.
        typed = [
            "Привет, мир!",
            "«Да» — нет… №5 (x)",
            "Hello, world!",
            "",
        ]
        console = self.start([P26])
        screen = self.converse(console, typed)
        self.assertEqual(
            screen,
            [">Привет, мир!", "2", ">«Да» — нет… №5 (x)", "2",
             ">Hello, world!", "2", ">", "0"],
        )
        self.assertEqual(console.status, 0)

    def test_leaves_the_code_pages_alone(self):
        console = self.watched()
        self.converse(console, ["a.", ""])
        self.assertEqual(console.status, 0)
        report = self.watch_report()
        before = f"{START_CODE_PAGE}/{START_CODE_PAGE}"
        self.assertEqual(report["before"], before)
        self.assertEqual(report["while"], before)
        self.assertEqual(report["after"], before)
        self.assertEqual(report["exit"], "0")

    def test_leaves_the_code_pages_alone_after_ctrl_c(self):
        console = self.watched()
        shown = console.wait_for(lambda lines: prompts(lines) >= 1)
        self.assertEqual(prompts(shown), 1, shown)
        console.type("a.\r")
        shown = console.wait_for(lambda lines: prompts(lines) >= 2)
        self.assertEqual(prompts(shown), 2, shown)
        console.type("\x03")
        console.status = console.finish()
        self.assertEqual(console.status, 0)  # the watcher's own
        report = self.watch_report()
        before = f"{START_CODE_PAGE}/{START_CODE_PAGE}"
        self.assertEqual(report["before"], before)
        self.assertEqual(report["while"], before)
        self.assertEqual(report["after"], before)

    def test_runs_no_command_found_in_its_folder(self):
        for name in ("chcp.bat", "chcp.cmd"):
            with open(os.path.join(self.cwd, name), "w", encoding="ascii") as f:
                f.write(f"@echo ran>ran-{name}.txt\r\n")
        console = self.start([P26])
        self.assertEqual(self.converse(console, [""]), [">", "0"])
        self.assertEqual(console.status, 0)
        self.assertEqual(sorted(os.listdir(self.cwd)), ["chcp.bat", "chcp.cmd"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
