# SPDX-License-Identifier: GPL-3.0-or-later
"""The built program in terminals on a pseudo-terminal that answer as
terminals that show images do: graphs as sixel or kitty images, decoded by
ImageMagick and checked against the profiles, placed where the prompt
finds its own line; in terminals that show none, text; and on every way
out, signals included, the terminal as it was."""

import os
import re
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_pty import (FIRST_PROMPT, KITTY, LAST_PROMPT, PLAIN_ATTRIBUTES,  # noqa: E402
                          SIGNAL_NAMES, SIXEL_ATTRIBUTES, UNBOUNDED_SIXEL, UNSHOWN, WEZTERM,
                          XTERM, FakeTerminal, Terminal, assert_curve_follows, decode,
                          headless_env, iterm_images, kitty_images, profiles, sixel_images)

PROGRAM = None
QUERY_TRACES = (b"\x1b_G", b"\x1b[c", b"\x1b[>q", b"\x1b[14t", b"\x1b[?1;1;0S", b"\x1b[6n")


def start(test, rows, columns, **options):
    return FakeTerminal(test, PROGRAM, rows, columns, **options)


def prompt_line_after_image(screen):
    """The line the cursor is sent to after the last image, and what is
    written there."""
    end = max(screen.rfind(b"\x1b\\") + 2, screen.rfind(b"\x07") + 1, 0)
    move = re.match(rb"\x1b\[(\d+);1H(.*)", screen[end:], re.S)
    return (int(move.group(1)), move.group(2)) if move else (None, screen[end:])


