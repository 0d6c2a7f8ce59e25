# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program in terminals that can show images: graphs as sixel or
kitty images, decoded again and checked against the profiles; and in
terminals that cannot, the text graphs as before, with the terminal left as
it was."""

import base64
import fcntl
import math
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import XTERM_TITLE, XSession, start_sixel_xterm, wait_until  # noqa: E402

PROGRAM = None
PROMPT = b"Press Enter to continue"
CURVE = (31, 119, 180)  # the curve's colour in the window and the images

KITTY_QUERY = b"\x1b_Gi=31,"
PIXEL_QUERY = b"\x1b[14t"
ATTRIBUTES_QUERY = b"\x1b[c"
UNSHOWN = re.compile(rb"\x1b_.*?\x1b\\|\x1b\[[0-9;?]*[A-Za-z]")


def headless_env(**settings):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LANG="C.UTF-8", **settings)
    return env


# --- The profiles, from the series itself --------------------------------

def series(x, y):
    total = 0.0
    for n in range(1, 100, 2):
        total += (20 / math.pi) * (2 / n) * math.sin(n * math.pi * x) \
            * math.sinh(n * math.pi * (1 - y)) / math.sinh(n * math.pi)
    return total


def profiles():
    """The two profiles as the program shows them: along y = 0.5 against x,
    then along x = 0.5 against y; the grid's edges hold 0, its edge y = 0
    holds 10."""
    step = 0.01
    along_x = [(i * step, 0.0 if i in (0, 99) else series(i * step, 0.5)) for i in range(100)]
    along_y = [(j * step, 10.0 if j == 0 else 0.0 if j == 99 else series(0.5, j * step))
               for j in range(100)]
    return along_x, along_y


# --- Images ---------------------------------------------------------------

def decode(data, coder):
    """(width, height, rgb bytes) of an image, decoded by ImageMagick. Its
    sixel reader (ImageMagick 6) gives the right pixels only from a file and
    only on the way to a PNG; anything else comes out black. So a sixel
    image goes through a PNG."""
    with tempfile.NamedTemporaryFile(suffix="." + coder) as image:
        image.write(data)
        image.flush()
        if coder == "sixel":
            as_png = subprocess.run(["convert", "sixel:" + image.name, "png:-"],
                                    stdout=subprocess.PIPE, check=True).stdout
            return decode(as_png, "png")
        result = subprocess.run(["convert", coder + ":" + image.name, "-depth", "8", "ppm:-"],
                                stdout=subprocess.PIPE, check=True)
    ppm = result.stdout
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    width, height = int(fields.group(1)), int(fields.group(2))
    return width, height, ppm[fields.end():]


def sixel_images(output):
    return re.findall(rb"\x1bP[^\x1b]*\x1b\\", output)


def kitty_images(output):
    """The PNG files in the kitty escapes that show an image (a=T), each
    put together from its chunks."""
    images = []
    for keys, payload in re.findall(rb"\x1b_G([^;]*);([^\x1b]*)\x1b\\", output):
        if b"a=T" in keys:
            images.append(b"")
        if images and b"a=q" not in keys:
            images[-1] += payload
    return [base64.b64decode(image) for image in images]


def assert_curve_follows(test, image, points):
    """The curve's pixels lie where the data put them: the points, mapped
    onto the box the curve's pixels fill, each have a curve pixel close by,
    and a spot the data never reach has none."""
    width, height, rgb = image
    curve = set()
    for y in range(height):
        for x in range(width):
            at = 3 * (y * width + x)
            if all(abs(rgb[at + c] - CURVE[c]) <= 30 for c in range(3)):
                curve.add((x, y))
    test.assertGreater(len(curve), 200, "no curve in the image")
    left = min(x for x, _ in curve)
    right = max(x for x, _ in curve)
    top = min(y for _, y in curve)
    bottom = max(y for _, y in curve)
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    marker = 3  # the sample markers reach this far past the samples

    def pixel(x, y):
        return (left + marker + (x - min(xs)) / (max(xs) - min(xs)) * (right - left - 2 * marker),
                bottom - marker - (y - min(ys)) / (max(ys) - min(ys)) * (bottom - top - 2 * marker))

    def near(px, py, reach=4):
        return any((round(px) + dx, round(py) + dy) in curve
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))

    for i in (3, 20, 50, 80, 96):
        test.assertTrue(near(*pixel(*points[i])), "no curve at sample %d" % i)
    # Halfway along x, at the lowest value: neither profile goes there.
    test.assertFalse(near(*pixel((min(xs) + max(xs)) / 2, min(ys)), reach=2))


# --- A terminal on a pseudo-terminal --------------------------------------

class FakeTerminal:
    """A pseudo-terminal with the program in it, answering the program's
    queries as the terminal it stands for would."""

    def __init__(self, test, rows, columns, pixels=(0, 0), attributes=None, kitty=False,
                 pixel_reply=None, controlling=False):
        self.test = test
        self.replies = {ATTRIBUTES_QUERY: attributes, KITTY_QUERY: kitty and b"\x1b_Gi=31;OK\x1b\\",
                        PIXEL_QUERY: pixel_reply}
        self.master, slave = os.openpty()
        self.slave_copy = os.dup(slave)
        self.resize(rows, columns, pixels, slave)
        self.modes_before = termios.tcgetattr(self.slave_copy)

        def take_terminal():
            if controlling:  # so that a resize sends SIGWINCH, as in a real terminal
                os.setsid()
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        self.process = subprocess.Popen([PROGRAM], env=headless_env(), stdin=slave, stdout=slave,
                                        stderr=slave, start_new_session=not controlling,
                                        preexec_fn=take_terminal)
        os.close(slave)
        self.output = b""
        self.answered = set()
        test.addCleanup(self.close)

    def resize(self, rows, columns, pixels, descriptor=None):
        fcntl.ioctl(self.master if descriptor is None else descriptor, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, pixels[0], pixels[1]))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave_copy)

    def read_until(self, marker, timeout=20):
        """Everything up to and including the next marker."""
        start = len(self.output)
        deadline = time.monotonic() + timeout
        while marker not in self.output[start:]:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                self.test.fail("no %r from the program; got %r" % (marker, self.output[-300:]))
            ready, _, _ = select.select([self.master], [], [], remaining)
            if ready:
                try:
                    chunk = os.read(self.master, 1 << 16)
                except OSError:
                    chunk = b""
                if not chunk:
                    self.test.fail("the terminal closed before %r" % marker)
                self.output += chunk
                self.answer()
        end = self.output.index(marker, start) + len(marker)
        return self.output[start:end]

    def answer(self):
        # A terminal answers in the order it was asked.
        for query in (KITTY_QUERY, PIXEL_QUERY, ATTRIBUTES_QUERY):
            if query in self.output and query not in self.answered:
                self.answered.add(query)
                if self.replies[query]:
                    os.write(self.master, self.replies[query])

    def press_enter(self):
        os.write(self.master, b"\n")


SIXEL_TERMINAL = b"\x1b[?63;1;2;4;6;9;15;16;22;28c"  # xterm as a VT340
PLAIN_TERMINAL = b"\x1b[?62;22c"


class InATerminalThatShowsImages(unittest.TestCase):
    def test_a_sixel_terminal_gets_both_graphs_as_sixel_images(self):
        terminal = FakeTerminal(self, 24, 80, pixels=(800, 480), attributes=SIXEL_TERMINAL)
        for points in profiles():
            screen = terminal.read_until(PROMPT)
            images = sixel_images(screen)
            self.assertEqual(len(images), 1)
            image = decode(images[0], "sixel")
            # As wide as the terminal, as high less the prompt's line, in
            # whole sixel bands.
            self.assertEqual(image[:2], (800, 456))
            # Nothing else reaches the terminal: no warning from the toolkit
            # drawing off screen.
            rest = UNSHOWN.sub(b"", re.sub(rb"\x1bP[^\x1b]*\x1b\\", b"", screen))
            self.assertEqual(rest.strip(), PROMPT)
            assert_curve_follows(self, image, points)
            terminal.press_enter()
        self.assertEqual(terminal.process.wait(timeout=10), 0)
        self.assertEqual(termios.tcgetattr(terminal.slave_copy), terminal.modes_before)

    def test_a_kitty_terminal_gets_png_images_sized_by_its_pixel_report(self):
        # No pixel size from the kernel: the program asks the terminal.
        terminal = FakeTerminal(self, 30, 100, attributes=PLAIN_TERMINAL, kitty=True,
                                pixel_reply=b"\x1b[4;600;1000t")
        for points in profiles():
            screen = terminal.read_until(PROMPT)
            self.assertEqual(sixel_images(screen), [])
            pngs = kitty_images(screen)
            self.assertEqual(len(pngs), 1)
            image = decode(pngs[0], "png")
            self.assertEqual(image[:2], (1000, 580))
            assert_curve_follows(self, image, points)
            terminal.press_enter()
        self.assertEqual(terminal.process.wait(timeout=10), 0)

    def test_without_a_pixel_size_cells_are_taken_as_10_by_20(self):
        terminal = FakeTerminal(self, 24, 80, attributes=PLAIN_TERMINAL, kitty=True)
        image = decode(kitty_images(terminal.read_until(PROMPT))[0], "png")
        self.assertEqual(image[:2], (800, 460))

    def test_kitty_is_preferred_where_both_are_offered(self):
        terminal = FakeTerminal(self, 24, 80, pixels=(800, 480), attributes=SIXEL_TERMINAL,
                                kitty=True)
        screen = terminal.read_until(PROMPT)
        self.assertEqual(len(kitty_images(screen)), 1)
        self.assertEqual(sixel_images(screen), [])

    def test_a_resize_while_waiting_draws_the_graph_again_at_the_new_size(self):
        terminal = FakeTerminal(self, 24, 80, pixels=(800, 480), attributes=SIXEL_TERMINAL,
                                controlling=True)
        terminal.read_until(PROMPT)
        terminal.resize(20, 64, (640, 400))
        screen = terminal.read_until(PROMPT)
        self.assertTrue(screen.startswith(b"\x1b[H\x1b[2J"), screen[:20])
        self.assertEqual(decode(sixel_images(screen)[0], "sixel")[:2], (640, 378))
        terminal.press_enter()
        terminal.read_until(PROMPT)
        terminal.press_enter()
        self.assertEqual(terminal.process.wait(timeout=10), 0)


class InATerminalThatShowsNoImages(unittest.TestCase):
    def test_a_silent_terminal_gets_text_soon_and_keeps_its_modes(self):
        started = time.monotonic()
        terminal = FakeTerminal(self, 24, 80)  # answers nothing at all
        first = terminal.read_until(PROMPT)
        self.assertLess(time.monotonic() - started, 3.0)
        self.assertIn("V tegen x".encode(), first)
        self.assertIn("\u2502".encode(), first)  # the text graph's axis
        # Raw mode is over once the graph is drawn, not only at the end.
        self.assertEqual(termios.tcgetattr(terminal.slave_copy), terminal.modes_before)
        terminal.press_enter()
        terminal.read_until(PROMPT)
        terminal.press_enter()
        self.assertEqual(terminal.process.wait(timeout=10), 0)
        self.assertEqual(termios.tcgetattr(terminal.slave_copy), terminal.modes_before)

    def test_a_signal_during_the_question_leaves_the_terminal_as_it_was(self):
        terminal = FakeTerminal(self, 24, 80)  # silent: the program waits for replies
        terminal.read_until(ATTRIBUTES_QUERY)
        terminal.process.send_signal(signal.SIGTERM)
        self.assertEqual(terminal.process.wait(timeout=10), -signal.SIGTERM)
        self.assertEqual(termios.tcgetattr(terminal.slave_copy), terminal.modes_before)

    def test_a_text_graph_is_drawn_again_at_the_new_size(self):
        terminal = FakeTerminal(self, 24, 80, attributes=PLAIN_TERMINAL, controlling=True)
        terminal.read_until(PROMPT)
        terminal.resize(20, 60, (0, 0))
        screen = UNSHOWN.sub(b"", terminal.read_until(PROMPT)).decode()
        lines = screen.replace("\r", "").split("\n")
        self.assertEqual(len(lines), 20)
        self.assertLessEqual(max(len(line) for line in lines), 60)
        terminal.press_enter()
        terminal.read_until(PROMPT)
        terminal.press_enter()
        self.assertEqual(terminal.process.wait(timeout=10), 0)

    def test_output_to_a_file_stays_text_and_asks_nothing(self):
        with tempfile.TemporaryFile() as graphs:
            result = subprocess.run([PROGRAM], env=headless_env(), stdin=subprocess.DEVNULL,
                                    stdout=graphs, timeout=10)
            graphs.seek(0)
            text = graphs.read()
        self.assertEqual(result.returncode, 0)
        self.assertNotIn(b"\x1b", text)


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class InTmux(unittest.TestCase):
    """tmux shows neither kind of image: the queries must leave nothing in
    the pane, and the graphs be the text graphs exactly."""

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null"] + list(arguments),
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True)

    def pane_when(self, marker, timeout=15):
        pane = wait_until(lambda: (lambda text: text if marker in text else "")(
            self.tmux("capture-pane", "-p", "-t", "graphs").stdout), timeout)
        self.assertTrue(pane, "no %r in the pane" % marker)
        return pane

    def expected_text(self):
        """The text graph the program draws in a terminal of the pane's size
        that answers nothing, as a terminal would show it."""
        terminal = FakeTerminal(self, 24, 80)
        screen = UNSHOWN.sub(b"", terminal.read_until(PROMPT)).decode()
        return [line.rstrip() for line in screen.replace("\r", "").split("\n")]

    def test_the_queries_leave_no_trace_and_the_text_graphs_are_todays(self):
        self.server = "potential-test-%d" % os.getpid()
        self.env = headless_env(TERM="xterm-256color")
        self.env.pop("TMUX", None)
        self.addCleanup(lambda: self.tmux("kill-server"))
        started = self.tmux("new-session", "-d", "-s", "graphs", "-x", "80", "-y", "24",
                            "env -u DISPLAY -u WAYLAND_DISPLAY " + PROGRAM + "; sleep 30")
        self.assertEqual(started.returncode, 0, started.stderr)
        expected = self.expected_text()
        pane = self.pane_when("Press Enter to continue")
        lines = [line.rstrip() for line in pane.split("\n")][:len(expected)]
        self.assertEqual(lines, expected)
        for trace in ("Gi=31", "AAAA", "14t", "\x1b"):
            self.assertNotIn(trace, pane)
        # The second graph replaces the first on the screen: the same text
        # graph of the other profile, again with nothing left over.
        self.tmux("send-keys", "-t", "graphs", "Enter")
        second = self.pane_when("2 ", timeout=10)
        self.assertTrue(wait_until(lambda: "10 " in self.tmux(
            "capture-pane", "-p", "-t", "graphs").stdout, 10), "no second graph")
        for trace in ("Gi=31", "AAAA", "14t", "\x1b"):
            self.assertNotIn(trace, second)


@unittest.skipUnless(shutil.which("xterm"), "xterm is not installed")
class InXtermAsAVt340(unittest.TestCase):
    """A real sixel terminal: xterm started as a VT340, in a private X
    server, with no display given to the program."""

    def test_both_graphs_show_as_images(self):
        with XSession(window_manager=True, size="1024x700x24") as session:
            xterm = start_sixel_xterm(session, PROGRAM)
            self.addCleanup(lambda: xterm.poll() is None and xterm.kill())
            window = wait_until(lambda: session.visible_windows(XTERM_TITLE), 10)
            self.assertTrue(window, "no xterm")
            for _ in range(2):
                blue = wait_until(lambda: curve_pixels_on_screen(session, window[0]), 15)
                self.assertGreater(blue, 500, "no graph in the xterm")
                session.run(["xdotool", "windowactivate", "--sync", str(window[0])])
                session.run(["xdotool", "key", "Return"])
                time.sleep(0.5)
            self.assertEqual(xterm.wait(timeout=10), 0)


def curve_pixels_on_screen(session, window):
    """How many pixels of the window have the curve's colour."""
    with tempfile.NamedTemporaryFile(suffix=".ppm") as shot:
        session.run(["import", "-window", str(window), "-depth", "8", shot.name])
        _, _, rgb = decode(shot.read(), "ppm")
    return sum(1 for at in range(0, len(rgb), 3)
               if all(abs(rgb[at + c] - CURVE[c]) <= 30 for c in range(3)))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
