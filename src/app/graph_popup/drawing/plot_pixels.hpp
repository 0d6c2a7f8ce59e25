// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// An image as rows of pixels, top row first, three bytes (red, green, blue)
// a pixel.
struct PlotPixels {
  int width;
  int height;
  std::vector<unsigned char> rgb;
};

// The largest image drawn, whatever size is asked for: memory grows with
// the pixel count.
inline constexpr int max_plot_pixels_wide = 3840;
inline constexpr int max_plot_pixels_high = 2160;

// The graph drawn off screen exactly as the graph window
// draws it (title, axes, ticks, markers, colours), `width` × `height`
// pixels at most the maximum above, with no display needed. Nothing when
// the toolkit cannot draw it.
std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height);

// The image as a PNG file's bytes; empty when it cannot be encoded.
std::string png_of(const PlotPixels& image);

}  // namespace potential
