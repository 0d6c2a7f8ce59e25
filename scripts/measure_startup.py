#!/usr/bin/python3
"""Start-up time as a user feels it: from exec until the first window titled
"V tegen x" is mapped, for the program and for a minimal Qt program that
shows the same kind of empty plot dialog (bench/startup_baseline.cpp).

    scripts/measure_startup.py [--runs N] [--build DIR]

Runs both in turn in a private Xvfb without a window manager, prints the
median and minimum of each, and exits with status 1 when the program's
median is more than 1.5 times the baseline's."""

import argparse
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from x_session import XSession  # noqa: E402

LIMIT = 1.5


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    args = parser.parse_args()
    binaries = os.path.join(args.build, "bin")
    timer = os.path.join(binaries, "window_map_timer")
    programs = {"potential": os.path.join(binaries, "potential"),
                "baseline": os.path.join(binaries, "startup_baseline")}

    times = {name: [] for name in programs}
    with XSession(window_manager=False) as session:
        for _ in range(args.runs):
            for name, program in programs.items():  # interleaved, so drift hits both
                result = session.run([timer, "V tegen x", program])
                if result.returncode != 0:
                    raise SystemExit("%s: %s" % (name, result.stderr.strip()))
                times[name].append(float(result.stdout))

    for name, values in times.items():
        print("%-10s median %6.1f ms   min %6.1f ms   (%d runs)"
              % (name, statistics.median(values), min(values), len(values)))
    ratio = statistics.median(times["potential"]) / statistics.median(times["baseline"])
    print("ratio of medians %.2f (limit %.1f)" % (ratio, LIMIT))
    return 0 if ratio <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
