# SPDX-License-Identifier: GPL-3.0-or-later
"""X servers that tests make up: a display number of their own, served by
Python, to refuse, stall or pass on connections as a test needs."""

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


class FakeXServer:
    """A display on a free number, served by `serve(connection, index)` on a
    thread per connection, index counting from 0."""

    def __init__(self, serve):
        self.number, self.path, self.sockets = free_display_socket()
        self.display = ":%d" % self.number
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
        os.unlink(self.path)
