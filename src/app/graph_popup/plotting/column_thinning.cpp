// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/column_thinning.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace potential {

namespace {

bool is_break(PixelPoint point) {
  return std::isnan(point.x);
}

}  // namespace

SampleBlocks::SampleBlocks(std::span<const double> x, std::span<const double> y) {
  const std::size_t whole = std::min(x.size(), y.size()) / block_size;
  blocks_.resize(whole);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t b = 0; b < whole; ++b) {
    Block& block = blocks_[b];
    const std::size_t start = b * block_size;
    block.in_order = true;
    block.highest = block.lowest = y[start];
    block.before_highest = block.before_lowest = nan;
    for (std::size_t k = start; k < start + block_size; ++k) {
      const double value = y[k];
      block.in_order = block.in_order && std::isfinite(x[k]) && std::isfinite(value) &&
                       (k == start || x[k] >= x[k - 1]);
      // What came before is the running greatest (least) when a new
      // greatest (least) comes.
      if (value > block.highest) {
        block.before_highest = block.highest;
        block.highest = value;
        block.highest_at = static_cast<std::uint32_t>(k - start);
      }
      if (value < block.lowest) {
        block.before_lowest = block.lowest;
        block.lowest = value;
        block.lowest_at = static_cast<std::uint32_t>(k - start);
      }
    }
    block.highest_x = x[start + block.highest_at];
    block.lowest_x = x[start + block.lowest_at];
    block.first_x = x[start];
    block.last_x = x[start + block_size - 1];
    block.last_y = y[start + block_size - 1];
  }
}

void ColumnThinning::addOther(PixelPoint point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    endRun();
    if (!out_.empty() && !is_break(out_.back())) {
      const double nan = std::numeric_limits<double>::quiet_NaN();
      out_.push_back({nan, nan});
    }
    return;
  }
  const double column = std::floor(point.x);
  if (run_.in_run && column == run_.column) {
    extendRun(point);  // a column beyond 2^53, where column + 1 is the column
    return;
  }
  endRun();
  const Seen seen{point, 0};
  run_ = {true, column, 1, seen, seen, seen, seen};
}

void ColumnThinning::addAll(std::span<const double> x, std::span<const double> y,
                            const AxisPixels& x_pixels, const AxisPixels& y_pixels) {
  addAll(x, y, x_pixels, y_pixels, {});
}

void ColumnThinning::addAll(std::span<const double> x, std::span<const double> y,
                            const AxisPixels& x_pixels, const AxisPixels& y_pixels,
                            std::span<const SampleBlocks::Block> blocks) {
  // The maps and the run in locals, which the compiler keeps in registers:
  // members it would load and store at every point, since the samples'
  // arrays might hold them.
  const AxisPixels across = x_pixels;
  const AxisPixels down = y_pixels;
  Run run = run_;
  auto& [in_run, column, count, first, last, lowest, highest] = run;
  // Columns this far from zero are whole numbers apart, and truncation
  // finds them without a call into the C library.
  constexpr double plain_columns = 0x1p52;
  constexpr std::size_t block_size = SampleBlocks::block_size;
  // Pixels in the order of the values along both axes, so that a block's
  // extremes are its pixels' extremes.
  const bool passes_over = across.pixels_per_unit > 0 && down.pixels_per_unit != 0;
  const std::size_t size = std::min(x.size(), y.size());
  std::size_t i = 0;
  while (i < size) {
    PixelPoint point{across.pixel(x[i]), down.pixel(y[i])};
    const auto in_column = [&column](PixelPoint point) {
      return point.x >= column && point.x < column + 1.0 && std::isfinite(point.y);
    };
    if (in_run && in_column(point)) {
      // Most points of a long line in x order stay in the column of the
      // one before: the run goes on, in scalars, until one leaves it.
      double low_x = lowest.point.x;
      double low_y = lowest.point.y;
      long low_order = lowest.order;
      double high_x = highest.point.x;
      double high_y = highest.point.y;
      long high_order = highest.order;
      PixelPoint previous = point;
      do {
        if (point.y < low_y) {
          low_x = point.x;
          low_y = point.y;
          low_order = count;
        }
        if (point.y > high_y) {
          high_x = point.x;
          high_y = point.y;
          high_order = count;
        }
        previous = point;
        ++count;
        if (++i == size) {
          break;
        }
        // Whole blocks in the run's column: what each point would do to
        // the run, from the block's extremes.
        while (i % block_size == 0 && i / block_size < blocks.size() && i + block_size <= size) {
          const SampleBlocks::Block& block = blocks[i / block_size];
          if (!block.in_order || !passes_over) {
            break;
          }
          const double first_x = across.pixel(block.first_x);
          const double last_x = across.pixel(block.last_x);
          if (!(first_x >= column && last_x < column + 1.0)) {
            break;
          }
          // The y axis runs against the values (pixels downwards) or with
          // them; the least pixel is the greatest value's or the least's.
          const bool against = down.pixels_per_unit < 0;
          const double top = down.pixel(against ? block.highest : block.lowest);
          const double before_top =
              down.pixel(against ? block.before_highest : block.before_lowest);
          const std::uint32_t top_at = against ? block.highest_at : block.lowest_at;
          const double top_x = against ? block.highest_x : block.lowest_x;
          const double bottom = down.pixel(against ? block.lowest : block.highest);
          const double before_bottom =
              down.pixel(against ? block.before_lowest : block.before_highest);
          const std::uint32_t bottom_at = against ? block.lowest_at : block.highest_at;
          const double bottom_x = against ? block.lowest_x : block.highest_x;
          if (!std::isfinite(top) || !std::isfinite(bottom)) {
            break;
          }
          // The first point on the block's least pixel is the first with
          // its extreme value, unless a value before it falls on the same
          // pixel: the greatest of those before it (then the block is
          // looked at point by point).
          const bool lower = top < low_y;
          const bool higher = bottom > high_y;
          if ((lower && before_top == top) || (higher && before_bottom == bottom)) {
            break;
          }
          if (lower) {
            low_x = across.pixel(top_x);
            low_y = top;
            low_order = count + static_cast<long>(top_at);
          }
          if (higher) {
            high_x = across.pixel(bottom_x);
            high_y = bottom;
            high_order = count + static_cast<long>(bottom_at);
          }
          previous = {last_x, down.pixel(block.last_y)};
          count += static_cast<long>(block_size);
          i += block_size;
        }
        if (i == size) {
          break;
        }
        point = {across.pixel(x[i]), down.pixel(y[i])};
      } while (in_column(point));
      lowest = {{low_x, low_y}, low_order};
      highest = {{high_x, high_y}, high_order};
      last = {previous, count - 1};
      if (i == size) {
        break;
      }
    }
    // Point i does not go on with a run. In points in no order each is a
    // run of its own: a run of one point ends as that point alone, and
    // the next begins.
    if (in_run && count == 1 && std::isfinite(point.y) && std::fabs(point.x) < plain_columns) {
      out_.push_back(first.point);
      const double truncated = static_cast<double>(static_cast<long long>(point.x));
      column = truncated > point.x ? truncated - 1.0 : truncated;
      first = last = lowest = highest = {point, 0};
    } else {
      run_ = run;
      addOther(point);
      run = run_;
    }
    ++i;
  }
  run_ = run;
}

