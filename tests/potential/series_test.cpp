// SPDX-License-Identifier: GPL-3.0-or-later
#include "potential/series.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/reference_libm.hpp"

namespace potential {
namespace {

struct SeriesCase {
  float x;
  float y;
  double value;
  double tolerance;  // half a unit in the last digit known for the value
  int terms;
};

// Known values of the truncated series and where its stopping test fires.
const SeriesCase series_cases[] = {
    {0.5f, 0.5f, 2.5, 1e-12, 15},      // centre: by symmetry a quarter of 10
    {0.5f, 0.01f, 9.7958, 5e-5, 50},   // near the hot edge: no early stop
    {0.5f, 0.0f, 9.9363, 5e-5, 50},    // on the edge: truncation leaves it short of 10
    {0.01f, 0.5f, 0.08344, 5e-6, 16},  // near the cold edge x = 0
    {0.99f, 0.5f, 0.08344, 5e-6, 16},  // and its mirror near x = 1
    {0.5f, 0.99f, 0.03458, 5e-6, 9},   // near the cold edge y = 1
    {0.0f, 0.5f, 0.0, 0.0, 50},        // every term zero: 0/0 never stops the loop
    {0.5f, 1.0f, 0.0, 0.0, 50},        // likewise on the edge y = 1
    {0.0f, 0.0f, 0.0, 0.0, 50},
};

TEST(Series, KnownValuesAndTermCounts) {
  for (const SeriesCase& c : series_cases) {
    SCOPED_TRACE(::testing::Message() << "Va(" << c.x << ", " << c.y << ")");
    const SeriesSum sum = Va_with_term_count(c.x, c.y);
    EXPECT_NEAR(sum.value, c.value, c.tolerance);
    EXPECT_EQ(sum.terms, c.terms);
    EXPECT_EQ(Va(c.x, c.y), sum.value);
  }
}

TEST(Series, ZeroSumIsExactlyZero) {
  // Not merely small: the sum of fifty exact zeros.
  EXPECT_EQ(Va(0.0f, 0.5f), 0.0);
  EXPECT_EQ(Va(0.5f, 1.0f), 0.0);
}

TEST(Series, F1IsTwoOverNForOddNAndZeroForEven) {
  EXPECT_EQ(F1(1), 2.0);
  EXPECT_NEAR(F1(99), 0.020202, 5e-7);
  for (int n = 1; n < 100; n += 2) {
    EXPECT_DOUBLE_EQ(F1(n), 2.0 / n) << "n = " << n;
    EXPECT_EQ(F1(n + 1), 0.0) << "n = " << n + 1;
  }
}

TEST(Series, F4StaysFiniteAtTheLastTerm) {
  EXPECT_NEAR(F4(1), std::sinh(std::acos(-1.0)), 1e-13);
  EXPECT_TRUE(std::isfinite(F4(99)));
  EXPECT_NEAR(F4(99) / 5.92e134, 1.0, 5e-4);
}

TEST(Series, FactorsAreTheSineAndHyperbolicSinesOfTheSolution) {
  const double pi = std::acos(-1.0);
  for (int n : {1, 3, 29, 51, 99}) {
    for (float s : {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f}) {
      SCOPED_TRACE(::testing::Message() << "n = " << n << ", coordinate " << s);
      EXPECT_NEAR(F2(n, s), std::sin(n * pi * s), 1e-12);
      const double sinh_expected = std::sinh(n * pi * (1.0 - s));
      EXPECT_NEAR(F3(n, s) / sinh_expected, 1.0, 1e-13);
    }
    // On the edge y = 0 the two hyperbolic sines are the same expression.
    EXPECT_EQ(F3(n, 0.0f), F4(n)) << "n = " << n;
  }
}

// The evaluation order decides the last bits; these were recorded with the
// reference libm and catch any rewrite of the formulas, however equivalent.
TEST(Series, BitExactOnReferenceLibm) {
  if (!test_support::grid_matches_reference()) {
    GTEST_SKIP() << "bit-exact values are recorded for glibc 2.36 on x86-64";
  }
  EXPECT_EQ(Va(0.5f, 0.01f), 0x1.397716f5e16bap+3);
  EXPECT_EQ(Va(0.5f, 0.0f), 0x1.3df688805739cp+3);
  EXPECT_EQ(Va(0.01f, 0.5f), 0x1.55c8e9c631e4cp-4);
  EXPECT_EQ(Va(0.99f, 0.5f), 0x1.55c8d4ec411c2p-4);
  EXPECT_EQ(Va(0.5f, 0.99f), 0x1.1b411c23e9fb8p-5);
  // Off the grid, on the edge x = 1: every sine factor is that of a
  // multiple of pi, the value is their rounding alone, and so the
  // reference libm's own (MinGW's sin gives 3.2534e-16, not 3.2535e-16).
  if (test_support::on_reference_libm()) {
    EXPECT_EQ(Va(1.0f, 0.5f), 0x1.771af6bdeef4dp-52);
  }
}

}  // namespace
}  // namespace potential