class InATerminalThatShowsImages(unittest.TestCase):
    def test_a_sixel_terminal_gets_both_graphs_placed_above_their_prompt(self):
        terminal = start(self, 24, 80, pixels=(800, 480), answers=XTERM)
        for points, prompt in zip(profiles(), (FIRST_PROMPT, LAST_PROMPT)):
            screen = terminal.read_until(prompt)
            images = sixel_images(screen)
            self.assertEqual(len(images), 1)
            image = decode(images[0], "sixel")
            # As wide as the terminal, as high less the prompt's line, in
            # whole sixel bands: 456 pixels, 23 rows of 20.
            self.assertEqual(image[:2], (800, 456))
            assert_curve_follows(self, image, points)
            # The screen scrolled away, the image at the top left, the
            # prompt on the line under its last row and nothing else shown.
            before = screen[:screen.index(b"\x1bP")]
            self.assertTrue(before.endswith(b"\x1b[24;1H" + b"\r\n" * 24 + b"\x1b[H"), before[-80:])
            self.assertEqual(prompt_line_after_image(screen), (24, prompt))
            self.assertEqual(UNSHOWN.sub(b"", screen).strip(), prompt)
            terminal.press()
        self.assertEqual(terminal.wait(), 0)
        self.assertTrue(terminal.modes_kept())
        self.assertFalse(terminal.unread_input())

    def test_the_sixel_limits_it_reports_hold_the_image_and_its_colours(self):
        # xterm at 84x28, 14 pt: its text area is 1008 pixels wide, more
        # than the 1000 it draws; here with 16 colour registers.
        answers = Terminal(attributes=SIXEL_ATTRIBUTES, colours=16, geometry=(1000, 672))
        terminal = start(self, 28, 84, pixels=(1012, 676), answers=answers)
        screen = terminal.read_until(FIRST_PROMPT)
        sixel = sixel_images(screen)[0]
        image = decode(sixel, "sixel")
        # The text area's 1008 x 648 shrunk by one factor: 27 rows of 24.
        self.assertEqual(image[:2], (1000, 642))
        self.assertLessEqual(len(re.findall(rb"#\d+;2;", sixel)), 16)
        assert_curve_follows(self, image, profiles()[0])
        self.assertEqual(prompt_line_after_image(screen), (28, FIRST_PROMPT))

    def test_a_kitty_terminal_gets_raw_pixels_placed_over_its_cells(self):
        # No pixel size from the kernel: the program asks the terminal.
        answers = Terminal(attributes=PLAIN_ATTRIBUTES, kitty=True, text_area=(1000, 600))
        terminal = start(self, 30, 100, answers=answers)
        for points, prompt in zip(profiles(), (FIRST_PROMPT, LAST_PROMPT)):
            screen = terminal.read_until(prompt)
            self.assertEqual(sixel_images(screen), [])
            images = kitty_images(screen)
            self.assertEqual(len(images), 1)
            keys, data, coder = images[0]
            self.assertEqual((keys[b"f"], keys[b"o"], keys[b"C"]), (b"24", b"z", b"1"))
            self.assertEqual((keys[b"c"], keys[b"r"]), (b"100", b"29"))
            image = decode(data, coder)
            self.assertEqual(image[:2], (1000, 580))
            assert_curve_follows(self, image, points)
            self.assertEqual(prompt_line_after_image(screen), (30, prompt))
            terminal.press()
        self.assertEqual(terminal.wait(), 0)

    def test_without_a_pixel_size_today_s_cells_and_the_cursor_is_asked(self):
        # Kitty scales the image into the cells it is given.
        kitty = start(self, 24, 80, answers=KITTY)
        keys, data, coder = kitty_images(kitty.read_until(FIRST_PROMPT))[0]
        self.assertEqual(decode(data, coder)[:2], (800, 460))
        self.assertEqual((keys[b"c"], keys[b"r"]), (b"80", b"23"))
        # A sixel terminal's rows are a guess: it is asked where the image
        # left the cursor, and the prompt goes on the next line.
        answers = Terminal(attributes=SIXEL_ATTRIBUTES, cursor=(21, 1))
        sixel = start(self, 24, 80, answers=answers)
        screen = sixel.read_until(FIRST_PROMPT)
        self.assertEqual(decode(sixel_images(screen)[0], "sixel")[:2], (800, 456))
        self.assertIn(b"\x1b\\\x1b[6n", screen)
        self.assertEqual(prompt_line_after_image(screen.replace(b"\x1b[6n", b"")),
                         (22, FIRST_PROMPT))

    def test_imagemagick_decodes_the_sixel_image_to_the_pixels_kitty_is_sent(self):
        # Cells of 10 x 18: 23 rows of them are whole sixel bands, so that
        # both get the same 800 x 414 pixels of the same drawing, kitty's
        # exactly. The sixel image differs by its percentages' rounding, and
        # where a rare shade of the smoothing took a palette colour near it.
        images = {}
        for answers in (XTERM, KITTY):
            screen = start(self, 24, 80, pixels=(800, 432), answers=answers).read_until(FIRST_PROMPT)
            if answers is XTERM:
                images["sixel"] = decode(sixel_images(screen)[0], "sixel")
            else:
                _, data, coder = kitty_images(screen)[0]
                images["kitty"] = decode(data, coder)
        sixel, kitty = images["sixel"], images["kitty"]
        self.assertEqual(sixel[:2], (800, 414))
        self.assertEqual(kitty[:2], (800, 414))
        differences = [max(abs(sixel[2][at + c] - kitty[2][at + c]) for c in range(3))
                       for at in range(0, len(kitty[2]), 3)]
        self.assertLessEqual(max(differences), 12)
        self.assertGreater(sum(d <= 3 for d in differences) / len(differences), 0.999)

    def test_a_terminal_named_for_inline_images_gets_a_png_over_its_cells(self):
        # WezTerm offers sixels too; its name says it shows iTerm2's inline
        # images, which carry every colour.
        terminal = start(self, 24, 80, pixels=(800, 480), answers=WEZTERM)
        for points, prompt in zip(profiles(), (FIRST_PROMPT, LAST_PROMPT)):
            screen = terminal.read_until(prompt)
            self.assertEqual(sixel_images(screen), [])
            images = iterm_images(screen)
            self.assertEqual(len(images), 1)
            keys, png = images[0]
            self.assertEqual((keys[b"inline"], keys[b"width"], keys[b"height"]),
                             (b"1", b"80", b"23"))
            self.assertEqual(int(keys[b"size"]), len(png))
            image = decode(png, "png")
            self.assertEqual(image[:2], (800, 460))
            assert_curve_follows(self, image, points)
            self.assertEqual(prompt_line_after_image(screen), (24, prompt))
            terminal.press()
        self.assertEqual(terminal.wait(), 0)

    def test_a_resize_while_waiting_draws_the_graph_again_at_the_new_size(self):
        terminal = start(self, 24, 80, pixels=(800, 480), answers=XTERM, controlling=True)
        terminal.read_until(FIRST_PROMPT)
        terminal.resize(20, 64, (640, 400))
        screen = terminal.read_until(FIRST_PROMPT)
        self.assertTrue(screen.startswith(b"\x1b[?2;1;0S\x1b[c"), screen[:40])  # its limit again
        self.assertIn(b"\x1b[H\x1b[2J\x1bP", screen)
        self.assertEqual(decode(sixel_images(screen)[0], "sixel")[:2], (640, 378))
        self.assertEqual(prompt_line_after_image(screen), (20, FIRST_PROMPT))
        terminal.press()
        terminal.read_until(LAST_PROMPT)
        terminal.press()
        self.assertEqual(terminal.wait(), 0)

    def test_a_resize_while_the_image_is_written_is_drawn_after_it(self):
        # A slow link: the terminal takes nothing while the image is on its
        # way, and is resized meanwhile.
        terminal = start(self, 40, 120, pixels=(1920, 1080), answers=XTERM, controlling=True)
        terminal.read_until(b"\x1bP")
        terminal.reading = False
        self.assertTrue(terminal.blocked_writing(), "the image is not held up")
        terminal.resize(24, 80, (800, 480))
        terminal.reading = True
        terminal.read_until(FIRST_PROMPT)
        terminal.read_until(FIRST_PROMPT)
        # 1920 x 1053 within xterm's 1000 x 1000, in whole bands.
        sizes = [decode(image, "sixel")[:2] for image in sixel_images(terminal.output)]
        self.assertEqual(sizes, [(1000, 546), (800, 456)])


