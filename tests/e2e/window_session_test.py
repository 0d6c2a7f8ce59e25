# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program in a real X server: two windows titled "V tegen x",
one after the other, each dismissed the way a user would."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_run import ProgramRun  # noqa: E402
from x_session import RawXClient, XSession, wait_until  # noqa: E402

PROGRAM = None
TITLE = "V tegen x"


def decoded(path):
    """(width, height, RGB bytes) of an image file, as ImageMagick reads it,
    on white where it is transparent."""
    result = subprocess.run(["convert", path, "-background", "white", "-alpha", "remove",
                             "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, check=True)
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", result.stdout)
    return int(fields.group(1)), int(fields.group(2)), result.stdout[fields.end():]


def window_picture(session, window):
    """What the window shows once it has stopped changing: screenshots until
    two in a row are the same."""
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "window.png")
        last = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            session.run(["import", "-window", str(window), shot])
            picture = decoded(shot)
            if picture == last:
                return picture
            last = picture
            time.sleep(0.15)
    raise AssertionError("the window did not stop changing")


def comma_locale(folder):
    """The name of a locale that writes 2,5 for 2.5, made with localedef in
    folder (to be named in LOCPATH), or None where this machine cannot."""
    name = "de_DE.UTF-8"
    if shutil.which("localedef") is None or not os.path.exists("/usr/share/i18n/locales/de_DE"):
        return None
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(folder, name)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    written = subprocess.run(["printf", "%.1f", "2.5"], env=dict(os.environ, LOCPATH=folder,
                             LC_ALL=name), stdout=subprocess.PIPE, text=True).stdout
    return name if written == "2,5" else None


def settled_frame(session, window):
    """(left, top, right, bottom, client) of the window with the frame the
    window manager gave it, once it has stopped moving; client is the
    window's own (x, y, width, height)."""
    def frame():
        info = session.run(["xwininfo", "-id", str(window)]).stdout
        fields = [int(re.search(name + r":\s+(-?\d+)", info).group(1))
                  for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                               "Height")]
        extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)", session.run(
            ["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"]).stdout)
        return tuple(fields), tuple(int(n) for n in extents.groups()) if extents else None
    last = None
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        now = frame()
        if now == last and now[1] is not None:
            break
        last = now
        time.sleep(0.2)
    (x, y, width, height), (left, right, top, bottom) = last
    return x - left, y - top, x + width + right, y + height + bottom, (x, y, width, height)


def without_session_directory(env):
    """As when run as root, over SSH or from a service: the toolkit then
    warns about the missing runtime directory, which means nothing here."""
    env.pop("XDG_RUNTIME_DIR", None)
    return env


