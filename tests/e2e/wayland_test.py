# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program on Wayland, in a private weston: native windows, which
display is chosen when both are there, compositors that never answer or go
away, the output's scale, and the window used with keys and the pointer
(weston as a window on a private Xvfb, where xdotool reaches it)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fake_x_server import FakeSocket, FakeXServer, forward_first_then_stall  # noqa: E402
from program_run import (TITLE, ProgramRun, as_rgb, curve_pixels,  # noqa: E402
                         screenshot_rgb, text_graphs_shown)
from wayland_session import SOCKET, SilentWaylandSocket, WestonSession  # noqa: E402
from x_session import XSession, wait_until  # noqa: E402

PROGRAM = None


def one_line(test, run, expected):
    lines = run.error_lines()
    test.assertEqual(len(lines), 1, run.stderr)
    test.assertTrue(lines[0].startswith("potential: "), lines[0])
    test.assertIn(expected, lines[0])


def crop(image, box):
    """The rgb bytes of (left, top, right, bottom) of a (width, height, rgb)."""
    width, _, rgb = image
    left, top, right, bottom = box
    return b"".join(rgb[(y * width + left) * 3:(y * width + right) * 3] for y in range(top, bottom))


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / max(len(a), 1)


def settled(take, timeout=10):
    """A picture from take() once the curve is in it and the next one is
    the same: the window has drawn its first frame and stopped."""
    last = None

    def same_twice():
        nonlocal last
        shot = take()
        done = shot is not None and shot == last and curve_pixels(shot[2]) > 300
        last = shot
        return shot if done else None
    return wait_until(same_twice, timeout, interval=0.2)


