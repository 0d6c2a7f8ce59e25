// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/line_mask.hpp"

#include <algorithm>
#include <cmath>

namespace potential {

namespace {

constexpr std::uint64_t full_tile = ~std::uint64_t{0};

std::uint64_t bit_of(long column, long row) {
  return std::uint64_t{1} << ((row & 7) << 3 | (column & 7));
}

long rounded_down_to_block(long index, int shift) {
  return (index >> shift) << shift;
}

// floor for values well within a long's range, without a call into the C
// library: it runs a few times for every block a line crosses.
long floor_of(double value) {
  const long truncated = static_cast<long>(value);
  return value < static_cast<double>(truncated) ? truncated - 1 : truncated;
}

// The pixel of a coordinate within a picture `size` pixels across, or
// within a hair of it (a line clipped to the picture): there floor and
// truncation differ only between -1 and 0, which both give pixel 0.
long pixel_within(double at, long size) {
  return std::clamp(static_cast<long>(at), 0L, size - 1);
}

}  // namespace

LineMask::LineMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tiles_wide_((width_ + 7) >> tile_shift),
      tiles_high_((height_ + 7) >> tile_shift) {
  tiles_.assign(static_cast<std::size_t>(tiles_wide_ * tiles_high_), 0);
  if (tiles_.empty()) {
    return;
  }
  // Pixels beyond the right and lower edges count as set, and parts beyond
  // them as full, so that the blocks and regions along the edges can fill.
  const int columns_in_last = width_ - static_cast<int>((tiles_wide_ - 1) << tile_shift);
  const int rows_in_last = height_ - static_cast<int>((tiles_high_ - 1) << tile_shift);
  std::uint64_t beyond_right = 0;  // the columns of the last tile column beyond the edge
  for (int row = 0; row < 8; ++row) {
    for (int column = columns_in_last; column < 8; ++column) {
      beyond_right |= bit_of(column, row);
    }
  }
  const std::uint64_t beyond_bottom = rows_in_last >= 8 ? 0 : full_tile << (rows_in_last << 3);
  for (long tile_row = 0; tile_row < tiles_high_; ++tile_row) {
    tiles_[static_cast<std::size_t>(tile_row * tiles_wide_ + tiles_wide_ - 1)] |= beyond_right;
  }
  for (long tile_column = 0; tile_column < tiles_wide_; ++tile_column) {
    tiles_[static_cast<std::size_t>((tiles_high_ - 1) * tiles_wide_ + tile_column)] |=
        beyond_bottom;
  }
  long parts_wide = tiles_wide_;
  long parts_high = tiles_high_;
  const auto part_full = [this](int level, long index) {
    return level < 0
               ? tiles_[static_cast<std::size_t>(index)] == full_tile
               : level_[level].full_parts[static_cast<std::size_t>(index)] == parts_of_a_whole;
  };
  for (int level = 0; level < levels; ++level) {
    const long wide = (parts_wide + 7) >> 3;
    const long high = (parts_high + 7) >> 3;
    level_[level] = {wide, std::vector<std::uint8_t>(static_cast<std::size_t>(wide * high))};
    for (long row = 0; row < high * 8; ++row) {
      for (long column = 0; column < wide * 8; ++column) {
        const bool full = row >= parts_high || column >= parts_wide ||
                          part_full(level - 1, row * parts_wide + column);
        level_[level].full_parts[static_cast<std::size_t>((row >> 3) * wide + (column >> 3))] +=
            full ? 1 : 0;
      }
    }
    parts_wide = wide;
    parts_high = high;
  }
}

void LineMask::survey() {
  lines_since_survey_ = 0;
  changed_since_survey_ = 0;
  const long wide = tiles_wide_;
  const long high = tiles_high_;
  const auto full = [this, wide](long row, long column) {
    return tiles_[static_cast<std::size_t>(row * wide + column)] == full_tile;
  };
  full_sums_.assign(static_cast<std::size_t>((wide + 1) * (high + 1)), 0);
  const auto sum_at = [wide](long row, long column) {
    return static_cast<std::size_t>(row * (wide + 1) + column);
  };
  for (long row = 0; row < high; ++row) {
    for (long column = 0; column < wide; ++column) {
      full_sums_[sum_at(row + 1, column + 1)] = full_sums_[sum_at(row, column + 1)] +
                                                full_sums_[sum_at(row + 1, column)] -
                                                full_sums_[sum_at(row, column)] + full(row, column);
    }
  }
  findFullRect();
  // The distance to the nearest tile not full, in tiles along either
  // axis (the larger of the two), by two passes over the tiles: from the
  // top left, each from its neighbours above and to the left, then from
  // the bottom right likewise. Beyond the picture counts as full.
  constexpr std::uint16_t far = 0xFFFF;
  distances_.assign(static_cast<std::size_t>(wide * high), far);
  const auto distance = [this, wide, high](long row, long column) -> std::uint32_t {
    if (row < 0 || column < 0 || row >= high || column >= wide) {
      return far;
    }
    return distances_[static_cast<std::size_t>(row * wide + column)];
  };
  const auto nearer = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(std::min({a, b, c, d}) + 1, far));
  };
  for (long row = 0; row < high; ++row) {
    for (long column = 0; column < wide; ++column) {
      std::uint16_t& here = distances_[static_cast<std::size_t>(row * wide + column)];
      here = !full(row, column) ? 0
                                : nearer(distance(row - 1, column - 1), distance(row - 1, column),
                                         distance(row - 1, column + 1), distance(row, column - 1));
    }
  }
  for (long row = high - 1; row >= 0; --row) {
    for (long column = wide - 1; column >= 0; --column) {
      std::uint16_t& here = distances_[static_cast<std::size_t>(row * wide + column)];
      here = std::min(here, nearer(distance(row + 1, column + 1), distance(row + 1, column),
                                   distance(row + 1, column - 1), distance(row, column + 1)));
    }
  }
}