class InATerminalThatShowsNoImages(unittest.TestCase):
    def test_a_silent_terminal_gets_text_and_keeps_its_modes(self):
        terminal = start(self, 24, 80)  # answers nothing at all
        first = terminal.read_until(FIRST_PROMPT)
        self.assertIn("V tegen x".encode(), first)
        self.assertIn("\u2502".encode(), first)  # the text graph's axis
        terminal.press()
        terminal.read_until(LAST_PROMPT)
        terminal.press()
        self.assertEqual(terminal.wait(), 0)
        self.assertTrue(terminal.modes_kept())

    def test_late_replies_and_a_flood_never_reach_the_screen(self):
        cases = {
            "replies after the deadline": dict(answers=XTERM, reply_delay=0.6),
            "6000 bytes before the replies": dict(answers=XTERM, flood=b"Q" * 6000),
        }
        for name, options in cases.items():
            with self.subTest(name):
                terminal = start(self, 24, 80, **options)
                terminal.read_until(FIRST_PROMPT)
                shown = terminal.read_for(1.0)  # the late replies arrive meanwhile
                for echo in (b"^[", b"63;", b"QQQ"):
                    self.assertNotIn(echo, terminal.output)
                self.assertEqual(shown, b"")
                terminal.press()
                terminal.read_until(LAST_PROMPT)
                terminal.press()
                self.assertEqual(terminal.wait(), 0)
                self.assertFalse(terminal.unread_input())

    def test_multiplexers_consoles_and_dumb_terminals_are_asked_nothing(self):
        cases = [
            ("tmux", dict(TMUX="/tmp/tmux-0/default,1,0")),
            ("GNU screen", dict(STY="1234.pts-0.host")),
            ("screen's TERM over ssh", dict(TERM="screen-256color")),
            ("tmux's TERM over ssh", dict(TERM="tmux-256color")),
            ("the Linux console", dict(TERM="linux")),
            ("TERM=dumb", dict(TERM="dumb")),
            ("no TERM", dict(TERM=None)),
        ]
        for name, settings in cases:
            with self.subTest(name):
                # It would answer as xterm does, if it were asked.
                terminal = start(self, 24, 80, pixels=(800, 480), answers=XTERM,
                                 env=headless_env(**settings))
                terminal.read_until(FIRST_PROMPT)
                terminal.press()
                terminal.read_until(LAST_PROMPT)
                terminal.press()
                self.assertEqual(terminal.wait(), 0)
                for trace in QUERY_TRACES:
                    self.assertNotIn(trace, terminal.output)
                self.assertIn("\u2502".encode(), terminal.output)
                if settings.get("TERM", "") in ("dumb", None):
                    self.assertNotIn(b"\x1b", terminal.output)

    def test_output_to_a_file_stays_text_and_asks_nothing(self):
        import subprocess
        with tempfile.TemporaryFile() as graphs:
            result = subprocess.run([PROGRAM], env=headless_env(), stdin=subprocess.DEVNULL,
                                    stdout=graphs, timeout=10)
            graphs.seek(0)
            text = graphs.read()
        self.assertEqual(result.returncode, 0)
        self.assertNotIn(b"\x1b", text)


