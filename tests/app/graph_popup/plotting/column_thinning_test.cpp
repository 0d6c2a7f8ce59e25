// SPDX-License-Identifier: GPL-3.0-or-later
// Column thinning: what each column keeps, in array order, and that the
// thinned line sets the same pixels as every point would.
#include "app/graph_popup/plotting/column_thinning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/line_mask.hpp"

namespace potential {
namespace {

// Runs pixel points through ColumnThinning and compares the result with expected lists, with a
// second route through the same class, and with LineMask pictures. The output vector is handed to
// the constructor, points go in by add or addAll, and finish comes before the vector is read. The
// first two tests check the rule and the sample-based entry, the third uses addAll without blocks
// as the reference for addAll with them, and the last compares drawn pixels, where small
// differences are allowed.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The last point of a run is known when another column, a break or the end of the data follows, so
// finish has to come after the loop and before out is returned.
std::vector<PixelPoint> thinned(const std::vector<PixelPoint>& points) {
  std::vector<PixelPoint> out;
  ColumnThinning thinning(out);
  for (const PixelPoint& point : points) {
    thinning.add(point);
  }
  thinning.finish();
  return out;
}

bool same(const std::vector<PixelPoint>& a, const std::vector<PixelPoint>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    // NaN is unequal to itself, so two breaks would fail the plain comparison. Looking at x alone
    // is enough to call a point a break here; whatever y it carries is ignored.
    const bool both_breaks = std::isnan(a[i].x) && std::isnan(b[i].x);
    if (!both_breaks && !(a[i] == b[i])) {
      return false;
    }
  }
  return true;
}

struct ThinningCase {
  const char* name;
  std::vector<PixelPoint> points;
  std::vector<PixelPoint> kept;
};

TEST(ColumnThinning, EachRunInAColumnKeepsItsEndsAndExtremesInArrayOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  // In the first case all six points lie in column 0: 5 is first, 1 lowest, 9 highest and 4 last,
  // so 3 and 6 go. The case left of zero needs columns rounded down: rounding towards zero would
  // join -0.5 to 0.1 in one run with 1 as first and lowest and 7 as highest and last, and lose the
  // two points between. The point with an infinite y counts as a break just as NaN does.
  const ThinningCase cases[] = {
      {"first, lowest, highest, last",
       {{0.1, 5}, {0.2, 1}, {0.25, 3}, {0.3, 9}, {0.35, 6}, {0.4, 4}},
       {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 4}}},
      {"the highest before the lowest",
       {{0.1, 5}, {0.2, 9}, {0.3, 6}, {0.4, 1}, {0.5, 4}},
       {{0.1, 5}, {0.2, 9}, {0.4, 1}, {0.5, 4}}},
      {"extremes at the ends are not repeated",
       {{0.1, 1}, {0.2, 5}, {0.3, 9}},
       {{0.1, 1}, {0.3, 9}}},
      {"a single point", {{0.5, 2}}, {{0.5, 2}}},
      {"one point a column: all kept",
       {{0.5, 1}, {1.5, 2}, {2.5, 0}},
       {{0.5, 1}, {1.5, 2}, {2.5, 0}}},
      {"a column left and come back to is a run again",
       {{0.1, 1}, {0.2, 3}, {1.1, 1}, {0.2, 5}, {0.3, 2}},
       {{0.1, 1}, {0.2, 3}, {1.1, 1}, {0.2, 5}, {0.3, 2}}},
      {"columns left of zero",
       {{-0.5, 1}, {-0.2, 3}, {-0.1, 2}, {0.1, 7}},
       {{-0.5, 1}, {-0.2, 3}, {-0.1, 2}, {0.1, 7}}},
      {"a break ends a run; breaks in a row are one; none at the ends",
       {{nan, nan}, {0.1, 1}, {0.2, 2}, {nan, 1}, {1, inf}, {0.3, 3}, {0.4, 3}, {nan, nan}},
       {{0.1, 1}, {0.2, 2}, {nan, nan}, {0.3, 3}, {0.4, 3}}},
      {"columns far beyond the plot",
       {{1e300, 1}, {1e300, 5}, {1e300, 2}},
       {{1e300, 1}, {1e300, 5}, {1e300, 2}}},
  };
  for (const ThinningCase& c : cases) {
    EXPECT_TRUE(same(thinned(c.points), c.kept)) << c.name;
  }
}

