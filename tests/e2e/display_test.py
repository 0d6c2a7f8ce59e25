# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program against X displays that fail it or are out of the
ordinary: what standard error holds, X resources and screens the toolkit
cannot use, a process that cannot start threads, a display that stalls the
toolkit after the check, and the window's name and icon."""

import os
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fake_x_server import FakeXServer, forward_first_then_stall  # noqa: E402
from program_run import (TITLE, ProgramRun, close_both_windows, curve_pixels,  # noqa: E402
                         screenshot_rgb, text_graphs_shown)
from x_session import XSession, take_all_client_slots_but_one, wait_until  # noqa: E402

PROGRAM = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOSTILE = "\x1b]0;pwned\x07\x1b[2J"


def clean_env(env, **settings):
    """A session's environment without anything that would choose another
    display or scale for the toolkit; no runtime directory, as when run as
    root or over SSH."""
    env = {k: v for k, v in env.items()
           if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "QT_FONT_DPI",
                        "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS")}
    env.update(settings)
    return env


def headless_env(**settings):
    return clean_env({k: v for k, v in os.environ.items() if k != "DISPLAY"}, LANG="C.UTF-8",
                     **settings)


def refuse_with(reason):
    """An X server that answers every connection with a refusal."""
    def serve(connection, _):
        connection.recv(4096)  # the setup request
        text = reason.encode()
        padded = text + b"\0" * (-len(text) % 4)
        connection.sendall(bytes([0, len(text)]) + (11).to_bytes(2, "little") +
                           (0).to_bytes(2, "little") + (len(padded) // 4).to_bytes(2, "little") +
                           padded)
        connection.recv(4096)
    return serve


class StandardErrorHoldsOnlyTheProgramsLines(unittest.TestCase):
    """Whatever the toolkit, libxcb or Xlib have to say comes out as
    `potential:` lines with outside text escaped, or not at all."""

    def assert_only_own_lines(self, run, expected):
        errors = run.stderr.decode("utf-8", "replace")
        self.assertNotIn("\x1b", errors)
        self.assertNotIn("\x07", errors)
        lines = errors.splitlines()
        for line in lines:
            self.assertTrue(line.startswith("potential: "), "not the program's line: %r" % line)
        self.assertEqual(len(lines), 1, errors)
        self.assertIn(expected, lines[0])

    def test_a_hostile_toolkit_setting(self):
        with XSession(window_manager=True) as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env(), QT_STYLE_OVERRIDE=HOSTILE))
            self.assertEqual(close_both_windows(self, run, session), 0, run.stderr)
            self.assert_only_own_lines(run, "invalid style override '\\x1b]0;pwned\\x07")

    def test_the_toolkits_own_ways_to_be_loud_or_to_abort(self):
        # QT_FATAL_WARNINGS would abort at the first warning (status 134,
        # no line); QT_LOGGING_RULES can ask for thousands of debug lines.
        cases = [
            ("fatal warnings", dict(QT_FATAL_WARNINGS="1", QT_STYLE_OVERRIDE=HOSTILE),
             ['ignoring QT_FATAL_WARNINGS="1"', "invalid style override"]),
            ("every debug line", dict(QT_LOGGING_RULES="*.debug=true"), None),
        ]
        with XSession(window_manager=True) as session:
            for name, settings, expected in cases:
                with self.subTest(name):
                    run = ProgramRun(self, PROGRAM, clean_env(session.env(), **settings))
                    self.assertEqual(close_both_windows(self, run, session), 0, run.stderr[-2000:])
                    lines = run.stderr.decode("utf-8", "replace").splitlines()
                    self.assertTrue(all(line.startswith("potential: ") for line in lines),
                                    lines[:5])
                    # Twenty, and the one that says the rest are not shown.
                    self.assertLessEqual(len(lines), 21, lines[:3])
                    if expected:
                        self.assertEqual(len(lines), len(expected), lines)
                        for line, part in zip(lines, expected):
                            self.assertIn(part, line)

    def test_a_refusal_reason_with_control_characters(self):
        server = FakeXServer(refuse_with("go away " + HOSTILE))
        self.addCleanup(server.close)
        run = ProgramRun(self, PROGRAM, headless_env(DISPLAY=server.display))
        self.assertEqual(run.finish(), 0, run.stderr)
        text_graphs_shown(self, run)
        self.assert_only_own_lines(run, "go away \\x1b]0;pwned")

    def test_missing_authorisation(self):
        folder = tempfile.mkdtemp(prefix="potential-auth-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        server_cookies = os.path.join(folder, "server")
        subprocess.run(["xauth", "-f", server_cookies, "add", ":0", ".", os.urandom(16).hex()],
                       check=True, stderr=subprocess.DEVNULL)
        no_cookies = os.path.join(folder, "empty")
        open(no_cookies, "w").close()
        with XSession(window_manager=False, arguments=["-auth", server_cookies]) as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env(), XAUTHORITY=no_cookies))
            self.assertEqual(run.finish(), 0, run.stderr)
            text_graphs_shown(self, run)
            self.assert_only_own_lines(run, "Authorization required")

    def test_a_line_written_while_a_window_is_open_comes_out_while_it_is_open(self):
        # The window's own line for a screen too small for it is written
        # while descriptor 2 is caught; it must not wait for the window to
        # close.
        with XSession(window_manager=False, size="200x150x24") as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env()))
            run.window(session)
            said = b""
            deadline = time.monotonic() + 3
            while b"\n" not in said and time.monotonic() < deadline:
                ready, _, _ = select.select([run.process.stderr], [], [], 0.1)
                if ready:
                    said += os.read(run.process.stderr.fileno(), 4096)
            self.assertIsNone(run.process.poll(), "the window is still open")
            self.assertRegex(said.decode(), r"^potential: the screen's free area of 200x150 ")

    def test_the_x_server_killed_while_a_window_is_open(self):
        with XSession(window_manager=False) as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env()))
            run.window(session)
            session.kill_server()
            self.assertEqual(run.finish(timeout=5), 1, run.stderr)
            self.assert_only_own_lines(run, "went away while a window was open")

    def test_the_servers_client_limit(self):
        # The check takes the last free client slot; the toolkit's own
        # connection is then refused.
        with XSession(window_manager=False, arguments=["-maxclients", "64"]) as session:
            take_all_client_slots_but_one(self, session.display)
            run = ProgramRun(self, PROGRAM, clean_env(session.env()))
            self.assertEqual(run.finish(), 1, run.stderr)  # not killed by SIGABRT
            self.assert_only_own_lines(run, "Maximum number of clients reached")
            self.assertIn("could not connect", run.stderr.decode("utf-8", "replace"))