// The largest rectangle of full tiles, row by row: each tile's column of
// full tiles ending there makes a histogram, and its largest rectangle is
// found with a stack of the columns still rising.
void LineMask::findFullRect() {
  const long wide = tiles_wide_;
  std::vector<long> heights(static_cast<std::size_t>(wide + 1),
                            0);  // a 0 at the end closes each row
  std::vector<long> rising;
  long best_area = 0;
  long best_left = 0, best_right = 0, best_top = 0,
       best_bottom = 0;  // in tiles, right and bottom past
  for (long row = 0; row < tiles_high_; ++row) {
    for (long column = 0; column < wide; ++column) {
      auto& height = heights[static_cast<std::size_t>(column)];
      height = tiles_[static_cast<std::size_t>(row * wide + column)] == full_tile ? height + 1 : 0;
    }
    rising.clear();
    for (long column = 0; column <= wide; ++column) {
      const long height = heights[static_cast<std::size_t>(column)];
      while (!rising.empty() && heights[static_cast<std::size_t>(rising.back())] >= height) {
        const long top_height = heights[static_cast<std::size_t>(rising.back())];
        rising.pop_back();
        const long left = rising.empty() ? 0 : rising.back() + 1;
        if (top_height * (column - left) > best_area) {
          best_area = top_height * (column - left);
          best_left = left;
          best_right = column;
          best_top = row + 1 - top_height;
          best_bottom = row + 1;
        }
      }
      rising.push_back(column);
    }
  }
  if (best_area == 0) {
    full_rect_ = {0.0, 0.0, -1.0, -1.0};
    return;
  }
  // In pixels, within the picture, then grown by each row or column of
  // pixels along its edges that is wholly set: lines often end just
  // beyond full tiles, at the edge of the data.
  long left = best_left << tile_shift;
  long top = best_top << tile_shift;
  long right = std::min(best_right << tile_shift, static_cast<long>(width_));
  long bottom = std::min(best_bottom << tile_shift, static_cast<long>(height_));
  const auto column_set = [this](long column, long from, long to) {
    for (long row = from; row < to; ++row) {
      if (!at(static_cast<int>(column), static_cast<int>(row))) {
        return false;
      }
    }
    return true;
  };
  const auto row_set = [this](long row, long from, long to) {
    for (long column = from; column < to; ++column) {
      if (!at(static_cast<int>(column), static_cast<int>(row))) {
        return false;
      }
    }
    return true;
  };
  for (bool grown = true; grown;) {
    grown = false;
    if (left > 0 && column_set(left - 1, top, bottom)) {
      --left;
      grown = true;
    }
    if (right < width_ && column_set(right, top, bottom)) {
      ++right;
      grown = true;
    }
    if (top > 0 && row_set(top - 1, left, right)) {
      --top;
      grown = true;
    }
    if (bottom < height_ && row_set(bottom, left, right)) {
      ++bottom;
      grown = true;
    }
  }
  // A little inside its edges: a line between two points in it has all
  // its pixels in it, however its pixels are rounded.
  constexpr double inside = 1e-6;
  full_rect_ = {static_cast<double>(left) + inside, static_cast<double>(top) + inside,
                static_cast<double>(right) - inside, static_cast<double>(bottom) - inside};
}

