// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace potential {

// The potential sampled on 100 x 100 points of the square, in single
// precision. V[i][j] is the potential at (x[i], y[j]): the first index
// follows x, the second follows y.
struct Grid {
  std::array<float, 100> x;
  std::array<float, 100> y;
  std::array<std::array<float, 100>, 100> V;
};

// Lays the grid out over the square, fills its interior from the series and
// holds the edge y = 0 at 10. Every cell not filled that way stays 0.0: row 0
// (x = 0), row 99 and column 99. The step is 1/100, so index 99 sits at 0.99,
// not on the edge at 1.0, but it is still left at 0.0, the edge value.
//
// The series is evaluated from tables of its factors (see factor_tables.hpp),
// about ten times faster than calling Va at each point, and to the same bits.
void sample_potential(Grid& grid);

// The same grid with Va called at each of the 9604 interior points: the
// definition, which sample_potential must match bit for bit.
void sample_potential_point_by_point(Grid& grid);

}  // namespace potential
