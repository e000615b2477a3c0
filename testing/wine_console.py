"""Runs a Windows console program under Wine at a console, as a person would.

Wine gives a program a real console when Wine itself runs at a terminal: what
is typed at the terminal reaches the program as console input, and Wine draws
what the console shows by sending screen updates to the terminal. So the test
reads the screen those updates draw, not the bytes the program wrote: Wine
sends a space as a cursor move at times, and shows the program's bytes
through its own code page conversion.
"""

import codecs
import fcntl
import os
import pty
import re
import select
import struct
import termios
import time

ROWS = 50
COLUMNS = 100
LIMIT = 30.0  # seconds that any one wait may take


def windows_path(path):
    """The path on Wine's drive Z:, which is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Screen:
    """What a terminal shows for the updates fed to it: the lines that have
    scrolled off the top, then the rows of the screen."""

    _sequence = re.compile(
        r"\x1b\[(?P<private>[?>]?)(?P<params>[0-9;]*)(?P<final>[@-~])"
        r"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"
        r"|\x1b[^\[\]]"
    )

    def __init__(self):
        self.scrolled = []
        self.rows = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = 0
        self.column = 0
        self.pending = ""
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

    def feed(self, data):
        text = self.pending + self.decoder.decode(data)
        self.pending = ""
        at = 0
        while at < len(text):
            char = text[at]
            if char == "\x1b":
                match = self._sequence.match(text, at)
                if match is None:
                    # A sequence cut short: the rest comes with the next update.
                    self.pending = text[at:]
                    return
                if match.group("final"):
                    self._control(match.group("params"), match.group("final"))
                at = match.end()
                continue
            self._character(char)
            at += 1

    def lines(self):
        """Every line shown so far, without trailing blanks or blank rows at
        the bottom."""
        lines = self.scrolled + ["".join(row).rstrip() for row in self.rows]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def _character(self, char):
        if char == "\r":
            self.column = 0
        elif char == "\n":
            self._down()
        elif char == "\b":
            self.column = max(0, self.column - 1)
        elif char >= " ":
            if self.column >= COLUMNS:
                self.column = 0
                self._down()
            self.rows[self.row][self.column] = char
            self.column += 1

    def _down(self):
        if self.row == ROWS - 1:
            self.scrolled.append("".join(self.rows.pop(0)).rstrip())
            self.rows.append([" "] * COLUMNS)
        else:
            self.row += 1

    def _control(self, params, final):
        numbers = [int(p) if p else 0 for p in params.split(";")]
        n = max(numbers[0], 1)
        if final == "C":
            self.column = min(self.column + n, COLUMNS - 1)
        elif final == "D":
            self.column = max(self.column - n, 0)
        elif final == "A":
            self.row = max(self.row - n, 0)
        elif final == "B":
            self.row = min(self.row + n, ROWS - 1)
        elif final == "G":
            self.column = min(n, COLUMNS) - 1
        elif final in "Hf":
            row = numbers[0] if numbers[0] else 1
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.row = min(row, ROWS) - 1
            self.column = min(column, COLUMNS) - 1
        elif final == "K":
            line = self.rows[self.row]
            start, end = {0: (self.column, COLUMNS), 1: (0, self.column + 1)}.get(
                numbers[0], (0, COLUMNS)
            )
            line[start:end] = [" "] * (end - start)
        elif final == "J":
            if numbers[0] == 0:
                self.rows[self.row][self.column :] = [" "] * (COLUMNS - self.column)
                first = self.row + 1
            else:
                first = 0
            for row in range(first, ROWS):
                self.rows[row] = [" "] * COLUMNS
        elif final == "X":
            end = min(self.column + n, COLUMNS)
            self.rows[self.row][self.column : end] = [" "] * (end - self.column)
        # Colours, modes and the cursor's visibility change nothing shown.


class Console:
    """A Windows program run by `emulator` (Wine and its settings) at a new
    terminal, in the folder `cwd`."""

    def __init__(self, emulator, command, cwd):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.screen = Screen()
        self.status = None
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                size = struct.pack("HHHH", ROWS, COLUMNS, 0, 0)
                fcntl.ioctl(0, termios.TIOCSWINSZ, size)
                os.chdir(cwd)
                argv = list(emulator) + list(command)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)

    def type(self, keys):
        """Types keys once Wine has taken the terminal's keys for itself.
        It does so when the program first reads; keys typed before would
        be taken by the terminal as a line of its own, Enter as a line
        feed."""
        deadline = time.monotonic() + LIMIT
        while termios.tcgetattr(self.master)[3] & (termios.ICANON | termios.ECHO):
            if time.monotonic() > deadline:
                raise TimeoutError("Wine did not take the terminal's keys")
            time.sleep(0.02)
        os.write(self.master, keys.encode("utf-8"))

    def wait_for(self, done, limit=LIMIT):
        """Reads screen updates until done(lines) holds, the program has
        closed the terminal, or the time limit has passed; returns the
        lines."""
        deadline = time.monotonic() + limit
        while not done(self.screen.lines()):
            left = deadline - time.monotonic()
            if left <= 0 or not self._read(left):
                break
        return self.screen.lines()

    def finish(self, limit=LIMIT):
        """Waits for the program to end; returns its exit status, or None
        when it had to be killed."""
        self.wait_for(lambda lines: False, limit)
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                os.close(self.master)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        os.close(self.master)
        return None

    def _read(self, limit):
        ready, _, _ = select.select([self.master], [], [], limit)
        if not ready:
            return False
        try:
            data = os.read(self.master, 4096)
        except OSError:  # the terminal was closed
            return False
        self.screen.feed(data)
        return bool(data)