class WindowSession(unittest.TestCase):
    def start(self, session, env=None, close=()):
        # The command line is ignored: were the toolkit to read it, these
        # would hide the window on Qt's offscreen platform.
        env = without_session_directory(env if env is not None else session.env())
        return ProgramRun(self, [PROGRAM, "-platform", "offscreen", "--help"], env, close=close)

    def test_close_request_then_escape_dismiss_the_two_popups(self):
        with XSession(window_manager=True) as session:
            run = self.start(session)

            first = run.window(session)
            # Ctrl+C puts the points on the X clipboard, which the window
            # serves while it is open.
            session.run(["xdotool", "windowactivate", "--sync", str(first)])
            session.run(["xdotool", "key", "--clearmodifiers", "ctrl+c"])
            copied = wait_until(lambda: session.run(
                ["xclip", "-o", "-selection", "clipboard"]).stdout, timeout=5)
            lines = copied.splitlines()
            self.assertEqual(len(lines), 100, copied)
            self.assertEqual(lines[0], "0\t0")
            self.assertEqual(lines[50], "0.5\t2.5")

            # A close request, as the title bar's close button sends it.
            session.run(["wmctrl", "-F", "-c", TITLE])
            second = run.window(session, other_than=(first,))
            self.assertEqual(wait_until(lambda: first not in session.visible_windows(TITLE), 5),
                             True)
            self.assertTrue(run.running(), "the program must wait for the second popup")

            session.run(["xdotool", "windowactivate", "--sync", str(second)])
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            status = run.finish(10, "Escape did not dismiss the second popup")
            self.assertEqual(status, 0, run.error_lines())
            self.assertEqual(run.error_lines(), [])  # the toolkit's meaningless warnings filtered

    def close_both(self, session, run):
        first = run.window(session)
        session.run(["wmctrl", "-F", "-c", TITLE])
        second = run.window(session, other_than=(first,))
        session.run(["wmctrl", "-F", "-c", TITLE])
        wait_until(lambda: second not in session.visible_windows(TITLE), 5)
        return run.finish(10, "the program did not end after both windows were closed")

    def test_closed_standard_output_and_error_still_show_both_windows(self):
        # The X connection must not take descriptor 2, or the toolkit's
        # first warning would go into the X protocol stream.
        with XSession(window_manager=True) as session:
            run = self.start(session, close=(1, 2))
            self.assertEqual(self.close_both(session, run), 0)

    def test_a_window_destroyed_by_another_client_counts_as_dismissed(self):
        with XSession(window_manager=True) as session:
            run = self.start(session)
            first = run.window(session)
            other = RawXClient(session.display)
            self.addCleanup(other.close)
            other.destroy_window(first)
            second = run.window(session, other_than=(first,))
            session.run(["wmctrl", "-F", "-c", TITLE])
            wait_until(lambda: second not in session.visible_windows(TITLE), 5)
            self.assertEqual(run.finish(10), 0)
            self.assertEqual(run.error_lines(), [])

    def test_unusable_toolkit_settings_are_ignored_and_sane_ones_kept(self):
        cases = [("QT_SCALE_FACTOR", "-1", False), ("QT_SCALE_FACTOR", "0", False),
                 ("QT_SCALE_FACTOR", "nan", False), ("QT_SCALE_FACTOR", "1000", False),
                 ("QT_FONT_DPI", "100000", False), ("QT_SCALE_FACTOR", "2", True)]
        # A screen with room for the window at twice its size.
        with XSession(window_manager=False, size="1600x1200x24") as session:
            for name, value, usable in cases:
                with self.subTest(setting="%s=%s" % (name, value)):
                    run = self.start(session, env=session.env(**{name: value}))
                    window = run.window(session)
                    geometry = session.run(["xdotool", "getwindowgeometry", "--shell",
                                            str(window)]).stdout
                    size = dict(line.split("=") for line in geometry.split())
                    scale = 2 if usable else 1
                    self.assertEqual((int(size["WIDTH"]), int(size["HEIGHT"])),
                                     (720 * scale, 520 * scale))
                    run.stop()
                    errors = run.error_lines()
                    wait_until(lambda: not session.visible_windows(TITLE), 5)
                    if usable:
                        self.assertEqual(errors, [])
                    else:
                        self.assertEqual(len(errors), 1, errors)
                        self.assertIn("ignoring %s" % name, errors[0])

    def test_the_window_fits_the_screen_and_its_buttons_stay_reachable(self):
        # (screen, settings, whether the controls fit): a small screen, a
        # large scale factor on an ordinary one, and a screen too small for
        # the controls, which one line names.
        cases = [("320x240", {}, True), ("1280x800", {"QT_SCALE_FACTOR": "2"}, True),
                 ("200x150", {}, False)]
        for size, settings, fits in cases:
            with self.subTest(screen=size, **settings), \
                    XSession(window_manager=True, size=size + "x24") as session:
                screen_width, screen_height = (int(n) for n in size.split("x"))
                run = self.start(session, env=session.env(**settings))
                first = run.window(session)
                left, top, right, bottom, client = settled_frame(session, first)
                self.assertGreaterEqual(min(left, top), 0, (left, top, right, bottom))
                self.assertLessEqual(right, screen_width)
                self.assertLessEqual(bottom, screen_height)
                if fits:
                    # Close stands at the bottom right, within the window's
                    # margin: a click there dismisses the first graph.
                    scale = float(settings.get("QT_SCALE_FACTOR", "1"))
                    x, y, width, height = client
                    session.run(["xdotool", "mousemove", str(int(x + width - 30 * scale)),
                                 str(int(y + height - 20 * scale)), "click", "1"])
                    second = run.window(session, other_than=(first,))
                    session.run(["xdotool", "windowactivate", "--sync", str(second)])
                else:
                    session.run(["xdotool", "windowactivate", "--sync", str(first)])
                    session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
                    second = run.window(session, other_than=(first,))
                    session.run(["xdotool", "windowactivate", "--sync", str(second)])
                session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
                self.assertEqual(run.finish(10), 0)
                errors = run.error_lines()
                if fits:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 2, errors)  # one for each window
                    for line in errors:
                        self.assertRegex(line, r"^potential: the screen's free area of 200x150 "
                                               r"is smaller than the graph window needs")

    def test_escape_lets_go_of_the_box_tool_and_the_keyboard_reaches_the_toolbar(self):
        with XSession(window_manager=True) as session:
            run = self.start(session)
            first = run.window(session)
            session.run(["xdotool", "windowactivate", "--sync", str(first)])
            session.run(["xdotool", "mousemove", "0", "0"])
            shown = window_picture(session, first)
            # Shift+Tab from the plot: Help, Copy image, then Grid, which
            # Space presses; G puts the grid back.
            session.run(["xdotool", "key", "--clearmodifiers", "shift+Tab", "shift+Tab",
                         "shift+Tab", "space"])
            without_grid = window_picture(session, first)
            self.assertNotEqual(without_grid, shown, "Space did not press Grid")
            session.run(["xdotool", "key", "--clearmodifiers", "g"])
            self.assertNotEqual(window_picture(session, first), without_grid)
            # Z arms the box tool; Escape lets go of it and keeps graph 1.
            session.run(["xdotool", "key", "--clearmodifiers", "z", "Escape"])
            wait_until(lambda: False, 0.3)
            self.assertEqual(session.visible_windows(TITLE), [first], "Escape closed graph 1")
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            second = run.window(session, other_than=(first,))
            session.run(["xdotool", "windowactivate", "--sync", str(second)])
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            self.assertEqual(run.finish(10), 0)

    def test_numbers_read_the_same_in_every_locale(self):
        # The window, its log axis and its readout write numbers as the text
        # graphs do, with a point, also where the locale writes a comma.
        locales = tempfile.mkdtemp(prefix="potential-locales-")
        self.addCleanup(shutil.rmtree, locales, ignore_errors=True)
        comma = comma_locale(locales)
        if comma is None:
            self.skipTest("no locale with a decimal comma can be made here (localedef and "
                          "Debian's locales package are needed)")
        pictures = {}
        texts = {}
        with XSession(window_manager=True) as session:
            for name in ("C.UTF-8", comma):
                run = self.start(session, env=session.env(LC_ALL=name, LOCPATH=locales))
                window = run.window(session)
                session.run(["xdotool", "windowactivate", "--sync", str(window)])
                # The pointer on the curve's top: the sample read out and the
                # pointer's coordinates are shown.
                session.run(["xdotool", "mousemove", "--window", str(window), "360", "97"])
                linear = window_picture(session, window)
                session.run(["xdotool", "key", "--clearmodifiers", "l"])
                logarithmic = window_picture(session, window)
                self.assertNotEqual(linear, logarithmic)
                pictures[name] = (linear, logarithmic)
                run.stop()
                wait_until(lambda: not session.visible_windows(TITLE), 5)
                env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY",
                                                                          "WAYLAND_DISPLAY")}
                texts[name] = subprocess.run([PROGRAM], env=dict(env, LC_ALL=name, LOCPATH=locales),
                                             stdin=subprocess.DEVNULL, capture_output=True,
                                             text=True, timeout=20).stdout
        self.assertTrue(pictures["C.UTF-8"] == pictures[comma],
                        "the window writes numbers differently in " + comma)
        self.assertEqual(texts["C.UTF-8"], texts[comma])
        self.assertIn("0.5", texts[comma])

    def test_lost_x_server_ends_the_program_with_failure(self):
        with XSession(window_manager=False) as session:
            run = self.start(session)
            run.window(session)
            session.kill_server()
            status = run.finish(5, "the program hung after its X server went away")
            self.assertNotEqual(status, 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
