# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program's saves, made through its save dialog in a real X
server with a window manager, as a user makes them: every format opened the
way a person would open it and compared with what the window shows, the
marks in a saved image, a dialog another client destroys, and a copy the
memory cannot hold. What a save does with the file system (a full disk, a
file size limit, links, HOME) is a rule of the writer and the exporter,
held by their own tests."""

import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_run import ProgramRun  # noqa: E402
from x_session import RawXClient, XSession, save_through_dialog, wait_until  # noqa: E402

PROGRAM = None
TITLE = "V tegen x"
DIALOG = "Save graph"


# --- Pictures --------------------------------------------------------------

def grey(path):
    """(width, height, grey bytes) of an image file, on white where it is
    transparent."""
    result = subprocess.run(["convert", path, "-background", "white", "-alpha", "remove",
                             "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+255\s", result.stdout)
    return int(fields.group(1)), int(fields.group(2)), result.stdout[fields.end():]


def rasterised(path, width, height, folder):
    """The file as a viewer shows it, at width x height pixels: a PDF through
    poppler, an SVG through librsvg, a JPEG or PNG as it is."""
    out = os.path.join(folder, os.path.basename(path) + ".png")
    if path.endswith(".pdf"):
        subprocess.run(["pdftoppm", "-png", "-singlefile", "-scale-to-x", str(width),
                        "-scale-to-y", str(height), path, out[:-len(".png")]], check=True)
        return grey(out)
    if path.endswith(".svg"):
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", out, path],
                       check=True)
        return grey(out)
    return grey(path)


def rows_of(picture):
    width, height, pixels = picture
    return [pixels[y * width:(y + 1) * width] for y in range(height)]


def title_box(picture):
    """(left, top, right, bottom) of the title: the first band of dark rows
    from the top of the plot."""
    rows = rows_of(picture)
    dark = [min(row) < 128 for row in rows]
    top = dark.index(True)
    bottom = top
    while bottom + 1 < len(rows) and dark[bottom + 1]:
        bottom += 1
    band = bytes(map(min, zip(*rows[top:bottom + 1])))
    columns = [x for x, value in enumerate(band) if value < 128]
    return columns[0], top, columns[-1], bottom


def block_means(picture, size=4):
    """The picture in blocks of size x size pixels, each its mean grey: what
    the eye compares, not the antialiasing of each edge."""
    rows = rows_of(picture)
    means = []
    for top in range(0, len(rows) - size + 1, size):
        sums = [sum(column) for column in zip(*rows[top:top + size])]
        means.extend(sum(sums[left:left + size]) // (size * size)
                     for left in range(0, len(sums) - size + 1, size))
    return means


def assert_looks_alike(test, picture, reference, what):
    """The same title in the same box (its centre within 1 % of the
    picture's size, its width and height within 6 %), and the same picture
    (a mean difference under 3 of 255, and under 2 % of its blocks far
    apart)."""
    test.assertEqual(picture[:2], reference[:2], what + ": another size")
    width, height = reference[:2]
    box, expected = title_box(picture), title_box(reference)
    for axis, extent in ((0, width), (1, height)):
        centre = (box[axis] + box[axis + 2]) / 2
        expected_centre = (expected[axis] + expected[axis + 2]) / 2
        test.assertLessEqual(abs(centre - expected_centre), extent / 100,
                             "%s: the title's box %s, not %s" % (what, box, expected))
        size = box[axis + 2] - box[axis]
        expected_size = expected[axis + 2] - expected[axis]
        test.assertLessEqual(abs(size - expected_size), 0.06 * expected_size,
                             "%s: the title's box %s, not %s" % (what, box, expected))
    means, expected_means = block_means(picture), block_means(reference)
    differences = [abs(a - b) for a, b in zip(means, expected_means)]
    mean = sum(differences) / len(differences)
    far = sum(1 for d in differences if d > 48) / len(differences)
    test.assertLess(mean, 3, "%s: a mean difference of %.2f" % (what, mean))
    test.assertLess(far, 0.02, "%s: %.1f %% of the picture far apart" % (what, 100 * far))


def plot_in_window(picture):
    """The plot's part of a screenshot of the window: the white rectangle
    between the toolbar and the status lines."""
    width, _, _ = picture
    rows = rows_of(picture)
    white_rows = [y for y, row in enumerate(rows) if row.count(255) > 0.6 * width]
    top, bottom = white_rows[0], white_rows[-1]
    band = rows[top:bottom + 1]
    white_columns = [x for x, column in enumerate(zip(*band))
                     if column.count(255) > 0.6 * len(band)]
    return white_columns[0], top, white_columns[-1] - white_columns[0] + 1, bottom - top + 1


# --- The program and its dialog ----------------------------------------------

def clipboard(session):
    """The clipboard's text, or "" when nobody serves it within 5 seconds."""
    try:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=session.env(),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=5).stdout
    except subprocess.TimeoutExpired:
        return ""


