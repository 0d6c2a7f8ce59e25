#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long the terminal images take, as a person at a sixel terminal of
1200 x 800 pixels (120 x 40 cells of 10 x 20) waits for them, side by side
with gnuplot's sixelgd terminal drawing the same profile at the same pixel
size (1200 x 780: the program keeps a line for its prompt), in one run,
alternating:

- the first image: from exec until its last byte has reached the terminal
  (the program starts, asks the terminal what it shows, draws the plot and
  encodes it as sixels);
- the second graph's image: from Enter until its last byte;
- a resize: from the new size until the image drawn again has arrived.

    bench/terminal_image_timing.py [PROGRAM] [--rounds N]

The terminal is a pseudo-terminal that answers the program's question as
xterm does, and reads as a terminal does, without searching again what it
has read (tests/e2e/terminal_pty.py). So that its own share can be told from the program's, the same
images are also sent by a stand-in that only writes them (the first
program's bytes, read back), after Enter and after a resize. Prints the
median, the least and the most of each over the rounds. Exits with 1 when a
goal is missed: the first image's median at most 0.5 times gnuplot's (0.4
is the aim), each later image's median under 5 ms."""

import argparse
import os
import re
import signal
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from terminal_pty import (FIRST_PROMPT, LAST_PROMPT, SIXEL_ATTRIBUTES,  # noqa: E402
                          FakeTerminal, Terminal, Unattended, profiles, sixel_images)

ROWS, COLUMNS, PIXELS = 40, 120, (1200, 800)
RESIZED = (38, 110, (1100, 760))
IMAGE_SIZE = (1200, 780)
IMAGE_END = b"\x1b\\"

FIRST_LIMIT = 0.5  # of gnuplot's first image
FIRST_AIM = 0.4
LATER_LIMIT = 5.0  # milliseconds


class Failed(Exception):
    pass


# The stand-in: it writes the image it is given where the program would
# write its own, and waits as the program does, for Enter, a resize, Enter.
STAND_IN = r"""
import os, signal, sys, termios
image = open(sys.argv[1], "rb").read()
modes = termios.tcgetattr(0)
modes[3] &= ~(termios.ICANON | termios.ECHO)
termios.tcsetattr(0, termios.TCSANOW, modes)
# Held until waited for, so that a resize that comes before the wait is
# not lost.
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGWINCH})
def show(prompt):
    data = image + b"\x1b[40;1H" + prompt
    while data:
        data = data[os.write(1, data):]
def enter():
    while os.read(0, 1) not in (b"\r", b"\n"):
        pass
show(b"Press Enter to continue")
enter()
show(b"Press Enter to exit")
signal.sigwait({signal.SIGWINCH})
show(b"Press Enter to exit")
enter()
"""


def milliseconds(since):
    return (time.monotonic() - since) * 1000


def until_image_end(terminal):
    """Reads on until a sixel image has come in whole."""
    terminal.read_until(b"\x1bP")
    terminal.read_until(IMAGE_END)


def time_images(command):
    """(first, second, resize, first image): the three waits, in
    milliseconds, and the first image's bytes."""
    answers = Terminal(attributes=SIXEL_ATTRIBUTES, colours=1024)
    started = time.monotonic()
    # Not the program's controlling terminal, which would need a function
    # run in the child and so a fork of the whole script (about 7 ms, timed
    # with the program and not with gnuplot): the resize's signal is sent
    # as the kernel would send it.
    terminal = FakeTerminal(Unattended(), command, ROWS, COLUMNS, pixels=PIXELS, answers=answers)
    try:
        until_image_end(terminal)
        first = milliseconds(started)
        terminal.read_until(FIRST_PROMPT)
        pressed = time.monotonic()
        terminal.press()
        until_image_end(terminal)
        second = milliseconds(pressed)
        terminal.read_until(LAST_PROMPT)
        resized = time.monotonic()
        terminal.resize(RESIZED[0], RESIZED[1], RESIZED[2])
        terminal.process.send_signal(signal.SIGWINCH)
        until_image_end(terminal)
        resize = milliseconds(resized)
        terminal.read_until(LAST_PROMPT)
        terminal.press()
        if terminal.wait() != 0:
            raise Failed("%s failed" % command[0])
        return first, second, resize, sixel_images(terminal.output)[0]
    finally:
        terminal.close()


def gnuplot_script(folder):
    points = os.path.join(folder, "profile.dat")
    with open(points, "w") as data:
        for x, y in profiles()[0]:
            data.write("%r %r\n" % (x, y))
    script = os.path.join(folder, "profile.gp")
    with open(script, "w") as commands:
        commands.write("set terminal sixelgd size %d,%d\n" % IMAGE_SIZE)
        commands.write("set title 'V tegen x'\n")
        commands.write("plot '%s' with linespoints notitle\n" % points)
    return script


def time_gnuplot(script):
    started = time.monotonic()
    terminal = FakeTerminal(Unattended(), ["gnuplot", script], ROWS, COLUMNS, pixels=PIXELS)
    try:
        until_image_end(terminal)
        first = milliseconds(started)
        terminal.wait()
        return first, sixel_images(terminal.output)[0]
    finally:
        terminal.close()


def summary(name, values):
    return "%-38s median %6.1f ms   min %6.1f ms   max %6.1f ms" % (
        name, statistics.median(values), min(values), max(values))


def raster_size(sixel):
    """The width and height a sixel image's raster attributes give."""
    fields = re.search(rb'"\d+;\d+;(\d+);(\d+)', sixel)
    return (int(fields.group(1)), int(fields.group(2))) if fields else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build", "default", "bin", "potential"))
    parser.add_argument("--rounds", type=int, default=21)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)

    times = {name: [] for name in ("first", "second", "resize", "gnuplot", "stand-in second",
                                   "stand-in resize")}
    with tempfile.TemporaryDirectory() as folder:
        script = gnuplot_script(folder)
        image_file = os.path.join(folder, "image.six")
        for _ in range(arguments.rounds):
            first, second, resize, ours = time_images([program])
            times["first"].append(first)
            times["second"].append(second)
            times["resize"].append(resize)
            theirs, gnuplot_image = time_gnuplot(script)
            times["gnuplot"].append(theirs)
            with open(image_file, "wb") as kept:
                kept.write(ours)
            _, second, resize, _ = time_images(["/usr/bin/python3", "-c", STAND_IN, image_file])
            times["stand-in second"].append(second)
            times["stand-in resize"].append(resize)
        sizes = [raster_size(ours), raster_size(gnuplot_image)]

    print("%d rounds, alternating; a sixel terminal of %dx%d pixels; images of %s (potential)"
          " and %s (gnuplot)" % (arguments.rounds, PIXELS[0], PIXELS[1],
                                 "x".join(map(str, sizes[0])), "x".join(map(str, sizes[1]))))
    print(summary("potential, first image from exec", times["first"]))
    print(summary("gnuplot sixelgd, image from exec", times["gnuplot"]))
    print(summary("potential, second graph from Enter", times["second"]))
    print(summary("potential, drawn again on a resize", times["resize"]))
    print(summary("stand-in, the same image from Enter", times["stand-in second"]))
    print(summary("stand-in, the same image on a resize", times["stand-in resize"]))
    ratio = statistics.median(times["first"]) / statistics.median(times["gnuplot"])
    print("first image: %.2f of gnuplot's (at most %.1f wanted, %.1f the aim)"
          % (ratio, FIRST_LIMIT, FIRST_AIM))
    later = max(statistics.median(times["second"]), statistics.median(times["resize"]))
    print("later images: %.1f ms (under %.0f wanted)" % (later, LATER_LIMIT))
    return 0 if ratio <= FIRST_LIMIT and later < LATER_LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
