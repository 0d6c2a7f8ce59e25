#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of the Windows program under wine, side by side with a trivial
Win32 window: the time from exec to the X server mapping the window, each
run in a private Xvfb without a window manager, in a wine prefix of its
own whose server is kept running (as it is on Windows, where the system is
up before any program starts), the two programs taken in turn.

    bench/windows_startup.py WINDOW_MAP_TIMER POTENTIAL.exe TRIVIAL_WINDOW.exe [RUNS]

WINDOW_MAP_TIMER is the Linux build's bench/window_map_timer.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(os.path.dirname(HERE), "scripts", "wine_run.sh")


def main():
    timer, program, trivial = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    prefix = tempfile.mkdtemp(prefix="potential-bench-wine-")
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x900x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        display = ":" + announced.readline().strip()
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, WINEDEBUG="-all")
    env.pop("WAYLAND_DISPLAY", None)

    def timed(title, exe):
        result = subprocess.run([timer, title, WINE_RUN, exe], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, timeout=120)
        return float(result.stdout.strip())

    try:
        timed("trivial window", trivial)  # makes the prefix, starts its server
        timed("V tegen x", program)
        times = {"potential.exe": [], "trivial window": []}
        for _ in range(runs):
            times["potential.exe"].append(timed("V tegen x", program))
            times["trivial window"].append(timed("trivial window", trivial))
        medians = {name: statistics.median(values) for name, values in times.items()}
        for name, values in times.items():
            print("%-15s median %6.1f ms   min %6.1f   max %6.1f   (%d runs)" %
                  (name, medians[name], min(values), max(values), len(values)))
        print("ratio           %.2f (goal: at most 1.2)" %
              (medians["potential.exe"] / medians["trivial window"]))
    finally:
        subprocess.run([WINE_RUN, "--end"], env=env)
        server.terminate()
        server.wait()
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    main()
