// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace potential {

// How an axis maps values to positions: in proportion, or in decades.
enum class Scale { linear, log };

// One axis of what the plot shows: the range, lower < upper, and its scale.
struct Axis {
  double lower;
  double upper;
  Scale scale;

  bool operator==(const Axis&) const = default;
};

// What the plot shows of the data: both axes.
struct PlotView {
  Axis x;
  Axis y;

  bool operator==(const PlotView&) const = default;
};

// The changes of view a plot window offers, each a new value. On a log
// axis each works in decades, so that it looks the same as on a linear one.

// Scaled about its centre: by `factor` > 1 the range narrows (zooms in).
Axis zoomed(const Axis& axis, double factor);
PlotView zoomed(const PlotView& view, double factor);

// Scaled about `at`, a value of the axis that stays where it is (under the
// pointer, for a wheel turn): by `factor` > 1 the range narrows.
Axis zoomed_about(const Axis& axis, double factor, double at);

// Moved by `fraction` of its width, towards higher values when positive.
Axis panned(const Axis& axis, double fraction);
PlotView panned(const PlotView& view, double x_fraction, double y_fraction);

// Moved, its width kept, so that `at` lies at its centre.
Axis centred(const Axis& axis, double at);

// Whether `value` lies in the axis's range, its ends included.
bool contains(const Axis& axis, double value);

// The range that holds every value the scale can show, with the margin both
// renderers use (see padded_range and padded_log_range).
Axis fitted(std::span<const double> values, Scale scale);
PlotView fitted(std::span<const double> x, std::span<const double> y, Scale x_scale, Scale y_scale);

// The plot draws only ranges that lie within ±plot_max_range and are wider
// than plot_min_range, so that every pixel and tick of them is a finite
// double worked out without overflow; it ignores any other.
inline constexpr double plot_max_range = 1e250;
inline constexpr double plot_min_range = 1e-280;

// Whether the plot accepts the range [lower, upper]: within the bounds
// above, and with ends whose ratio is finite.
bool plot_accepts(double lower, double upper);

// The nearest range to the axis's that the plot can draw: clamped to the
// bounds, widened about its centre when too narrow, or, where the upper end
// is too many decades above a positive lower one, reaching down to zero. On
// a log axis the range stays positive.
Axis drawable(const Axis& axis);

}  // namespace potential
