# SPDX-License-Identifier: GPL-3.0-or-later
"""A pseudo-terminal with the program in it, standing in for a terminal of
some kind: it answers the program's queries as that terminal would (or
late, or not at all), reads what the program writes (or stops reading, as a
slow link would), and keeps all of it; run by a test, or by a benchmark
timing the first image. Also the images in that output, decoded by
ImageMagick, and the profiles the program shows, from the series itself."""

import base64
import fcntl
import math
import os
import re
import resource
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time
import zlib

FIRST_PROMPT = b"Press Enter to continue"
LAST_PROMPT = b"Press Enter to exit"
PROMPTS = re.compile(re.escape(FIRST_PROMPT) + b"|" + re.escape(LAST_PROMPT))
CURVE = (31, 119, 180)  # the curve's colour in the window and the images

# The queries the program may send, as a terminal sees them.
QUERIES = re.compile(rb"\x1b_G([^;\x1b]*);[^\x1b]*\x1b\\|\x1b\[([?>][0-9;]*|[0-9;]*)([A-Za-z])")
# A query is a few dozen bytes at most: what came in more than this long
# before the end of what was looked at cannot begin one still to come whole.
LONGEST_QUERY = 256

# What a terminal takes in without showing: application program commands,
# device control strings (sixel images) and control sequences.
UNSHOWN = re.compile(rb"\x1b_.*?\x1b\\|\x1bP.*?\x1b\\|\x1b\].*?(?:\x07|\x1b\\)|\x1b\[[0-9;?>]*[A-Za-z]",
                     re.S)

SIXEL_ATTRIBUTES = b"\x1b[?63;1;2;4;6;9;15;16;22;28c"  # xterm as a VT340
PLAIN_ATTRIBUTES = b"\x1b[?62;22c"


