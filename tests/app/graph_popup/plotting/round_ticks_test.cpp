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

}  // namespace
}  // namespace potential
