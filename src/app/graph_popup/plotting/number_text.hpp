// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

// Numbers as text, always in the C locale's convention (a point before the
// decimals, no grouping), whatever the process's locale: the window, its
// images and the text graphs write numbers the same way.
namespace potential {

// The shortest decimal text that reads back (with strtod) to the same double.
std::string round_trip_text(double value);

// A value for a person to read, to six significant digits: 0.5, 2.49876,
// 1e-07.
std::string readable_number(double value);

// The points as text, one line per point in array order, x and y separated
// by `separator` ("x<TAB>y"), each number written so that it reads back to
// the same double.
std::string points_as_text(std::span<const double> x, std::span<const double> y,
                           char separator = '\t');

// One sample for a person to read, e.g. "i = 50   x = 0.5   y = 2.5", each
// value to six significant digits.
std::string sample_readout(int index, double x, double y);

// Where the pointer is, in the plot's coordinates, for the status line:
// "pointer 0.512346, 2.49876", to six significant digits.
std::string pointer_readout(double x, double y);

// A mark's label on the plot: "A (0.5, 2.5)", to six significant digits.
std::string mark_label(char letter, double x, double y);

// The difference of two marks, second less first, for the status line:
// "B − A: Δx = 0.2   Δy = 0.5   slope = 2.5"; a slope only where Δx is not
// zero.
std::string mark_difference(double dx, double dy);

}  // namespace potential