def headless_env(**settings):
    """The program's environment: no display, no multiplexer, a UTF-8
    locale and a terminal type that may be asked (CI sets none)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY", "LC_ALL", "LC_CTYPE")}
    env.update(LANG="C.UTF-8", TERM="xterm-256color")
    env.update(settings)
    return {k: v for k, v in env.items() if v is not None}


class Terminal:
    """What a terminal answers: device attributes (None: it answers
    nothing at all), kitty's graphics, the sixel colour registers and
    largest image (XTSMGRAPHICS), its text area and cell in pixels (CSI 14 t,
    16 t), the cursor position and its name and version (XTVERSION), each
    None where it does not answer."""

    def __init__(self, attributes=None, kitty=False, colours=None, geometry=None,
                 text_area=None, cell=None, cursor=None, version=None):
        self.attributes, self.kitty, self.colours = attributes, kitty, colours
        self.geometry, self.text_area, self.cell, self.cursor = geometry, text_area, cell, cursor
        self.version = version

    def reply(self, keys, parameters, final):
        if keys is not None:
            if b"a=q" in keys.split(b","):
                ident = re.search(rb"i=(\d+)", keys)
                if self.kitty and ident:
                    return b"\x1b_Gi=" + ident.group(1) + b";OK\x1b\\"
            return None
        if final == b"c" and parameters in (b"", b"0"):
            return self.attributes
        if final == b"S" and parameters == b"?1;1;0" and self.colours:
            return b"\x1b[?1;0;%dS" % self.colours
        if final == b"S" and parameters == b"?2;1;0" and self.geometry:
            return b"\x1b[?2;0;%d;%dS" % self.geometry
        if final == b"t" and parameters == b"14" and self.text_area:
            return b"\x1b[4;%d;%dt" % (self.text_area[1], self.text_area[0])
        if final == b"t" and parameters == b"16" and self.cell:
            return b"\x1b[6;%d;%dt" % (self.cell[1], self.cell[0])
        if final == b"n" and parameters == b"6" and self.cursor:
            return b"\x1b[%d;%dR" % self.cursor
        if final == b"q" and parameters in (b">", b">0") and self.version:
            return b"\x1bP>|" + self.version + b"\x1b\\"
        return None


XTERM = Terminal(attributes=SIXEL_ATTRIBUTES, colours=1024, geometry=(1000, 1000))
# Sixel images and no word of their limits: an image as large as the
# terminal.
UNBOUNDED_SIXEL = Terminal(attributes=SIXEL_ATTRIBUTES)
KITTY = Terminal(attributes=PLAIN_ATTRIBUTES, kitty=True)
# WezTerm as it starts: sixels in its attributes, and iTerm2's inline
# images, which its name tells.
WEZTERM = Terminal(attributes=b"\x1b[?65;4;6;18;22c", version=b"WezTerm 20240203-110809-5046fc22")
SILENT = Terminal()


class FakeTerminal:
    """The program (a path, or a command as a list) on a pseudo-terminal of
    `rows` x `columns` (and the kernel's pixel size), answering as
    `answers` does. With `controlling`
    the terminal is the program's controlling terminal, so that a resize
    sends SIGWINCH as a real one does. `setup`, if given, is called with
    the terminal's descriptor before the program starts, to leave it in
    the modes or with the flags a parent may leave it. `test` is the test
    case its failures and cleanups go to, or an Unattended outside a
    test."""

    def __init__(self, test, program, rows, columns, pixels=(0, 0), answers=SILENT,
                 controlling=False, env=None, reply_delay=0.0, flood=b"", setup=None):
        self.test = test
        self.answers = answers
        self.reply_delay = reply_delay
        self.flood = flood
        self.master, slave = os.openpty()
        self.slave_copy = os.dup(slave)
        self.resize(rows, columns, pixels, slave)
        if setup is not None:
            setup(slave)
        self.modes_before = termios.tcgetattr(self.slave_copy)

        def take_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        command = [program] if isinstance(program, str) else list(program)
        self.started = time.monotonic()
        # A function run in the child makes Python fork its whole self
        # rather than spawn, which costs about 7 ms here, timed with the
        # program: only a controlling terminal needs one.
        self.process = subprocess.Popen(
            command, env=env or headless_env(), stdin=slave, stdout=slave, stderr=slave,
            start_new_session=not controlling, preexec_fn=take_terminal if controlling else None)
        # No core files from the signals the tests send (set before any is).
        resource.prlimit(self.process.pid, resource.RLIMIT_CORE, (0, 0))
        os.close(slave)
        # What came in, added to as a terminal adds to its own: each read
        # appended without copying what came before, only what is new
        # searched. Where an image comes in 4 KB reads, searching and
        # copying everything again at each read would cost more than the
        # program's writing, and be timed with it.
        self.received = bytearray()
        self.consumed = 0  # how far the test has read
        self.scanned = 0  # where a query not answered yet may begin
        self.pending = []  # (when, reply) not sent yet
        self.reading = True
        self.peak_memory_kib = None  # the program's, once wait() has seen it end
        test.addCleanup(self.close)

    def resize(self, rows, columns, pixels=(0, 0), descriptor=None):
        fcntl.ioctl(self.master if descriptor is None else descriptor, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, pixels[0], pixels[1]))

    @property
    def output(self):
        """Everything the program has written so far."""
        return bytes(self.received)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for descriptor in (self.master, self.slave_copy):
            try:
                os.close(descriptor)
            except OSError:
                pass

    def answer(self):
        """Answers the queries that came in whole, in their order."""
        for match in QUERIES.finditer(self.received, self.scanned):
            self.scanned = match.end()
            keys, parameters, final = (None if group is None else bytes(group)
                                       for group in match.groups())
            reply = self.answers.reply(keys, parameters, final)
            if reply:
                if self.flood:
                    reply = self.flood + reply
                    self.flood = b""
                self.pending.append((time.monotonic() + self.reply_delay, reply))
        self.scanned = max(self.scanned, len(self.received) - LONGEST_QUERY)
        now = time.monotonic()
        while self.pending and self.pending[0][0] <= now:
            os.write(self.master, self.pending.pop(0)[1])

    def pump(self, timeout):
        """Reads what is there within `timeout`; False at the end."""
        self.answer()
        wait = timeout
        if self.pending:
            wait = max(0.0, min(wait, self.pending[0][0] - time.monotonic()))
        ready, _, _ = select.select([self.master] if self.reading else [], [], [], wait)
        if ready:
            try:
                chunk = os.read(self.master, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                return False
            self.received += chunk
        self.answer()
        return True

    def read_until(self, marker, timeout=20):
        """Everything from where the last read ended up to and including the
        next `marker`, a bytes string or a compiled pattern. The test fails
        after `timeout` seconds without it, or as soon as the program has
        ended and all it wrote has been read without it."""
        start = self.consumed
        if hasattr(marker, "search"):
            def find():  # a pattern's match may begin anywhere since the start
                found = marker.search(self.received, start)
                return found.end() if found else -1
        else:
            looked = start  # where the marker, not found so far, may begin

            def find():
                nonlocal looked
                at = self.received.find(marker, looked)
                if at < 0:
                    looked = max(start, len(self.received) - len(marker) + 1)
                    return -1
                return at + len(marker)
        deadline = time.monotonic() + timeout
        while (end := find()) < 0:
            if time.monotonic() > deadline:
                self.test.fail("no %r from the program; got %r"
                               % (marker, bytes(self.received[-300:])))
            ended = self.ended()  # then all it wrote is in the terminal
            if not self.pump(0.05):
                self.test.fail("the terminal closed before %r" % (marker,))
            if ended and not select.select([self.master], [], [], 0)[0] and find() < 0:
                self.test.fail("the program ended before %r; got %r"
                               % (marker, bytes(self.received[-300:])))
        self.consumed = end
        return bytes(self.received[start:end])

    def read_for(self, seconds):
        """What comes within `seconds`, after what was read before."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and self.pump(0.02):
            pass
        start, self.consumed = self.consumed, len(self.received)
        return bytes(self.received[start:])

    def ended(self):
        """Whether the program has ended, leaving it to be reaped by wait()."""
        return self.process.returncode is not None or os.waitid(
            os.P_PID, self.process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None

    def wait(self, timeout=10):
        """The program's exit status, reading what it writes meanwhile; its
        peak memory is then in peak_memory_kib (if it was not reaped
        elsewhere first)."""
        deadline = time.monotonic() + timeout
        while self.process.returncode is None:
            pid, status, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid:
                self.process.returncode = os.waitstatus_to_exitcode(status)
                self.peak_memory_kib = usage.ru_maxrss
                break
            if time.monotonic() > deadline:
                self.test.fail("the program did not end")
            self.pump(0.02)
        while self.pump(0.05) and select.select([self.master], [], [], 0)[0]:
            pass
        return self.process.returncode

    def press(self, keys=b"\r"):
        os.write(self.master, keys)

    def blocked_writing(self, timeout=5):
        """Whether the program is, within `timeout`, blocked in a call on
        its standard output (a write the terminal does not take), as the
        kernel shows it: /proc/PID/syscall names the call's arguments, the
        descriptor first."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open("/proc/%d/syscall" % self.process.pid) as call:
                fields = call.read().split()
            if len(fields) > 1 and fields[1] == "0x1":
                return True
            time.sleep(0.02)
        return False

    def modes(self):
        """The terminal's modes as they are now."""
        return termios.tcgetattr(self.slave_copy)

    def modes_kept(self):
        return self.modes() == self.modes_before

    def unread_input(self):
        """Whether input is left for whatever reads the terminal next."""
        return bool(select.select([self.slave_copy], [], [], 0.05)[0])


class TimedOut(Exception):
    """Where a test would fail, a FakeTerminal run outside one raises this:
    what it waited for did not come in time, or the terminal closed first."""


class Unattended:
    """What a FakeTerminal reports to outside a test (a benchmark): a
    failure raises TimedOut, and the cleanups wait for close()."""

    def __init__(self):
        self.cleanups = []

    def fail(self, message):
        raise TimedOut(message)

    def addCleanup(self, function):
        self.cleanups.append(function)

    def close(self):
        while self.cleanups:
            self.cleanups.pop()()


def first_image(command, pixels, answers=UNBOUNDED_SIXEL, rows=60, columns=240, timeout=60):
    """(seconds from the start to the prompt under the first graph,
    everything written until then), the command run outside a test on a
    terminal of rows x columns cells and `pixels` answering as `answers`;
    TimedOut where the prompt has not come within `timeout` seconds. The
    program is then sent Enter, and ended if it has not ended by itself
    within ten seconds."""
    unattended = Unattended()
    try:
        terminal = FakeTerminal(unattended, command, rows, columns, pixels, answers)
        output = terminal.read_until(FIRST_PROMPT, timeout)
        elapsed = time.monotonic() - terminal.started
        terminal.press()
        try:
            terminal.wait(10)
        except TimedOut:
            pass  # ended below
        return elapsed, output
    finally:
        unattended.close()


# --- Images ---------------------------------------------------------------

def decode(data, coder):
    """(width, height, rgb bytes) of an image, decoded by ImageMagick. Its
    sixel reader (ImageMagick 6) gives the right pixels only from a file and
    only on the way to a PNG; anything else comes out black. So a sixel
    image goes through a PNG."""
    with tempfile.NamedTemporaryFile(suffix="." + coder) as image:
        image.write(data)
        image.flush()
        if coder == "sixel":
            as_png = subprocess.run(["convert", "sixel:" + image.name, "png:-"],
                                    stdout=subprocess.PIPE, check=True).stdout
            return decode(as_png, "png")
        result = subprocess.run(["convert", coder + ":" + image.name, "-depth", "8", "ppm:-"],
                                stdout=subprocess.PIPE, check=True)
    ppm = result.stdout
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    width, height = int(fields.group(1)), int(fields.group(2))
    return width, height, ppm[fields.end():]


def sixel_images(output):
    return re.findall(rb"\x1bP[^\x1b]*\x1b\\", output)


def kitty_images(output):
    """Each image shown with kitty's protocol (a=T): its keys, and its
    pixels as a PPM file for ImageMagick (raw RGB, zlib-compressed or not)
    or its PNG file."""
    images = []
    for keys, payload in re.findall(rb"\x1b_G([^;\x1b]*);([^\x1b]*)\x1b\\", output):
        fields = dict(k.split(b"=", 1) for k in keys.split(b",") if b"=" in k)
        if fields.get(b"a") == b"T":
            images.append([fields, payload])
        elif images and fields.get(b"a") is None:
            images[-1][1] += payload
    files = []
    for fields, payload in images:
        data = base64.b64decode(payload)
        if fields.get(b"o") == b"z":
            data = zlib.decompress(data)
        if fields.get(b"f") == b"100":
            files.append((fields, data, "png"))
        else:
            header = b"P6\n%s %s\n255\n" % (fields[b"s"], fields[b"v"])
            files.append((fields, header + data, "ppm"))
    return files


def iterm_images(output):
    """Each image shown as iTerm2's inline image: its keys, and its file."""
    images = []
    for keys, payload in re.findall(rb"\x1b\]1337;File=([^:\x07]*):([^\x07]*)\x07", output):
        fields = dict(k.split(b"=", 1) for k in keys.split(b";") if b"=" in k)
        images.append((fields, base64.b64decode(payload)))
    return images


def assert_curve_follows(test, image, points):
    """The curve's pixels lie where the data put them: the points, mapped
    onto the box the curve's pixels fill, each have a curve pixel close by,
    and a spot the data never reach has none."""
    width, height, rgb = image
    curve = set()
    for y in range(height):
        for x in range(width):
            at = 3 * (y * width + x)
            if all(abs(rgb[at + c] - CURVE[c]) <= 30 for c in range(3)):
                curve.add((x, y))
    test.assertGreater(len(curve), 200, "no curve in the image")
    left = min(x for x, _ in curve)
    right = max(x for x, _ in curve)
    top = min(y for _, y in curve)
    bottom = max(y for _, y in curve)
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    marker = 3  # the sample markers reach this far past the samples

    def pixel(x, y):
        return (left + marker + (x - min(xs)) / (max(xs) - min(xs)) * (right - left - 2 * marker),
                bottom - marker - (y - min(ys)) / (max(ys) - min(ys)) * (bottom - top - 2 * marker))

    def near(px, py, reach=4):
        return any((round(px) + dx, round(py) + dy) in curve
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))

    for i in (3, 20, 50, 80, 96):
        test.assertTrue(near(*pixel(*points[i])), "no curve at sample %d" % i)
    # Halfway along x, at the lowest value: neither profile goes there.
    test.assertFalse(near(*pixel((min(xs) + max(xs)) / 2, min(ys)), reach=2))


# --- The profiles, from the series itself --------------------------------

def series(x, y):
    total = 0.0
    for n in range(1, 100, 2):
        total += (20 / math.pi) * (2 / n) * math.sin(n * math.pi * x) \
            * math.sinh(n * math.pi * (1 - y)) / math.sinh(n * math.pi)
    return total


def profiles():
    """The two profiles as the program shows them: along y = 0.5 against x,
    then along x = 0.5 against y; the grid's edges hold 0, its edge y = 0
    holds 10."""
    step = 0.01
    along_x = [(i * step, 0.0 if i in (0, 99) else series(i * step, 0.5)) for i in range(100)]
    along_y = [(j * step, 10.0 if j == 0 else 0.0 if j == 99 else series(0.5, j * step))
               for j in range(100)]
    return along_x, along_y


SIGNAL_NAMES = {getattr(signal, name): name for name in dir(signal)
                if name.startswith("SIG") and not name.startswith("SIG_")}
