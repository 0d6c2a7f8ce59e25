#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the faces the program carries down to the characters it writes, and
writes them as a C++ source file that the program compiles in:

    scripts/carry_fonts.py OUTPUT.cpp CHARACTERS REGULAR.ttf BOLD.ttf

CHARACTERS is a list of code points and ranges as fontTools takes them
(U+0020-007E,U+00A0-00FF,...). The hinting is left out (the renderer fits
heights itself) and the kerning kept; the same faces and characters give the
same bytes."""

import sys

from fontTools import subset


def cut_down(path, characters):
    options = subset.Options()
    options.hinting = False
    options.layout_features = ["kern"]
    options.drop_tables += ["MATH", "GSUB", "FFTM"]
    options.name_IDs = ["*"]  # the licence and the names stay with the face
    options.notdef_outline = True
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(characters))
    subsetter.subset(font)
    from io import BytesIO
    out = BytesIO()
    font.save(out)
    return out.getvalue()


def as_array(name, data):
    lines = ["alignas(4) const unsigned char %s[] = {" % name]
    for start in range(0, len(data), 20):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[start:start + 20]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    output, characters, regular, bold = sys.argv[1:5]
    faces = {"regular": cut_down(regular, characters), "bold": cut_down(bold, characters)}
    text = [
        "// Made by scripts/carry_fonts.py from DejaVu Sans (Bitstream Vera and Arev licences).",
        '#include "app/graph_popup/scene/carried_font.hpp"',
        "",
        "namespace potential {",
        "",
        "namespace {",
        "",
        as_array("regular_face", faces["regular"]),
        "",
        as_array("bold_face", faces["bold"]),
        "",
        "}  // namespace",
        "",
        "std::span<const unsigned char> carried_font_file(FontStyle style) {",
        "  if (style == FontStyle::bold) {",
        "    return bold_face;",
        "  }",
        "  return regular_face;",
        "}",
        "",
        "}  // namespace potential",
        "",
    ]
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(text))


if __name__ == "__main__":
    main()
