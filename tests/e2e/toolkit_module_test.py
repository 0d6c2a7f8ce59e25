# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program and its toolkit module: the program links no toolkit,
loads the module only to show a window, and where the module is missing,
cannot be loaded or belongs to another build, says so in one line when a
window was wanted and shows the graphs in the terminal, status 0; a
terminal's images need no module at all. The display probes' own
libraries (libXau, libwayland-client) are loaded the same way, only when a
display of their kind is asked, and one that cannot be loaded is said in
the probe's line; zlib, for PNG files and kitty's images, only for an
image.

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
from wayland_session import WestonSession  # noqa: E402
from x_session import XSession  # noqa: E402

PROGRAM = None
OTHER_BUILDS_MODULE = None
MODULE = "libpotential-toolkit.so"
MODULE_BESIDE_PROGRAM = None
TOOLKIT_LIBRARIES = re.compile(r"libQt|libsixel", re.I)
# Loaded by soname, only to ask a display or to make an image.
DISPLAY_LIBRARIES = ("libXau.so.6", "libwayland-client.so.0", "libz.so.1")


def linked_libraries(path):
    listed = subprocess.run(["ldd", path], stdout=subprocess.PIPE, text=True, check=True)
    return [line.split()[0] for line in listed.stdout.splitlines() if line.strip()]


def needed_entries(path):
    """The libraries the file names itself (readelf's NEEDED entries), not
    what those bring in."""
    dynamic = subprocess.run(["readelf", "-d", path], stdout=subprocess.PIPE, text=True,
                             check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)


