# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program in the real terminals people use, under Xvfb with no
display given to the program: xterm as a VT340 at a table of sizes and
fonts, mlterm and kitty. Each screen is judged as a person would look at
it: the image is there, its title whole, and the prompt on its own line
right under the image, on rows that hold none of its pixels; after the last
Enter, what the shell writes next on a row of its own. And tmux: the text
graphs, and the pane's title as it was."""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import CURVE, headless_env  # noqa: E402
from x_session import XSession, start_terminal, wait_until  # noqa: E402

PROGRAM = None
KEEP_SCREENS = os.environ.get("POTENTIAL_KEEP_SCREENS")  # a folder to keep the screenshots in

# kind, columns, rows, font size, top left corner. No window manager: each
# terminal opens where it is told (kitty at the corner), and none covers
# another, so that each window's screenshot is its own.
TERMINALS = [
    ("kitty", 100, 31, 10, (0, 0)),  # 800 x 527 pixels
    ("xterm", 84, 28, 14, (850, 0)),  # 1012 x 676
    ("xterm", 120, 40, 14, (1900, 0)),  # 1444 x 964
    ("xterm", 80, 24, 10, (0, 1000)),  # 644 x 412
    ("xterm", 90, 30, 10, (700, 1000)),  # 724 x 514
    ("mlterm", 80, 24, 10, (1500, 1000)),  # 484 x 292
]


class Screen:
    """A window's screenshot, and what a person sees in it: which pixels
    are the image's white, the curve's blue, dark ink, or the terminal's
    green text."""

    def __init__(self, session, window):
        ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                             env=session.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        self.ppm = ppm
        self.width, self.height = (int(fields.group(1)), int(fields.group(2))) if fields else (0, 0)
        rgb = ppm[fields.end():] if fields else b""
        self.white = self.mask(rgb, lambda v: v == 255, lambda v: v == 255, lambda v: v == 255)
        self.curve = self.mask(*(rgb,) + tuple((lambda v, c=c: abs(v - c) <= 30) for c in CURVE))
        self.ink = self.mask(rgb, lambda v: v < 90, lambda v: v < 90, lambda v: v < 90)
        self.text = self.mask(rgb, lambda v: v < 120, lambda v: v > 150, lambda v: v < 120)

    @staticmethod
    def mask(rgb, red, green, blue):
        """A byte per pixel, 1 where each channel passes its test."""
        planes = [rgb[c::3].translate(bytes(int(test(v)) for v in range(256)))
                  for c, test in enumerate((red, green, blue))]
        both = int.from_bytes(planes[0], "big") & int.from_bytes(planes[1], "big") & \
            int.from_bytes(planes[2], "big")
        return both.to_bytes(len(planes[0]), "big")

    def rows(self, mask, left=0, right=None):
        """The pixel rows with a pixel of the mask between the columns."""
        right = self.width if right is None else right
        return [y for y in range(self.height)
                if mask.find(1, y * self.width + left, y * self.width + right) >= 0]

    def columns(self, mask, rows):
        """The leftmost and rightmost pixel of the mask on those rows."""
        starts = [mask.find(1, y * self.width, (y + 1) * self.width) - y * self.width for y in rows]
        ends = [mask.rfind(1, y * self.width, (y + 1) * self.width) - y * self.width for y in rows]
        return min(starts), max(ends)

    def save(self, path):
        with open(path, "wb") as out:
            out.write(self.ppm)