class OnSignals(unittest.TestCase):
    """Every catchable signal that ends the program, at each point where the
    terminal is in the program's hands: its modes come back, an image cut
    off is closed, and the program ends of that signal."""

    SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
               signal.SIGUSR2, signal.SIGALRM)

    def during_question(self):
        terminal = start(self, 24, 80)  # silent: the program waits for replies
        terminal.read_until(b"\x1b[c")
        return terminal

    def during_image(self, answers, image_start):
        """The program held up mid-image, on a terminal of 1920 x 1080
        pixels that stopped reading once `image_start` came (a slow link)."""
        terminal = start(self, 40, 120, pixels=(1920, 1080), answers=answers)
        terminal.read_until(image_start)
        terminal.reading = False
        self.assertTrue(terminal.blocked_writing(), "the image is not held up")
        return terminal

    def during_sixel_image(self):
        # No limit: a large image.
        return self.during_image(Terminal(attributes=SIXEL_ATTRIBUTES), b"\x1bP")

    def during_kitty_image(self):
        return self.during_image(KITTY, b"a=T,")

    def during_inline_image(self):
        return self.during_image(WEZTERM, b"\x1b]1337;File=")

    def during_wait(self):
        terminal = start(self, 24, 80, answers=Terminal(attributes=PLAIN_ATTRIBUTES))
        terminal.read_until(FIRST_PROMPT)
        return terminal

    def test_each_signal_at_each_point(self):
        phases = {"the question": self.during_question,
                  "a sixel image": self.during_sixel_image,
                  "a kitty image": self.during_kitty_image,
                  "an inline image": self.during_inline_image,
                  "the Enter wait": self.during_wait}
        for phase, begin in phases.items():
            for number in self.SIGNALS:
                with self.subTest(phase=phase, signal=SIGNAL_NAMES[number]):
                    terminal = begin()
                    if phase == "the question":
                        self.assertFalse(terminal.modes_kept(), "no quiet modes to undo")
                    terminal.process.send_signal(number)
                    terminal.reading = True
                    self.assertEqual(terminal.wait(), -number)
                    self.assertTrue(terminal.modes_kept())
                    self.assertFalse(terminal.unread_input())
                    output = terminal.output
                    if phase == "a sixel image":
                        self.assertTrue(output.endswith(b"\x1b\\"), output[-40:])
                    if phase == "a kitty image":
                        # The chunk closed, and the transmission ended with
                        # an empty last chunk.
                        self.assertTrue(output.endswith(b"\x1b\\\x1b_Gm=0,q=2;\x1b\\"),
                                        output[-60:])
                    if phase == "an inline image":
                        self.assertTrue(output.endswith(b"\x07"), output[-40:])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