// addAll, which the plot uses, thins as add does, through the axes' maps.
TEST(ColumnThinning, AddingAllThroughTheAxesIsAddingEachAtItsPixel) {
  // A fixed seed gives the same samples on each run.
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> x;
  std::vector<double> y;
  for (int k = 0; k < 5000; ++k) {
    // The jitter of up to 0.01 is ten times the step, so x often runs backwards. A pixel spans 5.2
    // / 300, about 0.017, so columns are left and come back to near their borders. Each seventh x
    // is a break, the very first one included.
    x.push_back(k % 7 == 0 ? nan : k * 1e-3 + value(generator) * 0.01);
    y.push_back(value(generator));
  }
  const AxisPixels x_pixels = axis_pixels({-0.1, 5.1, Scale::linear}, 10, 300, false);
  const AxisPixels y_pixels = axis_pixels({-1, 1, Scale::linear}, 200, 180, true);
  std::vector<PixelPoint> points;
  // The reference route: each sample is mapped to its pixel by hand and later fed to add, one at a
  // time.
  for (std::size_t i = 0; i < x.size(); ++i) {
    points.push_back({x_pixels.pixel(x[i]), y_pixels.pixel(y[i])});
  }
  std::vector<PixelPoint> all;
  ColumnThinning thinning(all);
  thinning.addAll(x, y, x_pixels, y_pixels);
  thinning.finish();
  // The comparison has no tolerance, so both routes must arrive at the same doubles.
  EXPECT_TRUE(same(all, thinned(points)));
}

// Passing over whole blocks of samples in one column, by their extremes,
// keeps what looking at every point keeps: the same points, in the same
// order, for data in x order and not, with plateaus and values a unit in
// the last place apart (on one pixel, where the extreme that comes first
// is not the block's first greatest value), breaks, and axes that run
// either way. Drawn in pieces, the line sets the pixels of the whole.
TEST(ColumnThinning, PassingOverBlocksKeepsWhatEveryPointKeeps) {
  // The samples are functions of the index alone; lambdas without captures convert to these plain
  // function pointers.
  struct Shape {
    const char* name;
    double (*x)(int k);
    double (*y)(int k);
  };
  // Many shapes have a period tied to 64. In the one that steps back, odd groups of 64 are shifted
  // by -6e-4: group 0 ends at 6.3e-5, group 1 starts at -2e-4, group 2 at 8e-4 and group 3 at
  // 6e-4, so the order breaks between groups and not within them. The breaks put NaN in x at some
  // indices and in y at others. The steps in x reach 3.33, past the axis's end at 1.05.
  const Shape shapes[] = {
      {"zigzag", [](int k) { return k * 1e-5; }, [](int k) { return double(k % 2); }},
      {"sine", [](int k) { return k * 1e-5; }, [](int k) { return std::sin(k * 3e-4); }},
      {"plateaus", [](int k) { return k * 1e-5; }, [](int k) { return double(k / 700 % 5); }},
      {"a unit apart", [](int k) { return k * 1e-5; },
       [](int k) { return std::nextafter(1.0, 2.0 * (k % 3)) + (k / 5000) * 0.25; }},
      {"ties of the first and the greatest", [](int k) { return k * 1e-5; },
       [](int k) { return k % 64 == 40 ? 1.0 + 1e-16 * (k % 128) : (k % 64 < 20 ? 1.0 : 0.5); }},
      {"breaks", [](int k) { return k % 1000 == 999 ? nan : k * 1e-5; },
       [](int k) { return k % 3000 == 100 ? nan : std::cos(k * 1e-3); }},
      {"back and forth",
       [](int k) { return (k % 2000 < 1000 ? k % 1000 : 1000 - k % 1000) * 1e-3; },
       [](int k) { return std::sin(k * 0.01); }},
      {"back a little at blocks' starts",
       [](int k) { return (k / 64) * 4e-4 - (k / 64 % 2) * 6e-4 + (k % 64) * 1e-6; },
       [](int k) { return std::sin(k * 1e-3); }},
      {"steps in x", [](int k) { return (k / 300) * 0.01; },
       [](int k) { return (k * 7919 % 1000) * 1e-3; }},
  };
  // This is 1562 groups of 64 with 32 samples over, so the data does not end on a multiple of 64.
  constexpr int count = 100000;
  for (const Shape& shape : shapes) {
    std::vector<double> x(count);
    std::vector<double> y(count);
    for (int k = 0; k < count; ++k) {
      x[static_cast<std::size_t>(k)] = shape.x(k);
      y[static_cast<std::size_t>(k)] = shape.y(k);
    }
    // Built from the values before any axis exists, so one set of blocks serves both directions
    // and all three widths.
    const SampleBlocks blocks(x, y);
    // Turning the axis swaps the extremes: with y downwards the greatest value has the smallest
    // pixel y, otherwise the largest.
    for (const bool downwards : {true, false}) {
      // For the shapes that step x by 1e-5, a column holds about 2970 samples at 37 pixels, 172 at
      // 640 and 22 at 5000, so runs range from many times 64 samples to fewer than 64.
      for (const double width : {37.0, 640.0, 5000.0}) {
        SCOPED_TRACE(std::string(shape.name) + (downwards ? ", y downwards, " : ", y upwards, ") +
                     std::to_string(width) + " wide");
        const AxisPixels x_pixels = axis_pixels({-0.05, 1.05, Scale::linear}, 2, width, false);
        const AxisPixels y_pixels = axis_pixels({-1.2, 1.3, Scale::linear}, 300, 290, downwards);
        std::vector<PixelPoint> every;
        ColumnThinning each(every);
        each.addAll(x, y, x_pixels, y_pixels);
        each.finish();
        std::vector<PixelPoint> passed;
        ColumnThinning by_blocks(passed);
        by_blocks.addAll(x, y, x_pixels, y_pixels, blocks.blocks());
        by_blocks.finish();
        EXPECT_TRUE(same(passed, every));

        // The x axis covers pixels 2 to width + 2, which leaves two spare columns on either side.
        const int mask_width = static_cast<int>(width) + 4;
        LineMask whole(mask_width, 302);
        whole.addPolyline(every);
        LineMask pieces(mask_width, 302);
        // This draws straight from the samples and not from the thinned vector, so a segment lost
        // where two pieces meet would show as differing pixels.
        draw_thinned_line(pieces, x, y, x_pixels, y_pixels, blocks);
        int differing = 0;
        for (int row = 0; row < 302; ++row) {
          for (int column = 0; column < mask_width; ++column) {
            differing += whole.at(column, row) != pieces.at(column, row);
          }
        }
        EXPECT_EQ(differing, 0);
      }
    }
  }
}

