# SPDX-License-Identifier: GPL-3.0-or-later
"""A terminal that shows images, on a pseudo-terminal: it runs a program
without a display, answers its questions as a sixel or a kitty terminal
would, and says how long the first image took to come."""

import fcntl
import os
import select
import struct
import subprocess
import termios
import time

PROMPT = b"Press Enter to continue"
KITTY_QUERY = b"\x1b_Gi=31,"
ATTRIBUTES_QUERY = b"\x1b[c"
SIXEL_ATTRIBUTES = b"\x1b[?63;1;2;4;6;9;15;16;22;28c"  # xterm as a VT340
PLAIN_ATTRIBUTES = b"\x1b[?62;22c"
KITTY_ANSWER = b"\x1b_Gi=31;OK\x1b\\"


class TimedOut(Exception):
    pass


def first_image(command, pixels, kitty=False, rows=60, columns=240, timeout=60):
    """(seconds from start to the prompt under the first graph, everything
    written until then). The program is then sent Enter, and ended if it
    has not ended by itself within ten seconds."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, *pixels))
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY")}
    env["LANG"] = "C.UTF-8"
    env["TERM"] = "xterm-256color"  # a terminal that may be asked (CI sets no TERM)
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True)
    os.close(slave)
    output = b""
    answered = set()
    try:
        while PROMPT not in output:
            remaining = started + timeout - time.monotonic()
            if remaining <= 0:
                raise TimedOut("no image within %d s" % timeout)
            ready, _, _ = select.select([master], [], [], remaining)
            if not ready:
                continue
            try:
                chunk = os.read(master, 1 << 20)
            except OSError:
                chunk = b""
            if not chunk:
                raise TimedOut("the terminal closed before the prompt")
            output += chunk
            for query, answer in ((KITTY_QUERY, KITTY_ANSWER if kitty else None),
                                  (ATTRIBUTES_QUERY,
                                   PLAIN_ATTRIBUTES if kitty else SIXEL_ATTRIBUTES)):
                if query in output and query not in answered:
                    answered.add(query)
                    if answer:
                        os.write(master, answer)
        elapsed = time.monotonic() - started
        os.write(master, b"\n")
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        return elapsed, output
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)