class NativeWindows(unittest.TestCase):
    def test_a_native_window_with_the_programs_title_and_name(self):
        with WestonSession() as weston:
            run = ProgramRun(self, PROGRAM, weston.client_env())
            window = run.window(weston)
            self.assertEqual(window.app_id, "potential")  # the desktop entry's name
            left, top, right, bottom = window.content
            self.assertEqual((right - left, bottom - top), (720, 520))
            shown = settled(lambda: (0, 0, crop(as_rgb(weston.screenshot()), window.content)))
            self.assertTrue(shown, "no curve in the window")
            run.stop()
            self.assertEqual(run.stderr, b"")

    def test_on_a_small_output_the_window_fits_its_free_area(self):
        # 800 x 480 with weston's panel at the top: the compositor places a
        # window where it fits whole, else partly off the output, with the
        # status lines and the buttons below its edge.
        with WestonSession(size=(800, 480)) as weston:
            run = ProgramRun(self, PROGRAM, weston.client_env())
            run.window(weston)
            window = wait_until(lambda: [w for w in weston.toplevels(TITLE)
                                         if w.content[3] <= 480 - 3], 5)
            run.stop()
            self.assertTrue(window, "the window stands below the output's edge: %s"
                            % [w.content for w in weston.toplevels(TITLE)])
            left, top, right, bottom = window[0].content
            self.assertGreaterEqual(left, 0)
            self.assertLessEqual(right, 800)
            self.assertGreater(bottom - top, 300, "the window shrank to nothing")

    def test_the_compositor_going_away_ends_the_run_with_one_line(self):
        with WestonSession() as weston:
            run = ProgramRun(self, PROGRAM, weston.client_env())
            run.window(weston)
            weston.kill()
            self.assertEqual(run.finish(timeout=5), 1, run.stderr)
            one_line(self, run, 'the Wayland display "%s" went away while a window was open'
                     % SOCKET)

    def test_a_compositor_that_stalls_the_toolkit_after_the_check(self):
        with WestonSession() as weston:
            proxy_path = os.path.join(weston.runtime_dir, "wayland-proxy")
            proxy = FakeSocket(proxy_path, forward_first_then_stall(
                os.path.join(weston.runtime_dir, SOCKET)))
            self.addCleanup(proxy.close)
            run = ProgramRun(self, PROGRAM, weston.client_env(WAYLAND_DISPLAY="wayland-proxy"))
            self.assertEqual(run.finish(timeout=10), 1, run.stderr)  # was a wait for ever
            self.assertGreaterEqual(proxy.accepted, 2, "the toolkit never connected")
            one_line(self, run, 'the Wayland display "wayland-proxy" answered, but the '
                     "toolkit's own connection did not come up within 3 seconds")
            self.assertLess(run.elapsed, 6)

    def test_the_output_scale_gives_sharp_windows(self):
        # At scale 2 the window has twice the pixels, drawn at that size, as
        # on X with QT_SCALE_FACTOR=2; XWayland would give one pixel in two,
        # magnified.
        with WestonSession(scale=2) as weston:
            run = ProgramRun(self, PROGRAM, weston.client_env())
            window = run.window(weston)
            content = tuple(2 * v for v in window.content)
            native = settled(lambda: (0, 0, crop(as_rgb(weston.screenshot()), content)))
            self.assertTrue(native, "no curve in the window")
            native = native[2]
            run.stop()
        self.assertEqual(len(native), 1440 * 1040 * 3)
        x_shots = {}
        with XSession(window_manager=False, size="1600x1200x24") as session:
            session.run(["xdotool", "mousemove", "1599", "1199"])  # off the window
            root = session.run(["xwininfo", "-root"]).stdout.split("Window id: ")[1].split()[0]
            for scale in (2, 1):
                env = session.env(QT_SCALE_FACTOR=str(scale))
                env.pop("WAYLAND_DISPLAY", None)
                x_run = ProgramRun(self, PROGRAM, env)
                x_window = x_run.window(session)
                # Not the active window, as in the headless compositor,
                # which has no keyboard: the plot shows no focus frame.
                session.run(["xdotool", "windowfocus", root])
                x_shots[scale] = settled(lambda: screenshot_rgb(session, x_window))
                self.assertTrue(x_shots[scale], "no curve in the X window")
                x_run.stop()
                wait_until(lambda: not session.visible_windows(TITLE), 5)
        sharp = x_shots[2]
        self.assertEqual(sharp[:2], (1440, 1040))
        with tempfile.NamedTemporaryFile(suffix=".ppm") as small:
            width, height, rgb = x_shots[1]
            small.write(b"P6 %d %d 255\n" % (width, height) + rgb)
            small.flush()
            magnified = subprocess.run(["convert", small.name, "-resize", "200%", "-depth", "8",
                                        "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
        blurry = as_rgb(magnified, "ppm")
        against_sharp = mean_difference(native, sharp[2])
        against_blurry = mean_difference(native, blurry[2])
        # Measured: the same to the last pixel as X at scale 2 (0.00), and
        # 2.27 per channel on average from the magnified one.
        report = ("native %.2f from X at scale 2, %.2f from X at scale 1 magnified"
                  % (against_sharp, against_blurry))
        self.assertLess(against_sharp, 0.5, report)
        self.assertGreater(against_blurry, 1, report)


class WhichDisplay(unittest.TestCase):
    def test_wayland_first_unless_the_toolkits_platform_says_otherwise(self):
        cases = [
            # QT_QPA_PLATFORM, XDG_SESSION_TYPE, where the window goes, lines
            (None, None, "wayland", 0),
            (None, "x11", "wayland", 0),  # ignored, as the toolkit ignores it
            ("xcb", None, "x11", 0),
            ("wayland", None, "wayland", 0),
            ("xcb;wayland", None, "x11", 0),
            ("offscreen", None, "wayland", 1),  # not a window's platform: ignored
        ]
        with WestonSession() as weston, XSession(window_manager=False) as session:
            for platform, session_type, expected, lines in cases:
                with self.subTest(platform=platform, session_type=session_type):
                    env = weston.client_env(DISPLAY=session.display)
                    for name, value in (("QT_QPA_PLATFORM", platform),
                                        ("XDG_SESSION_TYPE", session_type)):
                        if value is not None:
                            env[name] = value
                    run = ProgramRun(self, PROGRAM, env)

                    def where():
                        if run.process.poll() is not None:
                            return "exited"
                        if weston.toplevels(TITLE):
                            return "wayland"
                        if session.visible_windows(TITLE):
                            return "x11"
                        return None
                    self.assertEqual(wait_until(where, 15), expected, run.stderr)
                    run.stop()
                    wait_until(lambda: not weston.toplevels(TITLE) and
                               not session.visible_windows(TITLE), 5)
                    self.assertEqual(len(run.error_lines()), lines, run.stderr)


class SilentCompositor(unittest.TestCase):
    def setUp(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="potential-silent-")
        os.chmod(self.runtime_dir, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime_dir, ignore_errors=True)
        self.silent = SilentWaylandSocket(self.runtime_dir)
        self.addCleanup(self.silent.close)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
        env.update(XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=self.silent.name,
                   LANG="C.UTF-8")
        env.update(extra)
        return env

    def test_alone_it_is_given_up_on_after_3_seconds(self):
        run = ProgramRun(self, PROGRAM, self.env())
        self.assertEqual(run.finish(), 0, run.stderr)  # was a wait for ever
        text_graphs_shown(self, run)
        one_line(self, run, 'the Wayland display "wayland-silent" did not answer within 3 seconds')
        self.assertGreater(run.elapsed, 2.9)
        self.assertLess(run.elapsed, 5)

    def test_beside_a_working_x_display_the_window_is_shown_there(self):
        with XSession(window_manager=False) as session:
            run = ProgramRun(self, PROGRAM, self.env(DISPLAY=session.display))
            run.window(session)
            shown_after = time.monotonic() - run.started
            run.stop()
            one_line(self, run, 'did not answer within 3 seconds; showing the graphs on the X '
                     'display "%s"' % session.display)
            self.assertLess(shown_after, 6)

    def test_with_a_silent_x_display_too_the_wait_is_3_seconds_not_6(self):
        silent_x = FakeXServer(lambda connection, _: connection.recv(4096) and time.sleep(10))
        self.addCleanup(silent_x.close)
        run = ProgramRun(self, PROGRAM, self.env(DISPLAY=silent_x.display))
        self.assertEqual(run.finish(), 0, run.stderr)
        text_graphs_shown(self, run)
        one_line(self, run, 'the Wayland display "wayland-silent" did not answer within 3 '
                 'seconds; the X display "%s" did not answer within 3 seconds' % silent_x.display)
        self.assertLess(run.elapsed, 5)


def answer_with(data):
    """A compositor's socket that answers the program's first requests with
    `data`, then keeps the connection open."""
    def serve(connection, _):
        connection.recv(4096)
        connection.sendall(data)
        while connection.recv(4096):
            pass
    return serve


def protocol_error(object_id, code, message):
    """wl_display's error event: the compositor refusing a request."""
    text = message.encode() + b"\0"
    padded = text + b"\0" * (-len(text) % 4)
    body = (object_id.to_bytes(4, "little") + code.to_bytes(4, "little") +
            len(text).to_bytes(4, "little") + padded)
    return (1).to_bytes(4, "little") + ((8 + len(body)) << 16).to_bytes(4, "little") + body


class CompositorsThatAnswerAmiss(unittest.TestCase):
    """A socket that answers what no compositor would, or refuses the
    program's requests: the line says which, not that nothing answered."""

    def setUp(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="potential-amiss-")
        os.chmod(self.runtime_dir, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime_dir, ignore_errors=True)

    def test_the_line_says_what_came_back(self):
        cases = [
            ("garbage", b"\xff" * 64,
             'the Wayland display "wayland-amiss" answered with what is not the Wayland '
             "protocol"),
            ("a protocol error", protocol_error(1, 0, "no such object"),
             'the Wayland display "wayland-amiss" refused the program\'s requests: wl_display '
             "error 0 on object 1"),
        ]
        for name, data, line in cases:
            with self.subTest(name):
                path = os.path.join(self.runtime_dir, "wayland-amiss")
                fake = FakeSocket(path, answer_with(data))
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
                env.update(XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY="wayland-amiss",
                           LANG="C.UTF-8")
                run = ProgramRun(self, PROGRAM, env)
                self.assertEqual(run.finish(), 0, run.stderr)
                fake.close()
                text_graphs_shown(self, run)
                one_line(self, run, line)

    def test_wayland_debug_writes_nothing_raw(self):
        # WAYLAND_DEBUG=client has libwayland write every message on
        # standard error; the probe's are nobody's to read, and the
        # toolkit's come as the program's lines, no more than the cap.
        with WestonSession() as weston:
            run = ProgramRun(self, PROGRAM, weston.client_env(WAYLAND_DEBUG="client"))
            run.window(weston)
            run.stop()
            lines = run.stderr.decode("utf-8", "replace").splitlines()
            self.assertTrue(all(line.startswith("potential: ") for line in lines), lines[:5])
            self.assertLessEqual(len(lines), 21)


class TheWindowAtWork(unittest.TestCase):
    """weston as a window on a private Xvfb: xdotool's keys and pointer go
    to the focused Wayland window through it."""

    def test_keys_readout_box_zoom_clipboard_save_and_both_windows(self):
        home = tempfile.mkdtemp(prefix="potential-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        with XSession(window_manager=False, size="1024x768x24") as x, \
                WestonSession(backend="x11", size=(1024, 768), x_session=x) as weston:
            def key(*keys):
                x.run(["xdotool", "key", "--delay", "30"] + list(keys))

            def point(px, py):
                x.run(["xdotool", "mousemove", str(px), str(py)])

            # The compositor moves its pointer by the X pointer's steps: a
            # sweep into the top left corner lines the two up.
            point(1023, 767)
            point(0, 0)
            run = ProgramRun(self, PROGRAM, weston.client_env(HOME=home))
            first = run.window(weston)
            left, top, right, bottom = first.content

            def content_shot():
                return crop(as_rgb(weston.screenshot()), first.content)

            def focus():
                # A click on the title bar gives the keyboard back to the
                # window, after wl-paste took it for a moment (weston has no
                # clipboard protocol for tools) or a dialog closed.
                shown = weston.toplevels(TITLE)
                if shown:
                    x.run(["xdotool", "mousemove", str(shown[0].content[0] + 200),
                           str(shown[0].content[1] - 15), "click", "1"])

            def paste(mime_type):
                pasted = weston.paste(mime_type)
                focus()
                return pasted

            def copied_points():
                key("ctrl+c")
                return paste("text/plain").decode().splitlines()

            # Copy points (Ctrl+C), read back with wl-paste.
            points = wait_until(copied_points, 5)
            self.assertEqual(len(points), 100)
            self.assertEqual(points[50], "0.5\t2.5")

            # Copy image (Ctrl+Shift+C): a PNG of the plot, twice the size.
            key("ctrl+shift+c")
            image = wait_until(lambda: paste("image/png"), 5)
            self.assertTrue(image.startswith(b"\x89PNG"), image[:20])
            before_zoom = as_rgb(image)
            self.assertGreater(curve_pixels(before_zoom[2]), 1000)

            # The readout follows the pointer over the plot.
            still = content_shot()
            point(left + 360, top + 250)
            self.assertTrue(wait_until(lambda: content_shot() != still, 5), "no readout")

            # Box zoom: Z, and a drag across the plot's middle; the tool
            # armed one box, and nothing is armed after it.
            key("z")
            x.run(["xdotool", "mousemove", str(left + 250), str(top + 150), "mousedown", "1",
                   "mousemove", str(left + 350), str(top + 250), "mousemove", str(left + 470),
                   str(top + 350), "mouseup", "1"])
            time.sleep(0.3)
            key("ctrl+shift+c")
            zoomed = wait_until(lambda: (lambda shot: shot if shot != image else None)(
                paste("image/png")), 5)
            self.assertTrue(zoomed, "the view did not change")
            self.assertEqual(as_rgb(zoomed)[:2], before_zoom[:2])

            # Save (Ctrl+S): the dialog, drawn within the window (a dialog of
            # its own would keep the keyboard through weston's closing
            # animation, and the keys typed then would be lost), a typed
            # name, Return.
            path = os.path.join(home, "saved.png")
            before_dialog = content_shot()
            key("ctrl+s")
            self.assertTrue(wait_until(lambda: content_shot() != before_dialog, 10), "no dialog")
            self.assertEqual(len(weston.toplevels()), 1, "the dialog is a window of its own")
            key("ctrl+a")
            x.run(["xdotool", "type", "--delay", "20", path])
            key("Return")
            self.assertTrue(wait_until(lambda: os.path.exists(path), 10), "nothing saved")
            with open(path, "rb") as saved:
                self.assertEqual(saved.read(4), b"\x89PNG")

            # Escape, at once and with no click to give the keyboard back,
            # closes the first window; the second follows, and Escape
            # closes it too.
            key("Escape")
            # The second profile, V along x = 0.5, starts at the hot edge.
            second = wait_until(lambda: (lambda p: p if p and p[0] == "0\t10" else None)(
                copied_points()), 10)
            self.assertTrue(second, "no second window, or its keys do not reach it")
            self.assertEqual(len(weston.toplevels(TITLE)), 1)
            self.assertIsNone(run.process.poll(), "the program must wait for the second window")
            key("Escape")
            self.assertEqual(run.finish(timeout=10), 0, run.stderr)
            self.assertEqual(run.stderr, b"")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
