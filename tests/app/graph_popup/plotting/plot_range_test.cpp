// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/plot_range.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace potential {
namespace {

struct RangeCase {
  std::vector<double> values;
  double lower;
  double upper;
};

TEST(PaddedRange, HoldsEveryFiniteValueWithAMargin) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const RangeCase cases[] = {
      {{0.0, 10.0}, -0.5, 10.5},
      {{3.0, -1.0, 1.0}, -1.2, 3.2},
      {{2.0}, 1.0, 3.0},                 // one value: a band around it
      {{0.0, 0.0}, -1.0, 1.0},           // a flat line at zero
      {{nan, 1.0, inf, 3.0}, 0.9, 3.1},  // only the finite values count
      {{nan, inf}, 0.0, 1.0},            // nothing to fit: a unit range
      {{}, 0.0, 1.0},
  };
  for (const RangeCase& c : cases) {
    const PlotRange range = padded_range(c.values, 0.05);
    EXPECT_DOUBLE_EQ(range.lower, c.lower);
    EXPECT_DOUBLE_EQ(range.upper, c.upper);
  }
}

TEST(PaddedLogRange, HoldsEveryPositiveValueWithAMarginInDecades) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const RangeCase cases[] = {
      {{1.0, 100.0}, std::pow(10.0, -0.1), std::pow(10.0, 2.1)},  // 5 % of two decades
      {{0.0, -3.0, 10.0, 1000.0, nan}, std::pow(10.0, 0.9), std::pow(10.0, 3.1)},
      {{5.0}, 5.0 / std::sqrt(10.0), 5.0 * std::sqrt(10.0)},  // one value: the decade around it
      {{0.0, -1.0}, 0.1, 10.0},                               // nothing positive
  };
  for (const RangeCase& c : cases) {
    const PlotRange range = padded_log_range(c.values, 0.05);
    EXPECT_NEAR(range.lower / c.lower, 1.0, 1e-12);
    EXPECT_NEAR(range.upper / c.upper, 1.0, 1e-12);
  }
  // At the ends of the doubles the range stays positive and finite.
  const std::vector<double> extremes = {std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::max()};
  const PlotRange range = padded_log_range(extremes, 0.05);
  EXPECT_GT(range.lower, 0.0);
  EXPECT_TRUE(std::isfinite(range.upper));
}

}  // namespace
}  // namespace potential