class XResourcesDpi(unittest.TestCase):
    """Xft.dpi in the display's resources sizes the toolkit's fonts and
    scales everything, like QT_FONT_DPI, and is guarded like it."""

    def test_only_a_sane_dpi_is_used(self):
        cases = [
            # Xft.dpi, QT_FONT_DPI, ignored, window size
            ("99999", None, True, (720, 520)),  # was 32767 x 32767 at 100 % CPU
            ("1000000000", None, True, (720, 520)),  # was no window at all
            # The toolkit reads other spellings of numbers as well.
            ("1e9", None, True, (720, 520)),  # was no window after 30 s
            ("5000.0", None, True, (720, 520)),  # was 9 GB and 11 s of CPU
            ("120.0", None, False, (900, 650)),
            ("10", None, True, (720, 520)),
            ("96", None, False, (720, 520)),
            ("120", None, False, (900, 650)),
            ("99999", "120", False, (900, 650)),  # QT_FONT_DPI overrules it
            ("not a number", None, False, (720, 520)),  # the toolkit ignores it
        ]
        with XSession(window_manager=False) as session:
            for xft_dpi, font_dpi, ignored, size in cases:
                with self.subTest(xft_dpi=xft_dpi, font_dpi=font_dpi):
                    session.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                                 "RESOURCE_MANAGER", "Xft.dpi:\t%s\n" % xft_dpi])
                    env = clean_env(session.env())
                    if font_dpi:
                        env["QT_FONT_DPI"] = font_dpi
                    run = ProgramRun(self, PROGRAM, env)
                    window = run.window(session)
                    geometry = session.run(["xdotool", "getwindowgeometry", "--shell",
                                            str(window)]).stdout
                    shown = dict(line.split("=") for line in geometry.split())
                    run.stop()
                    wait_until(lambda: not session.visible_windows(TITLE), 5)
                    self.assertEqual((int(shown["WIDTH"]), int(shown["HEIGHT"])), size)
                    errors = run.error_lines()
                    if ignored:
                        self.assertEqual(len(errors), 1, errors)
                        self.assertIn('ignoring Xft.dpi "%s"' % xft_dpi, errors[0])
                    else:
                        self.assertEqual(errors, [])


def huge_stack_limit():
    """ulimit -s 30000000: every new thread would ask for 28 GiB of stack."""
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    wanted = 30000000 * 1024
    if hard != resource.RLIM_INFINITY and hard < wanted:
        raise unittest.SkipTest("the stack's hard limit is below 28 GiB")
    return lambda: resource.setrlimit(resource.RLIMIT_STACK, (wanted, hard))


class ThreadsThatCannotStart(unittest.TestCase):
    def test_a_huge_stack_limit_aborts_nothing(self):
        limit = huge_stack_limit()
        # No display asked for, one that cannot be reached, one that works.
        for display, errors in ((None, 0), (":%d" % (900 + os.getpid() % 90), 1)):
            with self.subTest(display=display):
                env = headless_env(**({"DISPLAY": display} if display else {}))
                run = ProgramRun(self, PROGRAM, env, preexec_fn=limit)
                self.assertEqual(run.finish(), 0, run.stderr)  # was 134, SIGABRT
                text_graphs_shown(self, run)
                self.assertEqual(len(run.error_lines()), errors, run.stderr)
        with self.subTest(display="a working one"), XSession(window_manager=True) as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env()), preexec_fn=limit)

            def shows_the_curve(window):
                drawn = wait_until(lambda: curve_pixels(screenshot_rgb(session, window)[2]) > 300,
                                   5)
                self.assertTrue(drawn, "no curve in the window")
            self.assertEqual(close_both_windows(self, run, session, shows_the_curve), 0,
                             run.stderr)
            self.assertEqual(run.stderr, b"")


