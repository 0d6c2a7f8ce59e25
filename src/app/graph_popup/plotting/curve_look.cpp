// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/curve_look.hpp"

#include <cmath>

namespace potential {

double visible_length(std::span<const PixelPoint> points, const PixelRect& rect) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Copies, because clipping moves the ends; the next segment must start from the unclipped
    // point.
    PixelPoint from = points[i - 1];
    PixelPoint to = points[i];
    if (std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(to.x) &&
        std::isfinite(to.y) && clip_segment(from, to, rect)) {
      length += std::hypot(to.x - from.x, to.y - from.y);
    }
  }
  return length;
}

CurveLook curve_look(std::size_t samples, double length, double width, double height) {
  // Written as a negated <= so that a NaN length also ends up as the fine line, the look with
  // bounded cost.
  if (samples > most_smooth_samples || !(length <= smooth_segments_length)) {
    return CurveLook::fine_line;
  }
  // On an 800 × 600 plot the limit is 3 × 1400 = 4200 pixels, itself included.
  return length <= smooth_polyline_crossings * (width + height) ? CurveLook::smooth_polyline
                                                                : CurveLook::smooth_segments;
}

}  // namespace potential