void ColumnThinning::endRun() {
  if (!run_.in_run) {
    return;
  }
  run_.in_run = false;
  out_.push_back(run_.first.point);
  Seen earlier = run_.lowest;
  Seen later = run_.highest;
  if (later.order < earlier.order) {
    std::swap(earlier, later);
  }
  // The extremes that are neither end, each once, in the order they came.
  const auto between_ends = [this](const Seen& seen) {
    return seen.order > 0 && seen.order < run_.last.order;
  };
  if (between_ends(earlier)) {
    out_.push_back(earlier.point);
  }
  if (later.order != earlier.order && between_ends(later)) {
    out_.push_back(later.point);
  }
  if (run_.last.order > 0) {
    out_.push_back(run_.last.point);
  }
}

void ColumnThinning::finish() {
  endRun();
  if (!out_.empty() && is_break(out_.back())) {
    out_.pop_back();
  }
}

void draw_thinned_line(LineMask& mask, std::span<const double> x, std::span<const double> y,
                       const AxisPixels& x_pixels, const AxisPixels& y_pixels,
                       const SampleBlocks& blocks) {
  // Thinned a few thousand samples at a time, each piece drawn while it is
  // in the cache; the last point kept stays for the segment to the next.
  constexpr std::size_t piece = 64 * SampleBlocks::block_size;
  std::vector<PixelPoint> thinned;
  thinned.reserve(piece + 4);
  ColumnThinning thinning(thinned);
  bool drawn = false;
  const auto draw_segments = [&mask, &thinned, &drawn] {
    for (std::size_t i = 1; i < thinned.size(); ++i) {
      mask.addLine(thinned[i - 1], thinned[i]);
    }
    drawn = true;
    thinned.erase(thinned.begin(), thinned.end() - 1);
  };
  const std::size_t size = std::min(x.size(), y.size());
  for (std::size_t start = 0; start < size; start += piece) {
    const std::size_t length = std::min(piece, size - start);
    const std::size_t first_block = start / SampleBlocks::block_size;
    const std::span<const SampleBlocks::Block> its_blocks =
        blocks.blocks().size() > first_block ? blocks.blocks().subspan(first_block)
                                             : std::span<const SampleBlocks::Block>();
    thinning.addAll(x.subspan(start, length), y.subspan(start, length), x_pixels, y_pixels,
                    its_blocks);
    if (thinned.size() > 1) {
      draw_segments();
    }
  }
  thinning.finish();
  if (!drawn) {
    mask.addPolyline(thinned);  // a line of one point is that point's pixel
  } else if (thinned.size() > 1) {
    draw_segments();
  }
}

}  // namespace potential
