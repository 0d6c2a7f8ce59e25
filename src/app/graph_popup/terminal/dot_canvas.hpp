// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace potential {

// A grid of dots to draw a curve on, later turned into characters: each
// character cell holds dots_across × dots_down dots (2 × 4 for braille,
// 1 × 1 for plain ASCII). Dot (0, 0) is the top left.
class DotCanvas {
 public:
  DotCanvas(int columns, int rows, int dots_across, int dots_down);

  int width() const { return width_; }    // in dots
  int height() const { return height_; }  // in dots

  // Dots outside the canvas are ignored.
  void set(int x, int y);
  bool lit(int x, int y) const;
  // Every dot on the straight line from (x0, y0) to (x1, y1), both ends
  // included (Bresenham).
  void line(int x0, int y0, int x1, int y1);

  // The dots of one character cell, as the bits of a Unicode braille
  // pattern (dot 1 = 0x01 … dot 8 = 0x80); only for 2 × 4 cells.
  unsigned braille_bits(int column, int row) const;
  bool any_in_cell(int column, int row) const;

 private:
  int dots_across_;
  int dots_down_;
  int width_;
  int height_;
  std::vector<bool> dots_;
};

}  // namespace potential
