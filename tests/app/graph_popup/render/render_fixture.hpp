// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the renderer's tests share: the first profile of the program's own
// grid, its scene, and pictures looked at pixel by pixel.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/scene/colour.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"
#include "app/grid.hpp"

namespace potential::render_test {

inline std::uint32_t word_of(Rgba colour) {
  return 0xFF000000u | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}

inline constexpr Rgba white{255, 255, 255};
inline constexpr Rgba black{0, 0, 0};

// A picture of one colour.
inline Picture filled(int width, int height, Rgba colour = white) {
  std::optional<Picture> picture = Picture::make(width, height);
  const PictureView view = picture->view();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      view.row(y)[x] = word_of(colour);
    }
  }
  return std::move(*picture);
}

inline std::uint32_t pixel(const Picture& picture, int x, int y) {
  return picture.view().row(y)[x];
}

inline std::vector<std::uint32_t> words_of(const Picture& picture) {
  std::vector<std::uint32_t> words;
  for (int y = 0; y < picture.height(); ++y) {
    words.insert(words.end(), picture.view().row(y), picture.view().row(y) + picture.width());
  }
  return words;
}

// The potential along y = 0.5 against x, as the program shows it first.
struct FirstProfile {
  FirstProfile() {
    static Grid grid;
    sample_potential(grid);
    for (std::size_t i = 0; i < 100; ++i) {
      x[i] = grid.x[i];
      y[i] = grid.V[i][50];
    }
  }
  std::array<double, 100> x{};
  std::array<double, 100> y{};
  GraphData graph() const { return {"V tegen x", x, y}; }
};

inline PlotScene profile_scene(const PlotSamples& samples, int width, int height, double scale = 1,
                               int readout = -1) {
  SceneRequest request;
  request.title = "V tegen x";
  request.view = samples.fittedView(Scale::linear, Scale::linear);
  request.width = width;
  request.height = height;
  request.scale = scale;
  request.readout = readout;
  return plot_scene(samples, request);
}

}  // namespace potential::render_test
