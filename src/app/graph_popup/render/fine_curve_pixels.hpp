// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/graph_popup/render/raster_canvas.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// The pixels of a fine curve: its samples' line thinned to what each
// column shows and set through a line mask (plotting/), one pixel wide and
// not smoothed, over the area it may touch.
//
// The last curve's pixels are kept: a window draws the same view again for
// a hover, a mark, the grid switched, and a million samples then cost
// nothing. They are kept by the samples they came from (where their arrays
// lie, how long they are, and a few of their values, which tell one graph
// from another put in the same place), both axes' maps and the area.
class FineCurvePixels {
 public:
  const PixelBits& of(const FineCurve& curve, PixelArea area);

 private:
  struct Source {
    const double* x = nullptr;
    const double* y = nullptr;
    std::size_t x_count = 0;
    std::size_t y_count = 0;
    std::array<std::uint64_t, 64> values{};
    AxisPixels x_pixels{};
    AxisPixels y_pixels{};
    PixelArea area{0, 0, 0, 0};

    bool operator==(const Source&) const = default;
  };
  static Source source_of(const FineCurve& curve, PixelArea area);

  std::optional<Source> kept_;
  PixelBits bits_;
};

}  // namespace potential
