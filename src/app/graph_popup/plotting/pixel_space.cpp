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
// narrowed by each edge in turn.
bool clip_segment(PixelPoint& a, PixelPoint& b, const PixelRect& rect) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  double enter = 0.0;
  double leave = 1.0;
  const auto narrow = [&](double towards_outside, double room) {
    if (towards_outside == 0.0) {
      return room >= 0.0;  // parallel to the edge: inside it or not at all
    }
    const double t = room / towards_outside;
    if (towards_outside < 0.0) {
      enter = t > enter ? t : enter;
    } else {
      leave = t < leave ? t : leave;
    }
    return enter <= leave;
  };
  if (!(narrow(-dx, a.x - rect.left) && narrow(dx, rect.right - a.x) &&
        narrow(-dy, a.y - rect.top) && narrow(dy, rect.bottom - a.y))) {
    return false;
  }
  const PixelPoint from = a;
  if (enter > 0.0) {
    a = {from.x + enter * dx, from.y + enter * dy};
  }
  if (leave < 1.0) {
    b = {from.x + leave * dx, from.y + leave * dy};
  }
  return true;
}

}  // namespace potential