class DisplayThatStallsAfterTheCheck(unittest.TestCase):
    def test_the_toolkits_connection_is_given_up_on(self):
        # Also when the parent left the watch's signal blocked, as some
        # process supervisors do.
        for blocked in (set(), {signal.SIGALRM}):
            with self.subTest(blocked=blocked), XSession(window_manager=False) as session:
                proxy = FakeXServer(
                    forward_first_then_stall("/tmp/.X11-unix/X" + session.display.lstrip(":")))
                self.addCleanup(proxy.close)
                run = ProgramRun(self, PROGRAM, clean_env(session.env(), DISPLAY=proxy.display),
                                 preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_BLOCK,
                                                                           blocked))
                self.assertEqual(run.finish(timeout=10), 1, run.stderr)  # was a wait for ever
                self.assertGreaterEqual(proxy.accepted, 2, "the toolkit never connected")
                errors = run.error_lines()
                self.assertEqual(len(errors), 1, run.stderr)
                self.assertIn("did not come up within 3 seconds", errors[0])
                self.assertLess(run.elapsed, 6)


class ScreensTheToolkitCannotDrawOn(unittest.TestCase):
    """A screen the toolkit cannot draw on gets the text graphs and one
    line saying why, never a blank window reported as shown; the others get
    a window that shows the curve."""

    def test_screen_depths_and_colour_classes(self):
        cases = [
            # Xvfb's screen, its options, a window
            ("800x600x8", [], False),  # PseudoColor: was a blank window and status 0
            ("800x600x24", ["-cc", "5"], False),  # DirectColor: was black and unreadable
            ("800x600x15", [], True),
            ("800x600x16", [], True),
            ("800x600x24", [], True),
        ]
        for size, options, window_expected in cases:
            with self.subTest(screen=size, options=options), \
                    XSession(window_manager=False, size=size, arguments=options) as session:
                run = ProgramRun(self, PROGRAM, clean_env(session.env(), LANG="C.UTF-8"))
                if window_expected:
                    window = run.window(session)
                    # The curve's colour, within what fewer bits can show.
                    shown = wait_until(
                        lambda: curve_pixels(screenshot_rgb(session, window)[2], 40) > 300, 5)
                    self.assertTrue(shown, "no curve in the window")
                    run.stop()
                    self.assertEqual(run.error_lines(), [])
                else:
                    self.assertEqual(run.finish(), 0, run.stderr)
                    text_graphs_shown(self, run)
                    errors = run.error_lines()
                    self.assertEqual(len(errors), 1, errors)
                    self.assertIn("which the graph window cannot draw on", errors[0])


def png_rgba(path):
    """(width, height, RGBA bytes) of an image file, by ImageMagick."""
    result = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE,
                            check=True)
    size = subprocess.run(["identify", "-format", "%w %h", path], stdout=subprocess.PIPE,
                          check=True, text=True).stdout.split()
    return int(size[0]), int(size[1]), result.stdout


class TheWindowsNameAndIcon(unittest.TestCase):
    def test_wm_class_and_icon(self):
        with XSession(window_manager=False) as session:
            run = ProgramRun(self, PROGRAM, clean_env(session.env()))
            window = run.window(session)
            wm_class = session.run(["xprop", "-id", str(window), "WM_CLASS"]).stdout
            self.assertEqual(wm_class.strip(), 'WM_CLASS(STRING) = "potential", "potential"')
            # Every number, not xprop's drawing of the icon in characters.
            icon = session.run(["xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c",
                                "=$0+\n", "_NET_WM_ICON"]).stdout
            run.stop()
        values = [int(v) for v in re.findall(r"\d+", icon.partition("=")[2])]
        self.assertTrue(values, icon)
        images = {}
        while values:
            width, height = values[0], values[1]
            images[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        for side in (16, 32, 48, 64):
            self.assertIn((side, side), images)
        # The 48-pixel icon is the installed PNG, pixel for pixel (ARGB).
        width, height, rgba = png_rgba(os.path.join(SOURCE_DIR, "data", "potential-48.png"))
        self.assertEqual((width, height), (48, 48))
        expected = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
                    for i in range(0, len(rgba), 4)]
        opaque = [i for i, pixel in enumerate(expected) if pixel >> 24 == 255]
        self.assertGreater(len(opaque), 500)
        self.assertEqual([images[(48, 48)][i] for i in opaque], [expected[i] for i in opaque])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
