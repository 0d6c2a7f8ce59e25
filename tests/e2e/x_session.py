# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X server (Xvfb) for end-to-end tests, with an optional window
manager, and the helpers the tests use to act like a user."""

import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time


def wait_until(predicate, timeout, interval=0.05):
    """Polls predicate until it returns a true value or timeout seconds pass;
    returns the last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def accept_file_dialog(session, title, presses=3):
    """Presses Return in the file dialog titled `title` until it is gone or
    asks a question (two windows of that title). While its completer's list
    of matching names is open (a slow machine shows it before the last
    letter is typed), the first Return only closes that list, as it does
    for a person, who then presses Return again."""
    for _ in range(presses):
        session.run(["xdotool", "key", "--clearmodifiers", "Return"])
        if wait_until(lambda: len(session.visible_windows(title)) != 1, 3):
            return


def save_through_dialog(session, window, path, title="Save graph"):
    """Saves as a person does: Ctrl+S in `window`, `path` typed over what
    the save dialog offers, and Return. Returns the dialog's window, or
    None when no dialog came within 10 s."""
    session.run(["xdotool", "windowactivate", "--sync", str(window)])
    session.run(["xdotool", "key", "--clearmodifiers", "ctrl+s"])
    dialog = wait_until(lambda: session.visible_windows(title), 10)
    if not dialog:
        return None
    session.run(["xdotool", "windowactivate", "--sync", str(dialog[0])])
    session.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"])
    session.run(["xdotool", "type", "--delay", "5", path])
    accept_file_dialog(session, title)
    return dialog[0]


def take_all_client_slots_but_one(test, display):
    """Connects to the X server until it refuses, then frees one slot, so
    that the next client (the program's probe) takes the last. The
    connections are closed when `test` ends."""
    held = []
    test.addCleanup(lambda: [client.close() for client in held])
    while True:
        client = RawXClient(display)
        if not client.accepted:
            client.close()
            break
        held.append(client)
    held.pop().close()
    time.sleep(0.2)  # let the server free the slot


class RawXClient:
    """A bare connection to an X server, speaking just enough of the core
    protocol to do what another client on the desktop could: open a
    connection (taking one of the server's client slots) and destroy a
    window it does not own. Xvfb started by XSession asks for no
    authorisation from local clients."""

    def __init__(self, display):
        number = display.lstrip(":").split(".")[0]
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect("/tmp/.X11-unix/X" + number)
        # Setup request: little-endian, protocol 11.0, no authorisation.
        self.socket.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        header = self._read(8)
        self.accepted = header[0] == 1
        # The rest of the reply, in 4-byte units: a success carries the
        # server's setup, a failure its reason.
        self._read(struct.unpack("<H", header[6:8])[0] * 4)

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.socket.recv(count - len(data))
            if not chunk:
                raise ConnectionError("the X server closed the connection")
            data += chunk
        return data

    def destroy_window(self, window):
        """DestroyWindow (opcode 4); the server answers nothing unless it
        fails, so a round trip (GetInputFocus, opcode 43) makes sure it is
        done."""
        self.socket.sendall(struct.pack("<BxHI", 4, 2, window) + struct.pack("<BxH", 43, 1))
        self._read(32)

    def close(self):
        self.socket.close()


