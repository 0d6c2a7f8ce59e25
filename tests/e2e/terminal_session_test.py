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
FIRST_PROMPT = "Press Enter to continue"
LAST_PROMPT = "Press Enter to exit"


def headless_env(**settings):
    """No display, no multiplexer, and a terminal type that may be asked (CI
    sets none)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LANG", "TMUX", "STY")}
    env["TERM"] = "xterm-256color"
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
        # 80 x 24 each, one after the other, a blank line between them.
        self.assertEqual(titles_in(lines), [0, 25], text)
        self.assertEqual(len(lines), 49)
        self.assertEqual(lines[24], "")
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

    def start_in_terminal(self, rows, columns, non_blocking=False, modes=None):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        if modes:
            modes(slave)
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

        first = self.read_until(master, FIRST_PROMPT)
        self.assertEqual(first.count(TITLE), 1)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter")

        os.write(master, b"\r")
        # The last graph's prompt says that Enter ends the program.
        second = self.read_until(master, LAST_PROMPT)
        self.assertEqual(second.count(TITLE), 1)
        self.assertNotIn(FIRST_PROMPT, second)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter again")

        os.write(master, b"\r")
        # Enter is not echoed: the program ends the line itself, so that the
        # shell's prompt comes on a row of its own.
        after = self.read_until(master, "\n")
        self.assertEqual(after, "\r\r\n")  # the terminal's onlcr adds a carriage return
        self.assertEqual(process.wait(timeout=10), 0)

        # And the second graph begins on a row of its own, its title centred.
        self.assertTrue(second.startswith("\r\r\n"), second[:20])
        second = second[3:]
        for screen in (first, second):
            # Nothing typed is echoed: the graph and the prompt fill the screen.
            lines = shown(screen).replace("\r", "").split("\n")
            self.assertEqual(len(lines), self.ROWS, screen)
            for line in lines:
                self.assertLessEqual(len(line), self.COLUMNS, line)

    def test_enter_is_taken_as_either_end_of_line_whatever_the_input_modes(self):
        def modes_with(set_flags=0, clear_flags=0):
            def apply(slave):
                modes = termios.tcgetattr(slave)
                modes[0] = (modes[0] | set_flags) & ~clear_flags
                termios.tcsetattr(slave, termios.TCSANOW, modes)
            return apply
        cases = [
            ("carriage return, icrnl", None, b"\r"),
            ("carriage return, -icrnl", modes_with(clear_flags=termios.ICRNL), b"\r"),
            ("carriage return, igncr", modes_with(set_flags=termios.IGNCR), b"\r"),
            ("line feed, inlcr", modes_with(set_flags=termios.INLCR), b"\n"),
            ("line feed", None, b"\n"),
        ]
        for name, modes, enter in cases:
            with self.subTest(name):
                master, process = self.start_in_terminal(self.ROWS, self.COLUMNS, modes=modes)
                self.read_until(master, FIRST_PROMPT)
                os.write(master, enter)
                self.read_until(master, LAST_PROMPT)
                os.write(master, enter)
                self.assertEqual(process.wait(timeout=10), 0)

    def test_the_end_of_file_key_ends_the_waiting(self):
        master, process = self.start_in_terminal(self.ROWS, self.COLUMNS)
        self.read_until(master, FIRST_PROMPT)
        os.write(master, b"\x04")  # Ctrl-D
        self.read_until(master, LAST_PROMPT)
        os.write(master, b"\x04")
        self.assertEqual(process.wait(timeout=10), 0)


    def test_non_blocking_input_is_waited_on(self):
        master, process = self.start_in_terminal(self.ROWS, self.COLUMNS, non_blocking=True)
        self.read_until(master, FIRST_PROMPT)
        time.sleep(0.3)
        self.assertIsNone(process.poll(), "the program must wait for Enter")
        os.write(master, b"\r")
        self.read_until(master, LAST_PROMPT)
        os.write(master, b"\r")
        self.assertEqual(process.wait(timeout=10), 0)

    def test_a_huge_terminal_gets_a_bounded_graph(self):
        for rows, columns in ((65535, 65535), (10000, 20000)):
            with self.subTest(rows=rows, columns=columns):
                master, process = self.start_in_terminal(rows, columns)
                for prompt in (FIRST_PROMPT, LAST_PROMPT):
                    screen = self.read_until(master, prompt, timeout=30)
                    os.write(master, b"\r")
                status, peak_kib = self.wait_with_usage(process)
                self.assertEqual(status, 0)
                self.assertLess(peak_kib, 150 * 1024)  # the toolkit's libraries are most of it
                lines = screen.replace("\r", "").split("\n")
                self.assertLessEqual(max(len(line) for line in lines), 2000)

    def test_a_small_terminal_gets_a_message_wrapped_at_its_words(self):
        for rows, columns in ((8, 23), (7, 40), (3, 5)):
            with self.subTest(rows=rows, columns=columns):
                master, process = self.start_in_terminal(rows, columns)
                first = shown(self.read_until(master, "nue"))  # continue, maybe cut
                self.assertNotIn("\u2502", first)  # no axis drawn
                lines = first.replace("\r", "").split("\n")
                for line in lines:
                    self.assertLessEqual(len(line), columns, lines)
                if columns >= 10:  # every word fits on a line: they stay whole
                    self.assertEqual(" ".join(" ".join(lines).split()[:6]),
                                     "V tegen x: the terminal is")
                    message = lines[:next(i for i, line in enumerate(lines) if "24x8)" in line) + 1]
                    self.assertIn("Press Enter to continue", " ".join(lines[len(message):]))
                    for line, after in zip(message, message[1:]):
                        self.assertGreater(len(line) + 1 + len(after.split()[0]), columns,
                                           "a word that would have fitted went on: %r" % message)
                os.write(master, b"\r")
                self.read_until(master, "exit")
                os.write(master, b"\r")
                self.assertEqual(process.wait(timeout=10), 0)


class UnderAnInteractiveShell(unittest.TestCase):
    """Ctrl-Z while the program asks the terminal its question, under an
    interactive dash with job control: the shell gets its terminal back and
    goes on, and `fg` takes the program up again where it was."""

    def read_until(self, marker, timeout=10):
        """Reads on from where the last marker was found, up to the next."""
        start = self.consumed
        deadline = time.monotonic() + timeout
        while marker not in self.output[start:]:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                self.fail("no %r; got %r" % (marker, self.output[-300:]))
            if select.select([self.master], [], [], remaining)[0]:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    self.fail("the terminal closed before %r" % marker)
                self.output += chunk
        self.consumed = self.output.index(marker, start) + len(marker)

    def start_shell(self):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.output = b""
        self.consumed = 0

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        env = headless_env(LANG="C.UTF-8", PS1="$ ", ENV="/dev/null")
        shell = subprocess.Popen(["dash", "-i"], stdin=slave, stdout=slave, stderr=slave,
                                 env=env, preexec_fn=controlling_terminal)
        self.addCleanup(os.close, self.master)
        self.addCleanup(lambda: shell.poll() is None and shell.kill())
        self.read_until(b"$ ")
        return shell, slave

    def test_ctrl_z_then_bg_draws_and_asks_nothing_until_fg(self):
        # Continued in the background, the program must not draw over the
        # shell, nor put its question there (whose reply the shell would
        # then take for typed input).
        shell, slave = self.start_shell()
        shell_modes = termios.tcgetattr(slave)
        os.write(self.master, PROGRAM.encode() + b"\r")
        self.read_until(b"\x1b_Gi=31")
        os.write(self.master, b"\x1a")
        self.read_until(b"Stopped")
        self.read_until(b"$ ")
        os.write(self.master, b"bg\r")
        self.read_until(b"$ ")
        time.sleep(0.5)  # time enough to draw, if it drew
        os.write(self.master, b"echo alive-$((6*7))\r")
        self.read_until(b"alive-42")
        in_the_background = self.output[self.consumed - 200:]
        self.assertNotIn(b"\x1b_G", self.output[self.output.rindex(b"bg\r"):])
        self.assertNotIn(b"V tegen x", self.output[self.output.rindex(b"bg\r"):])
        self.assertNotIn(b"command not found", in_the_background)
        self.assertEqual(termios.tcgetattr(slave), shell_modes)
        os.write(self.master, b"fg\r")
        self.read_until(b"\x1b_Gi=31")  # asked again, in the foreground
        self.read_until(FIRST_PROMPT.encode())
        os.write(self.master, b"\r")
        self.read_until(LAST_PROMPT.encode())
        os.write(self.master, b"\r")
        self.read_until(b"$ ")
        self.assertEqual(termios.tcgetattr(slave), shell_modes)
        os.close(slave)
        os.write(self.master, b"exit\r")
        self.assertEqual(shell.wait(timeout=10), 0)

    def test_ctrl_z_during_the_question_then_fg(self):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.output = b""
        self.consumed = 0

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        env = headless_env(LANG="C.UTF-8", PS1="$ ", ENV="/dev/null")
        shell = subprocess.Popen(["dash", "-i"], stdin=slave, stdout=slave, stderr=slave,
                                 env=env, preexec_fn=controlling_terminal)
        self.addCleanup(os.close, self.master)
        self.addCleanup(lambda: shell.poll() is None and shell.kill())
        shell_modes = termios.tcgetattr(slave)
        self.read_until(b"$ ")
        os.write(self.master, PROGRAM.encode() + b"\r")
        # The terminal answers nothing: the program waits for its replies.
        self.read_until(b"\x1b_Gi=31")
        os.write(self.master, b"\x1a")
        self.read_until(b"Stopped")
        self.read_until(b"$ ")
        self.assertIsNone(shell.poll(), "the shell ended")
        self.assertEqual(termios.tcgetattr(slave), shell_modes)
        os.write(self.master, b"fg\r")
        self.read_until(b"\x1b_Gi=31")  # the question is put again
        self.read_until(FIRST_PROMPT.encode())
        os.write(self.master, b"\r")
        self.read_until(LAST_PROMPT.encode())
        os.write(self.master, b"\r")
        self.read_until(b"$ ")
        os.write(self.master, b"echo alive-$((6*7))\r")
        self.read_until(b"alive-42")
        self.assertEqual(termios.tcgetattr(slave), shell_modes)
        os.close(slave)
        os.write(self.master, b"exit\r")
        self.assertEqual(shell.wait(timeout=10), 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
