// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/dot_canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace potential {
namespace {

// The canvas as a picture, one string per dot row: '#' lit, '.' dark.
std::vector<std::string> picture(const DotCanvas& canvas) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.height(); ++y) {
    std::string row;
    for (int x = 0; x < canvas.width(); ++x) {
      row += canvas.lit(x, y) ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  std::vector<std::string> expected;
};

// A line in each of the eight octants (named for where it heads, y growing
// downwards), and the degenerate ones, on a 5 × 5 canvas.
TEST(DotCanvas, LinesInEveryOctantJoinTheirEnds) {
  const LineCase cases[] = {
      {"east-north-east", 0, 2, 4, 0, {"...##", ".##..", "#....", ".....", "....."}},
      {"north-north-east", 1, 4, 2, 0, {"..#..", "..#..", "..#..", ".#...", ".#..."}},
      {"north-north-west", 2, 4, 1, 0, {".#...", ".#...", ".#...", "..#..", "..#.."}},
      {"west-north-west", 4, 2, 0, 0, {"##...", "..##.", "....#", ".....", "....."}},
      {"west-south-west", 4, 0, 0, 2, {"....#", "..##.", "##...", ".....", "....."}},
      {"south-south-west", 2, 0, 1, 4, {"..#..", "..#..", ".#...", ".#...", ".#..."}},
      {"south-south-east", 1, 0, 2, 4, {".#...", ".#...", "..#..", "..#..", "..#.."}},
      {"east-south-east", 0, 0, 4, 2, {"#....", ".##..", "...##", ".....", "....."}},
      {"a single dot", 2, 1, 2, 1, {".....", "..#..", ".....", ".....", "....."}},
      {"horizontal", 0, 1, 4, 1, {".....", "#####", ".....", ".....", "....."}},
      {"vertical", 2, 0, 2, 3, {"..#..", "..#..", "..#..", "..#..", "....."}},
      {"diagonal", 0, 0, 3, 3, {"#....", ".#...", "..#..", "...#.", "....."}},
      {"ends off the canvas", -2, -1, 6, 3, {"#....", ".##..", "...##", ".....", "....."}},
  };
  for (const LineCase& c : cases) {
    DotCanvas canvas(5, 5, 1, 1);
    canvas.line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(picture(canvas), c.expected) << c.name;
  }
}

// Braille numbers its dots down the left column (1, 2, 3), then the right
// (4, 5, 6), and adds the bottom row last (7 left, 8 right).
TEST(DotCanvas, BrailleBitsFollowTheDotNumbering) {
  struct Dot {
    int x, y;
    unsigned bit;
  };
  const Dot dots[] = {{0, 0, 0x01}, {0, 1, 0x02}, {0, 2, 0x04}, {1, 0, 0x08},
                      {1, 1, 0x10}, {1, 2, 0x20}, {0, 3, 0x40}, {1, 3, 0x80}};
  for (const Dot& dot : dots) {
    DotCanvas canvas(2, 1, 2, 4);  // two cells; the dot in the second
    canvas.set(2 + dot.x, dot.y);
    EXPECT_EQ(canvas.braille_bits(1, 0), dot.bit) << dot.x << ", " << dot.y;
    EXPECT_EQ(canvas.braille_bits(0, 0), 0u);
    EXPECT_TRUE(canvas.any_in_cell(1, 0));
    EXPECT_FALSE(canvas.any_in_cell(0, 0));
  }
}

}  // namespace
}  // namespace potential
