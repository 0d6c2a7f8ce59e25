// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// A position in pixels: x to the right, y downwards, pixel (i, j) covering
// [i, i + 1) × [j, j + 1).
struct PixelPoint {
  double x;
  double y;

  bool operator==(const PixelPoint&) const = default;
};

struct PixelRect {
  double left;
  double top;
  double right;
  double bottom;

  bool contains(PixelPoint point) const {
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
  }
};

// A value as its axis spaces it: itself on a linear axis, its natural
// logarithm on a logarithmic one; NaN where the scale cannot show it (not
// finite, or not positive on a log axis).
double scaled_value(double value, Scale scale);

// An axis's map from scaled values to pixels. The pixel is worked out from
// the distance to the range's lower end, so that a range far from zero (a
// large offset with small steps) keeps its pixels exact.
struct AxisPixels {
  double lower;            // the range's lower end, scaled
  double pixels_per_unit;  // negative where pixels run against the values
  double start;            // the pixel of the lower end

  double pixel(double scaled) const { return start + (scaled - lower) * pixels_per_unit; }
  double scaled(double pixel) const { return lower + (pixel - start) / pixels_per_unit; }

  bool operator==(const AxisPixels&) const = default;
};

// The map of an axis that shows `axis` over `length` pixels: from `start`
// towards higher pixels, or towards lower ones when `reversed` (a y axis,
// whose values grow upwards).
AxisPixels axis_pixels(const Axis& axis, double start, double length, bool reversed);

// The part of the segment from `a` to `b` inside `rect`: false when none
// is, else `a` and `b` moved onto it along the segment.
bool clip_segment(PixelPoint& a, PixelPoint& b, const PixelRect& rect);

}  // namespace potential
