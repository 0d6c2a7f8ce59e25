// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid.hpp"

#include <array>

#include "potential/factor_tables.hpp"
#include "potential/series.hpp"

namespace potential {

namespace {

// The steps are taken in single precision with 100, the number of points, as
// divisor: both come out as 0.0099999998f. Coordinates are i * step alone;
// the lower limit only enters the step.
void lay_out_coordinates(Grid& grid) {
  const float x_lower = 0.0f;
  const float x_upper = 1.0f;
  const float y_lower = 0.0f;
  const float y_upper = 1.0f;
  const float dx = (x_upper - x_lower) / 100.0f;
  const float dy = (y_upper - y_lower) / 100.0f;

  for (int i = 0; i < 100; ++i) {
    grid.x[i] = i * dx;
  }
  for (int j = 0; j < 100; ++j) {
    grid.y[j] = j * dy;
  }
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      grid.V[i][j] = 0.0f;
    }
  }
}

// Interior points i, j = 1..98 from the series, row by row, each rounded to
// single precision as it is stored; `sum_at(i, j)` gives the series there.
// After each row its point on the edge y = 0 is set to the boundary value
// itself: the truncated series there (about 9.94 at x = 0.5) falls short of
// 10.
template <class SeriesAt>
void fill_interior_and_edge(Grid& grid, SeriesAt sum_at) {
  for (int i = 1; i < 99; ++i) {
    for (int j = 1; j < 99; ++j) {
      grid.V[i][j] = static_cast<float>(sum_at(i, j));
    }
    grid.V[i][0] = 10.0f;
  }
}

// Every factor of the series on this grid, each evaluated once: per term,
// per (term, row) and per (term, column); rows and columns 1..98 are used.
struct GridFactors {
  TermFactors per_term;
  std::array<SineFactors, 100> at_x;
  std::array<SinhFactors, 100> at_y;
};

void tabulate_factors(const Grid& grid, GridFactors& factors) {
  factors.per_term = term_factors();
  for (int i = 1; i < 99; ++i) {
    factors.at_x[i] = sine_factors(grid.x[i]);
  }
  for (int j = 1; j < 99; ++j) {
    factors.at_y[j] = sinh_factors(grid.y[j]);
  }
}

}  // namespace

void sample_potential(Grid& grid) {
  lay_out_coordinates(grid);
  GridFactors factors;
  tabulate_factors(grid, factors);
  fill_interior_and_edge(grid, [&factors](int i, int j) {
    return Va_from_factors(factors.per_term, factors.at_x[i], factors.at_y[j]).value;
  });
}

void sample_potential_point_by_point(Grid& grid) {
  lay_out_coordinates(grid);
  fill_interior_and_edge(grid, [&grid](int i, int j) { return Va(grid.x[i], grid.y[j]); });
}

}  // namespace potential
