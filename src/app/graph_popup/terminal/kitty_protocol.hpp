// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/image_protocol.hpp"

namespace potential {

// An image in kitty's graphics protocol: its RGB pixels (f=24, s=, v=)
// compressed with zlib (o=z), transmitted and shown in one go (a=T) over
// `cells`, scaled to fill them (c=, r=), the cursor left where it was
// (C=1), as base64 in chunks of at most 4096 bytes, the terminal asked not
// to reply (q=2). Empty if it cannot be encoded.
std::string kitty_image(const PlotPixels& image, ImageCells cells);

// What closes a kitty transmission cut off in the middle: ST ends the
// chunk, and an empty last chunk ends the transmission, which the terminal
// would otherwise go on taking the next graphics command into.
inline constexpr std::string_view kitty_closing = "\x1b\\\x1b_Gm=0,q=2;\x1b\\";

// Kitty's graphics protocol, offered where the terminal answers its query
// (a one-pixel image it only checks) with OK; no limits of its own.
const ImageProtocol& kitty_protocol();

}  // namespace potential
