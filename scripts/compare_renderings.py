#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares what two builds of the program show, from the outside: the text
graphs, the sixel and kitty images in terminals that show them, and the
graphs saved from the windows. For a refactoring that must change nothing a
user sees, and for a change of the drawing, to see how far and where the
pictures moved: where two images differ, it says how many pixels differ by
more than an eighth of full scale in a channel, and how many of each
picture have nothing alike within a pixel in the other (a line or a letter
moved, added or left out, rather than smoothed another way); the outputs
kept hold a picture of those.

    scripts/compare_renderings.py OLD_PROGRAM NEW_PROGRAM
    scripts/compare_renderings.py --base REV [NEW_PROGRAM]

With --base, REV of this repository is checked out in a temporary git
worktree and built there (cmake --preset default, target potential only);
NEW_PROGRAM is then build/default/bin/potential unless given. Both programs
run in the same conditions, case by case (a fresh HOME and working folder
each, the same environment, the same terminal or X server), and a table
says for each case whether all that was compared is the same. Exit status
0 when everything required is the same, 1 when something differs, 2 when
the comparison itself could not be made. Where something differs, both
sides' outputs are kept in a folder that the report names.

    --only KIND      text, images or window; may be given more than once
    --keep DIR       keep both sides' outputs in DIR, differences or not

Needs Xvfb, openbox, xdotool, wmctrl and ImageMagick (all installed by
scripts/install-deps.sh); rsvg-convert (librsvg2-bin) and pdftoppm
(poppler-utils) to draw the saved SVG and PDF for their informative
comparison; without them, only their bytes are compared."""

import argparse
import base64
import concurrent.futures
import difflib
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE = "V tegen x"
# Every graph but the last asks to continue; the last, to exit.
PROMPT = re.compile(rb"Press Enter to (?:continue|exit)")
SAVE_DIALOG = "Save graph"
PATH = "/usr/local/bin:/usr/bin:/bin"


class Failure(Exception):
    """Something a run could not do (no window, no prompt in time): the
    run's observation, compared like any other."""


def give_up(message):
    """Ends the run: the comparison could not be made (status 2)."""
    print("compare_renderings: " + message, file=sys.stderr)
    raise SystemExit(2)


def wait_until(predicate, timeout, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def base_env(home, lang="C.UTF-8", **extra):
    """The whole environment of a run: nothing comes from the caller's."""
    env = {"PATH": PATH, "HOME": home, "LANG": lang, "TERM": "xterm-256color"}
    env.update(extra)
    return env


def fresh_dir(parent, name):
    path = os.path.join(parent, name)
    os.makedirs(path, mode=0o700)
    return path


# --- What was seen, and how two of it compare -----------------------------

class Item:
    """One thing a run produced, to compare with the other run's."""

    def __init__(self, kind, value, required=True, raw=None, error=None, files=None):
        self.kind = kind          # "bytes", "image" or "value"
        self.value = value        # bytes; (width, height, rgba) for an image; or anything
        self.required = required
        self.raw = raw            # an image's bytes as the program wrote them
        self.error = error        # why an image could not be decoded
        self.files = files or {}  # what to keep of it, by file name suffix


def printable(data, limit=60):
    text = data[:limit].decode("utf-8", errors="backslashreplace")
    return repr(text) + ("…" if len(data) > limit else "")


def describe_bytes(old, new):
    """Where two byte strings part, in a few lines."""
    shorter = min(len(old), len(new))
    at = next((i for i in range(shorter) if old[i] != new[i]), shorter)
    line = old[:at].count(b"\n") + 1
    lines = ["%d bytes vs %d; first difference at byte %d (line %d):"
             % (len(old), len(new), at, line),
             "  old: " + printable(old[max(0, at - 20):at + 40]),
             "  new: " + printable(new[max(0, at - 20):at + 40])]
    old_lines = old.decode("utf-8", errors="backslashreplace").split("\n")
    new_lines = new.decode("utf-8", errors="backslashreplace").split("\n")
    if max(len(line) for line in old_lines + new_lines) > 300:
        return lines  # not text to read line by line: sixel or base64
    diff = [d for d in difflib.unified_diff(old_lines, new_lines, "old", "new", n=0, lineterm="")
            if not d.startswith(("---", "+++"))]
    if diff:
        lines.append("  lines that differ:")
        lines += ["    " + repr(d)[1:-1][:110] for d in diff[:12]]
        if len(diff) > 12:
            lines.append("    … %d more" % (len(diff) - 12))
    return lines


# A channel that differs by more than this (an eighth of full scale) is a
# difference one sees, not a shade of smoothing.
VISIBLE = 32


def describe_pixels(old, new):
    (ow, oh, orgba), (nw, nh, nrgba) = old, new
    if (ow, oh) != (nw, nh):
        return ["size %dx%d vs %dx%d" % (ow, oh, nw, nh)]
    row = 4 * ow
    count, visible, largest, alpha_only = 0, 0, 0, True
    box = [ow, oh, -1, -1]
    for y in range(oh):
        a, b = orgba[y * row:(y + 1) * row], nrgba[y * row:(y + 1) * row]
        if a == b:
            continue
        for x in range(ow):
            pa, pb = a[4 * x:4 * x + 4], b[4 * x:4 * x + 4]
            if pa != pb:
                count += 1
                difference = max(abs(pa[c] - pb[c]) for c in range(4))
                largest = max(largest, difference)
                visible += difference > VISIBLE
                alpha_only = alpha_only and pa[:3] == pb[:3]
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    lines = ["%d of %d pixels differ%s (%d by more than %d in a channel), within x %d…%d, "
             "y %d…%d; largest channel difference %d"
             % (count, ow * oh, " (in alpha only)" if alpha_only else "", visible, VISIBLE,
                box[0], box[2], box[1], box[3], largest)]
    with tempfile.TemporaryDirectory() as folder:
        old_png, new_png = (pixels_file(image, os.path.join(folder, name + ".png"))
                            for image, name in ((old, "old"), (new, "new")))
        try:
            old_far = far_pixels(old_png, new_png).count(b"\xff")
            new_far = far_pixels(new_png, old_png).count(b"\xff")
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            return lines + ["(how far the pixels moved could not be worked out)"]
    lines.append("%d of the old picture's pixels and %d of the new's have nothing alike within "
                 "a pixel in the other" % (old_far, new_far))
    return lines


def pixels_file(image, path):
    """An image's (width, height, rgba) as a PNG file at path."""
    width, height, rgba = image
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "rgba:-",
                    "png:" + path], input=rgba, check=True, timeout=60,
                   stderr=subprocess.DEVNULL)
    return path


