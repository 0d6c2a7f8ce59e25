#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time as a user feels it: from exec until the first window titled
"V tegen x" is mapped, for the program, for the least a Qt program must do
to show the same kind of window, a modal dialog of its size that paints a
white picture of its plot's size (bench/startup_baseline.cpp), and, when
matplotlib is installed, for the same graph drawn by matplotlib
(bench/matplotlib_equivalent.py).

    scripts/measure_startup.py [--runs N] [--build DIR] [--against PROGRAM]

Runs them in turn in a private Xvfb without a window manager and prints the
median and minimum of each. Then it times the program's steps one by one
(bench/startup_phases.cpp): to the first window painted, the window code
loaded as a module as the program loads its own; both text graphs without
a display; and both terminal images drawn and made sixels in the process.
It prints the median of each step. Exits with status 1 when the program's
median is more than 1.5 times the baseline's, or matplotlib's less than 8
times the program's. With --against, another build of the program (an
older one, say) is timed in the same rounds, and the run also fails when
the program's median is more than 1.05 times that build's."""

import argparse
import collections
import importlib.util
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from x_session import XSession  # noqa: E402

LIMIT = 1.5
AGAINST_LIMIT = 1.05
MATPLOTLIB_AT_LEAST = 8.0
TITLE = "V tegen x"
PHASE = re.compile(r"^(\w+) ([0-9.]+)$")


def map_times(session, timer, programs, runs):
    times = {name: [] for name in programs}
    for _ in range(runs):
        for name, command in programs.items():  # interleaved, so drift hits both
            result = session.run([timer, TITLE] + command)
            if result.returncode != 0:
                raise SystemExit("%s: %s" % (name, result.stderr.strip()))
            times[name].append(float(result.stdout))
    return times


def phase_medians(command, env, runs):
    """The median of each step that startup_phases reports, in its order."""
    steps = collections.OrderedDict()
    for _ in range(runs):
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                timeout=30)
        if result.returncode != 0:
            raise SystemExit("startup_phases: %s" % result.stderr.strip())
        for line in result.stderr.splitlines():
            match = PHASE.match(line)  # other lines are the toolkit's warnings
            if match:
                steps.setdefault(match.group(1), []).append(float(match.group(2)))
    return [(name, statistics.median(values)) for name, values in steps.items()]


def print_phases(title, phases):
    print("%s (medians):" % title)
    for name, milliseconds in phases:
        print("    %-20s %6.1f ms" % (name, milliseconds))
    print("    %-20s %6.1f ms" % ("sum", sum(value for _, value in phases)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--against", help="another build of the program, timed beside it")
    args = parser.parse_args()
    binaries = os.path.join(args.build, "bin")
    timer = os.path.join(binaries, "window_map_timer")
    programs = {"potential": [os.path.join(binaries, "potential")],
                "baseline": [os.path.join(binaries, "startup_baseline")]}
    if args.against:
        programs["against"] = [os.path.abspath(args.against)]
    if importlib.util.find_spec("matplotlib") is not None:
        programs["matplotlib"] = ["/usr/bin/python3",
                                  os.path.join(ROOT, "bench", "matplotlib_equivalent.py")]
    phases = os.path.join(binaries, "startup_phases")

    with XSession(window_manager=False) as session:
        times = map_times(session, timer, programs, args.runs)
        window_phases = phase_medians([phases, "window"], session.env(), args.runs)
    headless = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    text_phases = phase_medians([phases, "text"], headless, args.runs)
    image_phases = phase_medians([phases, "image"], headless, args.runs)

    median = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print("%-10s median %6.1f ms   min %6.1f ms   (%d runs)"
              % (name, median[name], min(values), len(values)))
    ratio = median["potential"] / median["baseline"]
    print("ratio of medians %.2f (limit %.1f)" % (ratio, LIMIT))
    ok = ratio <= LIMIT
    if "against" in median:
        against = median["potential"] / median["against"]
        print("against %s: ratio of medians %.2f (limit %.2f)"
              % (args.against, against, AGAINST_LIMIT))
        ok = ok and against <= AGAINST_LIMIT
    if "matplotlib" in median:
        slower = median["matplotlib"] / median["potential"]
        print("matplotlib is %.1f times slower (at least %.0f wanted)"
              % (slower, MATPLOTLIB_AT_LEAST))
        ok = ok and slower >= MATPLOTLIB_AT_LEAST
    print()
    print_phases("to the first window painted", window_phases)
    print_phases("both text graphs, no display, output to /dev/null", text_phases)
    print_phases("both terminal images, 1200x780, drawn and made sixels", image_phases)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
