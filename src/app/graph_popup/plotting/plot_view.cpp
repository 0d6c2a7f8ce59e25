// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/plot_view.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/plotting/plot_range.hpp"

namespace potential {

namespace {

// The ends of a drawable range stay within a quarter of the plot's bound,
// so that even a range from one end to the other, whose width is their
// difference, is narrower than the bound (which the plot's test asks for,
// strictly).
constexpr double drawable_end = plot_max_range / 4;

// A range narrower than sixteen times the plot's least width is widened to
// that on each side of its centre, which clears the plot's strict test with
// room to spare.
constexpr double drawable_width = plot_min_range * 16;

// A log range whose ends are less than this ratio apart has no extent to
// speak of (a flat line at one positive value, say); it becomes the decade
// above its lower end.
constexpr double least_log_ratio = 1.0001;

// A log range spans at most this ratio (300 decades): the plot needs the
// ratio of its ends to be a finite double.
constexpr double widest_log_ratio = 1e300;

Axis with_range(const Axis& axis, double lower, double upper) {
  return {lower, upper, axis.scale};
}

}  // namespace

Axis zoomed(const Axis& axis, double factor) {
  if (axis.scale == Scale::log) {
    const double centre = std::sqrt(axis.lower) * std::sqrt(axis.upper);
    const double half = std::pow(axis.upper / axis.lower, 0.5 / factor);
    return with_range(axis, centre / half, centre * half);
  }
  // Halves first, so that neither the centre nor the width can overflow.
  const double centre = axis.lower / 2 + axis.upper / 2;
  const double half = (axis.upper / 2 - axis.lower / 2) / factor;
  return with_range(axis, centre - half, centre + half);
}

PlotView zoomed(const PlotView& view, double factor) {
  return {zoomed(view.x, factor), zoomed(view.y, factor)};
}

Axis zoomed_about(const Axis& axis, double factor, double at) {
  if (axis.scale == Scale::log) {
    // In decades: each end's ratio to `at` taken to the power 1 / factor.
    return with_range(axis, at * std::pow(axis.lower / at, 1 / factor),
                      at * std::pow(axis.upper / at, 1 / factor));
  }
  return with_range(axis, at + (axis.lower - at) / factor, at + (axis.upper - at) / factor);
}

Axis panned(const Axis& axis, double fraction) {
  if (axis.scale == Scale::log) {
    const double by = std::pow(axis.upper / axis.lower, fraction);
    return with_range(axis, axis.lower * by, axis.upper * by);
  }
  const double by = (axis.upper - axis.lower) * fraction;
  return with_range(axis, axis.lower + by, axis.upper + by);
}

PlotView panned(const PlotView& view, double x_fraction, double y_fraction) {
  return {panned(view.x, x_fraction), panned(view.y, y_fraction)};
}

Axis centred(const Axis& axis, double at) {
  if (axis.scale == Scale::log) {
    const double half = std::sqrt(axis.upper / axis.lower);
    return with_range(axis, at / half, at * half);
  }
  const double half = axis.upper / 2 - axis.lower / 2;
  return with_range(axis, at - half, at + half);
}

bool contains(const Axis& axis, double value) {
  return axis.lower <= value && value <= axis.upper;
}

Axis fitted(std::span<const double> values, Scale scale) {
  const PlotRange range = scale == Scale::log ? padded_log_range(values, axis_margin)
                                              : padded_range(values, axis_margin);
  return {range.lower, range.upper, scale};
}

PlotView fitted(std::span<const double> x, std::span<const double> y, Scale x_scale,
                Scale y_scale) {
  return {fitted(x, x_scale), fitted(y, y_scale)};
}

bool plot_accepts(double lower, double upper) {
  const double width = std::fabs(lower - upper);
  return lower > -plot_max_range && upper < plot_max_range && width > plot_min_range &&
         width < plot_max_range && !(lower > 0 && std::isinf(upper / lower)) &&
         !(upper < 0 && std::isinf(lower / upper));
}

Axis drawable(const Axis& axis) {
  double lower = axis.lower;
  double upper = axis.upper;
  if (axis.scale == Scale::log) {
    lower = std::clamp(lower, drawable_width, drawable_end);
    upper = std::clamp(upper, drawable_width, drawable_end);
    if (!(upper > lower * least_log_ratio)) {
      upper = std::min(lower * 10, drawable_end);
      lower = upper / 10;
    }
    return with_range(axis, std::max(lower, upper / widest_log_ratio), upper);
  }
  lower = std::clamp(lower, -drawable_end, drawable_end);
  upper = std::clamp(upper, -drawable_end, drawable_end);
  if (!(upper - lower > drawable_width)) {
    const double centre = lower / 2 + upper / 2;
    lower = centre - drawable_width;
    upper = centre + drawable_width;
  }
  if (!plot_accepts(lower, upper)) {
    lower = std::min(lower, 0.0);
    upper = std::max(upper, 0.0);
  }
  return with_range(axis, lower, upper);
}

}  // namespace potential
