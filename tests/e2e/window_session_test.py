"""The built program in a real X server: two windows titled "V tegen x",
one after the other, each dismissed the way a user would."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_session import XSession, wait_until  # noqa: E402

PROGRAM = None
TITLE = "V tegen x"


class WindowSession(unittest.TestCase):
    def start(self, session):
        # The command line is ignored: were the toolkit to read it, these
        # would hide the window on Qt's offscreen platform.
        process = subprocess.Popen([PROGRAM, "-platform", "offscreen", "--help"],
                                   env=session.env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        def stop():
            if process.poll() is None:
                process.kill()
            process.communicate()
        self.addCleanup(stop)
        return process

    def wait_for_one_window(self, session, process, other_than=()):
        def shown():
            if process.poll() is not None:
                return "exited"
            windows = [w for w in session.visible_windows(TITLE) if w not in other_than]
            return windows
        windows = wait_until(shown, timeout=15)
        self.assertNotEqual(windows, "exited", "the program ended before showing a window")
        self.assertEqual(len(windows), 1, "expected one window titled %r" % TITLE)
        return windows[0]

    def test_close_request_then_escape_dismiss_the_two_popups(self):
        with XSession(window_manager=True) as session:
            process = self.start(session)

            first = self.wait_for_one_window(session, process)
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
            second = self.wait_for_one_window(session, process, other_than=(first,))
            self.assertEqual(wait_until(lambda: first not in session.visible_windows(TITLE), 5),
                             True)
            self.assertIsNone(process.poll(), "the program must wait for the second popup")

            session.run(["xdotool", "windowactivate", "--sync", str(second)])
            session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            try:
                status = process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.fail("Escape did not dismiss the second popup")
            errors = process.stderr.read()
            self.assertEqual(status, 0, errors)
            self.assertNotIn("not shown", errors)

    def test_lost_x_server_ends_the_program_with_failure(self):
        with XSession(window_manager=False) as session:
            process = self.start(session)
            self.wait_for_one_window(session, process)
            session.kill_server()
            try:
                status = process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.fail("the program hung after its X server went away")
            self.assertNotEqual(status, 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
