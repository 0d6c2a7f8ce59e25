// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/terminal/terminal_query.hpp"

namespace potential {

// The terminal's size as the kernel has it; pixels 0 where the terminal
// does not say.
struct TerminalSize {
  int columns;
  int lines;
  int pixel_width;
  int pixel_height;
};

// Where a terminal gives no size in pixels at all, its cells are taken to
// be this large.
inline constexpr int default_cell_width = 10;
inline constexpr int default_cell_height = 20;

struct CellSize {
  int width;
  int height;
  bool known;  // from the terminal, not the default above
};

// A character cell's size in pixels: the kernel's pixel size divided by
// the cells (rounded down: xterm counts its border in), else the cell size
// the terminal reported, else the default.
CellSize cell_size(TerminalSize size, const TerminalAbilities& abilities);

// How a graph is shown as an image: the protocol, its size in pixels, and
// the cells it covers from the top left corner. Where `rows_known` is
// false (a terminal that gave no size in pixels, whose protocol does not
// scale the image to its cells) the rows are a guess, and the cursor has to
// be asked where the image left it.
struct ImageLayout {
  const ImageProtocol* protocol;
  int width;
  int height;
  int columns;
  int rows;
  bool rows_known;
  // The scene's scale: its lettering about as tall as the terminal's text.
  double scale = 1;
};

// The image for a terminal of `size` with `abilities`: as wide as the
// terminal and as high less the prompt's line, within the limits it
// reported for its protocol and the largest image drawn, in the protocol's
// whole rows. Nothing where it shows no images, or the image would be too
// small to read.
std::optional<ImageLayout> image_layout(TerminalSize size, const TerminalAbilities& abilities);

// `text` broken into lines of at most `width` columns at spaces (a word
// longer than a line is broken where the line ends), joined by '\n', with
// no '\n' after the last. Counts bytes: the program's own texts are ASCII.
std::string wrap_words(std::string_view text, int width);

}  // namespace potential
