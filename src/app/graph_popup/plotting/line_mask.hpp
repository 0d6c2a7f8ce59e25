// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// A picture of one-pixel lines without smoothing: each pixel set or not.
//
// A line of a million points in no order crosses each pixel of the plot
// hundreds of times, and a painter that sets every pixel of every segment
// takes tens of seconds over it. This one keeps the pixels in 8 × 8 tiles
// (a 64-bit word each), counts the full tiles of each 64 × 64 block and the
// full blocks of each 512 × 512 region; a segment steps over a full region,
// block or tile in one go, since nothing there can change. Drawing then
// costs about the number of segments times the regions they cross, however
// long the segments are, and the picture is the same as if every pixel had
// been set. Where the picture is full, most segments of such a line lie
// wholly in full tiles: a count of the full tiles, summed over the picture
// and brought up to date now and then, finds those at once.
class LineMask {
 public:
  LineMask(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool at(int column, int row) const;

  // The pixels of a line from `from` to `to`: where it is wider than high,
  // one in each column it crosses, the one its middle line passes through,
  // else one in each row; the pixels of its ends always. The parts outside
  // the picture are left out; ends that are not finite draw nothing.
  void addLine(PixelPoint from, PixelPoint to);
  // Each segment of a line through the points; a NaN point breaks it.
  void addPolyline(std::span<const PixelPoint> points);

  // visit(column, row) for each pixel set, in no particular order.
  template <class Visit>
  void forEachSet(Visit visit) const;
  // visit(column, row, bits) for each run of eight pixels along a row, at
  // a column that is a multiple of eight, with any of them set: pixel
  // column + i is set where bit i of `bits` is. None beyond the picture is
  // given. Eight pixels at once, for a copy of a full picture.
  template <class Visit>
  void forEachSetByte(Visit visit) const;

 private:
  static constexpr int tile_shift = 3;  // 8 × 8 pixels a tile
  // Each level groups 8 × 8 of the level below: blocks of 64 × 64 pixels,
  // regions of 512 × 512.
  static constexpr int levels = 2;
  static constexpr int level_shift[levels] = {6, 9};
  static constexpr int parts_of_a_whole = 64;

  struct Level {
    long wide;
    std::vector<std::uint8_t> full_parts;  // those beyond the picture count
  };

  std::size_t tileOf(long column, long row) const;
  // Whether every tile that the pixels from (left, top) to (right, bottom)
  // touch is full, by the summed counts (which may lag behind, so
  // that the answer errs towards no).
  bool allFull(long left, long top, long right, long bottom);
  // Counts the full tiles again, and how far each is from one not full;
  // finds the largest rectangle of full tiles.
  void survey();
  void findFullRect();
  std::size_t partOf(int level, long column, long row) const;
  // One pixel for each column (or row, `by_rows`) the line crosses, from
  // the lower end of its longer direction; `slope` is the change of the
  // other coordinate a column.
  void walk(double from_major, double from_minor, double to_major, double to_minor, double slope,
            bool by_rows);
  // The same for a line whose pixels all lie in the row (or column,
  // `by_rows`) `minor`, from `first` to `last`.
  void walkStraight(long first, long last, long minor, bool by_rows);

  int width_;
  int height_;
  long tiles_wide_;
  long tiles_high_;
  std::vector<std::uint64_t> tiles_;
  Level level_[levels];
  // full_sums_[(r + 1) * (tiles wide + 1) + c + 1]: the full tiles above
  // and left of tile (c, r), that one included, as they were when last
  // summed.
  std::vector<std::int32_t> full_sums_;
  // distances_[r * tiles wide + c]: how far tile (c, r) was from the
  // nearest tile not full, in tiles, when last surveyed; 0 for one not
  // full, 1 for a full one beside such a tile.
  std::vector<std::uint16_t> distances_;
  // The largest rectangle of full tiles when last surveyed, in pixels.
  PixelRect full_rect_{0.0, 0.0, -1.0, -1.0};
  long lines_since_survey_ = 0;
  long changed_since_survey_ = 0;  // tiles with pixels set since
};

template <class Visit>
void LineMask::forEachSet(Visit visit) const {
  for (long tile_row = 0; tile_row < tiles_high_; ++tile_row) {
    for (long tile_column = 0; tile_column < tiles_wide_; ++tile_column) {
      std::uint64_t bits = tiles_[static_cast<std::size_t>(tile_row * tiles_wide_ + tile_column)];
      while (bits != 0) {
        const int bit = std::countr_zero(bits);
        bits &= bits - 1;
        const int column = static_cast<int>((tile_column << tile_shift) + (bit & 7));
        const int row = static_cast<int>((tile_row << tile_shift) + (bit >> tile_shift));
        if (column < width_ && row < height_) {  // the bits beyond the picture are set
          visit(column, row);
        }
      }
    }
  }
}

template <class Visit>
void LineMask::forEachSetByte(Visit visit) const {
  for (long tile_row = 0; tile_row < tiles_high_; ++tile_row) {
    for (long tile_column = 0; tile_column < tiles_wide_; ++tile_column) {
      const std::uint64_t bits =
          tiles_[static_cast<std::size_t>(tile_row * tiles_wide_ + tile_column)];
      if (bits == 0) {
        continue;
      }
      const int column = static_cast<int>(tile_column << tile_shift);
      // The bits beyond the picture are set: those columns masked off.
      const unsigned inside = column + 8 <= width_ ? 0xFFu : (1u << (width_ - column)) - 1;
      for (int k = 0; k < 8; ++k) {
        const int row = static_cast<int>((tile_row << tile_shift) + k);
        const unsigned byte = static_cast<unsigned>(bits >> (8 * k)) & inside;
        if (row < height_ && byte != 0) {
          visit(column, row, static_cast<std::uint8_t>(byte));
        }
      }
    }
  }
}

}  // namespace potential
