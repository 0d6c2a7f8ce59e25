// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/render/picture.hpp"

namespace potential {

// An image as rows of pixels, top row first, three bytes (red, green, blue)
// a pixel: what terminals' image protocols carry.
struct PlotPixels {
  int width;
  int height;
  std::vector<unsigned char> rgb;
};

// The largest image drawn, whatever size is asked for: memory grows with
// the pixel count.
inline constexpr int max_plot_pixels_wide = 3840;
inline constexpr int max_plot_pixels_high = 2160;

// The graph drawn as the window draws it on opening (title, axes, ticks,
// markers, colours, the data fitted), `width` × `height` pixels at most the
// maximum above, lettered at `scale` times the window's sizes. Nothing when
// the memory cannot be had.
std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height,
                                           double scale = 1);

// A picture's pixels as red, green, blue bytes.
std::optional<PlotPixels> rgb_pixels(const Picture& picture);

}  // namespace potential
