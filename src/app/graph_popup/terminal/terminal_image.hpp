// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "app/graph_popup/drawing/plot_pixels.hpp"

namespace potential {

// An image as sixel graphics (a DCS string, 7-bit, up to 256 colours: the
// most frequent exactly, rarer shades as the nearest of those, no
// dithering); empty if it cannot be encoded.
std::string sixel_image(const PlotPixels& image);

// A PNG file shown with kitty's graphics protocol: transmitted and shown at
// the cursor in one go (a=T), as base64 in chunks of at most 4096 bytes, the
// terminal asked not to reply (q=2).
std::string kitty_image(std::string_view png);

}  // namespace potential
