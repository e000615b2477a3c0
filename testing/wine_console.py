"""Runs a Windows console program under Wine at a console, as a person would.

Wine gives a program a real console when Wine itself runs at a terminal: what
is typed at the terminal reaches the program as console input, and Wine draws
what the console shows by sending screen updates to the terminal. So the test
reads the screen those updates draw, through a terminal emulator (pyte, from
Debian's python3-pyte), not the bytes the program wrote: Wine sends a space
as a cursor move at times, and converts what it shows.
"""

import fcntl
import os
import pty
import select
import struct
import termios
import time

import pyte

ROWS = 50
COLUMNS = 100
LIMIT = 30.0  # seconds that any one wait may take


def windows_path(path):
    """The path on Wine's drive Z:, which is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Console:
    """A Windows program run by `emulator` (Wine and its settings) at a new
    terminal, in the folder `cwd`."""

    def __init__(self, emulator, command, cwd):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # Lines that scroll off the top are kept.
        self.screen = pyte.HistoryScreen(COLUMNS, ROWS, history=100_000)
        self.stream = pyte.ByteStream(self.screen)
        self.status = None
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                size = struct.pack("HHHH", ROWS, COLUMNS, 0, 0)
                fcntl.ioctl(0, termios.TIOCSWINSZ, size)
                # With no suspend character, a typed Ctrl+Z reaches Wine's
                # console as the key it is, not as SIGTSTP to Wine.
                attributes = termios.tcgetattr(0)
                attributes[6][termios.VSUSP] = b"\0"
                termios.tcsetattr(0, termios.TCSANOW, attributes)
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

    def lines(self):
        """Every line shown so far, those scrolled off the top first,
        without trailing blanks or blank rows at the bottom."""
        rows = [
            "".join(row[x].data for x in range(COLUMNS))
            for row in self.screen.history.top
        ] + self.screen.display
        lines = [row.rstrip() for row in rows]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def cursor_line(self):
        """The index in lines() of the line that the cursor stands on."""
        return len(self.screen.history.top) + self.screen.cursor.y

    def wait_for(self, done, limit=LIMIT):
        """Reads screen updates until done(lines) holds, the program has
        closed the terminal, or the time limit has passed; returns the
        lines."""
        deadline = time.monotonic() + limit
        while not done(self.lines()):
            left = deadline - time.monotonic()
            if left <= 0 or not self._read(left):
                break
        return self.lines()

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
        self.stream.feed(data)
        return bool(data)
