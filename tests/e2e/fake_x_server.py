# SPDX-License-Identifier: GPL-3.0-or-later
"""Display servers that tests make up: an X display number or a socket of
their own, served by Python, to refuse, stall or pass on connections as a
test needs."""

import os
import socket
import threading
import unittest


def free_display_socket():
    """A listening socket on a free X display number, as an X server binds
    it: in the file system and under the same abstract name."""
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    for number in range(700 + os.getpid() % 200, 1000):
        path = "/tmp/.X11-unix/X%d" % number
        if os.path.exists(path):
            continue
        abstract = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            abstract.bind("\0" + path)
        except OSError:
            abstract.close()
            continue
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listening.bind(path)
        for s in (abstract, listening):
            s.listen(16)
        return number, path, [abstract, listening]
    raise unittest.SkipTest("no free display number")


class ServedSockets:
    """Listening sockets served by `serve(connection, index)` on a thread per
    connection, index counting from 0; path is unlinked at the end."""

    def __init__(self, path, sockets, serve):
        self.path, self.sockets = path, sockets
        self.serve = serve
        self.accepted = 0
        self.connections = []
        self.stopping = False
        for s in self.sockets:
            threading.Thread(target=self._accept, args=(s,), daemon=True).start()

    def _accept(self, listening):
        while not self.stopping:
            try:
                connection, _ = listening.accept()
            except OSError:
                return
            self.connections.append(connection)
            index = self.accepted
            self.accepted += 1
            threading.Thread(target=self._serve, args=(connection, index), daemon=True).start()

    def _serve(self, connection, index):
        try:
            self.serve(connection, index)
        except OSError:
            pass

    def close(self):
        self.stopping = True
        for s in self.sockets + self.connections:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()
        try:
            os.unlink(self.path)
        except FileNotFoundError:
            pass  # its folder is gone already


class FakeXServer(ServedSockets):
    """An X display on a free number, served as ServedSockets serves."""

    def __init__(self, serve):
        number, path, sockets = free_display_socket()
        self.display = ":%d" % number
        super().__init__(path, sockets, serve)


class FakeSocket(ServedSockets):
    """A socket at `path` (a Wayland display's, say), served likewise."""

    def __init__(self, path, serve):
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listening.bind(path)
        listening.listen(16)
        super().__init__(path, [listening], serve)


def forward_first_then_stall(upstream_path):
    """A proxy in front of a real display server's socket: the first
    connection (the program's check) is passed through, every later one
    (the toolkit's own) is accepted and never answered."""
    def serve(connection, index):
        if index > 0:
            while connection.recv(4096):
                pass
            return
        upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        upstream.connect(upstream_path)

        def pump(source, target):
            try:
                while True:
                    data = source.recv(65536)
                    if not data:
                        break
                    target.sendall(data)
            except OSError:
                pass
            for s in (source, target):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        back = threading.Thread(target=pump, args=(upstream, connection), daemon=True)
        back.start()
        pump(connection, upstream)
        back.join()
        upstream.close()
    return serve
