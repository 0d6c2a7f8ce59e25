# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program where no graphical display can be reached: both graphs
drawn as text on standard output, one after the other."""

import fcntl
import os
import re
import select
import socket
import struct
import subprocess
import sys
import termios
import time
import unittest

PROGRAM = None
TITLE = "V tegen x"
PROMPT = "Press Enter to continue"


def headless_env(**settings):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LANG")}
    env.update(settings)
    return env


# What a terminal takes in without showing: application program commands
# (ESC _ ... ESC \\) and control sequences (ESC [ ... final byte), such as
# the queries the program sends before its first graph.
UNSHOWN = re.compile(r"\x1b_.*?\x1b\\|\x1b\[[0-9;?]*[A-Za-z]")


def shown(screen):
    return UNSHOWN.sub("", screen)


def titles_in(lines):
    return [i for i, line in enumerate(lines) if line.strip() == TITLE]


class WithoutATerminal(unittest.TestCase):
    def run_program(self, env, close=(), stdin=subprocess.DEVNULL):
        def close_descriptors():
            for descriptor in close:
                os.close(descriptor)
        started = time.monotonic()
        result = subprocess.run([PROGRAM, "--ignored", "arguments"], env=env, stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=close_descriptors,
                                timeout=10)
        return result, time.monotonic() - started

    def assert_two_graphs(self, stdout):
        text = stdout.decode("utf-8")
        lines = text.splitlines()
        self.assertEqual(titles_in(lines), [0, 24], text)  # 80 x 24 each, one after the other
        self.assertEqual(len(lines), 48)
        for line in lines:
            self.assertLessEqual(len(line), 80, line)
        return text

    def test_both_graphs_as_braille_with_input_from_dev_null(self):
        result, elapsed = self.run_program(headless_env(LANG="C.UTF-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        text = self.assert_two_graphs(result.stdout)
        self.assertTrue(any("\u2801" <= c <= "\u28ff" for c in text), "no braille in the plot")
        self.assertEqual(result.stderr, b"")
        self.assertLess(elapsed, 1.0)

    def test_closed_standard_input_does_not_wait(self):
        result, elapsed = self.run_program(headless_env(LANG="C.UTF-8"), close=(0,), stdin=None)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_two_graphs(result.stdout)
        self.assertLess(elapsed, 1.0)

    def test_plain_ascii_where_the_locale_is_not_utf8(self):
        for settings in ({"LANG": "C"}, {}, {"LC_ALL": "C", "LANG": "C.UTF-8"}):
            with self.subTest(settings=settings):
                result, _ = self.run_program(headless_env(**settings))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assert_two_graphs(result.stdout)
                self.assertTrue(all(byte < 0x80 for byte in result.stdout))

    def test_unreachable_display_says_so_and_draws_text(self):
        env = headless_env(LANG="C.UTF-8", DISPLAY=":%d" % (900 + os.getpid() % 90))
        result, elapsed = self.run_program(env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_two_graphs(result.stdout)
        self.assertIn(b"cannot connect to the X display", result.stderr)
        self.assertEqual(result.stderr.count(b"\n"), 1)
        self.assertLess(elapsed, 1.0)

    def test_the_bare_utf8_codeset_gives_braille(self):
        # As SSH sessions from macOS forward it; not a locale installed here.
        result, _ = self.run_program(headless_env(LC_CTYPE="UTF-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        text = self.assert_two_graphs(result.stdout)
        self.assertTrue(any("\u2801" <= c <= "\u28ff" for c in text), "no braille in the plot")

    def test_a_display_that_never_answers_is_given_up_on(self):
        # It accepts the connection and then says nothing, like a stopped X
        # server or a stalled forwarded display.
        number, path = self.free_display()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        self.addCleanup(os.unlink, path)
        self.addCleanup(server.close)
        server.listen(8)
        result, elapsed = self.run_program(headless_env(LANG="C.UTF-8", DISPLAY=":%d" % number))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_two_graphs(result.stdout)
        errors = result.stderr.decode().splitlines()
        self.assertEqual(len(errors), 1, result.stderr)
        self.assertIn("did not answer", errors[0])
        self.assertLess(elapsed, 8.0)

    def free_display(self):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        for number in range(600 + os.getpid() % 200, 1000):
            path = "/tmp/.X11-unix/X%d" % number
            if not os.path.exists(path):
                return number, path
        self.skipTest("no free display number")

    def test_control_characters_in_the_display_name_are_shown_escaped(self):
        env = headless_env(LANG="C.UTF-8", DISPLAY=":1\x1b]0;pwned\x07\x1b[2J")
        result, _ = self.run_program(env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\x1b", result.stderr)
        self.assertNotIn(b"\x07", result.stderr)
        self.assertIn(b"\\x1b]0;pwned\\x07\\x1b[2J", result.stderr)

    def test_closed_standard_output_is_a_failure_not_a_crash(self):
        result, _ = self.run_program(headless_env(LANG="C.UTF-8"), close=(1,))
        self.assertEqual(result.returncode, 1, result.stderr)  # not killed by a signal
        errors = result.stderr.decode().splitlines()
        self.assertEqual(len(errors), 2, result.stderr)  # one line per graph not shown
        for line in errors:
            self.assertIn("could not be written", line)


class InATerminal(unittest.TestCase):
    COLUMNS = 70
    ROWS = 20

    def read_until(self, master, marker, timeout=10):
        """Output from the terminal up to and including marker."""
        data = b""
        deadline = time.monotonic() + timeout
        while marker.encode() not in data:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                self.fail("no %r in the terminal; got:\n%s" % (marker, data.decode(errors="replace")))
            ready, _, _ = select.select([master], [], [], remaining)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the program closed the terminal
                    chunk = b""
                if not chunk:
                    self.fail("the terminal closed before %r" % marker)
                data += chunk
        return data.decode("utf-8")

    def start_in_terminal(self, rows, columns, non_blocking=False):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if non_blocking:
            # As a parent shell or program may leave it: the flag belongs to
            # the open terminal, which the program inherits.
            fcntl.fcntl(slave, fcntl.F_SETFL, fcntl.fcntl(slave, fcntl.F_GETFL) | os.O_NONBLOCK)
        process = subprocess.Popen([PROGRAM], env=headless_env(LANG="C.UTF-8"), stdin=slave,
                                   stdout=slave, stderr=slave, start_new_session=True)
        os.close(slave)
        self.addCleanup(os.close, master)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return master, process

    def wait_with_usage(self, process, timeout=10):
        """The exit status and the peak memory (in KiB) of the program."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                process.returncode = os.waitstatus_to_exitcode(status)
                return process.returncode, usage.ru_maxrss
            time.sleep(0.02)
        self.fail("the program did not end")

    def test_waits_for_enter_after_each_graph(self):
        master, process = self.start_in_terminal(self.ROWS, self.COLUMNS)

        first = self.read_until(master, PROMPT)
        self.assertEqual(first.count(TITLE), 1)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter")

        os.write(master, b"\n")
        second = self.read_until(master, PROMPT)
        self.assertEqual(second.count(TITLE), 1)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter again")

        os.write(master, b"\n")
        self.assertEqual(process.wait(timeout=10), 0)

        for screen in (first, second):
            # The terminal's echo of the Enter that ended the previous screen
            # comes first.
            lines = shown(screen).replace("\r", "").removeprefix("\n").split("\n")
            self.assertEqual(len(lines), self.ROWS, screen)  # the graph and the prompt fill it
            for line in lines:
                self.assertLessEqual(len(line), self.COLUMNS, line)


    def test_non_blocking_input_is_waited_on(self):
        master, process = self.start_in_terminal(self.ROWS, self.COLUMNS, non_blocking=True)
        self.read_until(master, PROMPT)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter")
        os.write(master, b"\n")
        self.read_until(master, PROMPT)
        os.write(master, b"\n")
        self.assertEqual(process.wait(timeout=10), 0)

    def test_a_huge_terminal_gets_a_bounded_graph(self):
        for rows, columns in ((65535, 65535), (10000, 20000)):
            with self.subTest(rows=rows, columns=columns):
                master, process = self.start_in_terminal(rows, columns)
                for _ in range(2):
                    screen = self.read_until(master, PROMPT, timeout=30)
                    os.write(master, b"\n")
                status, peak_kib = self.wait_with_usage(process)
                self.assertEqual(status, 0)
                self.assertLess(peak_kib, 150 * 1024)  # the toolkit's libraries are most of it
                lines = screen.replace("\r", "").split("\n")
                self.assertLessEqual(max(len(line) for line in lines), 2000)

    def test_a_tiny_terminal_gets_a_line_instead_of_a_broken_graph(self):
        master, process = self.start_in_terminal(3, 5)
        first = self.read_until(master, PROMPT)
        self.assertIn("too small", first)
        self.assertNotIn("\u2502", first)  # no axis drawn
        os.write(master, b"\n")
        self.read_until(master, PROMPT)
        os.write(master, b"\n")
        self.assertEqual(process.wait(timeout=10), 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
