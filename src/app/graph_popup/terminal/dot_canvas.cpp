// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/dot_canvas.hpp"

#include <cstdlib>

namespace potential {

// Keeps a picture as one flag per dot, stored row by row, and reads it back one character cell at
// a time. The vector's size comes from width_ and height_, so both have to be declared before
// dots_. Drawing goes through set and reading through lit, whose bounds checks keep every index
// inside the vector.
DotCanvas::DotCanvas(int columns, int rows, int dots_across, int dots_down)
    : dots_across_(dots_across),
      dots_down_(dots_down),
      width_(columns * dots_across),
      height_(rows * dots_down),
      dots_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false) {}

void DotCanvas::set(int x, int y) {
  if (x >= 0 && x < width_ && y >= 0 && y < height_) {
    dots_[static_cast<std::size_t>(y) * width_ + x] = true;
  }
}

bool DotCanvas::lit(int x, int y) const {
  return x >= 0 && x < width_ && y >= 0 && y < height_ &&
         dots_[static_cast<std::size_t>(y) * width_ + x];
}

void DotCanvas::line(int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int step_x = x0 < x1 ? 1 : -1;
  const int step_y = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    set(x0, y0);
    if (x0 == x1 && y0 == y1) {
      return;
    }
    // Both tests use the error from before either step, so one pass can move diagonally. From (0,
    // 0) to (3, 1) the error starts at 2 and the dots are (0, 0), (1, 0), (2, 1), (3, 1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y0 += step_y;
    }
  }
}

unsigned DotCanvas::braille_bits(int column, int row) const {
  // Braille numbers its dots down the left column (1, 2, 3), then the right
  // (4, 5, 6), and adds the bottom row last (7 left, 8 right).
  static const unsigned bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  unsigned bits = 0;
  for (int down = 0; down < 4; ++down) {
    for (int across = 0; across < 2; ++across) {
      // Dot (3, 2) lies in cell (1, 0) at across 1, down 2, so it adds 0x20.
      if (lit(column * 2 + across, row * 4 + down)) {
        bits |= bit[down][across];
      }
    }
  }
  return bits;
}

bool DotCanvas::any_in_cell(int column, int row) const {
  for (int down = 0; down < dots_down_; ++down) {
    for (int across = 0; across < dots_across_; ++across) {
      if (lit(column * dots_across_ + across, row * dots_down_ + down)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace potential