bool LineMask::allFull(long left, long top, long right, long bottom) {
  // Surveyed again after a sixteenth as many lines as there are tiles (a
  // thousand at least), and only if a pixel was set since: a few steps a
  // line, however many come, and none once the picture is as full as it
  // gets.
  const long tiles = tiles_wide_ * tiles_high_;
  if (full_sums_.empty() ||
      (changed_since_survey_ > 0 && lines_since_survey_ >= std::max(tiles / 16, 1024L))) {
    survey();
  }
  ++lines_since_survey_;
  const long wide = tiles_wide_;
  const auto at = [wide](long row, long column) {
    return static_cast<std::size_t>(row * (wide + 1) + column);
  };
  const long first_column = left >> tile_shift;
  const long last_column = right >> tile_shift;
  const long first_row = top >> tile_shift;
  const long last_row = bottom >> tile_shift;
  const long full =
      full_sums_[at(last_row + 1, last_column + 1)] - full_sums_[at(first_row, last_column + 1)] -
      full_sums_[at(last_row + 1, first_column)] + full_sums_[at(first_row, first_column)];
  return full == (last_column - first_column + 1) * (last_row - first_row + 1);
}

std::size_t LineMask::tileOf(long column, long row) const {
  return static_cast<std::size_t>((row >> tile_shift) * tiles_wide_ + (column >> tile_shift));
}

std::size_t LineMask::partOf(int level, long column, long row) const {
  const int shift = level_shift[level];
  return static_cast<std::size_t>((row >> shift) * level_[level].wide + (column >> shift));
}

bool LineMask::at(int column, int row) const {
  return column >= 0 && row >= 0 && column < width_ && row < height_ &&
         (tiles_[tileOf(column, row)] & bit_of(column, row)) != 0;
}

void LineMask::addLine(PixelPoint from, PixelPoint to) {
  // Both ends within a rectangle of full tiles: so is all between them.
  // (Not finite ends fail the comparisons.)
  if (full_rect_.contains(from) && full_rect_.contains(to)) {
    return;
  }
  const PixelRect picture{0.0, 0.0, double(width_), double(height_)};
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
      !std::isfinite(to.y) || width_ == 0 || height_ == 0) {
    return;
  }
  if (!(picture.contains(from) && picture.contains(to)) && !clip_segment(from, to, picture)) {
    return;
  }
  const auto pixel = [](double at, int size) {
    return std::clamp(floor_of(at), 0L, static_cast<long>(size) - 1);
  };
  if (allFull(pixel(std::min(from.x, to.x), width_), pixel(std::min(from.y, to.y), height_),
              pixel(std::max(from.x, to.x), width_), pixel(std::max(from.y, to.y), height_))) {
    return;  // nothing it could set
  }
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  if (std::fabs(dx) >= std::fabs(dy)) {
    if (dx < 0) {
      std::swap(from, to);
    }
    walk(from.x, from.y, to.x, to.y, dx == 0.0 ? 0.0 : dy / dx, false);
  } else {
    if (dy < 0) {
      std::swap(from, to);
    }
    walk(from.y, from.x, to.y, to.x, dx / dy, true);
  }
}

void LineMask::addPolyline(std::span<const PixelPoint> points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    addLine(points[i - 1], points[i]);
  }
  if (points.size() == 1) {
    addLine(points[0], points[0]);
  }
}

void LineMask::walkStraight(long first, long last, long minor, bool by_rows) {
  constexpr std::uint64_t first_of_each_row = 0x0101010101010101;
  for (long start = first; start <= last;) {
    const long end = std::min(last, rounded_down_to_block(start, tile_shift) + 7);
    const int from = static_cast<int>(start & 7);
    const int to = static_cast<int>(end & 7);
    // Bits from..to of a row of eight: the columns within the tile; or
    // the rows from..to of one column.
    std::uint64_t bits = 0;
    if (by_rows) {
      const std::uint64_t rows = (full_tile >> ((7 - to) << 3)) & (full_tile << (from << 3));
      bits = rows & (first_of_each_row << (minor & 7));
    } else {
      const std::uint64_t columns = (0xFFu >> (7 - to)) & (0xFFu << from) & 0xFFu;
      bits = columns << ((minor & 7) << 3);
    }
    const long column = by_rows ? minor : start;
    const long row = by_rows ? start : minor;
    std::uint64_t& tile = tiles_[tileOf(column, row)];
    if ((tile | bits) != tile) {
      ++changed_since_survey_;
      tile |= bits;
      if (tile == full_tile && ++level_[0].full_parts[partOf(0, column, row)] == parts_of_a_whole) {
        ++level_[1].full_parts[partOf(1, column, row)];
      }
    }
    start = end + 1;
  }
}

