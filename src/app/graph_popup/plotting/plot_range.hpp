#pragma once

#include <span>

namespace potential {

// Room around the data on each axis, as a fraction of its extent: the same
// for the graph window and the text graph.
inline constexpr double axis_margin = 0.05;

struct PlotRange {
  double lower;
  double upper;
};

// The interval that holds every finite value, widened on each side by
// `margin` times its width so that no sample sits on the frame. A single
// value, or values all equal, get an interval around them; no finite
// values at all give [0, 1].
PlotRange padded_range(std::span<const double> values, double margin);

}  // namespace potential