def far_pixels(one, other, output="gray:-"):
    """One byte for each pixel of the PNG file `one`, 255 where the PNG file
    `other` has no pixel within one pixel of it (the 3 x 3 around it) whose
    channels are each within VISIBLE of its own, else 0: each channel is
    held against the least and the most of that channel around it in the
    other, by ImageMagick's morphology. Written to `output`; its bytes are
    returned where that is standard output."""
    near = "%.4f%%" % (100.0 * VISIBLE / 255)
    return subprocess.run(
        ["convert", one, "-alpha", "off", "-write", "mpr:one", "+delete",
         other, "-alpha", "off", "-write", "mpr:other", "+delete",
         # how far below the least around it, and above the most
         "(", "mpr:one", "(", "mpr:other", "-morphology", "Erode", "Square:1", ")",
         "-compose", "Minus_Dst", "-composite", ")",
         "(", "mpr:one", "(", "mpr:other", "-morphology", "Dilate", "Square:1", ")",
         "-compose", "Minus_Src", "-composite", ")",
         "-compose", "Lighten", "-composite",
         "-separate", "-evaluate-sequence", "max", "-threshold", near, "-depth", "8", output],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True, timeout=120).stdout


def far_picture(old_png, new_png, path):
    """The new picture in grey; in red where its pixels have nothing alike
    within a pixel in the old, in blue where the old's have nothing alike
    in the new."""
    folder = os.path.dirname(path)
    masks = {side: os.path.join(folder, ".far-%s.png" % side) for side in ("old", "new")}
    try:
        far_pixels(new_png, old_png, "png:" + masks["new"])
        far_pixels(old_png, new_png, "png:" + masks["old"])
        subprocess.run(
            ["convert", new_png, "-alpha", "off", "-colorspace", "gray", "-colorspace", "sRGB",
             "(", "+clone", "-fill", "red", "-colorize", "100", masks["new"],
             "-compose", "CopyOpacity", "-composite", ")", "-compose", "Over", "-composite",
             "(", "+clone", "-fill", "blue", "-colorize", "100", masks["old"],
             "-compose", "CopyOpacity", "-composite", ")", "-compose", "Over", "-composite",
             path], check=True, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
        pass  # the report has said what it could
    finally:
        for mask in masks.values():
            if os.path.exists(mask):
                os.unlink(mask)


def compare_item(old, new):
    """(same, lines describing it)."""
    if old.kind == "image":
        if old.error or new.error:
            same = old.error == new.error and old.raw == new.raw
            return same, ["old: %s" % (old.error or "an image"),
                          "new: %s" % (new.error or "an image")]
        if old.value == new.value:
            return True, []
        return False, describe_pixels(old.value, new.value)
    if old.value == new.value:
        return True, []
    if old.kind == "bytes":
        return False, describe_bytes(old.value, new.value)
    return False, ["old: %r" % (old.value,), "new: %r" % (new.value,)]


def raw_note(old, new):
    """For an image that is the same: whether its encoding is too."""
    if old.raw is None or new.raw is None:
        return None
    return "bytes same" if old.raw == new.raw else "bytes differ"


# --- Images, decoded by ImageMagick ----------------------------------------

def decode_file(path, coder):
    """(width, height, rgba bytes). ImageMagick 6 decodes sixel correctly
    only from a file and on the way to a PNG, so sixel goes through one."""
    if coder == "sixel":
        png = path + ".png"
        subprocess.run(["convert", "sixel:" + path, "png:" + png], check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return decode_file(png, "png")
    result = subprocess.run(["convert", coder + ":" + path, "-depth", "8", "-print", "%w %h\\n",
                             "rgba:-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            check=True, timeout=60)
    header, _, rgba = result.stdout.partition(b"\n")
    width, height = (int(v) for v in header.split())
    if len(rgba) != 4 * width * height:
        raise ValueError("ImageMagick gave %d bytes for %dx%d" % (len(rgba), width, height))
    return width, height, rgba


def image_item(data, coder, folder, name, required=True):
    """The image in data (bytes of a file in the coder's format), decoded."""
    path = os.path.join(folder, name + "." + coder)
    with open(path, "wb") as file:
        file.write(data)
    try:
        decoded = decode_file(path, coder)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired, ValueError) as error:
        stderr = getattr(error, "stderr", b"") or b""
        return Item("image", None, required, raw=data, files={coder: data},
                    error="not decodable: %s" % (stderr.decode(errors="replace").strip() or error))
    return Item("image", decoded, required, raw=data, files={coder: data})


def rasterised_item(path, kind, folder, name):
    """A saved SVG or PDF, drawn to pixels (informative)."""
    png = os.path.join(folder, name + ".rasterised.png")
    command = (["rsvg-convert", "-o", png, path] if kind == "svg"
               else ["pdftoppm", "-r", "96", "-png", "-singlefile", path, png[:-4]])
    with open(path, "rb") as file:
        raw = file.read()
    try:
        subprocess.run(command, check=True, timeout=60, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
        return Item("image", decode_file(png, "png"), required=False, raw=raw, files={kind: raw})
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired, ValueError) as error:
        return Item("image", None, required=False, raw=raw, files={kind: raw},
                    error="not drawable: %s" % error)


# --- Terminals on a pseudo-terminal ---------------------------------------

ESCAPES = re.compile(rb"\x1b_(.*?)\x1b\\|\x1bP.*?\x1b\\|\x1b\[([0-9;?]*)([@-~])", re.S)


class FakeTerminal:
    """A pseudo-terminal of a given size running the program, answering
    the queries of a terminal of some kind: kitty's graphics query (with
    the id it was asked with), the size in pixels (CSI 14 t) and the device
    attributes (CSI c). None answers nothing. Enter is pressed after each
    prompt; the terminal keeps everything the program wrote."""

    def __init__(self, program, env, cwd, rows, columns, pixels=(0, 0), attributes=None,
                 kitty=False, pixel_reply=None):
        self.attributes, self.kitty, self.pixel_reply = attributes, kitty, pixel_reply
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, *pixels))
        self.slave_copy = os.dup(slave)  # to read the modes back once the program is gone
        self.modes_before = termios.tcgetattr(slave)
        try:
            # setsid --ctty makes the terminal the program's controlling
            # terminal, as a real one is, and then execs it in place.
            self.process = subprocess.Popen(["setsid", "--ctty", program], env=env, cwd=cwd,
                                            stdin=slave, stdout=slave, stderr=slave)
        finally:
            os.close(slave)
        self.output = b""
        self.scanned = 0

    def answer(self):
        """Answers the queries that have come in whole, in their order."""
        last = self.scanned
        for match in ESCAPES.finditer(self.output, self.scanned):
            last = match.end()
            reply = None
            if match.group(1) is not None:  # an application program command
                keys = match.group(1).split(b";", 1)[0]
                if keys.startswith(b"G") and b"a=q" in keys.split(b","):
                    ident = re.search(rb"(?:^G|,)i=(\d+)", keys)
                    if self.kitty and ident:
                        reply = b"\x1b_Gi=" + ident.group(1) + b";OK\x1b\\"
            elif match.group(3) == b"c" and match.group(2) in (b"", b"0"):
                reply = self.attributes
            elif match.group(3) == b"t" and match.group(2) == b"14":
                reply = self.pixel_reply
            if reply:
                os.write(self.master, reply)
        self.scanned = last

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 1 << 16)
        except OSError:
            chunk = b""
        self.output += chunk
        self.answer()
        return bool(chunk)

    def run(self, timeout=10, enters=4):
        """Everything written until the program ends; Enter after each of
        up to `enters` prompts. Returns (output, status, modes kept,
        problem): problem says why the run was cut short, or is None."""
        deadline = time.monotonic() + timeout
        pressed = 0
        problem = None
        try:
            while self.process.poll() is None:
                if time.monotonic() > deadline:
                    self.process.kill()
                    self.process.wait()
                    problem = "the program did not end within %d s (%d prompts)" % (
                        timeout, pressed)
                    break
                self.read(0.05)
                if pressed < enters and len(PROMPT.findall(self.output)) > pressed:
                    os.write(self.master, b"\n")
                    pressed += 1
            while self.read(0.1):  # what is still on its way
                pass
            kept = termios.tcgetattr(self.slave_copy) == self.modes_before
            return self.output, self.process.returncode, kept, problem
        finally:
            self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for descriptor in (self.master, self.slave_copy):
            try:
                os.close(descriptor)
            except OSError:
                pass


