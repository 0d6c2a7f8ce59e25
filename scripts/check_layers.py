#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the source tree keeps its layers:

- only the toolkit folders, src/app/graph_popup/drawing/ and window/,
  include Qt, QCustomPlot, xcb, X11 or Wayland headers;
- a header of theirs that code outside them includes includes no toolkit
  header itself (it is the toolkit-free face of the code behind it);
- src/potential/ (the series) includes nothing of src/app/;
- each graph-popup folder includes only the folders below it: plotting/
  none of the others, drawing/ neither the module's loader nor a
  realisation, module/ no realisation, terminal/ nothing of the window.

    scripts/check_layers.py [SRC_DIR]

Prints one line per include that breaks a rule and exits with status 1 when
there is any."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TOOLKIT = re.compile(r"^(Q[A-Za-z]|qcustomplot\.h|xcb/|X11/|wayland-)")
POPUP = "app/graph_popup/"
TOOLKIT_FOLDERS = (POPUP + "drawing/", POPUP + "window/")

# For each graph-popup folder, the sibling folders it must not include.
ABOVE = {
    POPUP + "plotting/": ("drawing/", "terminal/", "window/"),
    POPUP + "drawing/": ("module/", "terminal/", "window/"),
    POPUP + "module/": ("terminal/", "window/"),
    POPUP + "terminal/": ("window/",),
}


def broken_rules(folder, header):
    """The rules an include of `header` breaks in a file under `folder` (both
    relative to the source root, with forward slashes)."""
    broken = []
    if TOOLKIT.match(header) and not folder.startswith(TOOLKIT_FOLDERS):
        broken.append("only the drawing and window folders include the toolkit")
    if folder.startswith("potential/") and header.startswith("app/"):
        broken.append("the series includes nothing of the program")
    for layer, above in ABOVE.items():
        if folder.startswith(layer) and header.startswith(tuple(POPUP + a for a in above)):
            broken.append("%s includes only the layers below it" % layer[len(POPUP):].rstrip("/"))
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
    faces = set()  # toolkit-folder headers that code outside those folders includes
    toolkit_headers = {}
    for path, number, line, header in includes_in(source_root):
        folder = path.rsplit("/", 1)[0] + "/" if "/" in path else ""
        for rule in broken_rules(folder, header):
            problems.append("%s:%d: %s: %s" % (path, number, rule, line))
        if header.startswith(TOOLKIT_FOLDERS) and not folder.startswith(TOOLKIT_FOLDERS):
            faces.add(header)
        if TOOLKIT.match(header):
            toolkit_headers.setdefault(path, (number, line))
    for face in sorted(faces):
        if face in toolkit_headers:
            number, line = toolkit_headers[face]
            problems.append("%s:%d: a header used outside the toolkit folders includes no "
                            "toolkit header: %s" % (face, number, line))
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
