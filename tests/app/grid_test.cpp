// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "potential/series.hpp"
#include "support/reference_libm.hpp"

namespace potential {
namespace {

class SampledGrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sample_potential(grid); }
  static Grid grid;
};

Grid SampledGrid::grid;

TEST_F(SampledGrid, CoordinatesStepByAHundredthAndStopShortOfTheEdge) {
  EXPECT_EQ(grid.x[1], 0.0099999998f);
  EXPECT_EQ(grid.y[1], 0.0099999998f);
  EXPECT_EQ(grid.x[0], 0.0f);
  EXPECT_EQ(grid.x[50], 0.5f);
  EXPECT_EQ(grid.x[99], 0.98999995f);
  EXPECT_EQ(grid.y[99], 0.98999995f);
}

TEST_F(SampledGrid, CentreIsAQuarterOfTheEdgeValue) {
  EXPECT_FLOAT_EQ(grid.V[50][50], 2.5f);
}

TEST_F(SampledGrid, CellsNeverComputedHoldZero) {
  for (int k = 0; k < 100; ++k) {
    SCOPED_TRACE(::testing::Message() << "k = " << k);
    EXPECT_EQ(grid.V[0][k], 0.0f);   // row 0, on the edge x = 0
    EXPECT_EQ(grid.V[99][k], 0.0f);  // row 99, at x = 0.99
    EXPECT_EQ(grid.V[k][99], 0.0f);  // column 99, at y = 0.99
  }
}

TEST_F(SampledGrid, EdgeYZeroHoldsTenInRowsOneTo98) {
  for (int i = 1; i < 99; ++i) {
    EXPECT_EQ(grid.V[i][0], 10.0f) << "i = " << i;
  }
  EXPECT_EQ(grid.V[0][0], 0.0f);
  EXPECT_EQ(grid.V[99][0], 0.0f);
}

struct CellCase {
  int i;
  int j;
  float value;
  float tolerance;
};

TEST_F(SampledGrid, InteriorCellsHoldTheSeries) {
  const CellCase cases[] = {
      {50, 1, 9.7958f, 5e-5f},    // y = 0.0099999998: all 50 terms
      {1, 50, 0.08344f, 5e-6f},   // next to the cold edge x = 0
      {2, 50, 0.16677f, 5e-6f},   // x = 0.02 ...
      {98, 50, 0.16677f, 5e-6f},  // ... and its mirror x = 0.98
      {49, 50, 2.49891f, 5e-6f}, {51, 50, 2.49891f, 5e-6f},
  };
  for (const CellCase& c : cases) {
    EXPECT_NEAR(grid.V[c.i][c.j], c.value, c.tolerance) << "V[" << c.i << "][" << c.j << "]";
  }
}

// Rows i and 100 - i lie mirror-symmetric about x = 0.5. Row 99, the mirror
// of row 1, is never computed and keeps 0.0.
TEST_F(SampledGrid, RowsMirrorAboutTheMidline) {
  for (int i = 2; i < 99; ++i) {
    for (int j = 0; j < 100; ++j) {
      ASSERT_NEAR(grid.V[i][j], grid.V[100 - i][j], 1e-5f) << "i = " << i << ", j = " << j;
    }
  }
  EXPECT_GT(grid.V[1][50], 0.08f);
  EXPECT_EQ(grid.V[99][50], 0.0f);
}

// Near the hot edge no term is negligible, so the series runs to n = 99;
// further in the stopping test fires sooner.
TEST_F(SampledGrid, TermCountsAlongTheMidline) {
  for (int j = 1; j <= 13; ++j) {
    EXPECT_EQ(Va_with_term_count(grid.x[50], grid.y[j]).terms, 50) << "j = " << j;
  }
  EXPECT_EQ(Va_with_term_count(grid.x[50], grid.y[14]).terms, 49);
  EXPECT_EQ(Va_with_term_count(grid.x[50], grid.y[50]).terms, 15);
  EXPECT_EQ(Va_with_term_count(grid.x[50], grid.y[98]).terms, 9);
}

// The program fills the grid from tables of the series' factors; calling Va
// at every point is the definition. Every cell and coordinate must agree to
// the last bit, on any libm.
TEST_F(SampledGrid, TabulatedFillIsThePointByPointFillBitForBit) {
  static Grid point_by_point;
  sample_potential_point_by_point(point_by_point);
  EXPECT_EQ(std::memcmp(&grid.x, &point_by_point.x, sizeof grid.x), 0);
  EXPECT_EQ(std::memcmp(&grid.y, &point_by_point.y, sizeof grid.y), 0);
  int differing = 0;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      differing += std::memcmp(&grid.V[i][j], &point_by_point.V[i][j], sizeof(float)) != 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

// FNV-1a over the bit patterns of all 10 000 cells, in index order.
std::uint64_t digest(const Grid& grid) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const auto& row : grid.V) {
    for (float value : row) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= 1099511628211ull;
      }
    }
  }
  return hash;
}

// How far each interior cell's sum in double precision stands from the
// nearest value that would round to another float, as a share of the sum
// of its terms' sizes. A C library whose exp and sin differ from the
// reference in their last bits (MinGW's: its exp in one unit, its sin by
// up to 2^-12 of values near zero, where n x is nearly whole and its
// argument reduction, with a 66-bit pi, is short) moves a sum by far less
// than 2^-44 of that size, even with every later rounding of the sum gone
// the other way: with each cell further from a boundary than that, the
// grid is the same float for float on any such library.
TEST_F(SampledGrid, EveryCellStandsFarFromTheRoundingToAnotherFloat) {
  const double pi = std::acos(-1.0);
  double closest = 1.0;
  for (int i = 1; i <= 98; ++i) {
    for (int j = 1; j <= 98; ++j) {
      const float x = grid.x[i];
      const float y = grid.y[j];
      const SeriesSum sum = Va_with_term_count(x, y);
      ASSERT_EQ(static_cast<float>(sum.value), grid.V[i][j]) << i << ", " << j;
      double size = 0;
      for (int t = 0; t < sum.terms; ++t) {
        const int n = 2 * t + 1;
        size += std::fabs(20.0 / pi * F1(n) * F2(n, x) * F3(n, y) / F4(n));
      }
      const float cell = grid.V[i][j];
      const double below = (double{cell} + std::nextafter(cell, -HUGE_VALF)) / 2;
      const double above = (double{cell} + std::nextafter(cell, HUGE_VALF)) / 2;
      const double margin = std::min(sum.value - below, above - sum.value) / size;
      closest = std::min(closest, margin);
      EXPECT_GT(margin, std::ldexp(1.0, -44)) << "cell " << i << ", " << j;
    }
  }
  RecordProperty("closest_margin", std::to_string(std::log2(closest)));
}

// Every cell to the last bit, as recorded with the reference libm: catches a
// cell sampled at the wrong point, stored at the wrong index or left unset,
// and any change to the series large enough to survive rounding to float.
TEST_F(SampledGrid, BitExactOnReferenceLibm) {
  if (!test_support::grid_matches_reference()) {
    GTEST_SKIP() << "the grid digest is recorded for glibc 2.36 on x86-64";
  }
  EXPECT_EQ(digest(grid), 0x4ca38c07298d5019ull);
}

}  // namespace
}  // namespace potential
