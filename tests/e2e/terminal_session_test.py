# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program where no graphical display can be reached: both graphs
drawn as text on standard output, one after the other."""

import fcntl
import os
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_run import TITLE, ProgramRun  # noqa: E402
from terminal_pty import (FIRST_PROMPT, LAST_PROMPT, UNSHOWN, FakeTerminal,  # noqa: E402
                          headless_env)

PROGRAM = None


def shown(screen):
    """The text a terminal shows of what was written to it: without the
    queries and control sequences it takes in, such as those the program
    sends before its first graph."""
    return UNSHOWN.sub(b"", screen).decode("utf-8")


def titles_in(lines):
    return [i for i, line in enumerate(lines) if line.strip() == TITLE]


class WithoutATerminal(unittest.TestCase):
    def run_program(self, env, close=()):
        """The program run to its end, its input from /dev/null (closed, where
        0 is in close) and its output in pipes."""
        run = ProgramRun(self, [PROGRAM, "--ignored", "arguments"], env, close=close)
        run.finish(timeout=10)
        return run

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
        run = self.run_program(headless_env(LANG="C.UTF-8"))
        self.assertEqual(run.finish(), 0, run.stderr)
        text = self.assert_two_graphs(run.stdout)
        self.assertTrue(any("\u2801" <= c <= "\u28ff" for c in text), "no braille in the plot")
        self.assertEqual(run.stderr, b"")
        self.assertLess(run.elapsed, 1.0)

    def test_closed_standard_input_does_not_wait(self):
        run = self.run_program(headless_env(LANG="C.UTF-8"), close=(0,))
        self.assertEqual(run.finish(), 0, run.stderr)
        self.assert_two_graphs(run.stdout)
        self.assertLess(run.elapsed, 1.0)

    def test_plain_ascii_where_the_locale_is_not_utf8(self):
        # The C locale named, no locale at all, and LC_ALL over a UTF-8 LANG.
        for settings in ({"LANG": "C"}, {"LANG": None}, {"LC_ALL": "C", "LANG": "C.UTF-8"}):
            with self.subTest(settings=settings):
                run = self.run_program(headless_env(**settings))
                self.assertEqual(run.finish(), 0, run.stderr)
                self.assert_two_graphs(run.stdout)
                self.assertTrue(all(byte < 0x80 for byte in run.stdout))

    def test_unreachable_display_says_so_and_draws_text(self):
        env = headless_env(LANG="C.UTF-8", DISPLAY=":%d" % (900 + os.getpid() % 90))
        run = self.run_program(env)
        self.assertEqual(run.finish(), 0, run.stderr)
        self.assert_two_graphs(run.stdout)
        self.assertIn(b"cannot connect to the X display", run.stderr)
        self.assertEqual(run.stderr.count(b"\n"), 1)
        self.assertLess(run.elapsed, 1.0)

    def test_the_bare_utf8_codeset_gives_braille(self):
        # As SSH sessions from macOS forward it; not a locale installed here.
        # No LANG beside it: the codeset alone must say UTF-8.
        run = self.run_program(headless_env(LANG=None, LC_CTYPE="UTF-8"))
        self.assertEqual(run.finish(), 0, run.stderr)
        text = self.assert_two_graphs(run.stdout)
        self.assertTrue(any("\u2801" <= c <= "\u28ff" for c in text), "no braille in the plot")

    def test_control_characters_in_the_display_name_are_shown_escaped(self):
        env = headless_env(LANG="C.UTF-8", DISPLAY=":1\x1b]0;pwned\x07\x1b[2J")
        run = self.run_program(env)
        self.assertEqual(run.finish(), 0, run.stderr)
        self.assertNotIn(b"\x1b", run.stderr)
        self.assertNotIn(b"\x07", run.stderr)
        self.assertIn(b"\\x1b]0;pwned\\x07\\x1b[2J", run.stderr)

    def test_closed_standard_output_is_a_failure_not_a_crash(self):
        run = self.run_program(headless_env(LANG="C.UTF-8"), close=(1,))
        self.assertEqual(run.finish(), 1, run.stderr)  # not killed by a signal
        errors = run.error_lines()
        self.assertEqual(len(errors), 2, run.stderr)  # one line per graph not shown
        for line in errors:
            self.assertIn("could not be written", line)


class InATerminal(unittest.TestCase):
    COLUMNS = 70
    ROWS = 20

    def start(self, rows, columns, setup=None):
        """The program on a terminal that answers none of its questions."""
        return FakeTerminal(self, PROGRAM, rows, columns, setup=setup)

    def test_waits_for_enter_after_each_graph(self):
        terminal = self.start(self.ROWS, self.COLUMNS)

        first = terminal.read_until(FIRST_PROMPT)
        self.assertEqual(first.count(TITLE.encode()), 1)
        time.sleep(0.3)
        self.assertIsNone(terminal.process.poll(), "the program must wait for Enter")

        terminal.press(b"\r")
        # The last graph's prompt says that Enter ends the program.
        second = terminal.read_until(LAST_PROMPT)
        self.assertEqual(second.count(TITLE.encode()), 1)
        self.assertNotIn(FIRST_PROMPT, second)
        time.sleep(0.3)
        self.assertIsNone(terminal.process.poll(), "the program must wait for Enter again")

        terminal.press(b"\r")
        # Enter is not echoed: the program ends the line itself, so that the
        # shell's prompt comes on a row of its own.
        after = terminal.read_until(b"\n")
        self.assertEqual(after, b"\r\r\n")  # the terminal's onlcr adds a carriage return
        self.assertEqual(terminal.wait(), 0)

        # And the second graph begins on a row of its own, its title centred.
        self.assertTrue(second.startswith(b"\r\r\n"), second[:20])
        second = second[3:]
        for screen in (first, second):
            # Nothing typed is echoed: the graph and the prompt fill the screen.
            lines = shown(screen).replace("\r", "").split("\n")
            self.assertEqual(len(lines), self.ROWS, screen)
            for line in lines:
                self.assertLessEqual(len(line), self.COLUMNS, line)

    def test_enter_is_taken_as_either_end_of_line_whatever_the_input_modes(self):
        def modes_with(set_flags=0, clear_flags=0):
            def apply(descriptor):
                modes = termios.tcgetattr(descriptor)
                modes[0] = (modes[0] | set_flags) & ~clear_flags
                termios.tcsetattr(descriptor, termios.TCSANOW, modes)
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
                terminal = self.start(self.ROWS, self.COLUMNS, setup=modes)
                terminal.read_until(FIRST_PROMPT)
                terminal.press(enter)
                terminal.read_until(LAST_PROMPT)
                terminal.press(enter)
                self.assertEqual(terminal.wait(), 0)

    def test_the_end_of_file_key_ends_the_waiting(self):
        terminal = self.start(self.ROWS, self.COLUMNS)
        terminal.read_until(FIRST_PROMPT)
        terminal.press(b"\x04")  # Ctrl-D
        terminal.read_until(LAST_PROMPT)
        terminal.press(b"\x04")
        self.assertEqual(terminal.wait(), 0)

    def test_non_blocking_input_is_waited_on(self):
        def non_blocking(descriptor):
            # As a parent shell or program may leave it: the flag belongs to
            # the open terminal, which the program inherits.
            flags = fcntl.fcntl(descriptor, fcntl.F_GETFL)
            fcntl.fcntl(descriptor, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        terminal = self.start(self.ROWS, self.COLUMNS, setup=non_blocking)
        terminal.read_until(FIRST_PROMPT)
        time.sleep(0.3)
        self.assertIsNone(terminal.process.poll(), "the program must wait for Enter")
        terminal.press(b"\r")
        terminal.read_until(LAST_PROMPT)
        terminal.press(b"\r")
        self.assertEqual(terminal.wait(), 0)

    def test_a_huge_terminal_gets_a_bounded_graph(self):
        for rows, columns in ((65535, 65535), (10000, 20000)):
            with self.subTest(rows=rows, columns=columns):
                terminal = self.start(rows, columns)
                for prompt in (FIRST_PROMPT, LAST_PROMPT):
                    screen = terminal.read_until(prompt, timeout=30)
                    terminal.press(b"\r")
                self.assertEqual(terminal.wait(), 0)
                # The toolkit's libraries are most of it.
                self.assertLess(terminal.peak_memory_kib, 150 * 1024)
                lines = screen.decode("utf-8").replace("\r", "").split("\n")
                self.assertLessEqual(max(len(line) for line in lines), 2000)


class UnderAnInteractiveShell(unittest.TestCase):
    """Ctrl-Z while the program asks the terminal its question, under an
    interactive dash with job control: the shell gets its terminal back and
    goes on, and `fg` takes the program up again where it was. The terminal
    answers nothing: the program waits for its replies."""

    def start_shell(self):
        """The shell on a terminal it controls, at its first prompt, and the
        terminal's modes there."""
        terminal = FakeTerminal(self, ["dash", "-i"], 24, 80, controlling=True,
                                env=headless_env(LANG="C.UTF-8", PS1="$ ", ENV="/dev/null"))
        terminal.read_until(b"$ ")
        return terminal, terminal.modes()

    def test_ctrl_z_then_bg_draws_and_asks_nothing_until_fg(self):
        # Continued in the background, the program must not draw over the
        # shell, nor put its question there (whose reply the shell would
        # then take for typed input).
        terminal, shell_modes = self.start_shell()
        terminal.press(PROGRAM.encode() + b"\r")
        terminal.read_until(b"\x1b_Gi=31")
        terminal.press(b"\x1a")
        terminal.read_until(b"Stopped")
        terminal.read_until(b"$ ")
        terminal.press(b"bg\r")
        terminal.read_until(b"$ ")
        time.sleep(0.5)  # time enough to draw, if it drew
        terminal.press(b"echo alive-$((6*7))\r")
        terminal.read_until(b"alive-42")
        output = terminal.output
        in_the_background = output[terminal.consumed - 200:]
        self.assertNotIn(b"\x1b_G", output[output.rindex(b"bg\r"):])
        self.assertNotIn(b"V tegen x", output[output.rindex(b"bg\r"):])
        self.assertNotIn(b"command not found", in_the_background)
        self.assertEqual(terminal.modes(), shell_modes)
        terminal.press(b"fg\r")
        terminal.read_until(b"\x1b_Gi=31")  # asked again, in the foreground
        terminal.read_until(FIRST_PROMPT)
        terminal.press(b"\r")
        terminal.read_until(LAST_PROMPT)
        terminal.press(b"\r")
        terminal.read_until(b"$ ")
        self.assertEqual(terminal.modes(), shell_modes)
        terminal.press(b"exit\r")
        self.assertEqual(terminal.wait(), 0)

    def test_ctrl_z_during_the_question_then_fg(self):
        terminal, shell_modes = self.start_shell()
        terminal.press(PROGRAM.encode() + b"\r")
        terminal.read_until(b"\x1b_Gi=31")
        terminal.press(b"\x1a")
        terminal.read_until(b"Stopped")
        terminal.read_until(b"$ ")
        self.assertIsNone(terminal.process.poll(), "the shell ended")
        self.assertEqual(terminal.modes(), shell_modes)
        terminal.press(b"fg\r")
        terminal.read_until(b"\x1b_Gi=31")  # the question is put again
        terminal.read_until(FIRST_PROMPT)
        terminal.press(b"\r")
        terminal.read_until(LAST_PROMPT)
        terminal.press(b"\r")
        terminal.read_until(b"$ ")
        terminal.press(b"echo alive-$((6*7))\r")
        terminal.read_until(b"alive-42")
        self.assertEqual(terminal.modes(), shell_modes)
        terminal.press(b"exit\r")
        self.assertEqual(terminal.wait(), 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
