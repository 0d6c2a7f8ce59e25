#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long a graph takes to come as a terminal image, through the graph
call: tests/e2e/graph_call.cpp runs XYGraphPopup with points of each shape
and count, in a pseudo-terminal that answers as a sixel (or kitty)
terminal of the given size in pixels; the time is from the start of the
process until the prompt under the image, as a person waits for it.

    bench/image_times.py [--graph-call PROGRAM] [--size 3840x2160] [--kitty]
                         [--runs N] [--timeout SECONDS]

Prints a table of the median of N runs (3 unless told) for each shape and
count, in seconds; a run that takes longer than the timeout (60 s) is shown
as "> 60"."""

import argparse
import os
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from terminal_pty import KITTY, UNBOUNDED_SIXEL, TimedOut, first_image  # noqa: E402

SHAPES = ("zigzag", "random", "sine")
COUNTS = (100, 2000, 10000, 100000, 1000000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--graph-call", default=os.path.join(ROOT, "build", "default", "bin",
                                                             "graph_call"))
    parser.add_argument("--size", default="3840x2160")
    parser.add_argument("--kitty", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()
    width, height = (int(n) for n in args.size.split("x"))
    answers = KITTY if args.kitty else UNBOUNDED_SIXEL

    print("%s images at %d x %d, seconds to the prompt (median of %d)"
          % ("kitty" if args.kitty else "sixel", width, height, args.runs))
    print("%-8s" % "points" + "".join("%10s" % shape for shape in SHAPES))
    for count in COUNTS:
        row = "%-8d" % count
        for shape in SHAPES:
            times = []
            for _ in range(args.runs):
                try:
                    seconds, _ = first_image([args.graph_call, shape, str(count)], (width, height),
                                             answers, timeout=args.timeout)
                except TimedOut:
                    times = None
                    break
                times.append(seconds)
            row += "%10s" % ("> %g" % args.timeout if times is None
                             else "%.2f" % statistics.median(times))
        print(row, flush=True)


if __name__ == "__main__":
    main()
