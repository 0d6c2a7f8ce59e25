// SPDX-License-Identifier: GPL-3.0-or-later
#include "potential/factor_tables.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "potential/series.hpp"

namespace potential {
namespace {

// The grid's interior coordinates: i × 0.0099999998f for i = 1 … 98.
float lattice(int i) {
  const float step = (1.0f - 0.0f) / 100.0f;
  return i * step;
}

// The points of the 98 × 98 interior where the series summed from tables
// differs from Va in any bit of its value, or in its term count. The y
// factors come from `y_factors`, so that a deliberately different one can be
// put in their place.
int points_differing_from_Va(const std::function<SinhFactors(float)>& y_factors) {
  const TermFactors per_term = term_factors();
  int differing = 0;
  for (int i = 1; i < 99; ++i) {
    const SineFactors at_x = sine_factors(lattice(i));
    for (int j = 1; j < 99; ++j) {
      const SeriesSum tabulated = Va_from_factors(per_term, at_x, y_factors(lattice(j)));
      const SeriesSum reference = Va_with_term_count(lattice(i), lattice(j));
      if (std::bit_cast<std::uint64_t>(tabulated.value) !=
              std::bit_cast<std::uint64_t>(reference.value) ||
          tabulated.terms != reference.terms) {
        ++differing;
      }
    }
  }
  return differing;
}

// Holds on any libm: both sides call the same exp, sin, pow and acos on the
// same arguments, and combine the results in the same order.
TEST(FactorTables, SeriesFromTablesIsVaToTheLastBitAtAll9604Points) {
  EXPECT_EQ(points_differing_from_Va(sinh_factors), 0);
}

// The comparison can fail: sinh(u) from the library in place of
// (e^u - e^-u) / 2 is the same function, but rounds differently.
TEST(FactorTables, AFactorComputedAnotherWayIsCaught) {
  const auto library_sinh = [](float y) {
    SinhFactors factors{};
    for (int t = 0; t < series_terms; ++t) {
      const int n = 2 * t + 1;
      factors.F3[t] = std::sinh(((n * std::acos(-1.0)) / 1.0) * (1.0 - y));
    }
    return factors;
  };
  EXPECT_GT(points_differing_from_Va(library_sinh), 0);
}

}  // namespace
}  // namespace potential
