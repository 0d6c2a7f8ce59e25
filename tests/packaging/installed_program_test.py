# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as the packages installed it, run as a user would: the text
graphs in a pipe, the same bytes as the tested build's, and the graphs as
sixel and kitty images in terminals that show them, which need no module.
With potential-qt installed, the two windows on a private X server, with
the class the desktop entry names and a JPEG saved. With potential alone
(--without-module), a display that answers gets one line naming the
missing module, and the graphs in the terminal.

Usage: installed_program_test.py ROOT REFERENCE_PROGRAM [--chroot] [--without-module]
ROOT holds the installed files (usr/bin/potential ...). With --chroot it is
a whole system (made by mmdebstrap; clean_debian.py calls this there), and
the program runs inside it, on its libraries only; without, the program
runs from ROOT on this machine's libraries."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from terminal_pty import (FIRST_PROMPT, KITTY, LAST_PROMPT, XTERM, FakeTerminal,  # noqa: E402
                          assert_curve_follows, decode, kitty_images, profiles, sixel_images)
from x_session import XSession, save_through_dialog, wait_until  # noqa: E402

ROOT = None
REFERENCE = None
IN_CHROOT = False
TITLE = "V tegen x"
MODULE = "libpotential-toolkit.so"
MISSING = "potential: the graph module is missing (looked for "
IN_THE_TERMINAL = "; showing the graphs in the terminal"


def installed_module():
    """Where the package puts the module, and the program looks last."""
    triplet = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"],
                             stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
    return "/usr/lib/%s/potential/%s" % (triplet, MODULE)


def command():
    if IN_CHROOT:
        return ["/usr/sbin/chroot", ROOT, "/usr/bin/potential"]
    return [os.path.join(ROOT, "usr/bin/potential")]


def host_path(path):
    """Where a path the installed program writes is seen from here."""
    return os.path.join(ROOT, path.lstrip("/")) if IN_CHROOT else path


def plain_env(**settings):
    """A login's environment, without a display unless one is given."""
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": "/root" if IN_CHROOT else "/tmp",
           "LANG": "C.UTF-8"}
    env.update(settings)
    return env


def run_text(program, **settings):
    return subprocess.run(program, env=plain_env(**settings), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)


class TextInAPipe(unittest.TestCase):
    def test_both_graphs_as_text_are_the_tested_builds_to_the_byte(self):
        for lang in ("C.UTF-8", "C"):
            with self.subTest(LANG=lang):
                installed, reference = (run_text(program, LANG=lang)
                                        for program in (command(), [REFERENCE]))
                self.assertEqual((installed.returncode, installed.stderr), (0, b""))
                self.assertEqual(installed.stdout.count(TITLE.encode()), 2)
                self.assertEqual(installed.stdout, reference.stdout)


class WithoutTheModule(unittest.TestCase):
    """potential installed alone: where a window is asked for, one line
    names the module the program looked for, and the graphs go to the
    terminal."""

    @classmethod
    def setUpClass(cls):
        cls.module = installed_module()
        if not IN_CHROOT and os.path.exists(cls.module):
            raise unittest.SkipTest("this machine has a module installed in %s, which the "
                                    "unpacked program would find" % cls.module)

    def assert_names_the_missing_module(self, line):
        self.assertTrue(line.startswith(MISSING), line)
        self.assertIn('"%s"' % self.module, line)
        self.assertTrue(line.endswith(IN_THE_TERMINAL), line)
        if IN_CHROOT:
            # Installed as the package installs it, each place once, as
            # the manual's example says them.
            self.assertEqual(line, MISSING + '"/usr/bin/libpotential-toolkit.so" and "%s")%s'
                             % (self.module, IN_THE_TERMINAL))

    def test_a_display_that_answers_gets_one_line_and_the_text_graphs(self):
        reference = run_text([REFERENCE])
        with XSession(window_manager=False) as session:
            shown = run_text(command(), DISPLAY=session.display)
            self.assertEqual(session.visible_windows(TITLE), [])
        self.assertEqual(shown.returncode, 0)
        lines = shown.stderr.decode("utf-8", "replace").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assert_names_the_missing_module(lines[0])
        self.assertEqual(shown.stdout, reference.stdout)


