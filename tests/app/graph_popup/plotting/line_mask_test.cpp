// SPDX-License-Identifier: GPL-3.0-or-later
// The line mask: which pixels a one-pixel line sets, and that stepping
// over full tiles, blocks and regions leaves out nothing.
#include "app/graph_popup/plotting/line_mask.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace potential {
namespace {

std::string picture_of(const LineMask& mask) {
  std::string picture;
  for (int row = 0; row < mask.height(); ++row) {
    for (int column = 0; column < mask.width(); ++column) {
      picture += mask.at(column, row) ? '#' : '.';
    }
    picture += '\n';
  }
  return picture;
}

struct PictureCase {
  const char* name;
  int width;
  int height;
  std::vector<PixelPoint> line;
  const char* picture;
};

TEST(LineMask, SetsOnePixelEachColumnOrRowTheLineCrosses) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PictureCase cases[] = {
      {"level", 6, 3, {{0.5, 1.5}, {4.5, 1.5}}, "......\n#####.\n......\n"},
      {"diagonal", 4, 4, {{0.5, 0.5}, {3.5, 3.5}}, "#...\n.#..\n..#.\n...#\n"},
      {"wider than high: one a column", 6, 3, {{0.5, 0.5}, {5.5, 2.5}}, "##....\n..##..\n....##\n"},
      {"higher than wide: one a row",
       4,
       5,
       {{1.5, 0.5}, {2.5, 4.5}},
       ".#..\n.#..\n..#.\n..#.\n..#.\n"},
      {"drawn either way", 4, 5, {{2.5, 4.5}, {1.5, 0.5}}, ".#..\n.#..\n..#.\n..#.\n..#.\n"},
      {"ends within a pixel set it", 5, 2, {{1.9, 0.2}, {3.1, 0.8}}, ".###.\n.....\n"},
      {"a point", 4, 3, {{2.2, 1.7}, {2.2, 1.7}}, "....\n..#.\n....\n"},
      {"cut at the edges", 5, 3, {{-10, 1.5}, {20, 1.5}}, ".....\n#####\n.....\n"},
      {"crossing a corner from outside",
       4,
       4,
       {{-1.5, 2.5}, {2.5, -1.5}},
       "##..\n....\n....\n....\n"},
      {"wholly outside", 4, 3, {{-5, -5}, {10, -1}}, "....\n....\n....\n"},
      {"a polyline breaks at NaN",
       6,
       2,
       {{0.5, 0.5}, {2.5, 0.5}, {nan, nan}, {3.5, 1.5}, {5.5, 1.5}},
       "###...\n...###\n"},
      {"an end far beyond the picture", 4, 2, {{0.5, 0.5}, {1e300, 0.5}}, "####\n....\n"},
      {"an end not finite",
       4,
       2,
       {{0.5, 0.5}, {std::numeric_limits<double>::infinity(), 0.5}},
       "....\n....\n"},
  };
  for (const PictureCase& c : cases) {
    LineMask mask(c.width, c.height);
    mask.addPolyline(c.line);
    EXPECT_EQ(picture_of(mask), c.picture) << c.name;
  }
}

// The same rule, pixel by pixel, with nothing skipped.
std::vector<char> plain_line_picture(int width, int height,
                                     const std::vector<std::pair<PixelPoint, PixelPoint>>& lines) {
  std::vector<char> set(static_cast<std::size_t>(width) * height, 0);
  for (auto [from, to] : lines) {
    if (!clip_segment(from, to, {0, 0, double(width), double(height)})) {
      continue;
    }
    const bool by_rows = std::fabs(to.y - from.y) > std::fabs(to.x - from.x);
    double a_major = by_rows ? from.y : from.x;
    double a_minor = by_rows ? from.x : from.y;
    double b_major = by_rows ? to.y : to.x;
    double b_minor = by_rows ? to.x : to.y;
    if (b_major < a_major) {
      std::swap(a_major, b_major);
      std::swap(a_minor, b_minor);
    }
    const double slope = b_major == a_major ? 0 : (b_minor - a_minor) / (b_major - a_major);
    const int major_size = by_rows ? height : width;
    const int minor_size = by_rows ? width : height;
    const int first = std::clamp(static_cast<int>(std::floor(a_major)), 0, major_size - 1);
    const int last = std::clamp(static_cast<int>(std::floor(b_major)), 0, major_size - 1);
    for (int at = first; at <= last; ++at) {
      const double middle = std::clamp(at + 0.5, a_major, b_major);
      const int minor = std::clamp(
          static_cast<int>(std::floor(a_minor + slope * (middle - a_major))), 0, minor_size - 1);
      const int column = by_rows ? minor : at;
      const int row = by_rows ? at : minor;
      set[static_cast<std::size_t>(row) * width + column] = 1;
    }
  }
  return set;
}

