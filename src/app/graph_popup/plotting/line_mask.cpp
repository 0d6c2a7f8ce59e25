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

}  // namespace

LineMask::LineMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tiles_wide_((width_ + 7) >> tile_shift),
      tiles_high_((height_ + 7) >> tile_shift) {
  tiles_.assign(static_cast<std::size_t>(tiles_wide_ * tiles_high_), 0);
  // Pixels beyond the right and lower edges count as set, and parts beyond
  // them as full, so that the blocks and regions along the edges can fill.
  for (long row = 0; row < tiles_high_ << tile_shift; ++row) {
    for (long column = 0; column < tiles_wide_ << tile_shift; ++column) {
      if (column >= width_ || row >= height_) {
        tiles_[tileOf(column, row)] |= bit_of(column, row);
      }
    }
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
  lines_since_summed_ = -1;  // summed at the first line
}

bool LineMask::allFull(long left, long top, long right, long bottom) {
  const long wide = tiles_wide_;
  const auto at = [wide](long row, long column) {
    return static_cast<std::size_t>(row * (wide + 1) + column);
  };
  // Summed again after a sixteenth as many lines as there are tiles (a
  // thousand at least): at most sixteen steps a line, however many come.
  const long tiles = tiles_wide_ * tiles_high_;
  if (lines_since_summed_ < 0 || lines_since_summed_ >= std::max(tiles / 16, 1024L)) {
    lines_since_summed_ = 0;
    full_sums_.assign(static_cast<std::size_t>((wide + 1) * (tiles_high_ + 1)), 0);
    for (long row = 0; row < tiles_high_; ++row) {
      for (long column = 0; column < wide; ++column) {
        full_sums_[at(row + 1, column + 1)] =
            full_sums_[at(row, column + 1)] + full_sums_[at(row + 1, column)] -
            full_sums_[at(row, column)] +
            (tiles_[static_cast<std::size_t>(row * wide + column)] == full_tile);
      }
    }
  }
  ++lines_since_summed_;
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
    walk(from.x, from.y, to.x, dx == 0.0 ? 0.0 : dy / dx, false);
  } else {
    if (dy < 0) {
      std::swap(from, to);
    }
    walk(from.y, from.x, to.y, dx / dy, true);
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

// One pixel for each column (or row, `by_rows`) from the one holding
// `from_major` to the one holding `to_major`: the one the line passes
// through at the column's middle, or at its end within the end columns.
void LineMask::walk(double from_major, double from_minor, double to_major, double slope,
                    bool by_rows) {
  const long major_size = by_rows ? height_ : width_;
  const long minor_size = by_rows ? width_ : height_;
  const long first = std::clamp(floor_of(from_major), 0L, major_size - 1);
  const long last = std::clamp(floor_of(to_major), 0L, major_size - 1);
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
    const long minor = std::clamp(floor_of(minor_at), 0L, minor_size - 1);
    const long column = by_rows ? minor : at;
    const long row = by_rows ? at : minor;
    // From the largest part down: the first full one is stepped over.
    const std::size_t region = partOf(1, column, row);
    if (level_[1].full_parts[region] == parts_of_a_whole) {
      at = past_block(at, minor, level_shift[1]);
      continue;
    }
    const std::size_t block = partOf(0, column, row);
    if (level_[0].full_parts[block] == parts_of_a_whole) {
      at = past_block(at, minor, level_shift[0]);
      continue;
    }
    std::uint64_t& tile = tiles_[tileOf(column, row)];
    if (tile == full_tile) {
      at = past_block(at, minor, tile_shift);
      continue;
    }
    tile |= bit_of(column, row);
    if (tile == full_tile && ++level_[0].full_parts[block] == parts_of_a_whole) {
      ++level_[1].full_parts[region];
    }
    ++at;
  }
}

}  // namespace potential
