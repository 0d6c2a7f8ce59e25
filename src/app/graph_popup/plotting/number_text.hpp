// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

namespace potential {

// The shortest decimal text that reads back (with strtod) to the same double.
std::string round_trip_text(double value);

// The points as text, one line per point in array order, "x<TAB>y", each
// number written so that it reads back to the same double.
std::string points_as_text(std::span<const double> x, std::span<const double> y);

// One sample for a person to read, e.g. "i = 50   x = 0.5   y = 2.5", each
// value to six significant digits.
std::string sample_readout(int index, double x, double y);

// Where the pointer is, in the plot's coordinates, for the status line:
// "pointer 0.512346, 2.49876", to six significant digits.
std::string pointer_readout(double x, double y);

}  // namespace potential
