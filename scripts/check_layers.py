#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the source tree keeps its layers:

- only the Qt shell, src/app/graph_popup/window/, includes Qt;
- only the display probes and the Qt shell include the display libraries'
  headers (xcb, X11, Wayland);
- only files whose path says windows or win32 include <windows.h> or the
  other Windows headers;
- a header of the Qt shell that code outside it includes includes no Qt
  header itself (it is the toolkit-free face of the code behind it);
- src/potential/ (the series) includes nothing of src/app/;
- each graph-popup folder includes only the folders below it, as LAYERS
  says.

    scripts/check_layers.py [SRC_DIR]

Prints one line per include that breaks a rule and exits with status 1 when
there is any."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT = re.compile(r"^(Q[A-Za-z]|qcustomplot\.h)")
DISPLAY = re.compile(r"^(xcb/|X11/|wayland-)")
WINDOWS = re.compile(r"^(windows|winuser|wingdi|commctrl|commdlg|shlobj|shellscalingapi|"
                     r"knownfolders|objbase|ole2|dwmapi|winbase)\.h$", re.IGNORECASE)
POPUP = "app/graph_popup/"
QT_SHELL = POPUP + "window/"
DISPLAY_FOLDERS = (POPUP + "probes/", QT_SHELL)

# Each graph-popup folder and the graph-popup folders it may include, from
# the bottom up: the data and views; the scene; its renderer; the window's
# tools; the shells (terminal, Qt window, Win32 window); and apart from
# them, the display probes and the module loader.
LAYERS = {
    "plotting/": (),
    "scene/": ("plotting/",),
    "render/": ("plotting/", "scene/"),
    "tools/": ("plotting/", "scene/", "render/"),
    "terminal/": ("plotting/", "scene/", "render/"),
    "window/": ("plotting/", "scene/", "render/", "tools/", "module/"),
    "win32/": ("plotting/", "scene/", "render/", "tools/"),
    "probes/": (),
    "module/": ("plotting/",),
}


def says_windows(path):
    return re.search(r"windows|win32", path, re.IGNORECASE) is not None


def broken_rules(path, header):
    """The rules an include of `header` breaks in the file `path` (both
    relative to the source root, with forward slashes)."""
    folder = path.rsplit("/", 1)[0] + "/" if "/" in path else ""
    broken = []
    if QT.match(header) and not folder.startswith(QT_SHELL):
        broken.append("only the Qt shell includes Qt")
    if DISPLAY.match(header) and not folder.startswith(DISPLAY_FOLDERS):
        broken.append("only the display probes and the Qt shell include the display libraries")
    if WINDOWS.match(header) and not says_windows(path):
        broken.append("only files whose path says windows or win32 include Windows headers")
    if folder.startswith("potential/") and header.startswith("app/"):
        broken.append("the series includes nothing of the program")
    for layer, below in LAYERS.items():
        if not folder.startswith(POPUP + layer) or not header.startswith(POPUP):
            continue
        included = header[len(POPUP):]
        if "/" in included and not included.startswith((layer,) + below):
            broken.append("%s includes only the layers below it" % layer.rstrip("/"))
    return broken


def includes_in(source_root):
    """(path relative to the root, line number, line, included header) for
    every include in the tree."""
    for directory, _, files in os.walk(source_root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".hpp", ".h")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, source_root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield relative, number, line.strip(), match.group(2)


def check(source_root):
    problems = []
    faces = set()  # Qt-shell headers that code outside the shell includes
    qt_headers = {}
    for path, number, line, header in includes_in(source_root):
        for rule in broken_rules(path, header):
            problems.append("%s:%d: %s: %s" % (path, number, rule, line))
        if header.startswith(QT_SHELL) and not path.startswith(QT_SHELL):
            faces.add(header)
        if QT.match(header):
            qt_headers.setdefault(path, (number, line))
    for face in sorted(faces):
        if face in qt_headers:
            number, line = qt_headers[face]
            problems.append("%s:%d: a header of the Qt shell used outside it includes no Qt "
                            "header: %s" % (face, number, line))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