class WindowOnADisplay(unittest.TestCase):
    def test_two_windows_of_the_desktop_entrys_class_and_a_jpeg_saved(self):
        saved = "/tmp/potential-installed-graph.jpg"
        if os.path.exists(host_path(saved)):
            os.remove(host_path(saved))
        with XSession(window_manager=True) as session:
            process = subprocess.Popen(command(), env=plain_env(DISPLAY=session.display),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)

            def stop():
                if process.poll() is None:
                    process.kill()
                process.communicate()
            self.addCleanup(stop)
            shown = []
            for graph in (1, 2):
                windows = wait_until(
                    lambda: process.poll() is None and
                    [w for w in session.visible_windows(TITLE) if w not in shown], timeout=20)
                self.assertTrue(windows, "no window for graph %d" % graph)
                window = windows[0]
                shown.append(window)
                wm_class = session.run(["xprop", "-id", str(window), "WM_CLASS"]).stdout
                self.assertIn('"potential"', wm_class)  # StartupWMClass in potential.desktop
                session.run(["xdotool", "windowactivate", "--sync", str(window)])
                if graph == 1:
                    # JPEG goes through the toolkit's image plugin, which
                    # the package's dependencies must bring.
                    self.assertTrue(save_through_dialog(session, window, saved), "no save dialog")
                    self.assertTrue(wait_until(lambda: os.path.exists(host_path(saved)), 10),
                                    "no JPEG written")
                    wait_until(lambda: not session.visible_windows("Save graph"), 5)
                    session.run(["xdotool", "windowactivate", "--sync", str(window)])
                session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            try:
                status = process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.fail("Escape did not dismiss the second window")
            self.assertEqual((status, process.stderr.read()), (0, ""))
        with open(host_path(saved), "rb") as jpeg:
            self.assertEqual(jpeg.read(3), b"\xff\xd8\xff")
        os.remove(host_path(saved))


class ImagesInATerminal(unittest.TestCase):
    """Sixel and kitty images, drawn by the program itself: with or without
    the module, and without a word about it, since no window was wanted."""

    def shown_images(self, answers, found, height):
        terminal = FakeTerminal(self, command(), 24, 80, pixels=(800, 480), answers=answers)
        for points, prompt in zip(profiles(), (FIRST_PROMPT, LAST_PROMPT)):
            screen = terminal.read_until(prompt)
            self.assertNotIn(b"potential: ", screen)
            images = found(screen)
            self.assertEqual(len(images), 1)
            image = decode(*images[0][1:]) if found is kitty_images else decode(images[0], "sixel")
            # All lines but the prompt's: sixel images in whole bands of six.
            self.assertEqual(image[:2], (800, height))
            assert_curve_follows(self, image, points)
            terminal.press()
        self.assertEqual(terminal.wait(), 0)

    def test_a_sixel_terminal_gets_both_graphs_as_images(self):
        self.shown_images(XTERM, sixel_images, 456)

    def test_a_kitty_terminal_gets_both_graphs_as_images(self):
        self.shown_images(KITTY, kitty_images, 460)


if __name__ == "__main__":
    ROOT, REFERENCE = sys.argv[1], sys.argv[2]
    IN_CHROOT = "--chroot" in sys.argv[3:]
    without_module = "--without-module" in sys.argv[3:]
    where = "inside it" if IN_CHROOT else "from it, on this machine's libraries"
    what = "potential alone" if without_module else "potential and potential-qt"
    print("installed_program_test: %s installed in %s, run %s" % (what, ROOT, where),
          flush=True)
    cases = [TextInAPipe, ImagesInATerminal] + ([WithoutTheModule] if without_module
                                                 else [WindowOnADisplay])
    loader = unittest.defaultTestLoader
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
