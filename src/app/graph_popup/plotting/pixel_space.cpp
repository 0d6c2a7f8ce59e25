// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/pixel_space.hpp"

#include <cmath>
#include <limits>

namespace potential {

double scaled_value(double value, Scale scale) {
  if (!std::isfinite(value) || (scale == Scale::log && value <= 0.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return scale == Scale::log ? std::log(value) : value;
}

AxisPixels axis_pixels(const Axis& axis, double start, double length, bool reversed) {
  const double lower = scaled_value(axis.lower, axis.scale);
  const double upper = scaled_value(axis.upper, axis.scale);
  const double per_unit = length / (upper - lower);
  return {lower, reversed ? -per_unit : per_unit, start};
}

// Liang and Barsky's clipping: the segment as a + t (b - a), t in [0, 1],
// narrowed by each edge in turn. A point moved onto an edge takes the
// edge's coordinate exactly and the other from the slope: from an end far
// beyond the plot (1e300 pixels, deep in a zoom), a + t (b - a) would lose
// every digit of the part that shows.
bool clip_segment(PixelPoint& a, PixelPoint& b, const PixelRect& rect) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  double enter = 0.0;
  double leave = 1.0;
  // The edge that decided each end: 0 none, 1 left, 2 right, 3 top, 4 bottom.
  int enter_edge = 0;
  int leave_edge = 0;
  const auto narrow = [&](double towards_outside, double room, int edge) {
    if (towards_outside == 0.0) {
      return room >= 0.0;  // parallel to the edge: inside it or not at all
    }
    const double t = room / towards_outside;
    if (towards_outside < 0.0) {
      if (t > enter) {
        enter = t;
        enter_edge = edge;
      }
    } else if (t < leave) {
      leave = t;
      leave_edge = edge;
    }
    return enter <= leave;
  };
  if (!(narrow(-dx, a.x - rect.left, 1) && narrow(dx, rect.right - a.x, 2) &&
        narrow(-dy, a.y - rect.top, 3) && narrow(dy, rect.bottom - a.y, 4))) {
    return false;
  }
  const PixelPoint from = a;
  const auto onto = [&](int edge, double t) -> PixelPoint {
    switch (edge) {
      case 1:
      case 2: {
        const double x = edge == 1 ? rect.left : rect.right;
        return {x, from.y + (x - from.x) * (dy / dx)};
      }
      case 3:
      case 4: {
        const double y = edge == 3 ? rect.top : rect.bottom;
        return {from.x + (y - from.y) * (dx / dy), y};
      }
      default:
        return {from.x + t * dx, from.y + t * dy};
    }
  };
  if (enter > 0.0) {
    a = onto(enter_edge, enter);
  }
  if (leave < 1.0) {
    b = onto(leave_edge, leave);
  }
  return true;
}

}  // namespace potential
