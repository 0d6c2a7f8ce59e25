// SPDX-License-Identifier: GPL-3.0-or-later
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
// `margin` times its width so that no sample sits on the frame, and never
// beyond the largest double. A single value, or values all equal, get an
// interval around them; no finite values at all give [0, 1]. The result
// always has lower < upper, both finite.
PlotRange padded_range(std::span<const double> values, double margin);

// The same for a logarithmic axis: the interval that holds every positive
// finite value, widened on each side by `margin` times its extent in
// decades. A single positive value gets the decade around it; no positive
// value at all gives [0.1, 10]. The result always has 0 < lower < upper.
PlotRange padded_log_range(std::span<const double> values, double margin);

// Where a value lies in the range: 0 at lower, 1 at upper. Exact for the
// widest ranges too, whose width is beyond the largest double.
double fraction_in(double value, PlotRange range);

}  // namespace potential
