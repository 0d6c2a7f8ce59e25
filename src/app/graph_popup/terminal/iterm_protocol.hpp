// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/terminal/image_protocol.hpp"

namespace potential {

// An image as iTerm2's inline image: an OSC 1337 File= with inline=1, the
// file's size in bytes, its width and height in cells (the picture
// stretched to fill them), and the picture as a PNG in base64, ended by
// BEL. Empty if it cannot be encoded.
std::string iterm_image(PictureView picture, ImageCells cells);

// What closes an inline image cut off in the middle: BEL ends the OSC.
inline constexpr std::string_view iterm_closing = "\a";

// iTerm2's inline images, offered where the terminal's name (XTVERSION)
// is one known to show them: iTerm2's own and WezTerm. The cursor is left
// under the image, as after text.
const ImageProtocol& iterm_protocol();

}  // namespace potential