class SavingSession(unittest.TestCase):
    def start(self, session, home):
        run = ProgramRun(self, PROGRAM, session.env(HOME=home))
        return run, run.window(session)

    def folder(self, prefix):
        folder = tempfile.mkdtemp(prefix=prefix)
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder

    def open_dialog(self, session, window):
        session.run(["xdotool", "mousemove", "0", "0"])  # no readout marker in the window
        session.run(["xdotool", "windowactivate", "--sync", str(window)])
        session.run(["xdotool", "key", "--clearmodifiers", "ctrl+s"])
        dialog = wait_until(lambda: session.visible_windows(DIALOG), 10)
        self.assertTrue(dialog, "no save dialog")
        return dialog[0]

    def save_as(self, session, run, window, name):
        """Types the name into the save dialog and presses Return, replacing
        a file of that name when asked; returns once the program has
        finished with the save."""
        session.run(["xdotool", "mousemove", "0", "0"])  # no readout marker in the window
        dialog = save_through_dialog(session, window, name, DIALOG)
        self.assertTrue(dialog, "no save dialog")
        # Either the dialog goes, or it asks whether to replace the file.
        def dialog_gone_or_asking():
            windows = session.visible_windows(DIALOG)
            return [windows] if len(windows) != 1 else None
        shown = wait_until(dialog_gone_or_asking, 10)
        if shown and len(shown[0]) == 2:
            question = [w for w in shown[0] if w != dialog][0]
            session.run(["xdotool", "windowactivate", "--sync", str(question)])
            session.run(["xdotool", "key", "--clearmodifiers", "alt+y"])
        self.assertTrue(wait_until(lambda: not session.visible_windows(DIALOG), 10),
                        "the save dialog stayed open")
        self.assertAnswers(session, run, window)

    def assertAnswers(self, session, run, window):
        """The window still answers: Ctrl+C puts the points on the clipboard,
        which the program serves only once it has finished what came
        before."""
        def copied():
            if not run.running():
                return "ended"
            session.run(["xdotool", "windowactivate", "--sync", str(window)])
            session.run(["xdotool", "key", "--clearmodifiers", "ctrl+c"])
            return clipboard(session)
        text = wait_until(copied, timeout=10, interval=0.2)
        if text == "ended":
            self.fail("the program ended with status %d: %s" % (run.finish(),
                                                                 run.error_lines()))
        self.assertEqual(len(text.splitlines()), 100, "the window does not answer")

    # --- What a person sees ----------------------------------------------------

    def test_every_format_shows_what_the_window_shows(self):
        for tool in ("pdftoppm", "rsvg-convert", "convert"):
            self.assertIsNotNone(shutil.which(tool), tool + " is missing: scripts/install-deps.sh")
        home = self.folder("potential-home-")
        pictures = self.folder("potential-pictures-")
        with XSession(window_manager=True) as session:
            run, window = self.start(session, home)
            for extension in ("png", "jpg", "pdf", "svg"):
                self.save_as(session, run, window, os.path.join(home, "graph." + extension))
            session.run(["xdotool", "mousemove", "0", "0"])
            shot = os.path.join(pictures, "window.png")
            session.run(["import", "-window", str(window), shot])

        png = grey(os.path.join(home, "graph.png"))
        width, height = png[:2]
        # The PNG, at half its size, is the window's plot.
        left, top, plot_width, plot_height = plot_in_window(grey(shot))
        self.assertEqual((2 * plot_width, 2 * plot_height), (width, height))
        plot = os.path.join(pictures, "plot.png")
        half = os.path.join(pictures, "half.png")
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (plot_width, plot_height, left,
                                                                   top), "+repage", plot],
                       check=True)
        subprocess.run(["convert", os.path.join(home, "graph.png"), "-resize",
                        "%dx%d!" % (plot_width, plot_height), half], check=True)
        assert_looks_alike(self, grey(half), grey(plot), "the PNG against the window")
        # Every other format, drawn at the PNG's size, is the PNG.
        for extension in ("jpg", "pdf", "svg"):
            with self.subTest(extension=extension):
                picture = rasterised(os.path.join(home, "graph." + extension), width, height,
                                     pictures)
                assert_looks_alike(self, picture, png, extension)

    def test_a_saved_image_shows_the_marks(self):
        home = self.folder("potential-home-")
        with XSession(window_manager=True) as session:
            run, window = self.start(session, home)
            self.save_as(session, run, window, os.path.join(home, "unmarked.png"))
            # M on the sample at the curve's top, then on one further down.
            session.run(["xdotool", "windowactivate", "--sync", str(window)])
            for x, y in ((360, 97), (500, 150)):
                session.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y)])
                wait_until(lambda: False, 0.2)
                session.run(["xdotool", "key", "--clearmodifiers", "m"])
            self.save_as(session, run, window, os.path.join(home, "marked.png"))
        colour = subprocess.run(
            ["convert", os.path.join(home, "marked.png"), "-fill", "black", "+opaque",
             "rgb(106,61,154)", "-fill", "white", "-opaque", "rgb(106,61,154)", "-format",
             "%[fx:mean*w*h]", "info:"], stdout=subprocess.PIPE, text=True, check=True).stdout
        unmarked = subprocess.run(
            ["convert", os.path.join(home, "unmarked.png"), "-fill", "black", "+opaque",
             "rgb(106,61,154)", "-format", "%[fx:mean*w*h]", "info:"],
            stdout=subprocess.PIPE, text=True, check=True).stdout
        self.assertEqual(float(unmarked), 0)
        # Two squares and two labels in the marks' colour.
        self.assertGreater(float(colour), 400, colour)

    # --- Hostile surroundings --------------------------------------------------

    def test_a_dialog_destroyed_by_another_client_counts_as_cancelled(self):
        home = self.folder("potential-home-")
        with XSession(window_manager=True) as session:
            run, window = self.start(session, home)
            dialog = self.open_dialog(session, window)
            other = RawXClient(session.display)
            self.addCleanup(other.close)
            other.destroy_window(dialog)
            self.assertTrue(wait_until(lambda: not session.visible_windows(DIALOG), 5))
            self.assertAnswers(session, run, window)
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            second = wait_until(lambda: [w for w in session.visible_windows(TITLE)
                                         if w != window], 10)
            self.assertTrue(second, "Escape did not bring the second graph")

    def test_an_image_the_memory_cannot_hold_leaves_the_clipboard_as_it_was(self):
        with XSession(window_manager=True) as session:
            run, window = self.start(session, self.folder("potential-home-"))
            self.assertAnswers(session, run, window)  # the points on the clipboard
            with open("/proc/%d/status" % run.process.pid) as status:
                size = int(re.search(r"VmSize:\s+(\d+) kB", status.read()).group(1)) * 1024
            limits = resource.prlimit(run.process.pid, resource.RLIMIT_AS)
            # Room for small needs, not for the image's 4.6 MB of pixels.
            resource.prlimit(run.process.pid, resource.RLIMIT_AS, (size + (1 << 21), limits[1]))
            try:
                session.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+c"])
                copied = wait_until(lambda: clipboard(session), timeout=5)
            finally:
                resource.prlimit(run.process.pid, resource.RLIMIT_AS, limits)
            self.assertEqual(len(copied.splitlines()), 100, "the copied points were lost")
            self.assertAnswers(session, run, window)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
