// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/plot_range.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace potential {

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// Widened by `below` and `above`, but not past the largest finite double.
PlotRange widened(double lowest, double highest, double below, double above) {
  return {std::max(lowest - below, -largest), std::min(highest + above, largest)};
}

}  // namespace

PlotRange padded_range(std::span<const double> values, double margin) {
  bool found = false;
  double lowest = 0.0;
  double highest = 0.0;
  for (double value : values) {
    if (!std::isfinite(value)) {
      continue;
    }
    if (!found || value < lowest) {
      lowest = value;
    }
    if (!found || value > highest) {
      highest = value;
    }
    found = true;
  }
  if (!found) {
    return {0.0, 1.0};
  }
  if (highest == lowest) {
    // A flat line: show it in the middle of a band as wide as its size (a
    // unit band at zero, or where half the value is too small to hold).
    double half = std::fabs(lowest) * 0.5;
    if (half == 0.0) {
      half = 1.0;
    }
    return widened(lowest, highest, half, half);
  }
  // The width may be beyond the largest double; the margin then reaches the
  // end of the doubles, which is where the range stops anyway.
  const double padding = margin * (highest - lowest);
  return widened(lowest, highest, padding, padding);
}

PlotRange padded_log_range(std::span<const double> values, double margin) {
  bool found = false;
  double lowest = 0.0;
  double highest = 0.0;
  for (double value : values) {
    if (!(value > 0.0) || !std::isfinite(value)) {
      continue;
    }
    lowest = found ? std::min(lowest, value) : value;
    highest = found ? std::max(highest, value) : value;
    found = true;
  }
  if (!found) {
    return {0.1, 10.0};
  }
  const double decades = std::log10(highest) - std::log10(lowest);
  const double factor = std::pow(10.0, decades > 0.0 ? margin * decades : 0.5);
  // Dividing and multiplying cannot cross zero; they can run off the ends.
  return {std::max(lowest / factor, std::numeric_limits<double>::denorm_min()),
          std::min(highest * factor, largest)};
}

double fraction_in(double value, PlotRange range) {
  const double width = range.upper - range.lower;
  if (std::isfinite(width)) {
    return (value - range.lower) / width;
  }
  // Halves cannot overflow, and halving a value this large is exact.
  return (value / 2 - range.lower / 2) / (range.upper / 2 - range.lower / 2);
}

}  // namespace potential
