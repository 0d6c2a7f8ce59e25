#include "app/graph_popup/plotting/plot_range.hpp"

#include <cmath>

namespace potential {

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
  const double width = highest - lowest;
  if (width == 0.0) {
    // A flat line: show it in the middle of a band as wide as its size.
    const double half = lowest == 0.0 ? 1.0 : std::fabs(lowest) * 0.5;
    return {lowest - half, highest + half};
  }
  if (!std::isfinite(width)) {
    return {lowest, highest};  // values near the ends of double: no room for a margin
  }
  return {lowest - margin * width, highest + margin * width};
}

}  // namespace potential