def judge(screen, rows):
    """What is wrong with the screen, or None: the image (white, with the
    curve), its title whole (ink with white above it at the image's top),
    the prompt on pixel rows below the image's last, within two cells, and
    none of those rows holding an image pixel."""
    if screen.width == 0:
        return "no screenshot"
    image_rows = screen.rows(screen.white)
    if len(image_rows) < screen.height // 3:
        return "no image"
    top, bottom = min(image_rows), max(image_rows)
    left, right = screen.columns(screen.white, image_rows)
    if len(screen.rows(screen.curve, left, right)) < (bottom - top) // 3:
        return "no curve in the image"
    third = (right - left) // 3
    title = [y for y in screen.rows(screen.ink, left + third, right - third)
             if top <= y < top + (bottom - top) // 8]
    if not title:
        return "no title at the image's top"
    if min(title) <= top + 1:
        return "the title is cut at the image's top"
    prompt_rows = screen.rows(screen.text)
    if not prompt_rows:
        return "no prompt"
    cell = screen.height / rows
    if min(prompt_rows) <= bottom:
        return "the prompt is on the image's rows (%d <= %d)" % (min(prompt_rows), bottom)
    if min(prompt_rows) - bottom > 2 * cell:
        return "the prompt is not right below the image (%d, %d)" % (min(prompt_rows), bottom)
    mixed = sorted(set(prompt_rows) & (set(image_rows) | set(screen.rows(screen.curve))))
    if mixed:
        return "image pixels on the prompt's rows %s" % mixed[:3]
    return None


@unittest.skipUnless(all(shutil.which(t) for t in ("xterm", "mlterm", "kitty")),
                     "xterm, mlterm or kitty is not installed")
class InRealTerminals(unittest.TestCase):
    def test_each_terminal_shows_both_graphs_whole_with_the_prompt_below(self):
        with XSession(window_manager=False, size="3400x1600x24") as session:
            started = []
            for number, (kind, columns, rows, size, position) in enumerate(TERMINALS):
                title = "graphs %d" % number
                process = start_terminal(session, kind, PROGRAM, columns, rows, size, position,
                                         title)
                self.addCleanup(lambda p=process: p.poll() is None and p.kill())
                started.append((kind, columns, rows, size, title, process))
            for kind, columns, rows, size, title, process in started:
                name = "%s %dx%d at %d pt" % (kind, columns, rows, size)
                with self.subTest(name):
                    windows = wait_until(lambda: session.visible_windows(title), 20)
                    self.assertTrue(windows, "no window")
                    for graph in (1, 2):
                        self.assert_judged_right(session, windows[0], rows, name, graph)
                        session.run(["xdotool", "windowfocus", "--sync", str(windows[0])])
                        session.run(["xdotool", "key", "Return"])
                    self.assertTrue(wait_until(lambda: process.poll() is not None, 15),
                                    "the terminal did not end with the program")

    def assert_judged_right(self, session, window, rows, name, graph):
        problem = "not looked at"
        deadline = time.monotonic() + 30
        while problem and time.monotonic() < deadline:
            screen = Screen(session, window)
            problem = judge(screen, rows)
            # The second graph replaces the first: wait for its own prompt's
            # width, shorter than the first's ("exit" against "continue").
            if not problem and graph == 2 and getattr(self, "_first_width", {}).get(name) == \
                    prompt_width(screen):
                problem = "still the first graph"
            if problem:
                time.sleep(0.2)
        if KEEP_SCREENS:
            screen.save(os.path.join(KEEP_SCREENS, "%s graph %d.ppm" % (name, graph)))
        if graph == 1 and not problem:
            self.__dict__.setdefault("_first_width", {})[name] = prompt_width(screen)
        self.assertIsNone(problem, "%s, graph %d" % (name, graph))


def text_bands(screen):
    """The terminal's lines of text, top first, as (top, bottom, width) in
    pixels: runs of pixel rows that hold its text colour."""
    bands = []
    for y in screen.rows(screen.text):
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [(top, bottom, (lambda c: c[1] - c[0])(screen.columns(screen.text, range(top, bottom + 1))))
            for top, bottom in bands]


def prompt_width(screen):
    rows = screen.rows(screen.text)
    if not rows:
        return 0
    left, right = screen.columns(screen.text, rows)
    return right - left


@unittest.skipUnless(all(shutil.which(t) for t in ("xterm", "mlterm", "kitty")),
                     "xterm, mlterm or kitty is not installed")
class AfterTheLastEnter(unittest.TestCase):
    """Enter is not echoed: the program ends its line, so that what the
    shell writes next ("ended" here) has a row of its own under the last
    prompt, not the end of the prompt's."""

    def test_the_shells_next_line_is_a_row_of_its_own(self):
        then = ["sh", "-c", '"$0"; echo ended; sleep 60', PROGRAM]
        with XSession(window_manager=False, size="2400x700x24") as session:
            for number, (kind, columns, rows, size, position) in enumerate(
                    [("xterm", 80, 24, 10, (0, 0)), ("mlterm", 80, 24, 10, (700, 0)),
                     ("kitty", 100, 31, 10, (1300, 0))]):
                with self.subTest(kind):
                    title = "after %d" % number
                    process = start_terminal(session, kind, then, columns, rows, size, position,
                                             title)
                    self.addCleanup(lambda p=process: p.poll() is None and p.kill())
                    windows = wait_until(lambda: session.visible_windows(title), 20)
                    self.assertTrue(windows, "no window")
                    for graph in (1, 2):
                        self.assertTrue(wait_until(
                            lambda: judge(Screen(session, windows[0]), rows) is None and
                            (graph == 1 or prompt_width(Screen(session, windows[0])) != first),
                            30), "graph %d never shown" % graph)
                        first = prompt_width(Screen(session, windows[0]))
                        session.run(["xdotool", "windowfocus", "--sync", str(windows[0])])
                        session.run(["xdotool", "key", "Return"])

                    def prompt_then_a_line():
                        # The prompt's line as wide as before (not run on
                        # into "ended"), and under it a shorter line, then
                        # maybe the cursor.
                        bands = text_bands(Screen(session, windows[0]))
                        prompts = [i for i, band in enumerate(bands)
                                   if abs(band[2] - first) <= 0.1 * first]
                        if prompts and prompts[-1] + 1 < len(bands) and \
                                bands[prompts[-1] + 1][2] < 0.5 * first:
                            return bands[prompts[-1]], bands[prompts[-1] + 1]
                        return None
                    lines = wait_until(prompt_then_a_line, 15)
                    screen = Screen(session, windows[0])
                    if KEEP_SCREENS:
                        screen.save(os.path.join(KEEP_SCREENS, "%s after Enter.ppm" % kind))
                    self.assertTrue(lines, "no line of its own for the shell: %s"
                                    % text_bands(screen))
                    (_, prompt_bottom, _), (ended_top, _, _) = lines
                    self.assertGreater(ended_top, prompt_bottom)


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class InTmux(unittest.TestCase):
    """tmux would take kitty's query for a title: the program asks it
    nothing, the pane's title stays as it was, and the graphs are text."""

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null"] + list(arguments),
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True)

    def pane(self):
        return self.tmux("capture-pane", "-p", "-t", "graphs").stdout

    def title(self):
        return self.tmux("display-message", "-p", "-t", "graphs", "#{pane_title}").stdout

    def test_the_pane_title_stays_and_the_graphs_are_text(self):
        self.server = "potential-test-%d" % os.getpid()
        self.env = headless_env(TERM="xterm-256color", TMUX=None)
        self.addCleanup(lambda: self.tmux("kill-server"))
        # The program starts once the title has been read.
        started = self.tmux("new-session", "-d", "-s", "graphs", "-x", "80", "-y", "24",
                            "read go; " + PROGRAM + "; echo ended; sleep 60")
        self.assertEqual(started.returncode, 0, started.stderr)
        before = self.title()
        self.tmux("send-keys", "-t", "graphs", "Enter")
        title_columns = []
        for prompt, after in (("Press Enter to continue", "2 "), ("Press Enter to exit", "10 ")):
            self.assertTrue(wait_until(lambda: prompt in self.pane() and after in self.pane(), 15),
                            "no %r in the pane:\n%s" % (prompt, self.pane()))
            pane = self.pane()
            self.assertIn("\u2502", pane)  # the text graph's axis
            for trace in ("Gi=31", "AAAA", "14t", "\x1b"):
                self.assertNotIn(trace, pane)
            self.assertEqual(self.title(), before)
            title_columns += [line.index("V tegen x") for line in pane.splitlines()
                              if "V tegen x" in line and prompt not in line][-1:]
            self.tmux("send-keys", "-t", "graphs", "Enter")
        # The second graph's title is centred as the first's (over a plot a
        # column wider or narrower), not pushed along by the first prompt;
        # and once Enter ended the line, what the shell writes next has a
        # row of its own.
        self.assertEqual(len(title_columns), 2, self.pane())
        self.assertLessEqual(abs(title_columns[0] - title_columns[1]), 2, self.pane())
        self.assertTrue(wait_until(lambda: "ended" in self.pane(), 10))
        lines = self.pane().splitlines()
        self.assertIn("ended", [line.strip() for line in lines], self.pane())
        self.assertFalse([line for line in lines if "exit" in line and "ended" in line])
        self.assertEqual(self.title(), before)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    if KEEP_SCREENS:
        os.makedirs(KEEP_SCREENS, exist_ok=True)
    unittest.main(verbosity=2)
