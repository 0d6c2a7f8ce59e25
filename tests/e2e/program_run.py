# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program run as a test runs it, and what its windows show."""

import os
import re
import subprocess
import tempfile
import time

from x_session import wait_until

TITLE = "V tegen x"
CURVE = (31, 119, 180)  # plot_look.hpp


def decode_ppm(data):
    """(width, height, rgb bytes) of a binary PPM image."""
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not fields:
        return 0, 0, b""
    return int(fields.group(1)), int(fields.group(2)), data[fields.end():]


def as_rgb(image_bytes, coder="png"):
    """(width, height, rgb bytes) of an image file's bytes, by ImageMagick."""
    with tempfile.NamedTemporaryFile(suffix="." + coder) as image:
        image.write(image_bytes)
        image.flush()
        result = subprocess.run(["convert", coder + ":" + image.name, "-depth", "8", "ppm:-"],
                                stdout=subprocess.PIPE, check=True)
    return decode_ppm(result.stdout)


def screenshot_rgb(session, window):
    """(width, height, rgb bytes) of a window, as the X server shows it."""
    with tempfile.NamedTemporaryFile(suffix=".ppm") as shot:
        session.run(["import", "-window", str(window), "-depth", "8", shot.name])
        return decode_ppm(shot.read())


def curve_pixels(rgb, tolerance=30):
    return sum(1 for at in range(0, len(rgb) - 2, 3)
               if all(abs(rgb[at + c] - CURVE[c]) <= tolerance for c in range(3)))


class ProgramRun:
    """The program started in an environment, its output collected."""

    def __init__(self, test, program, env, preexec_fn=None, cwd=None, close=()):
        """`program` is its path, or a command (a list) that runs it; it
        starts in cwd, with the descriptors in close closed (1 and 2 for a
        program started with its output closed) and preexec_fn run."""
        def prepare():
            for descriptor in close:
                os.close(descriptor)
            if preexec_fn is not None:
                preexec_fn()
        self.started = time.monotonic()
        command = program if isinstance(program, list) else [program]
        self.process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        preexec_fn=prepare)
        self.test = test
        self.stdout = self.stderr = None
        test.addCleanup(self.stop)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.finish()

    def finish(self, timeout=15, failure=None):
        """The program's status once it has ended; the test fails with
        failure (or a line saying it did not end) after timeout seconds."""
        if self.stdout is None:
            try:
                self.stdout, self.stderr = self.process.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.stdout, self.stderr = self.process.communicate()
                self.test.fail(failure or "the program did not end within %d seconds" % timeout)
            self.elapsed = time.monotonic() - self.started
        return self.process.returncode

    def running(self):
        return self.process.poll() is None

    def error_lines(self):
        return self.stderr.decode("utf-8", "replace").splitlines()

    def window(self, session, timeout=15, title=TITLE, other_than=()):
        """The first window of the session (an XSession, or a WestonSession,
        whose toplevels are given) that has the title, other than those
        given."""
        def shown():
            if self.process.poll() is not None:
                return "exited"
            if hasattr(session, "toplevels"):
                return session.toplevels(title)
            return [w for w in session.visible_windows(title) if w not in other_than]
        windows = wait_until(shown, timeout)
        if windows == "exited":
            self.finish()
            self.test.fail("the program ended before showing a window: %r" % self.stderr)
        self.test.assertTrue(windows, "no window titled %r" % title)
        return windows[0]


def text_graphs_shown(test, run):
    test.assertEqual(run.stdout.decode("utf-8").count(TITLE), 2, "both graphs as text")


def close_both_windows(test, run, session, check=None):
    """Closes the two windows in turn with a close request, as the title
    bar's button sends it (session has a window manager), calling
    check(window) on each first; returns the program's status."""
    closed = []
    for _ in range(2):
        window = run.window(session, other_than=closed)
        if check is not None:
            check(window)
        session.run(["wmctrl", "-i", "-c", hex(window)])
        test.assertTrue(wait_until(lambda: window not in session.visible_windows(TITLE), 5),
                        "the window did not close")
        closed.append(window)
    return run.finish()
