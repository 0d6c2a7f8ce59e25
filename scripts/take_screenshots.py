#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's screenshots of both graph windows, in a private X
server with a window manager, so they can be made again whenever the window
changes.

    scripts/take_screenshots.py [build/default/bin/potential]

Writes docs/window-profile-x.png and docs/window-profile-y.png, and
docs/terminal-sixel.png: the first graph as an image in xterm started as a
VT340, a sixel terminal, with no display given to the program."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from x_session import XTERM_TITLE, XSession, start_sixel_xterm, wait_until  # noqa: E402

TITLE = "V tegen x"


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        ROOT, "build", "default", "bin", "potential")
    docs = os.path.join(ROOT, "docs")
    with XSession(window_manager=True, size="1024x700x24") as session:
        process = subprocess.Popen([program], env=session.env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            seen = []
            for name, hover in (("window-profile-x.png", (0.5, 2.5)),
                                ("window-profile-y.png", None)):
                window = wait_until(
                    lambda: [w for w in session.visible_windows(TITLE) if w not in seen], 15)
                if not window:
                    raise SystemExit("no window titled %r appeared" % TITLE)
                window = window[0]
                seen.append(window)
                session.run(["xdotool", "windowactivate", "--sync", str(window)])
                if hover is not None:
                    point_at(session, window, *hover)
                wait_until(lambda: False, 0.5)  # let the window paint
                path = os.path.join(docs, name)
                session.run(["import", "-frame", "-window", str(window), path])
                print("wrote", os.path.relpath(path, ROOT))
                session.run(["xdotool", "key", "--clearmodifiers", "Escape"])
            process.wait(timeout=10)
        finally:
            if process.poll() is None:
                process.kill()


def terminal_screenshot(program, docs):
    with XSession(window_manager=True, size="1024x700x24") as session:
        xterm = start_sixel_xterm(session, program, geometry="84x28")
        try:
            window = wait_until(lambda: session.visible_windows(XTERM_TITLE), 10)
            if not window:
                raise SystemExit("no xterm appeared")
            wait_until(lambda: False, 3)  # the image is drawn, sent, and shown by xterm
            path = os.path.join(docs, "terminal-sixel.png")
            session.run(["import", "-window", str(window[0]), path])
            print("wrote", os.path.relpath(path, ROOT))
        finally:
            xterm.kill()


def point_at(session, window, x, y):
    """Moves the mouse over the first profile's peak, (0.5, 2.5), so that the
    picture shows the readout. The spot was found by eye for the window's
    default size: the plot spans most of the window."""
    geometry = session.run(["xdotool", "getwindowgeometry", "--shell", str(window)]).stdout
    values = dict(line.split("=") for line in geometry.split())
    left, top = int(values["X"]), int(values["Y"])
    width = int(values["WIDTH"])
    session.run(["xdotool", "mousemove", str(left + width // 2 + 10), str(top + 62)])


if __name__ == "__main__":
    main()
    terminal_screenshot(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        ROOT, "build", "default", "bin", "potential"), os.path.join(ROOT, "docs"))