def opened_files(env):
    """The files the dynamic loader opens in a run of the program with both
    graphs as text, as LD_DEBUG=files reports them."""
    run = subprocess.run([PROGRAM], env=dict(env, LD_DEBUG="files"), stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
    return run, re.findall(r"\bfile=(\S+)", run.stderr)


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
        self.assertFalse([name for name in libraries if name in DISPLAY_LIBRARIES], libraries)
        needed = needed_entries(PROGRAM)
        self.assertIn("libc.so.6", needed)
        self.assertFalse([name for name in needed if name in DISPLAY_LIBRARIES], needed)
        # The module is what carries it.
        module = os.path.join(os.path.dirname(PROGRAM), MODULE)
        self.assertTrue([name for name in linked_libraries(module) if "libQt6Widgets" in name])

    def test_text_graphs_load_neither_the_module_nor_a_display_library(self):
        # The dynamic loader says what it opens; the text path opens no
        # toolkit, beside the program or elsewhere, and no display's library:
        # with no display named, and with a display named that is not there.
        nowhere = tempfile.mkdtemp(prefix="potential-runtime-")
        self.addCleanup(shutil.rmtree, nowhere, True)
        for name, env in [("no display", headless_env()),
                          ("displays that are not there",
                           headless_env(DISPLAY=":99999", WAYLAND_DISPLAY="wayland-99999",
                                        XDG_RUNTIME_DIR=nowhere))]:
            with self.subTest(name):
                run, opened = opened_files(env)
                self.assertEqual(run.returncode, 0)
                self.assertIn("libstdc++.so.6", opened)  # the report is there to be read
                self.assertFalse([file for file in opened if MODULE in file or "libQt" in file
                                  or os.path.basename(file) in DISPLAY_LIBRARIES], opened)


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
        place = os.path.join(folder, MODULE)
        if module == "text":
            with open(place, "w") as fake:
                fake.write("not a library\n")
        elif module == "fifo":
            os.mkfifo(place)  # whoever opens it waits for a writer
        elif module == "short":
            # A copy a full disk cut short: mapping it would fault.
            with open(MODULE_BESIDE_PROGRAM, "rb") as whole, open(place, "wb") as cut:
                cut.write(whole.read()[:os.path.getsize(MODULE_BESIDE_PROGRAM) // 2])
        elif module == "shared":
            # The program's own module, in a folder the group may write:
            # anyone in it could have put another there.
            shutil.copy(MODULE_BESIDE_PROGRAM, place)
            os.chmod(folder, 0o775)
        elif module is not None:
            shutil.copy(module, place)
        return program

    CASES = [
        ("missing", None, "the graph module is missing (looked for "),
        ("not a library", "text", "could not be loaded: "),
        ("another build's", "other", "is from another build ("),
        ("a FIFO in its place", "fifo", "is not a file"),
        ("a copy cut short", "short", "is cut short: "),
        ("in a folder others may write", "shared",
         "is not to be trusted: the folder "),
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
                    self.assertTrue(lines[0].endswith("; showing the graphs in the terminal"), lines)
                    text_graphs_shown(self, run)
                    self.assertEqual(session.visible_windows("V tegen x"), [])

    def test_a_terminal_that_shows_images_gets_them_without_a_word(self):
        # No window was wanted: the module's state is nothing to speak of.
        for name, module, _ in self.CASES:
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
                self.assertNotIn("potential: ", shown)
                self.assertEqual(len(sixel_images(first)), 1)
                self.assertEqual(len(sixel_images(second)), 1)


class RunThroughTheDynamicLoader(unittest.TestCase):
    def test_the_module_is_looked_for_beside_the_program_not_the_loader(self):
        # `ld.so ./potential`: the kernel's executable is the loader, and
        # the module is not beside it.
        headers = subprocess.run(["readelf", "-l", PROGRAM], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout
        loader = re.search(r"Requesting program interpreter: (\S+)\]", headers).group(1)
        with XSession(window_manager=False) as session:
            run = ProgramRun(self, [loader, PROGRAM], session.env(LANG="C.UTF-8"))
            run.window(session)
            run.stop()
            self.assertEqual(run.error_lines(), [])


class DisplayLibraryThatCannotBeLoaded(unittest.TestCase):
    """A display that answers, with its library shadowed on the loader's
    path by a file that is not a library: the probe says which library and
    why in its line, and the graphs go where they can, status 0."""

    def shadowing(self, soname):
        folder = tempfile.mkdtemp(prefix="potential-shadow-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, soname), "w") as fake:
            fake.write("not a library, but long enough to have an ELF header's place\n" * 4)
        return folder

    def test_the_probe_says_so_and_the_graphs_are_text(self):
        with XSession(window_manager=False) as x, WestonSession() as weston:
            cases = [
                ("libXau.so.6", x.env(LANG="C.UTF-8"),
                 'the X display "%s" cannot be used: libXau.so.6 could not be loaded: '
                 % x.display),
                ("libwayland-client.so.0", weston.client_env(LANG="C.UTF-8"),
                 'the Wayland display "wayland-potential" cannot be used: '
                 "libwayland-client.so.0 could not be loaded: "),
            ]
            for soname, env, reason in cases:
                with self.subTest(soname):
                    folder = self.shadowing(soname)
                    run = ProgramRun(self, PROGRAM, dict(env, LD_LIBRARY_PATH=folder))
                    self.assertEqual(run.finish(), 0)
                    lines = run.error_lines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith("potential: " + reason), lines)
                    self.assertIn(os.path.join(folder, soname), lines[0])  # where, and why
                    self.assertTrue(lines[0].endswith("; showing the graphs in the terminal"), lines)
                    text_graphs_shown(self, run)
                    self.assertEqual(x.visible_windows("V tegen x"), [])
                    self.assertEqual(weston.toplevels("V tegen x"), [])

    def test_without_the_wayland_library_the_window_goes_to_x(self):
        with XSession(window_manager=False) as x, WestonSession() as weston:
            folder = self.shadowing("libwayland-client.so.0")
            env = weston.client_env(x.env(LANG="C.UTF-8"), DISPLAY=x.display,
                                    LD_LIBRARY_PATH=folder)
            run = ProgramRun(self, PROGRAM, env)
            run.window(x)
            run.stop()
            lines = run.error_lines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith(
                'potential: the Wayland display "wayland-potential" cannot be used: '
                "libwayland-client.so.0 could not be loaded: "), lines)
            self.assertTrue(lines[0].endswith(
                '; showing the graphs on the X display "%s"' % x.display), lines)
            self.assertEqual(weston.toplevels("V tegen x"), [])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    OTHER_BUILDS_MODULE = os.path.abspath(sys.argv.pop(1))
    MODULE_BESIDE_PROGRAM = os.path.join(os.path.dirname(PROGRAM), MODULE)
    unittest.main(verbosity=2)