// One pixel for each column (or row, `by_rows`) from the one holding
// `from_major` to the one holding `to_major`: the one the line passes
// through at the column's middle, or at its end within the end columns.
void LineMask::walk(double from_major, double from_minor, double to_major, double to_minor,
                    double slope, bool by_rows) {
  const long major_size = by_rows ? height_ : width_;
  const long minor_size = by_rows ? width_ : height_;
  const long first = std::clamp(floor_of(from_major), 0L, major_size - 1);
  const long last = std::clamp(floor_of(to_major), 0L, major_size - 1);
  // A line that stays well inside one row (or column) of pixels sets a
  // pixel in that row in each column: a tile's worth at a time.
  constexpr double well_inside = 1e-6;
  const long minor = floor_of(std::min(from_minor, to_minor) - well_inside);
  if (minor == floor_of(std::max(from_minor, to_minor) + well_inside) && minor >= 0 &&
      minor < minor_size) {
    walkStraight(first, last, minor, by_rows);
    return;
  }
  const double per_minor = slope != 0.0 ? 1.0 / slope : 0.0;

  // The first column at or after `at` whose pixel may lie outside the
  // block or tile (of 2^shift pixels a side) that holds `at`'s pixel at
  // `minor`. It errs early, never late: a column too early is looked at
  // again, one too late would be skipped unseen.
  const auto past_block = [&](long at, long minor, int shift) {
    long next = rounded_down_to_block(at, shift) + (1L << shift);
    if (slope != 0.0) {
      const long edge = rounded_down_to_block(minor, shift) + (slope > 0 ? (1L << shift) : 0);
      const double reached = from_major + (static_cast<double>(edge) - from_minor) * per_minor;
      // The first column whose middle lies past the edge, less one.
      const double column = reached - 0.5 - (slope > 0 ? 1.0 : 0.0);
      if (column < static_cast<double>(next)) {
        next = floor_of(column);
      }
    }
    return next > at + 1 ? next : at + 1;
  };

  for (long at = first; at <= last;) {
    const double middle = std::clamp(static_cast<double>(at) + 0.5, from_major, to_major);
    const double minor_at = from_minor + slope * (middle - from_major);
    const long minor = pixel_within(minor_at, minor_size);
    const long column = by_rows ? minor : at;
    const long row = by_rows ? at : minor;
    const std::size_t tile_index = tileOf(column, row);
    std::uint64_t& tile = tiles_[tile_index];
    if (tile == full_tile) {
      // Every tile nearer than `distance` was full when surveyed, and
      // still is: the next (distance - 1) tiles' worth of columns stay
      // among them whatever the slope (less a column, for the rounding
      // of the line's pixel).
      const long distance = distances_[tile_index];
      if (distance > 2) {
        at += (distance - 1) * (1L << tile_shift);
        continue;
      }
      // Near what is not full, or filled since the survey: the largest
      // full part, which the counts know at once.
      const std::size_t region = partOf(1, column, row);
      const std::size_t block = partOf(0, column, row);
      const int shift = level_[1].full_parts[region] == parts_of_a_whole  ? level_shift[1]
                        : level_[0].full_parts[block] == parts_of_a_whole ? level_shift[0]
                                                                          : tile_shift;
      at = std::max(past_block(at, minor, shift), at + (distance - 1) * (1L << tile_shift));
      continue;
    }
    const std::size_t region = partOf(1, column, row);
    const std::size_t block = partOf(0, column, row);
    // The pixels of this tile, in a word of their own: those of the
    // following columns as long as they stay in it.
    std::uint64_t bits = tile | bit_of(column, row);
    const long tile_end = std::min(last, rounded_down_to_block(at, tile_shift) + 7);
    const long minor_tile = minor >> tile_shift;
    for (++at; at <= tile_end; ++at) {
      const double next_middle = std::clamp(static_cast<double>(at) + 0.5, from_major, to_major);
      const long next_minor =
          pixel_within(from_minor + slope * (next_middle - from_major), minor_size);
      if (next_minor >> tile_shift != minor_tile) {
        break;
      }
      bits |= by_rows ? bit_of(next_minor, at) : bit_of(at, next_minor);
    }
    changed_since_survey_ += bits != tile;
    tile = bits;
    if (bits == full_tile) {
      if (++level_[0].full_parts[block] == parts_of_a_whole) {
        ++level_[1].full_parts[region];
      }
    }
  }
}

}  // namespace potential
