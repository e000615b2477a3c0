"""K17.exe at a Windows console under Wine, typed at as a person would.

Usage: python3 wine_console_test.py K17.EXE EMULATOR...
"""

import sys
import tempfile
import unittest

from wine_console import Console

K17, EMULATOR = sys.argv[1], sys.argv[2:]
PROMPT = "M,Y ="  # as the screen shows it, without its trailing space


class K17AtTheConsole(unittest.TestCase):
    def test_answers_pairs_typed_as_its_prompt_shows_them(self):
        with tempfile.TemporaryDirectory() as cwd:
            console = Console(EMULATOR, [K17], cwd)
            for count, pair in enumerate(["2,2024", "2 1900", "0"], 1):
                shown = console.wait_for(
                    lambda lines: sum(l.startswith(PROMPT) for l in lines) >= count
                )
                self.assertTrue(shown and shown[-1].startswith(PROMPT), shown)
                console.type(pair + "\r")
            status = console.finish()
        self.assertEqual(
            console.lines(),
            [
                "K17, Quenlor",
                "'0' month for exit",
                "M,Y = 2,2024",
                "Year 2024 Month 2 Days 29",
                "M,Y = 2 1900",
                "Year 1900 Month 2 Days 28",
                "M,Y = 0",
            ],
        )
        self.assertEqual(status, 0)

    def converse(self, typed):
        """Types each line once the prompt for it shows; returns the exit
        status and the console, once K17 has ended."""
        with tempfile.TemporaryDirectory() as cwd:
            console = Console(EMULATOR, [K17], cwd)
            for count, line in enumerate(typed, 1):
                shown = console.wait_for(
                    lambda lines: sum(l.startswith(PROMPT) for l in lines) >= count
                )
                self.assertTrue(shown and shown[-1].startswith(PROMPT), shown)
                console.type(line + "\r")
            return console.finish(), console

    def test_ends_at_ctrl_z_then_enter_without_a_blank_line(self):
        # A mark that never arrived would leave K17 waiting, to be killed.
        status, console = self.converse(["2 2024", "\x1a"])
        self.assertEqual(status, 0)
        lines = console.lines()
        self.assertEqual(lines[-2:], ["Year 2024 Month 2 Days 29", "M,Y = ^Z"])
        # The Enter after Ctrl+Z ended that line; K17 adds no line end.
        self.assertEqual(console.cursor_line(), len(lines))

    def test_shows_what_was_typed_as_typed_in_its_message(self):
        # Written through WriteConsoleW, whatever the console's code page.
        status, console = self.converse(["Май 2024"])
        self.assertEqual(status, 1)
        self.assertEqual(
            console.lines()[-2:],
            ["M,Y = Май 2024", "K17: cannot read the month: 'Май' is not a number"],
        )

    def test_escapes_a_bidirectional_control_that_was_typed(self):
        status, console = self.converse(["2 \u202e1"])
        self.assertEqual(status, 1)
        self.assertEqual(
            console.lines()[-1],
            "K17: cannot read the year: '\\xE2\\x80\\xAE1' is not a number",
        )


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