def terminal_images(output):
    """The images in the output, in order, each as (coder, file bytes,
    escape bytes): sixel DCS strings, and kitty's transmissions put
    together from their chunks (PNG, or raw RGB/RGBA made into a PAM)."""
    images = []
    kitty = None
    for match in re.finditer(rb"\x1bP[^\x1b]*\x1b\\|\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\",
                             output):
        if match.group(0).startswith(b"\x1bP"):
            images.append(["sixel", match.group(0), match.group(0)])
            continue
        keys = dict(k.split(b"=", 1) for k in match.group(1).split(b",") if b"=" in k)
        if keys.get(b"a") == b"q":
            continue
        if kitty is None:
            kitty = {"keys": keys, "payload": b"", "escapes": b""}
        kitty["payload"] += match.group(2) or b""
        kitty["escapes"] += match.group(0)
        if keys.get(b"m", b"0") == b"0":
            images.append(kitty_file(kitty))
            kitty = None
    if kitty is not None:
        images.append(["broken", b"", kitty["escapes"]])
    return images


def kitty_file(kitty):
    keys = kitty["keys"]
    try:
        data = base64.b64decode(kitty["payload"])
        if keys.get(b"o") == b"z":
            data = zlib.decompress(data)
    except (ValueError, zlib.error):
        return ["broken", b"", kitty["escapes"]]
    form = keys.get(b"f", b"32")
    if form == b"100":
        return ["png", data, kitty["escapes"]]
    depth = 3 if form == b"24" else 4
    width, height = int(keys.get(b"s", b"0")), int(keys.get(b"v", b"0"))
    header = ("P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n"
              % (width, height, depth, "RGB" if depth == 3 else "RGB_ALPHA")).encode()
    return ["pam", header + data, kitty["escapes"]]


