// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace potential {

// The faces every drawing of a plot is lettered in, carried by the program
// itself so that every machine draws the same pixels: DejaVu Sans and
// DejaVu Sans Bold, cut down at build time to Latin-1 and the few signs the
// program writes (− Δ π … – — ≤ ≥ and the replacement character), their
// hinting left out and their kerning kept.
enum class FontStyle { regular, bold };

// The face's TrueType file.
std::span<const unsigned char> carried_font_file(FontStyle style);

}  // namespace potential
