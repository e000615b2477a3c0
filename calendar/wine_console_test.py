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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
