// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace potential {
namespace {

// Checks the texts made from sample values, comparing them with exact strings or by reading them
// back. Round-trip text must keep the double to the last bit, and copied points show the same
// short forms, one line each. The readout and the marks round to six significant digits instead,
// so a widened float such as 0.0099999998f reads as 0.01 there.
TEST(RoundTripText, EveryValueReadsBackToTheSameDouble) {
  const double tricky[] = {0.0,
                           -0.0,
                           0.1,
                           static_cast<double>(0.0099999998f),  // a grid step, widened
                           static_cast<double>(0.98999995f),
                           2.5,
                           9.795786857604980,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -123456.789e-20};
  for (double value : tricky) {
    const std::string text = round_trip_text(value);
    const double back = std::strtod(text.c_str(), nullptr);
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    EXPECT_EQ(back, value) << text;
  }
  EXPECT_EQ(round_trip_text(0.5), "0.5");
  EXPECT_EQ(round_trip_text(10.0), "10");
}

TEST(PointsAsText, OneTabSeparatedLinePerPointInArrayOrder) {
  const std::vector<double> x = {0.3, 0.1, -2.0};
  const std::vector<double> y = {1.0, 0.25, 1e-7};
  EXPECT_EQ(points_as_text(x, y), "0.3\t1\n0.1\t0.25\n-2\t1e-07\n");
  // No points give an empty text, without a lone line end.
  EXPECT_EQ(points_as_text({}, {}), "");
}

TEST(SampleReadout, IndexAndBothValuesToSixDigits) {
  EXPECT_EQ(sample_readout(50, 0.5, 2.5), "i = 50   x = 0.5   y = 2.5");
  EXPECT_EQ(sample_readout(1, static_cast<double>(0.0099999998f), 0.0834435597),
            "i = 1   x = 0.01   y = 0.0834436");
}

TEST(MarkText, LabelsAndTheirDifference) {
  EXPECT_EQ(mark_label('A', 0.48, 2.4956234), "A (0.48, 2.49562)");
  // The slope is 0.5 / 0.2 = 2.5.
  EXPECT_EQ(mark_difference(0.2, 0.5), "B \u2212 A: \u0394x = 0.2   \u0394y = 0.5   slope = 2.5");
  EXPECT_EQ(mark_difference(-0.25, 1e-7),
            "B \u2212 A: \u0394x = -0.25   \u0394y = 1e-07   slope = -4e-07");
  // With equal x the slope would divide by zero, so words take its place.
  EXPECT_EQ(mark_difference(0.0, -1.5),
            "B \u2212 A: \u0394x = 0   \u0394y = -1.5   no slope: \u0394x is 0");
}

}  // namespace
}  // namespace potential