// Lines enough to fill most of the picture, so that most of them cross
// full tiles, blocks and regions (pictures of sizes that are not multiples
// of them, so that the edges' partial ones count too), then long ones at
// every slope over the full parts, and last ones along a row or a column
// of pixels or within a hair of one (drawn a tile at a time): the mask
// sets exactly the pixels that setting every pixel of every line would.
TEST(LineMask, SteppingOverFullPartsLeavesOutNoPixel) {
  struct Size {
    int width;
    int height;
    int lines;
  };
  for (const Size size : {Size{150, 130, 3000}, Size{1100, 700, 4000}, Size{9, 1000, 3000}}) {
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> across(-20, size.width + 20);
    std::uniform_real_distribution<double> down(-20, size.height + 20);
    std::vector<std::pair<PixelPoint, PixelPoint>> lines;
    for (int k = 0; k < size.lines; ++k) {
      // Short ones, which fill, and then long ones, which cross what is full.
      const PixelPoint from{across(generator), down(generator)};
      const double reach = k < size.lines / 2 ? 40 : 1e4;
      const double angle = std::uniform_real_distribution<double>(0, 6.3)(generator);
      lines.push_back({from, {from.x + reach * std::cos(angle), from.y + reach * std::sin(angle)}});
    }
    const double hairs[] = {0.0, 0.5, 1e-9, -1e-9, 1e-5};
    for (int k = 0; k < 400; ++k) {
      const PixelPoint from{across(generator), down(generator)};
      const double hair = hairs[k % 5];
      const double length = std::uniform_real_distribution<double>(-300, 300)(generator);
      const PixelPoint along_row{std::floor(from.x) + 0.5 + length,
                                 std::floor(from.y) + 0.5 + hair};
      const PixelPoint along_column{std::floor(from.x) + 0.5 + hair,
                                    std::floor(from.y) + 0.5 + length};
      lines.push_back(
          {{std::floor(from.x) + 0.5, std::floor(from.y) + 0.5}, k % 2 ? along_row : along_column});
      // Ends on a pixel's edge.
      lines.push_back({{std::floor(from.x), from.y}, {std::floor(from.x), from.y + length}});
    }
    LineMask mask(size.width, size.height);
    for (const auto& [from, to] : lines) {
      mask.addLine(from, to);
    }
    const std::vector<char> expected = plain_line_picture(size.width, size.height, lines);
    int differing = 0;
    int set = 0;
    for (int row = 0; row < size.height; ++row) {
      for (int column = 0; column < size.width; ++column) {
        const bool want = expected[static_cast<std::size_t>(row) * size.width + column] != 0;
        differing += mask.at(column, row) != want;
        set += want;
      }
    }
    EXPECT_EQ(differing, 0) << size.width << " x " << size.height;
    EXPECT_GT(set, size.width * size.height / 2) << "the picture should be mostly full";
    int visited = 0;
    mask.forEachSet([&](int column, int row) {
      ASSERT_TRUE(mask.at(column, row));
      ++visited;
    });
    EXPECT_EQ(visited, set);
    // Eight at a time: the same pixels, each once.
    int in_bytes = 0;
    mask.forEachSetByte([&](int column, int row, std::uint8_t bits) {
      ASSERT_EQ(column % 8, 0);
      for (int i = 0; i < 8; ++i) {
        const bool on = (bits >> i & 1) != 0;
        ASSERT_TRUE(!on || (column + i < size.width && mask.at(column + i, row)));
        ASSERT_TRUE(on || column + i >= size.width || !mask.at(column + i, row));
        in_bytes += on;
      }
    });
    EXPECT_EQ(in_bytes, set);
  }
}

// A picture full in its middle and empty around it, as a million points
// in no order leave it: lines with both ends in what is full are stepped
// over whole, and lines from the full middle out across its edge, ending
// a pixel or less beyond it, or running far across it, set exactly the
// pixels they would beyond.
TEST(LineMask, LinesAcrossTheEdgeOfAFullPartSetWhatLiesBeyondIt) {
  struct Size {
    int width;
    int height;
    PixelRect full;
  };
  for (const Size size :
       {Size{300, 220, {21.5, 13.2, 270.7, 200.0}}, Size{1100, 700, {64.0, 3.9, 1000.4, 640.0}}}) {
    std::vector<std::pair<PixelPoint, PixelPoint>> lines;
    for (double row = std::floor(size.full.top) + 0.5; row < size.full.bottom; row += 1) {
      lines.push_back({{size.full.left, row}, {size.full.right, row}});
    }
    std::mt19937 generator(9);
    std::uniform_real_distribution<double> across(size.full.left, size.full.right);
    std::uniform_real_distribution<double> down(size.full.top, size.full.bottom);
    std::uniform_real_distribution<double> beyond(0, 1.5);
    std::uniform_real_distribution<double> angle(0, 6.3);
    for (int k = 0; k < 20000; ++k) {
      const PixelPoint from{across(generator), down(generator)};
      PixelPoint to{across(generator), down(generator)};
      switch (k % 4) {
        case 0:  // wholly inside
          break;
        case 1:  // ending just beyond a side
          to.x =
              k % 8 == 1 ? size.full.left - beyond(generator) : size.full.right + beyond(generator);
          break;
        case 2:
          to.y =
              k % 8 == 2 ? size.full.top - beyond(generator) : size.full.bottom + beyond(generator);
          break;
        default: {  // far across, at any slope
          const double direction = angle(generator);
          to = {from.x + 2000 * std::cos(direction), from.y + 2000 * std::sin(direction)};
        }
      }
      lines.push_back({from, to});
    }
    LineMask mask(size.width, size.height);
    for (const auto& [from, to] : lines) {
      mask.addLine(from, to);
    }
    const std::vector<char> expected = plain_line_picture(size.width, size.height, lines);
    int differing = 0;
    for (int row = 0; row < size.height; ++row) {
      for (int column = 0; column < size.width; ++column) {
        differing += mask.at(column, row) !=
                     (expected[static_cast<std::size_t>(row) * size.width + column] != 0);
      }
    }
    EXPECT_EQ(differing, 0) << size.width << " x " << size.height;
  }
}

}  // namespace
}  // namespace potential