def shown_text(output):
    """The output with the images left out (a mark in their place) and the
    terminal's queries, which it does not show, taken out."""
    def replace(match):
        whole = match.group(0)
        if whole.startswith(b"\x1bP"):
            return b"<sixel image>"
        if match.group(1) is not None:
            keys = match.group(1).split(b";", 1)[0]
            if b"a=q" in keys.split(b","):
                return b""
            return b"<kitty image>" if re.search(rb"(?:^G|,)a=[Tt]", keys) else b""
        if (match.group(3) == b"c" and match.group(2) in (b"", b"0")) or \
                (match.group(3) == b"t" and match.group(2) == b"14"):
            return b""
        return whole
    return ESCAPES.sub(replace, output)


# --- The cases -------------------------------------------------------------

class Run:
    """One program in one case: its folder for files, a fresh HOME."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder
        self.home = fresh_dir(folder, "home")
        self.cwd = fresh_dir(folder, "cwd")


def pipe_case(lang):
    def run(r):
        try:
            result = subprocess.run([r.program], env=base_env(r.home, lang), cwd=r.cwd,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 10 s")
        return {"standard output": Item("bytes", result.stdout),
                "standard error": Item("bytes", result.stderr),
                "exit status": Item("value", result.returncode)}
    return ("text", "text, pipe, LANG=%s" % lang, run)


def silent_pty_case(columns, rows):
    def run(r):
        terminal = FakeTerminal(r.program, base_env(r.home), r.cwd, rows, columns)
        output, status, kept, problem = terminal.run()
        items = {"all bytes written": Item("bytes", output),
                 "exit status": Item("value", status),
                 "terminal modes restored": Item("value", kept)}
        if problem:
            items["run"] = Item("value", "failed: " + problem)
        return items
    return ("text", "text, silent pty %dx%d" % (columns, rows), run)


SIXEL_ATTRIBUTES = b"\x1b[?62;4c"
PLAIN_ATTRIBUTES = b"\x1b[?62c"


def image_case(label, rows, columns, pixels=(0, 0), attributes=None, kitty=False,
               pixel_reply=None):
    def run(r):
        terminal = FakeTerminal(r.program, base_env(r.home), r.cwd, rows, columns, pixels,
                                attributes, kitty, pixel_reply)
        output, status, kept, problem = terminal.run()
        items = {"text around the images": Item("bytes", shown_text(output)),
                 "exit status": Item("value", status),
                 "terminal modes restored": Item("value", kept),
                 "raw escape bytes": Item("bytes", output, required=False)}
        if problem:
            items["run"] = Item("value", "failed: " + problem)
        images = terminal_images(output)
        kinds = {"sixel": "sixel", "png": "kitty PNG", "pam": "kitty raw", "broken": "broken kitty"}
        items["images"] = Item("value", [kinds[coder] for coder, _, _ in images])
        for number, (coder, data, escapes) in enumerate(images, 1):
            name = "graph %d image" % number
            if coder == "broken":
                items[name] = Item("image", None, error="a broken kitty image")
            else:
                items[name] = image_item(data, coder, r.folder, "graph%d" % number)
            items[name].raw = escapes
            items[name].files["escapes"] = escapes
        return items
    return ("images", label, run)


# --- Windows, in a private X server ----------------------------------------

class XServer:
    """Xvfb on a display number of its own choosing, with openbox."""

    def __init__(self, folder, size="1280x800x24"):
        self.folder, self.size = folder, size
        self.server = self.manager = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten",
                 "tcp", "-noreset"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        finally:
            os.close(write_end)
        with os.fdopen(read_end) as announced:
            ready, _, _ = select.select([announced], [], [], 15)
            number = announced.readline().strip() if ready else ""
        if not number:
            self.__exit__()
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        config = fresh_dir(self.folder, "openbox-config")
        self.manager = subprocess.Popen(
            ["openbox"], env=dict(self.env(), XDG_CONFIG_HOME=config), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        if not wait_until(lambda: self.run("wmctrl", "-m").returncode == 0, 10):
            self.__exit__()
            raise Failure("openbox did not start")
        return self

    def __exit__(self, *exc):
        for process in (self.manager, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def env(self):
        return {"PATH": PATH, "DISPLAY": self.display, "HOME": self.folder}

    def run(self, *command, timeout=15):
        try:
            return subprocess.run(list(command), env=self.env(), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s took more than %d s" % (command[0], timeout))

    def windows(self, title):
        found = self.run("xdotool", "search", "--onlyvisible", "--name",
                         "^" + re.escape(title) + "$")
        return [int(w) for w in found.stdout.split()]

    def key(self, window, key):
        self.run("xdotool", "windowactivate", "--sync", str(window))
        self.run("xdotool", "key", "--clearmodifiers", key)

    def screenshot(self, window):
        """The window's pixels once two shots a moment apart agree."""
        previous = None
        for _ in range(30):
            shot = self.run("import", "-window", str(window), "-depth", "8", "ppm:-").stdout
            if shot and shot == previous:
                return shot
            previous = shot
            time.sleep(0.1)
        return previous


