"""The Windows ZIP, made from a build as the windows-zip preset makes it:
exactly the stripped programs and the texts that go with them, the texts with
CR LF line ends.

Usage: python3 zip_test.py CPACK CPACK_CONFIG VERSION
"""

import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

CPACK, CONFIG, VERSION = sys.argv[1:4]


class WindowsZip(unittest.TestCase):
    def test_holds_the_programs_the_licence_and_the_notices(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(
                [CPACK, "-G", "ZIP", "--config", CONFIG, "-B", out],
                check=True,
                capture_output=True,
            )
            name = f"P26-K17-{VERSION}-win32.zip"
            self.assertIn(name, os.listdir(out))
            with zipfile.ZipFile(os.path.join(out, name)) as package:
                files = {info.filename: package.read(info) for info in package.infolist()}
        self.assertEqual(
            sorted(files),
            ["K17.exe", "LICENSE.txt", "P26.exe", "README.txt", "THIRD-PARTY-NOTICES.txt"],
        )
        for name, data in files.items():
            with self.subTest(name):
                if name.endswith(".exe"):
                    self.assertEqual(data[:2], b"MZ")
                    self.assertNotIn(b".debug_info", data, "not stripped")
                else:
                    self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        self.assertIn(b"MIT License", files["LICENSE.txt"])
        for library in (b"winpthreads", b"gdtoa"):
            self.assertIn(library, files["THIRD-PARTY-NOTICES.txt"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
