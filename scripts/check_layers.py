#!/usr/bin/python3
"""Checks that the source tree keeps its layers:

- only src/app/graph_popup/window/ includes Qt, QCustomPlot or xcb headers;
- src/potential/ (the series) includes nothing of src/app/;
- the plotting helpers include neither realisation of the graph popup;
- a window header included from outside the window folder includes no
  toolkit header itself (it is the toolkit-free face of the window code).

    scripts/check_layers.py [SRC_DIR]

Prints one line per include that breaks a rule and exits with status 1 when
there is any."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TOOLKIT = re.compile(r"^(Q[A-Za-z]|qcustomplot\.h|xcb/|X11/)")
WINDOW = "app/graph_popup/window/"


def broken_rules(folder, header):
    """The rules an include of `header` breaks in a file under `folder` (both
    relative to the source root, with forward slashes)."""
    broken = []
    if TOOLKIT.match(header) and not folder.startswith(WINDOW):
        broken.append("only the window folder includes the toolkit")
    if folder.startswith("potential/") and header.startswith("app/"):
        broken.append("the series includes nothing of the program")
    if folder.startswith("app/graph_popup/plotting/") and header.startswith(
            ("app/graph_popup/window/", "app/graph_popup/terminal/")):
        broken.append("the shared plotting helpers include neither realisation")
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
    faces = set()  # window headers that code outside the window folder includes
    toolkit_headers = {}
    for path, number, line, header in includes_in(source_root):
        folder = path.rsplit("/", 1)[0] + "/" if "/" in path else ""
        for rule in broken_rules(folder, header):
            problems.append("%s:%d: %s: %s" % (path, number, rule, line))
        if header.startswith(WINDOW) and not folder.startswith(WINDOW):
            faces.add(header)
        if TOOLKIT.match(header):
            toolkit_headers.setdefault(path, (number, line))
    for face in sorted(faces):
        if face in toolkit_headers:
            number, line = toolkit_headers[face]
            problems.append("%s:%d: a window header used outside the window folder includes "
                            "no toolkit header: %s" % (face, number, line))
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