# What each window saves; PNG is required, the rest informative.
WINDOW_SAVES = {1: ("png", "svg", "pdf", "jpg"), 2: ("png",)}


def window_case():
    def run(r):
        items = {}
        saved = fresh_dir(r.folder, "saved")
        runtime = fresh_dir(r.folder, "runtime")
        with XServer(r.folder) as x:
            # The pointer away from where the windows go, so nothing hovers.
            x.run("xdotool", "mousemove", "1279", "799")
            env = base_env(r.home, DISPLAY=x.display, XDG_RUNTIME_DIR=runtime)
            process = subprocess.Popen([r.program], env=env, cwd=r.cwd, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                seen = []
                for graph in (1, 2):
                    def new_window():
                        if process.poll() is not None:
                            return "ended"
                        return [w for w in x.windows(TITLE) if w not in seen]
                    found = wait_until(new_window, 15)
                    if found == "ended":
                        err = process.communicate()[1].decode(errors="replace").strip()
                        raise Failure("no window %d: the program ended with status %s%s" % (
                            graph, process.returncode, "; " + err.splitlines()[0] if err else ""))
                    if not found:
                        raise Failure("no window %d within 15 s" % graph)
                    if len(found) != 1:
                        raise Failure("%d windows titled %r at once" % (len(found), TITLE))
                    window = found[0]
                    seen.append(window)
                    x.run("xdotool", "windowactivate", "--sync", str(window))
                    shot = x.screenshot(window)
                    items["window %d screenshot" % graph] = image_item(
                        shot, "ppm", r.folder, "window%d" % graph, required=False)
                    for extension in WINDOW_SAVES[graph]:
                        path = os.path.join(saved, "graph%d.%s" % (graph, extension))
                        save_with_dialog(x, window, path)
                        name = "graph %d %s" % (graph, extension.upper())
                        with open(path, "rb") as file:
                            data = file.read()
                        if extension in ("png", "jpg"):
                            items[name] = image_item(data, extension, r.folder,
                                                     "graph%d-decoded" % graph,
                                                     required=extension == "png")
                        elif shutil.which({"svg": "rsvg-convert", "pdf": "pdftoppm"}[extension]):
                            items[name] = rasterised_item(path, extension, r.folder,
                                                          "graph%d-%s" % (graph, extension))
                        else:  # nothing to draw it with: its bytes, then
                            items[name + " bytes"] = Item("bytes", data, required=False)
                    x.key(window, "Escape")
                try:
                    status = process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    raise Failure("the program did not end after Escape in the second window")
                out, err = process.communicate()
                items["exit status"] = Item("value", status)
                items["standard output"] = Item("bytes", out)
                items["standard error"] = Item("bytes", err)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.communicate()
        return items
    return ("window", "window (Xvfb, openbox)", run)


def save_with_dialog(x, window, path):
    x.key(window, "ctrl+s")
    dialog = wait_until(lambda: x.windows(SAVE_DIALOG), 10)
    if not dialog:
        raise Failure("no %r dialog for %s" % (SAVE_DIALOG, os.path.basename(path)))
    x.run("xdotool", "windowactivate", "--sync", str(dialog[0]))
    x.run("xdotool", "key", "--clearmodifiers", "ctrl+a")
    x.run("xdotool", "type", "--delay", "5", path)
    x.run("xdotool", "key", "--clearmodifiers", "Return")
    if not wait_until(lambda: os.path.exists(path), 10):
        raise Failure("nothing written at %s" % os.path.basename(path))
    if not wait_until(lambda: not x.windows(SAVE_DIALOG), 5):
        raise Failure("the save dialog stayed open after %s" % os.path.basename(path))


def all_cases():
    return [
        pipe_case("C.UTF-8"),
        pipe_case("C"),
        silent_pty_case(80, 24),
        silent_pty_case(120, 40),
        silent_pty_case(24, 8),
        silent_pty_case(23, 7),
        image_case("sixel, pty 100x30, 800x600 px", 30, 100, (800, 600), SIXEL_ATTRIBUTES),
        image_case("sixel, pty 120x40, 1200x800 px", 40, 120, (1200, 800), SIXEL_ATTRIBUTES),
        image_case("kitty, pty 100x30, 1000x600 px", 30, 100, (1000, 600), PLAIN_ATTRIBUTES,
                   kitty=True),
        image_case("kitty, pty 80x24, pixels asked", 24, 80, (0, 0), PLAIN_ATTRIBUTES,
                   kitty=True, pixel_reply=b"\x1b[4;480;800t"),
        window_case(),
    ]


# --- Running both and reporting ---------------------------------------------

def observe(case, program, folder):
    """The items one program produced in one case; a failure is an item too."""
    _, _, run = case
    try:
        return run(Run(program, folder))
    except Failure as failure:
        return {"run": Item("value", "failed: %s" % failure)}
    except Exception as error:  # the harness itself: reported, never hidden
        return {"run": Item("value", "harness error: %s: %s" % (type(error).__name__, error))}


def keep_files(folder, name, old, new, differ):
    """Both sides of an item, for a look: bytes as they were; an image as
    the file it came in, its pixels as a PNG, and where they differ at the
    same size, ImageMagick's picture of the difference (every pixel that
    differs at all) and one of what moved (far_picture)."""
    safe = re.sub(r"[^A-Za-z0-9.-]+", "_", name)
    pngs = {}
    for side, item in (("old", old), ("new", new)):
        if item is None:
            continue
        files = dict(item.files)
        if item.kind == "bytes":
            files["txt"] = item.value
        elif item.kind == "value":
            files["txt"] = ("%r\n" % (item.value,)).encode()
        for suffix, data in files.items():
            with open(os.path.join(folder, "%s.%s.%s" % (safe, side, suffix)), "wb") as file:
                file.write(data)
        if item.kind == "image" and item.value is not None:
            width, height, rgba = item.value
            pngs[side] = os.path.join(folder, "%s.%s.pixels.png" % (safe, side))
            subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "rgba:-",
                            pngs[side]], input=rgba, timeout=60, stderr=subprocess.DEVNULL)
    if differ and len(pngs) == 2 and old.value[:2] == new.value[:2]:
        subprocess.run(["compare", pngs["old"], pngs["new"],
                        os.path.join(folder, "%s.difference.png" % safe)],
                       timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        far_picture(pngs["old"], pngs["new"], os.path.join(folder, "%s.far.png" % safe))


def seen(items):
    """What one run showed, in a few words: the table's proof that the case
    did what it says (images where images were wanted, say)."""
    parts = []
    if "run" in items:
        return items["run"].value
    if "images" in items:
        kinds = items["images"].value
        sizes = sorted({"%dx%d" % items[k].value[:2] for k in items
                        if k.startswith("graph ") and items[k].kind == "image" and items[k].value})
        if kinds:
            parts.append("%d %s image%s" % (len(kinds), "/".join(sorted(set(kinds))),
                                            "" if len(kinds) == 1 else "s")
                         + (" " + "/".join(sizes) if sizes else ""))
        else:
            parts.append("no images")
    elif "all bytes written" in items:
        output = items["all bytes written"].value
        parts.append("%d prompts, %d bytes" % (len(PROMPT.findall(output)), len(output)))
    saved = [k for k in items
             if k.startswith("graph ") and k.split()[2] in ("PNG", "SVG", "PDF", "JPG")]
    if saved:
        pngs = sorted({"%dx%d" % items[k].value[:2] for k in saved if k.endswith("PNG")
                       and items[k].value})
        parts.append("%d files saved, PNG %s" % (len(saved), "/".join(pngs) or "none"))
    elif "standard output" in items:
        lines = items["standard output"].value.count(b"\n")
        parts.append("%d line%s" % (lines, "" if lines == 1 else "s"))
    if "exit status" in items:
        parts.append("status %s" % items["exit status"].value)
    return ", ".join(parts)


def compare_case(old, new, folder, keep_all):
    """(status, informative notes, detail lines) for one case; status is
    "same", "differs" or "error" (the comparison could not be made)."""
    notes, details = [], []
    differs = False
    for side, items, other in (("old", old, new), ("new", new, old)):
        if "run" in items and "run" not in other:
            differs = True
            details.append("the %s run %s" % (side, items["run"].value))
        alone = [name for name in items if name not in other and name != "run"]
        if alone:
            differs = differs or any(items[name].required for name in alone)
            details.append("only the %s run gave: %s" % (side, ", ".join(alone)))
    for name in [name for name in old if name in new]:
        o, n = old[name], new[name]
        same, lines = compare_item(o, n)
        encoding = raw_note(o, n) if same and o.kind == "image" else None
        if not o.required:
            notes.append("%s %s%s" % (name, "same" if same else "DIFFERS",
                                      " (pixels; bytes differ)" if encoding == "bytes differ"
                                      else ""))
        elif encoding == "bytes differ":
            notes.append("%s: pixels same, bytes differ" % name)
        if not same:
            differs = differs or o.required
            details.append("%s%s:" % (name, "" if o.required else " (informative)"))
            details += ["  " + line for line in lines]
        if not same or keep_all:
            keep_files(folder, name, o, n, differ=not same)
    failures = [items["run"].value for items in (old, new) if "run" in items]
    if any(f.startswith("harness error") for f in failures):
        return "error", notes, details
    if len(failures) == 2 and not differs:
        return "error", notes, ["both runs " + failures[0]]
    return ("differs" if differs else "same"), notes, details


def build_base(rev, source, log):
    """Builds REV in a temporary worktree at source; returns its program."""
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", "--quiet",
                             rev + "^{commit}"], stdout=subprocess.PIPE, text=True)
    if commit.returncode != 0:
        give_up("%r is not a commit here" % rev)
    commit = commit.stdout.strip()
    print("building %s (%s) in a temporary worktree…" % (rev, commit[:12]), flush=True)
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", "--quiet", source, commit],
                   check=True)
    with open(log, "wb") as out:
        for command in (["cmake", "--preset", "default"],
                        ["cmake", "--build", "--preset", "default", "-j", str(os.cpu_count() or 2),
                         "--target", "potential"]):
            # In a process group of its own, so that an interrupt ends the
            # compilers too, not only cmake.
            build = subprocess.Popen(command, cwd=source, stdout=out, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                status = build.wait()
            finally:
                if build.poll() is None:
                    os.killpg(build.pid, signal.SIGKILL)
                    build.wait()
            if status != 0:
                with open(log, "rb") as written:
                    sys.stderr.write(written.read()[-3000:].decode(errors="replace"))
                give_up("building %s failed (%s)" % (rev, " ".join(command)))
    return os.path.join(source, "build", "default", "bin", "potential")


def remove_worktree(source):
    subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", source],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(source, ignore_errors=True)
    subprocess.run(["git", "-C", ROOT, "worktree", "prune"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", metavar="REV", help="build REV of this repository as OLD")
    parser.add_argument("--only", action="append", choices=("text", "images", "window"))
    parser.add_argument("--keep", metavar="DIR", help="keep both sides' outputs here")
    parser.add_argument("programs", nargs="*", metavar="PROGRAM")
    args = parser.parse_args()
    if args.base is None and len(args.programs) != 2:
        parser.error("give OLD_PROGRAM NEW_PROGRAM, or --base REV [NEW_PROGRAM]")
    if args.base is not None and len(args.programs) > 1:
        parser.error("with --base, give at most NEW_PROGRAM")

    # A SIGTERM or SIGHUP ends the run through the same clean-up as Ctrl+C.
    def interrupted(number, _):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)

    started = time.monotonic()
    workdir = tempfile.mkdtemp(prefix="compare-renderings-")
    source = None
    keep = False
    try:
        if args.base is not None:
            source = os.path.join(workdir, "base")
            old = build_base(args.base, source, os.path.join(workdir, "base-build.log"))
            new = args.programs[0] if args.programs else os.path.join(
                ROOT, "build", "default", "bin", "potential")
        else:
            old, new = args.programs
        old, new = os.path.abspath(old), os.path.abspath(new)
        for program in (old, new):
            if not os.access(program, os.X_OK):
                give_up("%s is not an executable program" % program)
        print("old: %s\nnew: %s" % (old, new), flush=True)

        cases = [c for c in all_cases() if not args.only or c[0] in args.only]
        outputs = args.keep or os.path.join(workdir, "outputs")
        os.makedirs(outputs, exist_ok=True)
        jobs = {}
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=12)
        try:
            # The windows take longest: they start first.
            for number, case in sorted(enumerate(cases), key=lambda c: c[1][0] != "window"):
                for side, program in (("old", old), ("new", new)):
                    folder = fresh_dir(workdir, "%02d-%s" % (number, side))
                    jobs[number, side] = pool.submit(observe, case, program, folder)
            results = {key: job.result() for key, job in jobs.items()}
        finally:
            # On an interrupt, the runs under way end by their own time
            # limits and clean up after themselves; the rest never start.
            pool.shutdown(wait=True, cancel_futures=True)

        rows, details = [], []
        for number, case in enumerate(cases):
            folder = os.path.join(outputs, "%02d-%s" % (number, re.sub(r"[^A-Za-z0-9]+", "-",
                                                                       case[1]).strip("-")))
            os.makedirs(folder, exist_ok=True)
            status, notes, lines = compare_case(results[number, "old"],
                                                results[number, "new"], folder,
                                                keep_all=bool(args.keep))
            what, new_what = seen(results[number, "old"]), seen(results[number, "new"])
            rows.append((case[1], status, what, new_what if new_what != what else None, notes))
            if lines:
                details.append((case[1], lines))
            if not os.listdir(folder):
                os.rmdir(folder)

        width = max(len(row[0]) for row in rows)
        print()
        print("%-*s  %-7s  %s" % (width, "case", "result", "what the old program showed"))
        print("%s  %s  %s" % ("-" * width, "-" * 7, "-" * 27))
        for label, status, what, new_what, notes in rows:
            print("%-*s  %-7s  %s" % (width, label, status, what))
            if new_what:
                print("%*s  the new program showed: %s" % (width + 9, "", new_what))
            if notes:
                print("%*s  informative: %s" % (width + 9, "", "; ".join(notes)))
        for label, lines in details:
            print("\n%s:" % label)
            for line in lines:
                print("  " + line)
        statuses = {row[1] for row in rows}
        failed = "differs" in statuses or "error" in statuses
        keep = bool(args.keep) or failed
        print()
        if keep:
            where = args.keep or os.path.join(workdir, "outputs")
            print("outputs of both sides: %s" % where)
        summary = "%d cases: %d same, %d differ, %d could not be compared (%.1f s)" % (
            len(rows), sum(r[1] == "same" for r in rows), sum(r[1] == "differs" for r in rows),
            sum(r[1] == "error" for r in rows), time.monotonic() - started)
        print(summary)
        if "differs" in statuses:
            return 1
        return 2 if "error" in statuses else 0
    except KeyboardInterrupt:
        print("\ncompare_renderings: interrupted", file=sys.stderr)
        return 130
    finally:
        if source is not None:
            remove_worktree(source)
        if keep and not args.keep:
            # Only the outputs stay: the runs' homes and the base build go.
            for entry in os.listdir(workdir):
                if entry != "outputs":
                    path = os.path.join(workdir, entry)
                    if os.path.isdir(path):
                        shutil.rmtree(path, ignore_errors=True)
                    else:
                        os.unlink(path)
        else:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
