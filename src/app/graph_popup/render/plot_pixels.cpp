// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/plot_pixels.hpp"

#include <algorithm>
#include <new>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

std::optional<PlotPixels> draw_plot_pixels(const GraphData& graph, int width, int height,
                                           double scale) {
  const PlotSamples samples(graph);
  const SceneRequest request{.title = graph.title,
                             .view = samples.fittedView(Scale::linear, Scale::linear),
                             .width = std::clamp(width, 1, max_plot_pixels_wide),
                             .height = std::clamp(height, 1, max_plot_pixels_high),
                             .scale = scale};
  const std::optional<Picture> picture = draw_scene(plot_scene(samples, request));
  if (!picture) {
    return std::nullopt;
  }
  return rgb_pixels(*picture);
}

std::optional<PlotPixels> rgb_pixels(const Picture& picture) {
  PlotPixels pixels{picture.width(), picture.height(), {}};
  try {
    pixels.rgb.resize(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  unsigned char* out = pixels.rgb.data();
  const PictureView view = picture.view();
  for (int y = 0; y < view.height; ++y) {
    const std::uint32_t* row = view.row(y);
    for (int x = 0; x < view.width; ++x) {
      *out++ = red_of(row[x]);
      *out++ = green_of(row[x]);
      *out++ = blue_of(row[x]);
    }
  }
  return pixels;
}

}  // namespace potential
