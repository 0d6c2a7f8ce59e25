// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/round_ticks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace potential {
namespace {

struct TickCase {
  double lower;
  double upper;
  int max_ticks;
  std::vector<double> ticks;
};

TEST(RoundTicks, OneTwoOrFiveTimesAPowerOfTen) {
  const TickCase cases[] = {
      {-0.05, 1.04, 8, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {-0.125, 2.625, 8, {0, 0.5, 1, 1.5, 2, 2.5}},
      {-0.5, 10.5, 8, {0, 2, 4, 6, 8, 10}},
      {-0.5, 10.5, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {3.25, 3.9, 4, {3.4, 3.6, 3.8}},
      {-250, 130, 5, {-200, -100, 0, 100}},
      {1e-9, 5e-9, 3, {2e-9, 4e-9}},
      {1, 1, 5, {}},  // no span, no ticks
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.lower << ", " << c.upper << "]");
    const std::vector<double> ticks = round_ticks(c.lower, c.upper, c.max_ticks).values;
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) {
      EXPECT_NEAR(ticks[k], c.ticks[k], 1e-12 * std::max(1.0, std::fabs(c.ticks[k])));
    }
  }
}

TEST(RoundTicks, LabelsCarryTheDecimalsOfTheirStep) {
  EXPECT_EQ(tick_label(0.6000000000000001, 0.2), "0.6");
  EXPECT_EQ(tick_label(1.0, 0.2), "1");
  EXPECT_EQ(tick_label(2.5, 0.5), "2.5");
  EXPECT_EQ(tick_label(-1e-17, 0.2), "0");
  EXPECT_EQ(tick_label(-200, 100), "-200");
  EXPECT_EQ(tick_label(4e-9, 2e-9), "4e-09");
}

// The nearest double to each power of ten, on every platform: among them
// 10^23, which glibc's pow misses by one unit in the last place, and the
// negative powers MinGW's pow misses; 0 and infinity beyond the doubles.
TEST(RoundTicks, PowersOfTenAreTheNearestDoubles) {
  struct Case {
    int exponent;
    double expected;
  };
  const Case cases[] = {
      {0, 1.0},
      {1, 10.0},
      {22, 1e22},
      {23, 0x1.52d02c7e14af6p+76},
      {-1, 0x1.999999999999ap-4},
      {-5, 0x1.4f8b588e368f1p-17},
      {-15, 0x1.203af9ee75616p-50},
      {-300, 0x1.56e1fc2f8f359p-997},
      {-323, 0x0.0000000000002p-1022},
      {-324, 0.0},
      {-400, 0.0},
      {308, 0x1.1ccf385ebc8ap+1023},
      {309, HUGE_VAL},
      {400, HUGE_VAL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(power_of_ten(c.exponent), c.expected) << "10^" << c.exponent;
  }
}

}  // namespace
}  // namespace potential
