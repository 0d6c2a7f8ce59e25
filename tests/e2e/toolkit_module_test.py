# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program and its toolkit module: the program links no toolkit,
loads the module only to show a window or an image, and where the module
is missing, cannot be loaded or belongs to another build, says so in one
line and draws the graphs as text, status 0.

Usage: toolkit_module_test.py PROGRAM OTHER_BUILDS_MODULE"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_run import ProgramRun, text_graphs_shown  # noqa: E402
from terminal_pty import XTERM, FakeTerminal, headless_env, sixel_images  # noqa: E402
from x_session import XSession  # noqa: E402

PROGRAM = None
OTHER_BUILDS_MODULE = None
MODULE = "libpotential-toolkit.so"
TOOLKIT_LIBRARIES = re.compile(r"libQt|libqcustomplot|libsixel", re.I)


def linked_libraries(path):
    listed = subprocess.run(["ldd", path], stdout=subprocess.PIPE, text=True, check=True)
    return [line.split()[0] for line in listed.stdout.splitlines() if line.strip()]


def installed_module_exists():
    """The module an install of this build would have, where the program
    looks for it last; the cases below need it absent."""
    strings = subprocess.run(["strings", PROGRAM], stdout=subprocess.PIPE, text=True).stdout
    return any(line.endswith("/potential") and os.path.exists(os.path.join(line, MODULE))
               for line in strings.splitlines() if line.startswith("/"))


class TheProgramLinksNoToolkit(unittest.TestCase):
    def test_neither_the_program_nor_what_it_loads_is_the_toolkit(self):
        libraries = linked_libraries(PROGRAM)
        self.assertFalse([name for name in libraries if TOOLKIT_LIBRARIES.search(name)],
                         libraries)
        # The module is what carries it.
        module = os.path.join(os.path.dirname(PROGRAM), MODULE)
        self.assertTrue([name for name in linked_libraries(module) if "libQt6Widgets" in name])

    def test_text_graphs_do_not_load_the_module(self):
        # The dynamic loader says what it opens; the text path opens no
        # toolkit, beside the program or elsewhere.
        run = subprocess.run([PROGRAM], env=dict(headless_env(), LD_DEBUG="files"),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, timeout=30)
        self.assertEqual(run.returncode, 0)
        opened = [line for line in run.stderr.splitlines() if "file=" in line]
        self.assertFalse([line for line in opened if MODULE in line or "libQt" in line], opened)


class WithoutAUsableModule(unittest.TestCase):
    """A copy of the program in a folder of its own, with the module beside
    it missing, not a library, or of another build."""

    @classmethod
    def setUpClass(cls):
        if installed_module_exists():
            raise unittest.SkipTest("an installed module of this build exists, which the "
                                    "program would load")

    def program_with(self, module):
        folder = tempfile.mkdtemp(prefix="potential-module-")
        self.addCleanup(shutil.rmtree, folder, True)
        program = os.path.join(folder, "potential")
        shutil.copy(PROGRAM, program)
        if module == "text":
            with open(os.path.join(folder, MODULE), "w") as fake:
                fake.write("not a library\n")
        elif module is not None:
            shutil.copy(module, os.path.join(folder, MODULE))
        return program

    CASES = [
        ("missing", None, "the graph module is missing (looked for "),
        ("not a library", "text", "could not be loaded: "),
        ("another build's", "other", "is from another build ("),
    ]

    def case_module(self, module):
        return OTHER_BUILDS_MODULE if module == "other" else module

    def test_a_display_that_answers_gets_one_line_and_text(self):
        with XSession(window_manager=False) as session:
            for name, module, reason in self.CASES:
                with self.subTest(module=name):
                    program = self.program_with(self.case_module(module))
                    run = ProgramRun(self, program, session.env(LANG="C.UTF-8"))
                    self.assertEqual(run.finish(), 0)
                    lines = run.error_lines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith("potential: "), lines)
                    self.assertIn(reason, lines[0])
                    self.assertTrue(lines[0].endswith("; drawing the graphs as text"), lines)
                    text_graphs_shown(self, run)
                    self.assertEqual(session.visible_windows("V tegen x"), [])

    def test_a_terminal_that_shows_images_gets_one_line_and_text(self):
        for name, module, reason in self.CASES:
            with self.subTest(module=name):
                program = self.program_with(self.case_module(module))
                terminal = FakeTerminal(self, program, 30, 100, (800, 600), XTERM,
                                        controlling=True)
                first = terminal.read_until(b"Press Enter to continue")
                terminal.press()
                second = terminal.read_until(b"Press Enter to exit")
                terminal.press()
                self.assertEqual(terminal.wait(), 0)
                shown = (first + second).decode("utf-8", "replace")
                self.assertEqual(shown.count("potential: "), 1, shown)
                self.assertIn(reason, shown)
                self.assertEqual(sixel_images(first + second), [])
                self.assertEqual(shown.count("V tegen x"), 2, "both graphs as text")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    OTHER_BUILDS_MODULE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
