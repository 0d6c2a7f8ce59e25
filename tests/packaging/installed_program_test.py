# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as the package installed it, run as a user would: the text
graphs in a pipe, the same bytes as the tested build's; the two windows on
a private X server, with the class the desktop entry names and a JPEG
saved through the toolkit's image plugin; and the graphs as sixel images in
a terminal that shows them, drawn off screen.

Usage: installed_program_test.py ROOT REFERENCE_PROGRAM [--chroot]
ROOT holds the installed files (usr/bin/potential ...). With --chroot it is
a whole system (made by mmdebstrap, which calls this as a hook), and the
program runs inside it, on its libraries only; without, the program runs
from ROOT on this machine's libraries."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from terminal_pty import (FIRST_PROMPT, LAST_PROMPT, XTERM, FakeTerminal,  # noqa: E402
                          assert_curve_follows, decode, profiles, sixel_images)
from x_session import XSession, wait_until  # noqa: E402

ROOT = None
REFERENCE = None
IN_CHROOT = False
TITLE = "V tegen x"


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


class TextInAPipe(unittest.TestCase):
    def test_both_graphs_as_text_are_the_tested_builds_to_the_byte(self):
        for lang in ("C.UTF-8", "C"):
            with self.subTest(LANG=lang):
                installed, reference = (
                    subprocess.run(program, env=plain_env(LANG=lang), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
                    for program in (command(), [REFERENCE]))
                self.assertEqual((installed.returncode, installed.stderr), (0, b""))
                self.assertEqual(installed.stdout.count(TITLE.encode()), 2)
                self.assertEqual(installed.stdout, reference.stdout)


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
                    session.run(["xdotool", "key", "--clearmodifiers", "ctrl+s"])
                    dialog = wait_until(lambda: session.visible_windows("Save graph"), 10)
                    self.assertTrue(dialog, "no save dialog")
                    session.run(["xdotool", "windowactivate", "--sync", str(dialog[0])])
                    session.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
                    session.run(["xdotool", "type", "--delay", "5", saved])
                    session.run(["xdotool", "key", "--clearmodifiers", "Return"])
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
    def test_a_sixel_terminal_gets_both_graphs_drawn_off_screen(self):
        folder = tempfile.mkdtemp(prefix="potential-installed-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        # The fake terminal starts one program file: this one starts the
        # installed program.
        starter = os.path.join(folder, "potential")
        with open(starter, "w") as script:
            script.write("#!/bin/sh\nexec " + " ".join("'%s'" % word for word in command()) +
                         ' "$@"\n')
        os.chmod(starter, stat.S_IRWXU)
        terminal = FakeTerminal(self, starter, 24, 80, pixels=(800, 480), answers=XTERM)
        for points, prompt in zip(profiles(), (FIRST_PROMPT, LAST_PROMPT)):
            images = sixel_images(terminal.read_until(prompt))
            self.assertEqual(len(images), 1)
            image = decode(images[0], "sixel")
            self.assertEqual(image[:2], (800, 456))
            assert_curve_follows(self, image, points)
            terminal.press()
        self.assertEqual(terminal.wait(), 0)


if __name__ == "__main__":
    ROOT, REFERENCE = sys.argv[1], sys.argv[2]
    IN_CHROOT = "--chroot" in sys.argv[3:]
    where = "inside it" if IN_CHROOT else "from it, on this machine's libraries"
    print("installed_program_test: the program installed in %s, run %s" % (ROOT, where),
          flush=True)
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
