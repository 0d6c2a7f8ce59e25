# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program's saves, made through its save dialog in a real X
server with a window manager, as a user makes them: every format opened the
way a person would open it and compared with what the window shows, and
saves onto a full disk, under a file size limit, through a link to nothing,
from a HOME that is not text, and from a dialog another client destroys."""

import os
import pwd
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
    def start(self, session, home, **env):
        process = subprocess.Popen([PROGRAM], env=session.env(HOME=home, **env),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)

        def stop():
            if process.poll() is None:
                process.kill()
            process.communicate()
        self.addCleanup(stop)
        window = wait_until(lambda: process.poll() is not None or session.visible_windows(TITLE),
                            15)
        self.assertIsNone(process.poll(), "the program ended before showing a window")
        self.assertTrue(window, "no window titled %r" % TITLE)
        return process, window[0]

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

    def save_as(self, session, process, window, name):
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
        self.assertAnswers(session, process, window)

    def assertAnswers(self, session, process, window):
        """The window still answers: Ctrl+C puts the points on the clipboard,
        which the program serves only once it has finished what came
        before."""
        def copied():
            if process.poll() is not None:
                return "ended"
            session.run(["xdotool", "windowactivate", "--sync", str(window)])
            session.run(["xdotool", "key", "--clearmodifiers", "ctrl+c"])
            return clipboard(session)
        text = wait_until(copied, timeout=10, interval=0.2)
        if text == "ended":
            self.fail("the program ended with status %d: %s" % (process.returncode,
                                                                 process.stderr.read()))
        self.assertEqual(len(text.splitlines()), 100, "the window does not answer")

    # --- What a person sees ----------------------------------------------------

    def test_every_format_shows_what_the_window_shows(self):
        for tool in ("pdftoppm", "rsvg-convert", "convert"):
            self.assertIsNotNone(shutil.which(tool), tool + " is missing: scripts/install-deps.sh")
        home = self.folder("potential-home-")
        pictures = self.folder("potential-pictures-")
        with XSession(window_manager=True) as session:
            process, window = self.start(session, home)
            for extension in ("png", "jpg", "pdf", "svg"):
                self.save_as(session, process, window, os.path.join(home, "graph." + extension))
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
            process, window = self.start(session, home)
            self.save_as(session, process, window, os.path.join(home, "unmarked.png"))
            # M on the sample at the curve's top, then on one further down.
            session.run(["xdotool", "windowactivate", "--sync", str(window)])
            for x, y in ((360, 97), (500, 150)):
                session.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y)])
                wait_until(lambda: False, 0.2)
                session.run(["xdotool", "key", "--clearmodifiers", "m"])
            self.save_as(session, process, window, os.path.join(home, "marked.png"))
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

    def full_disk(self, old_files):
        """A folder on a tmpfs of its own holding old_files ({name: bytes}),
        then filled but for one page of 4 KiB: a save larger than that fails
        part way, as on a disk that filled up."""
        disk = self.folder("potential-full-")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0755", "tmpfs",
                                  disk], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True)
        if mounted.returncode != 0:
            self.skipTest("a full disk cannot be staged here: mounting a tmpfs needs root (%s)"
                          % mounted.stdout.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", disk])
        for name, data in old_files.items():
            with open(os.path.join(disk, name), "wb") as old:
                old.write(data)
        with open(os.path.join(disk, ".filler"), "wb", buffering=0) as filler:
            size = 0
            try:
                while True:
                    size += filler.write(b"f" * 4096)
            except OSError:
                pass
            filler.truncate(max(0, size // 4096 - 1) * 4096)
        return disk

    def test_a_full_disk_keeps_the_old_files_and_makes_no_new_ones(self):
        old = {"old." + extension: ("the %s saved before" % extension).encode()
               for extension in ("png", "jpg", "pdf", "svg")}
        disk = self.full_disk(old)
        with XSession(window_manager=True) as session:
            process, window = self.start(session, self.folder("potential-home-"))
            for extension in ("png", "jpg", "pdf", "svg"):
                for name in ("old.", "new."):
                    with self.subTest(file=name + extension):
                        self.save_as(session, process, window,
                                     os.path.join(disk, name + extension))
        for name, data in old.items():
            with open(os.path.join(disk, name), "rb") as kept:
                self.assertEqual(kept.read(), data, name + " was changed")
        self.assertEqual(sorted(os.listdir(disk)), sorted([".filler"] + list(old)),
                         "a part-written file was left behind")

    def test_a_file_size_limit_fails_the_save_not_the_program(self):
        home = self.folder("potential-home-")
        with XSession(window_manager=True) as session:
            process, window = self.start(session, home)
            # As `ulimit -f 8` would: the graph is larger than 8 KiB.
            _, hard = resource.prlimit(process.pid, resource.RLIMIT_FSIZE)
            resource.prlimit(process.pid, resource.RLIMIT_FSIZE, (8192, hard))
            self.save_as(session, process, window, os.path.join(home, "graph.svg"))
        self.assertEqual([name for name in os.listdir(home) if "graph" in name], [])

    def test_a_link_to_nothing_is_not_followed(self):
        # Refused in the dialog, which stays open with the name to mend.
        home = self.folder("potential-home-")
        elsewhere = os.path.join(self.folder("potential-elsewhere-"), "made-elsewhere.png")
        link = os.path.join(home, "link.png")
        os.symlink(elsewhere, link)
        with XSession(window_manager=True) as session:
            process, window = self.start(session, home)
            session.run(["xdotool", "mousemove", "0", "0"])
            dialog = save_through_dialog(session, window, link, DIALOG)
            self.assertTrue(dialog, "no save dialog")
            refusal = wait_until(lambda: session.visible_windows("Cannot save here"), 10)
            self.assertTrue(refusal, "the name was not refused in the dialog")
            session.run(["xdotool", "windowactivate", "--sync", str(refusal[0])])
            session.run(["xdotool", "key", "--clearmodifiers", "Return"])
            self.assertTrue(wait_until(lambda: not session.visible_windows("Cannot save here"), 5))
            self.assertEqual(session.visible_windows(DIALOG), [dialog], "the dialog closed")
            session.run(["xdotool", "windowactivate", "--sync", str(dialog)])
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            self.assertTrue(wait_until(lambda: not session.visible_windows(DIALOG), 10))
            self.assertAnswers(session, process, window)
        self.assertFalse(os.path.lexists(elsewhere), "the link was followed to a new file")
        self.assertEqual(os.readlink(link), elsewhere)

    def test_a_home_that_is_not_text_does_not_send_saves_elsewhere_unsaid(self):
        base = self.folder("potential-base-")
        home = os.path.join(base, os.fsdecode(b"h\xff"))
        started_in = os.path.join(base, "started-here")
        os.mkdir(home)
        os.mkdir(started_in)
        account = pwd.getpwuid(os.getuid()).pw_dir
        expected = account if os.path.isdir(account) and os.access(account, os.W_OK) else None
        if expected is None:
            self.skipTest("the account's home folder %r cannot be written" % account)
        name = "potential-home-test-%d.png" % os.getpid()
        for folder in (expected, started_in):
            self.addCleanup(lambda path=os.path.join(folder, name): os.path.exists(path)
                            and os.remove(path))
        with XSession(window_manager=True) as session:
            env = session.env(HOME=home)
            process = subprocess.Popen([PROGRAM], env=env, cwd=started_in,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
            self.addCleanup(lambda: (process.poll() is None and process.kill(),
                                     process.communicate()))
            window = wait_until(lambda: session.visible_windows(TITLE), 15)
            self.assertTrue(window, "no window")
            self.save_as(session, process, window[0], name)
        self.assertFalse(os.path.exists(os.path.join(started_in, name)),
                         "saved in the folder the program was started from")
        self.assertTrue(os.path.exists(os.path.join(expected, name)),
                        "not saved in the account's home folder " + expected)

    def test_a_dialog_destroyed_by_another_client_counts_as_cancelled(self):
        home = self.folder("potential-home-")
        with XSession(window_manager=True) as session:
            process, window = self.start(session, home)
            dialog = self.open_dialog(session, window)
            other = RawXClient(session.display)
            self.addCleanup(other.close)
            other.destroy_window(dialog)
            self.assertTrue(wait_until(lambda: not session.visible_windows(DIALOG), 5))
            self.assertAnswers(session, process, window)
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            second = wait_until(lambda: [w for w in session.visible_windows(TITLE)
                                         if w != window], 10)
            self.assertTrue(second, "Escape did not bring the second graph")

    def test_an_image_the_memory_cannot_hold_leaves_the_clipboard_as_it_was(self):
        with XSession(window_manager=True) as session:
            process, window = self.start(session, self.folder("potential-home-"))
            self.assertAnswers(session, process, window)  # the points on the clipboard
            with open("/proc/%d/status" % process.pid) as status:
                size = int(re.search(r"VmSize:\s+(\d+) kB", status.read()).group(1)) * 1024
            limits = resource.prlimit(process.pid, resource.RLIMIT_AS)
            # Room for small needs, not for the image's 4.6 MB of pixels.
            resource.prlimit(process.pid, resource.RLIMIT_AS, (size + (1 << 21), limits[1]))
            try:
                session.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+c"])
                copied = wait_until(lambda: clipboard(session), timeout=5)
            finally:
                resource.prlimit(process.pid, resource.RLIMIT_AS, limits)
            self.assertEqual(len(copied.splitlines()), 100, "the copied points were lost")
            self.assertAnswers(session, process, window)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
