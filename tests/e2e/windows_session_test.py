#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program under wine, in a private X server with a window
manager, driven as a person would: both windows in order, the curve on the
screen, keys and the mouse, the points on the clipboard (the same text as
the Linux build's), saves through the system's dialog read back, a close
request, and exit status 0.

    windows_session_test.py PROGRAM.exe WINE_RUN.sh
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import XSession, wait_until  # noqa: E402

PROGRAM = None
WINE_RUN = None
TITLE = "V tegen x"
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
CURVE = (31, 119, 180)
GRID = (226, 226, 226)


def golden(name):
    with open(os.path.join(GOLDEN, name), encoding="utf-8") as points:
        return points.read()


def colour_counts(path, colours):
    """How many pixels of each colour the image holds (PPM, read by hand)."""
    ppm = path + ".ppm"
    subprocess.run(["convert", path, ppm], check=True)
    with open(ppm, "rb") as image:
        data = image.read()
    parts = data.split(maxsplit=4)
    pixels = parts[4]
    counts = {colour: 0 for colour in colours}
    for i in range(0, len(pixels) - 2, 3):
        colour = (pixels[i], pixels[i + 1], pixels[i + 2])
        if colour in counts:
            counts[colour] += 1
    return counts


def png_size(path):
    with open(path, "rb") as image:
        head = image.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    return struct.unpack(">II", head[16:24])


class WindowsSession(unittest.TestCase):
    def setUp(self):
        self.session = XSession(window_manager=True)
        self.session.__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        # A wine prefix of the test's own, its server ended with it.
        self.prefix = tempfile.mkdtemp(prefix="potential-wine-")
        self.files = tempfile.mkdtemp(prefix="potential-saves-")
        self.addCleanup(shutil.rmtree, self.prefix, True)
        self.addCleanup(shutil.rmtree, self.files, True)
        self.addCleanup(self.end_wine)

    def wine_env(self):
        return self.session.env(WINEPREFIX=self.prefix, WINEDEBUG="-all")

    def end_wine(self):
        subprocess.run([WINE_RUN, "--end"], env=self.wine_env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def windows_path(self, name):
        return "Z:" + os.path.join(self.files, name).replace("/", "\\")

    def wait_for_one_window(self, process, other_than=(), timeout=20):
        def shown():
            if process.poll() is not None:
                return "exited"
            return [w for w in self.session.visible_windows(TITLE) if w not in other_than]
        windows = wait_until(shown, timeout=timeout)
        self.assertNotEqual(windows, "exited", "the program ended before showing a window")
        self.assertEqual(len(windows), 1, "expected one window titled %r" % TITLE)
        return windows[0]

    def key(self, window, *keys):
        self.session.run(["xdotool", "windowactivate", "--sync", str(window)])
        self.session.run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def shot(self, window, name):
        path = os.path.join(self.files, "screen-" + name)
        self.session.screenshot(path, window)
        return colour_counts(path, (CURVE, GRID))

    def clipboard(self):
        return self.session.run(["xclip", "-o", "-selection", "clipboard"]).stdout

    def save(self, window, name):
        """Ctrl+S, the name typed over the one offered, Return: as a person
        saves; the file's bytes once it is there."""
        self.key(window, "ctrl+s")
        dialog = wait_until(lambda: self.session.visible_windows("Save graph"), 15)
        self.assertTrue(dialog, "no save dialog came")
        self.session.run(["xdotool", "windowactivate", "--sync", str(dialog[0])])
        self.session.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
        self.session.run(["xdotool", "type", "--delay", "5", self.windows_path(name)])
        self.session.run(["xdotool", "key", "--clearmodifiers", "Return"])
        path = os.path.join(self.files, name)
        self.assertTrue(wait_until(lambda: os.path.exists(path), 10), name + " was not saved")
        self.assertTrue(wait_until(lambda: not self.session.visible_windows("Save graph"), 10))
        with open(path, "rb") as saved:
            return saved.read()

    def test_both_windows_in_order_with_keys_mouse_clipboard_saves_and_a_close(self):
        process = subprocess.Popen([WINE_RUN, PROGRAM], env=self.wine_env(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        # The first run makes the prefix, which takes a few seconds.
        first = self.wait_for_one_window(process, timeout=90)

        # The curve is drawn, with the grid; the pointer kept off the plot.
        self.session.run(["xdotool", "mousemove", "0", "0"])
        shown = self.shot(first, "first.png")
        self.assertGreater(shown[CURVE], 100)
        self.assertGreater(shown[GRID], 1000)

        # G hides the grid and shows it again.
        self.key(first, "g")
        self.assertTrue(wait_until(lambda: self.shot(first, "gridless.png")[GRID] < 100, 5))
        self.key(first, "g")
        self.assertTrue(wait_until(lambda: self.shot(first, "grid.png") == shown, 5))

        # The wheel over the plot zooms in, R fits the view again.
        geometry = self.session.run(["xdotool", "getwindowgeometry", "--shell", str(first)])
        place = dict(line.split("=") for line in geometry.stdout.split())
        middle_x = int(place["X"]) + int(place["WIDTH"]) // 2
        middle_y = int(place["Y"]) + int(place["HEIGHT"]) // 2
        self.session.run(["xdotool", "mousemove", str(middle_x), str(middle_y)])
        for _ in range(3):
            self.session.run(["xdotool", "click", "4"])
        self.session.run(["xdotool", "mousemove", "0", "0"])
        self.assertTrue(wait_until(lambda: self.shot(first, "zoomed.png") != shown, 5))
        self.key(first, "r")
        self.assertTrue(wait_until(lambda: self.shot(first, "fitted.png") == shown, 5))

        # Ctrl+C: the points as the Linux build copies them (wine gives the
        # X clipboard line feeds for the Windows line ends).
        self.key(first, "ctrl+c")
        self.assertEqual(wait_until(self.clipboard, 5), golden("first_profile_points.txt"))

        # Saves through the system's dialog, read back.
        points = self.save(first, "first.csv").decode("utf-8")
        self.assertEqual(points, "x,y\n" + golden("first_profile_points.txt").replace("\t", ","))
        self.save(first, "first.png")
        width, height = png_size(os.path.join(self.files, "first.png"))
        # Twice the plot area (704 pixels wide in a window of 720).
        self.assertEqual(width, 2 * 704)
        self.assertGreater(height, 600)

        # A close request, as the title bar's close button sends it: the
        # second window comes, and the program waits for it.
        self.session.run(["wmctrl", "-i", "-c", hex(first)])
        second = self.wait_for_one_window(process, other_than=(first,))
        self.assertIsNone(process.poll(), "the program must wait for the second window")
        self.session.run(["xdotool", "mousemove", "0", "0"])
        self.assertGreater(self.shot(second, "second.png")[CURVE], 100)
        self.key(second, "ctrl+c")
        self.assertEqual(wait_until(lambda: self.clipboard() ==
                                    golden("second_profile_points.txt"), 5), True)

        self.key(second, "Escape")
        try:
            status = process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.fail("Escape did not dismiss the second window")
        output, errors = process.communicate()
        self.assertEqual(status, 0, errors)
        # Nothing of the program's; wine says what it cannot emulate (the
        # volume label of its Z: drive, which the dialog asks for) in lines
        # of its own.
        lines = errors.decode(errors="replace").splitlines()
        self.assertEqual([line for line in lines if not line.startswith("wine: ")], [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    WINE_RUN = sys.argv.pop(1)
    unittest.main(verbosity=2)
