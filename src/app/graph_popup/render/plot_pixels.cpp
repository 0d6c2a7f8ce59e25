// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/plot_pixels.hpp"

#include <algorithm>
#include <new>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

namespace {

PlotScene image_scene(const PlotSamples& samples, const GraphData& graph, int width, int height,
                      double scale) {
  // Each side is clamped on its own, so the proportions may change: 5000 × 3000 becomes 3840 ×
  // 2160, and a zero or negative side becomes 1.
  const SceneRequest request{.title = graph.title,
                             .view = samples.fittedView(Scale::linear, Scale::linear),
                             .width = std::clamp(width, 1, max_plot_pixels_wide),
                             .height = std::clamp(height, 1, max_plot_pixels_high),
                             .scale = scale};
  return plot_scene(samples, request);
}

}  // namespace

std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height,
                                           double scale) {
  const PlotSamples samples(graph);
  const std::optional<Picture> picture =
      draw_scene(image_scene(samples, graph, width, height, scale));
  if (!picture) {
    return std::nullopt;
  }
  // The conversion allocates a second buffer while the picture is still held, so it too can end in
  // nothing.
  return rgb_pixels(*picture);
}

std::optional<PictureView> PlotImageDrawer::draw(const GraphData& graph, int width, int height,
                                                 double scale) {
  const PlotSamples samples(graph);
  const PlotScene scene = image_scene(samples, graph, width, height, scale);
  const std::size_t words = static_cast<std::size_t>(scene.width) * scene.height;
  // Only the pixel count matters, not the shape: after 800 × 600 (480000 words), 600 × 800 fits
  // the same memory.
  if (words > capacity_) {
    words_.reset();  // the old picture's memory first, so that both are never held
    // Zeroed before the allocation is tried: if that fails, the next call must not take the old
    // capacity for memory still held.
    capacity_ = 0;
    // Not zeroed: the graph's background covers every pixel.
    words_ = picture_memory(words);
    if (!words_) {
      return std::nullopt;
    }
    capacity_ = words;
  }
  // The stride is this scene's width, so rows lie close together and any words beyond them stay
  // unused.
  const PictureView picture{words_.get(), scene.width, scene.height, scene.width};
  renderer_.drawGraph(scene, picture);
  return picture;
}

std::optional<PlotPixels> rgb_pixels(const Picture& picture) {
  return rgb_pixels(picture.view());
}

std::optional<PlotPixels> rgb_pixels(PictureView picture) {
  PlotPixels pixels{picture.width, picture.height, {}};
  try {
    pixels.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  unsigned char* out = pixels.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    // Rows are found through the view, whose stride may differ from its width, while the bytes go
    // out with no padding between rows.
    const std::uint32_t* row = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      *out++ = red_of(row[x]);
      *out++ = green_of(row[x]);
      *out++ = blue_of(row[x]);
    }
  }
  return pixels;
}

}  // namespace potential
