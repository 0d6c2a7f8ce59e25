#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs PNG images into a Windows icon file, each image as it is (an ICO
may hold PNG images whole), for the program's icon on Windows.

    scripts/make_icon.py OUTPUT.ico IMAGE.png...
"""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG image")
    return struct.unpack(">II", data[16:24])


def icon(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for data in images:
        width, height = png_size(data)
        # 256 is written as 0.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                                 len(data), offset)
        offset += len(data)
    return header + directory + b"".join(images)


def main():
    images = []
    for path in sys.argv[2:]:
        with open(path, "rb") as image:
            images.append(image.read())
    with open(sys.argv[1], "wb") as output:
        output.write(icon(images))


if __name__ == "__main__":
    main()
