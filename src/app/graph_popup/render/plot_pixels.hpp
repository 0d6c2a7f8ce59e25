// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/render/picture_memory.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"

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

// Draws graphs as draw_plot_pixels does, one after another, into a picture
// it keeps between them with the renderer's caches: a terminal's next
// graph, or the same drawn again after a resize that makes it no larger,
// then takes no new memory, whose first touch costs more than drawing into
// it.
class PlotImageDrawer {
 public:
  // The graph's picture, kept until the next call; nothing when the memory
  // cannot be had.
  std::optional<PictureView> draw(const GraphData& graph, int width, int height, double scale = 1);

 private:
  PixelRenderer renderer_;
  PictureMemory words_;
  std::size_t capacity_ = 0;  // in words
};

// A picture's pixels as red, green, blue bytes.
std::optional<PlotPixels> rgb_pixels(const Picture& picture);
std::optional<PlotPixels> rgb_pixels(PictureView picture);

}  // namespace potential
