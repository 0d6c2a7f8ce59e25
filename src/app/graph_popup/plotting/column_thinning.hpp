// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// A line through many points, in array order, cut down to what each pixel
// column can show. A run of consecutive points within one column becomes at
// most four: its first, its lowest and highest in the order they came, and
// its last. Drawn one pixel wide it covers the same pixels as every point
// would (the column from the lowest to the highest, and the same segments
// into and out of it), give or take where a line's pixel is rounded. Data
// in x order keeps at most four points a column however many there are;
// data in no order keeps what it has, since each segment shows.
//
// Points come one at a time, so that a million need not be stored twice; a
// point with a coordinate that is not finite breaks the line there, and
// breaks in a row make one.
class ColumnThinning {
 public:
  explicit ColumnThinning(std::vector<PixelPoint>& out) : out_(out) {}

  void add(PixelPoint point) {
    // Most points of a long line in x order stay in the column of the one
    // before: that case, inline and without a floor, costs a few compares.
    if (in_run_ && point.x >= column_ && point.x < column_ + 1.0 && std::isfinite(point.y)) {
      extendRun(point);
    } else {
      addOther(point);
    }
  }
  // Each sample, as its scales space them (scaled_value), at its pixel:
  // the same as add() for each, at a few nanoseconds a point.
  void addAll(std::span<const double> x, std::span<const double> y, const AxisPixels& x_pixels,
              const AxisPixels& y_pixels);
  // Ends the last run. The output then holds the thinned line, with a NaN
  // point at each break and none at either end.
  void finish();

 private:
  struct Seen {
    PixelPoint point;
    long order;  // within the run
  };

  void extendRun(PixelPoint point) {
    const Seen seen{point, count_++};
    last_ = seen;
    if (point.y < lowest_.point.y) {
      lowest_ = seen;
    }
    if (point.y > highest_.point.y) {
      highest_ = seen;
    }
  }
  void addOther(PixelPoint point);
  void endRun();

  std::vector<PixelPoint>& out_;
  bool in_run_ = false;
  double column_ = 0.0;
  long count_ = 0;
  Seen first_{};
  Seen last_{};
  Seen lowest_{};
  Seen highest_{};
};

}  // namespace potential
