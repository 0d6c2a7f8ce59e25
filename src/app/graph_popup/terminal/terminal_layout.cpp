// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_layout.hpp"

#include <algorithm>

#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/scene/plot_look.hpp"

namespace potential {

namespace {

// An image smaller than this, in pixels, is drawn as text instead.
constexpr int min_image_width = 200;
constexpr int min_image_height = 120;

// A terminal's line is about this many times its font's size (the ascent
// and descent of DejaVu Sans Mono and its like): the lettering matches the
// terminal's text where the labels' size is the cell's height over this.
constexpr double line_height_per_font_size = 1.17;

// However large the cells, the graph keeps at least this much room at the
// window's sizes, so that its labels leave room for the plot.
constexpr int least_scaled_width = 320;
constexpr int least_scaled_height = 200;

// The scene's scale for an image of `width` × `height` pixels in cells of
// `cell`: the lettering about as tall as the terminal's text, never smaller
// than the window's, nor so large that the plot has no room; the window's
// where the cells are a guess.
double lettering_scale(CellSize cell, int width, int height) {
  if (!cell.known) {
    return 1;
  }
  const double matching = cell.height / (line_height_per_font_size * plot_look::label_size);
  const double roomy = std::min(static_cast<double>(width) / least_scaled_width,
                                static_cast<double>(height) / least_scaled_height);
  return std::max(1.0, std::min(matching, roomy));
}

int cells_for(int pixels, int cell) {
  return static_cast<int>((static_cast<long long>(pixels) + cell - 1) / cell);
}

// Cells times their size, in pixels, held to `most`: a terminal may report
// cells of any size, and the product of two ints overflows.
int pixels_of(int cells, int cell, int most) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(cells) * cell, most));
}

}  // namespace

CellSize cell_size(TerminalSize size, const TerminalAbilities& abilities) {
  if (size.pixel_width >= size.columns && size.pixel_height >= size.lines) {
    return {size.pixel_width / size.columns, size.pixel_height / size.lines, true};
  }
  if (abilities.cell_width > 0 && abilities.cell_height > 0) {
    return {abilities.cell_width, abilities.cell_height, true};
  }
  return {default_cell_width, default_cell_height, false};
}

std::optional<ImageLayout> image_layout(TerminalSize size, const TerminalAbilities& abilities) {
  if (abilities.images == nullptr) {
    return std::nullopt;
  }
  const ImageProtocol& protocol = *abilities.images;
  const CellSize cell = cell_size(size, abilities);
  ImageLayout layout{};
  layout.protocol = &protocol;
  layout.width = pixels_of(size.columns, cell.width, max_plot_pixels_wide);
  layout.height = pixels_of(size.lines - 1, cell.height, max_plot_pixels_high);
  // A terminal drops an image larger than it allows (xterm: 1000 × 1000
  // sixels unless told otherwise). Both sides shrink by the one factor that
  // brings the image within the limit, so that it keeps the shape of the
  // text area it would have filled.
  const ImageOffer& offer = abilities.offer;
  long long width = layout.width;
  long long height = layout.height;
  if (offer.max_width > 0 && width > offer.max_width) {
    height = height * offer.max_width / width;
    width = offer.max_width;
  }
  if (offer.max_height > 0 && height > offer.max_height) {
    width = width * offer.max_height / height;
    height = offer.max_height;
  }
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height - height % protocol.row_multiple());
  if (layout.width < min_image_width || layout.height < min_image_height) {
    return std::nullopt;
  }
  layout.scale = lettering_scale(cell, layout.width, layout.height);
  layout.columns = cells_for(layout.width, cell.width);
  layout.rows = cells_for(layout.height, cell.height);
  layout.rows_known = cell.known || protocol.fills_cells();
  return layout;
}

std::string wrap_words(std::string_view text, int width) {
  width = std::max(width, 1);
  std::string wrapped;
  std::size_t line_length = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t word_start = text.find_first_not_of(' ', at);
    if (word_start == std::string_view::npos) {
      break;
    }
    const std::size_t word_end = std::min(text.find(' ', word_start), text.size());
    std::string_view word = text.substr(word_start, word_end - word_start);
    at = word_end;
    const auto columns = static_cast<std::size_t>(width);
    if (line_length > 0 && line_length + 1 + word.size() <= columns) {
      wrapped += ' ';
      line_length += 1;
    } else if (line_length > 0) {
      wrapped += '\n';
      line_length = 0;
    }
    // A word longer than a line fills lines of its own.
    while (line_length + word.size() > columns) {
      const std::size_t fits = columns - line_length;
      wrapped.append(word.substr(0, fits));
      wrapped += '\n';
      word.remove_prefix(fits);
      line_length = 0;
    }
    wrapped.append(word);
    line_length += word.size();
  }
  return wrapped;
}

}  // namespace potential
