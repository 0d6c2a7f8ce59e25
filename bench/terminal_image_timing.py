#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long the terminal images take, as a person at a sixel terminal of
1200 x 800 pixels (120 x 40 cells of 10 x 20) waits for them, side by side
with gnuplot's sixelgd terminal drawing the same profile at the same pixel
size (1200 x 780: the program keeps a line for its prompt), in one run,
alternating:

- the first image: from exec until its last byte has reached the terminal;
- the second graph's image: from Enter until its last byte;
- a resize: from the new size until the image drawn again has arrived.

    bench/terminal_image_timing.py [PROGRAM] [--rounds N]

The terminal is a pseudo-terminal that answers the program's question as
xterm does. Exits with 1 when a goal is missed: the first image's median at
most 0.8 times gnuplot's, each later image's median under 25 ms."""

import argparse
import os
import re
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from terminal_pty import (FIRST_PROMPT, LAST_PROMPT, SIXEL_ATTRIBUTES,  # noqa: E402
                          FakeTerminal, Terminal, profiles, sixel_images)

ROWS, COLUMNS, PIXELS = 40, 120, (1200, 800)
RESIZED = (38, 110, (1100, 760))
IMAGE_SIZE = (1200, 780)
IMAGE_END = b"\x1b\\"


class Failed(Exception):
    pass


class Quiet:
    """What FakeTerminal reports to: here, failures end the run."""

    def fail(self, message):
        raise Failed(message)

    def addCleanup(self, function):
        pass


def milliseconds(since):
    return (time.monotonic() - since) * 1000


def until_image_end(terminal):
    """Reads on until a sixel image has come in whole."""
    terminal.read_until(b"\x1bP")
    terminal.read_until(IMAGE_END)


def time_potential(program):
    answers = Terminal(attributes=SIXEL_ATTRIBUTES, colours=1024)
    started = time.monotonic()
    terminal = FakeTerminal(Quiet(), program, ROWS, COLUMNS, pixels=PIXELS, answers=answers,
                            controlling=True)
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
        until_image_end(terminal)
        resize = milliseconds(resized)
        terminal.read_until(LAST_PROMPT)
        terminal.press()
        if terminal.wait() != 0:
            raise Failed("the program failed")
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
    terminal = FakeTerminal(Quiet(), ["gnuplot", script], ROWS, COLUMNS, pixels=PIXELS)
    try:
        until_image_end(terminal)
        first = milliseconds(started)
        terminal.wait()
        return first, sixel_images(terminal.output)[0]
    finally:
        terminal.close()


def summary(name, values):
    return "%-34s median %7.1f ms   min %7.1f ms   max %7.1f ms" % (
        name, statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build", "default", "bin", "potential"))
    parser.add_argument("--rounds", type=int, default=21)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)

    with tempfile.TemporaryDirectory() as folder:
        script = gnuplot_script(folder)
        firsts, seconds, resizes, gnuplots = [], [], [], []
        for _ in range(arguments.rounds):
            first, second, resize, ours = time_potential(program)
            firsts.append(first)
            seconds.append(second)
            resizes.append(resize)
            theirs, gnuplot_image = time_gnuplot(script)
            gnuplots.append(theirs)
        sizes = [raster_size(ours), raster_size(gnuplot_image)]

    print("%d rounds, alternating; a sixel terminal of %dx%d pixels; images of %s (potential)"
          " and %s (gnuplot)" % (arguments.rounds, PIXELS[0], PIXELS[1],
                                 "x".join(map(str, sizes[0])), "x".join(map(str, sizes[1]))))
    print(summary("potential, first image from exec", firsts))
    print(summary("gnuplot sixelgd, image from exec", gnuplots))
    print(summary("potential, second graph from Enter", seconds))
    print(summary("potential, drawn again on a resize", resizes))
    ratio = statistics.median(firsts) / statistics.median(gnuplots)
    print("first image: %.2f of gnuplot's (at most 0.8 wanted)" % ratio)
    later = max(statistics.median(seconds), statistics.median(resizes))
    print("later images: %.1f ms (under 25 wanted)" % later)
    return 0 if ratio <= 0.8 and later < 25 else 1


def raster_size(sixel):
    """The width and height a sixel image's raster attributes give."""
    fields = re.search(rb'"\d+;\d+;(\d+);(\d+)', sixel)
    return (int(fields.group(1)), int(fields.group(2))) if fields else None


if __name__ == "__main__":
    sys.exit(main())