class XSession:
    """Xvfb on a free display number, chosen by the server itself."""

    def __init__(self, window_manager=True, size="1280x800x24", arguments=()):
        self.window_manager = window_manager
        self.size = size
        self.arguments = list(arguments)  # more of Xvfb's options
        self.server = None
        self.manager = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
             "-nolisten", "tcp", "-noreset"] + self.arguments,
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()  # written once the server accepts clients
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        if self.window_manager:
            self._start_window_manager()
        return self

    def _start_window_manager(self):
        self.config_home = tempfile.mkdtemp(prefix="openbox-")
        env = self.env()
        env["XDG_CONFIG_HOME"] = self.config_home
        self.manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        ready = wait_until(lambda: self.run(["wmctrl", "-m"]).returncode == 0, timeout=10)
        if not ready:
            raise RuntimeError("openbox did not start")

    def __exit__(self, *exc):
        for process in (self.manager, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.window_manager:
            shutil.rmtree(self.config_home, ignore_errors=True)

    def kill_server(self):
        """Ends the X server abruptly, as a crash or a lost session would."""
        self.server.send_signal(signal.SIGKILL)
        self.server.wait()

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",)}
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def run(self, command):
        return subprocess.run(command, env=self.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)

    def visible_windows(self, title):
        """Ids of the mapped windows whose title is exactly title."""
        result = self.run(["xdotool", "search", "--onlyvisible", "--name",
                           "^" + title + "$"])
        return [int(line) for line in result.stdout.split()]

    def screenshot(self, path, window=None):
        target = "root" if window is None else str(window)
        self.run(["import", "-window", target, path])


XTERM_TITLE = "sixel terminal"


def start_sixel_xterm(session, program, geometry="90x30"):
    """xterm as a VT340, which draws sixel graphics, running the program with
    no display; xterm ends when the program does, with its status."""
    return subprocess.Popen(
        ["xterm", "-ti", "vt340", "-geometry", geometry, "-fa", "DejaVu Sans Mono", "-fs", "10",
         "-title", XTERM_TITLE, "-ut", "-e", "env", "-u", "DISPLAY", "LANG=C.UTF-8", program],
        env=session.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# The colours the terminals are started with: on black, text in pure green
# is told apart at once from an image's pixels, which are white, grey, black
# and the curve's blue.
TERMINAL_BACKGROUND = "#000000"
TERMINAL_TEXT = "#00ff00"


def start_terminal(session, kind, program, columns, rows, font_size, position, title):
    """A real terminal of `kind` (xterm as a VT340, mlterm or kitty), with
    no window manager placing it: `columns` x `rows` cells of DejaVu Sans
    Mono at `font_size` points, its top left corner at `position`, running
    the program (a path, or a command as a list) with no display, no
    multiplexer and a UTF-8 locale. The terminal ends when the program
    does."""
    command = ["env", "-u", "DISPLAY", "-u", "TMUX", "-u", "STY", "LANG=C.UTF-8"] + \
        (list(program) if isinstance(program, (list, tuple)) else [program])
    x, y = position
    env = session.env()
    if kind == "xterm":
        launch = ["xterm", "-ti", "vt340", "-geometry", "%dx%d+%d+%d" % (columns, rows, x, y),
                  "-fa", "DejaVu Sans Mono", "-fs", str(font_size), "-bg", TERMINAL_BACKGROUND,
                  "-fg", TERMINAL_TEXT, "-title", title, "-ut", "+sb", "-e"] + command
    elif kind == "mlterm":
        launch = ["mlterm", "-g", "%dx%d+%d+%d" % (columns, rows, x, y), "-w", str(font_size),
                  "-b", TERMINAL_BACKGROUND, "-f", TERMINAL_TEXT, "-T", title, "--sb=false",
                  "-e"] + command
    elif kind == "kitty":
        # Under Xvfb kitty's OpenGL comes from Mesa's software renderer. It
        # opens at the top left corner of the screen.
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        launch = ["kitty", "--config", "NONE", "--title", title,
                  "-o", "font_family=DejaVu Sans Mono", "-o", "font_size=%d" % font_size,
                  "-o", "background=" + TERMINAL_BACKGROUND,
                  "-o", "foreground=" + TERMINAL_TEXT, "-o", "cursor=" + TERMINAL_TEXT,
                  "-o", "remember_window_size=no", "-o", "window_padding_width=0",
                  "-o", "initial_window_width=%dc" % columns,
                  "-o", "initial_window_height=%dc" % rows] + command
    else:
        raise ValueError(kind)
    return subprocess.Popen(launch, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