// A line of many points in x order keeps at most four a column, and drawn
// one pixel wide it sets the pixels every point would, give or take one
// pixel where a segment's end moved within its column.
TEST(ColumnThinning, TheThinnedLineLooksTheSame) {
  struct Shape {
    const char* name;
    double (*y)(int k, std::mt19937& generator);
  };
  const Shape shapes[] = {
      {"zigzag", [](int k, std::mt19937&) { return k % 2 ? 10.0 : 110.0; }},
      {"sine", [](int k, std::mt19937&) { return 60 + 50 * std::sin(k * 0.003); }},
      {"noise",
       [](int, std::mt19937& generator) {
         return std::uniform_real_distribution<double>(5, 115)(generator);
       }},
  };
  constexpr int width = 200;
  constexpr int height = 120;
  for (const Shape& shape : shapes) {
    // Seeded anew for each shape, so the noise does not depend on which shapes come before it.
    std::mt19937 generator(11);
    std::vector<PixelPoint> points;
    for (int k = 0; k < 10000; ++k) {
      // About 51 points fall in each column, and x ends at 196.98, inside the 200 columns. As x
      // never turns back, each column is a single run, which the bound of four points a column
      // relies on.
      points.push_back({2 + k * 0.0195, shape.y(k, generator)});
    }
    const std::vector<PixelPoint> kept = thinned(points);
    EXPECT_LE(kept.size(), 4u * width) << shape.name;

    LineMask every(width, height);
    every.addPolyline(points);
    LineMask thin(width, height);
    thin.addPolyline(kept);
    // Looks at the pixel and its eight neighbours. It is asked at set pixels, which lie in columns
    // 2 to 196 and rows 5 to 115 for these shapes, so the neighbours stay inside the mask.
    const auto near_one_in = [](const LineMask& mask, int column, int row) {
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          if (mask.at(column + dc, row + dr)) {
            return true;
          }
        }
      }
      return false;
    };
    int differing = 0;
    int set = 0;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        set += every.at(column, row);
        differing += every.at(column, row) != thin.at(column, row);
        // Checked both ways: this one finds parts of the line that thinning lost, the next one
        // finds pixels that thinning added.
        EXPECT_TRUE(!every.at(column, row) || near_one_in(thin, column, row))
            << shape.name << " " << column << "," << row;
        EXPECT_TRUE(!thin.at(column, row) || near_one_in(every, column, row))
            << shape.name << " " << column << "," << row;
      }
    }
    // At most two percent of the set pixels may differ. The zigzag fills 195 columns of 101 rows,
    // 19695 pixels, so it may differ in 393.
    EXPECT_LE(differing, set / 50) << shape.name;
  }
}

}  // namespace
}  // namespace potential
