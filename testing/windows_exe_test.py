"""What a built Windows program carries: its version resource, its
application manifest, and imports that start no other program.

Usage: python3 windows_exe_test.py WINDRES OBJDUMP EXE DESCRIPTION VERSION
"""

import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

WINDRES, OBJDUMP, EXE, DESCRIPTION, VERSION = sys.argv[1:6]
NAME = EXE.replace("\\", "/").rsplit("/", 1)[-1].removesuffix(".exe")

# The Windows versions the manifest declares, by their identifiers.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}

# What would let a program start another: the Windows calls, and the C
# runtime's.
STARTS_A_PROGRAM = re.compile(
    r"CreateProcess\w*|WinExec|ShellExecute\w*|_?w?system|_w?spawn\w*"
    r"|_w?exec[lv]\w*|_w?popen"
)


def resources():
    """The exe's resources as a resource script."""
    return subprocess.run(
        [WINDRES, "-i", EXE, "-O", "rc"], check=True, capture_output=True, text=True
    ).stdout


def manifest(script):
    """The text of the RT_MANIFEST resource in a resource script."""
    block = re.search(r"^1 24 .*?\nBEGIN\n(.*?)^END", script, re.S | re.M)
    if block is None:
        return None
    lines = re.findall(r'^\s*"(.*)"$', block.group(1), re.M)
    return "".join(lines).replace('""', '"').replace("\\n", "\n")


def imports():
    """The names of the functions the exe imports."""
    dump = subprocess.run(
        [OBJDUMP, "-p", EXE], check=True, capture_output=True, text=True
    ).stdout
    table = dump.split("The Import Tables", 1)[1].split("\n\n\n", 1)[0]
    return re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\S+)$", table, re.M)


class WindowsExe(unittest.TestCase):
    def test_version_resource(self):
        values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources()))
        self.assertEqual(values.get("FileDescription"), DESCRIPTION)
        self.assertEqual(values.get("FileVersion"), VERSION)
        self.assertEqual(values.get("ProductVersion"), VERSION)
        self.assertEqual(values.get("ProductName"), "P26 and K17")
        self.assertEqual(values.get("OriginalFilename"), NAME + ".exe")
        self.assertEqual(
            values.get("LegalCopyright"),
            "Copyright (c) 2026 the P26 and K17 authors. MIT License.",
        )
        numbers = (VERSION.split(".") + ["0"] * 4)[:4]
        self.assertIn("FILEVERSION " + ", ".join(numbers), resources())

    def test_manifest(self):
        text = manifest(resources())
        self.assertIsNotNone(text, "no manifest")
        root = ET.fromstring(text)
        ns = {
            "v1": "urn:schemas-microsoft-com:asm.v1",
            "v3": "urn:schemas-microsoft-com:asm.v3",
            "c": "urn:schemas-microsoft-com:compatibility.v1",
        }
        level = root.find(".//v3:requestedExecutionLevel", ns)
        self.assertIsNotNone(level)
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(
            {os.get("Id") for os in root.findall(".//c:supportedOS", ns)}, SUPPORTED_OS
        )

    def test_imports_nothing_that_starts_a_program(self):
        names = imports()
        self.assertIn("_read", names)  # the table was read
        self.assertEqual([n for n in names if STARTS_A_PROGRAM.fullmatch(n)], [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
