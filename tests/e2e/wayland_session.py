# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Wayland compositor (weston) for end-to-end tests: headless, or
as a window on a private X server, where xdotool's keys and pointer reach
its clients. Its --debug protocols let the tests read the scene graph and
take screenshots."""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from x_session import wait_until

SOCKET = "wayland-potential"


class Toplevel:
    def __init__(self, surface, title, app_id, content):
        self.surface = surface
        self.title = title
        self.app_id = app_id
        self.content = content  # (left, top, right, bottom) of its opaque part, in output pixels


def toplevels_in(scene_graph):
    """The mapped toplevel windows weston-debug's scene graph lists."""
    found = []
    view = re.compile(r"surface ID (\d+), top-level window '(.*)' of (\S*?),? ")
    lines = scene_graph.splitlines()
    for i, line in enumerate(lines):
        match = view.search(line + " ")
        if not match:
            continue
        content = None
        for following in lines[i + 1:i + 6]:
            opaque = re.search(r"\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]",
                               following)
            if opaque:
                content = tuple(int(v) for v in opaque.groups())
                break
        found.append(Toplevel(int(match.group(1)), match.group(2), match.group(3), content))
    return found


class WestonSession:
    """weston on a private runtime directory and socket. backend is
    "headless" or "x11" (then x_session is the X server it shows on)."""

    def __init__(self, backend="headless", scale=1, size=(1024, 768), x_session=None):
        self.backend = backend
        self.scale = scale
        self.size = size
        self.x_session = x_session
        self.process = None

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="potential-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        self.log = os.path.join(self.runtime_dir, "weston.log")
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        if self.x_session is not None:
            env["DISPLAY"] = self.x_session.display
        self.process = subprocess.Popen(
            ["weston", "--backend=%s-backend.so" % self.backend, "--use-pixman",
             "--idle-time=0", "--debug", "--socket=" + SOCKET, "--log=" + self.log,
             "--width=%d" % self.size[0], "--height=%d" % self.size[1],
             "--scale=%d" % self.scale],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once the desktop shell has drawn its panel.
        ready = wait_until(lambda: self.process.poll() is None and
                           "panel for output" in self.scene_graph(), timeout=15)
        if not ready:
            self.__exit__()
            raise RuntimeError("weston did not start: " + self.log_text())
        return self

    def __exit__(self, *exc):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def log_text(self):
        try:
            with open(self.log) as log:
                return log.read()[-2000:]
        except OSError:
            return ""

    def kill(self):
        """Ends the compositor abruptly, as a crash would."""
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def client_env(self, base=None, **extra):
        """An environment for a client of this compositor only."""
        env = {k: v for k, v in (base or os.environ).items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                            "QT_SCALE_FACTOR")}
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        env["WAYLAND_DISPLAY"] = SOCKET
        env.update(extra)
        return env

    def run(self, command, **kwargs):
        return subprocess.run(command, env=self.client_env(), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=10, **kwargs)

    def scene_graph(self):
        try:
            return self.run(["weston-debug", "scene-graph"]).stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            return ""

    def toplevels(self, title=None):
        return [t for t in toplevels_in(self.scene_graph()) if title is None or t.title == title]

    def screenshot(self):
        """The whole output as weston draws it, at its scale: a PNG file's
        bytes."""
        folder = tempfile.mkdtemp(prefix="potential-shot-")
        try:
            subprocess.run(["weston-screenshooter"], env=self.client_env(), cwd=folder,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            shots = [name for name in os.listdir(folder) if name.endswith(".png")]
            if not shots:
                return None
            with open(os.path.join(folder, shots[0]), "rb") as shot:
                return shot.read()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def paste(self, mime_type=None):
        """What the Wayland clipboard holds, as wl-paste gets it."""
        command = ["wl-paste", "--no-newline"] + (["--type", mime_type] if mime_type else [])
        try:
            return self.run(command).stdout
        except subprocess.TimeoutExpired:
            return b""


class SilentWaylandSocket:
    """A socket where a compositor would be, that accepts connections and
    never answers them."""

    def __init__(self, runtime_dir, name="wayland-silent"):
        self.path = os.path.join(runtime_dir, name)
        self.name = name
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.bind(self.path)
        self.socket.listen(16)

    def close(self):
        self.socket.close()
        os.unlink(self.path)


def wait_for_exit(process, timeout):
    """The process's status, or None if it is still running after timeout
    seconds."""
    deadline = time.monotonic() + timeout
    while process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    return process.poll()
