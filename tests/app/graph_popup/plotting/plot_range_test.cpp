#include "app/graph_popup/plotting/plot_range.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace potential
