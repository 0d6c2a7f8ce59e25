// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "app/graph_popup/plotting/line_mask.hpp"
#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// The samples in blocks of consecutive ones, each with what column
// thinning needs to pass over all of it at once where it lies within one
// pixel column: a line of a million points in x order then reads a few of
// each block's samples, not all of them, when it is drawn again. Made for
// the samples as their scales space them; it holds for any view.
class SampleBlocks {
 public:
  static constexpr std::size_t block_size = 64;

  // Passing over a block reads only this, so that a line drawn again
  // streams through these and not through the samples.
  struct Block {
    bool in_order = false;  // every x and y finite, and x never decreasing
    // The greatest y, where it first comes (from the block's start) and
    // the x there, and the greatest y before that (NaN where it comes
    // first); likewise the least y.
    double highest = 0;
    double before_highest = 0;
    double highest_x = 0;
    double lowest = 0;
    double before_lowest = 0;
    double lowest_x = 0;
    std::uint32_t highest_at = 0;
    std::uint32_t lowest_at = 0;
    // The first sample's x, and the last one.
    double first_x = 0;
    double last_x = 0;
    double last_y = 0;
  };

  SampleBlocks() = default;
  // The whole blocks of the samples; a last part block is left out.
  SampleBlocks(std::span<const double> x, std::span<const double> y);

  std::span<const Block> blocks() const { return blocks_; }

 private:
  std::vector<Block> blocks_;
};

// A line through many points, in array order, cut down to what each pixel
// column can show. A run of consecutive points within one column becomes at
// most four: its first, its lowest and highest in the order they came, and
// its last. Drawn one pixel wide it covers the same pixels as every point
// would (the column from the lowest to the highest, and the same segments
// into and out of it), give or take where a line's pixel is rounded. Data
// in x order keeps at most four points a column however many there are;
// data in no order keeps what it has, since each segment shows.
//
// Points come one at a time, so that a million need not be stored twice; a
// point with a coordinate that is not finite breaks the line there, and
// breaks in a row make one.
class ColumnThinning {
 public:
  explicit ColumnThinning(std::vector<PixelPoint>& out) : out_(out) {}

  void add(PixelPoint point) {
    // Most points of a long line in x order stay in the column of the one
    // before: that case, inline and without a floor, costs a few compares.
    if (run_.in_run && point.x >= run_.column && point.x < run_.column + 1.0 &&
        std::isfinite(point.y)) {
      extendRun(point);
    } else {
      addOther(point);
    }
  }
  // Each sample, as its scales space them (scaled_value), at its pixel:
  // the same as add() for each, at a few nanoseconds a point.
  void addAll(std::span<const double> x, std::span<const double> y, const AxisPixels& x_pixels,
              const AxisPixels& y_pixels);
  // The same, passing over whole blocks that lie in the column of the run
  // going on; blocks[k] covers samples k × block_size onwards of x and y.
  void addAll(std::span<const double> x, std::span<const double> y, const AxisPixels& x_pixels,
              const AxisPixels& y_pixels, std::span<const SampleBlocks::Block> blocks);
  // Ends the last run. The output then holds the thinned line, with a NaN
  // point at each break and none at either end.
  void finish();

 private:
  struct Seen {
    PixelPoint point;
    long order;  // within the run
  };

  void extendRun(PixelPoint point) {
    const Seen seen{point, run_.count++};
    run_.last = seen;
    if (point.y < run_.lowest.point.y) {
      run_.lowest = seen;
    }
    if (point.y > run_.highest.point.y) {
      run_.highest = seen;
    }
  }
  void addOther(PixelPoint point);
  void endRun();

  // The run of points in one column going on, and what it has seen.
  struct Run {
    bool in_run = false;
    double column = 0.0;
    long count = 0;
    Seen first{};
    Seen last{};
    Seen lowest{};
    Seen highest{};
  };

  std::vector<PixelPoint>& out_;
  Run run_;
};

// The samples' line, thinned, into the mask: the same pixels as
// mask.addPolyline of the whole thinned line, without holding it all at
// once (a million points in no order keep a million); through the
// samples' blocks where they are given.
void draw_thinned_line(LineMask& mask, std::span<const double> x, std::span<const double> y,
                       const AxisPixels& x_pixels, const AxisPixels& y_pixels,
                       const SampleBlocks& blocks = {});

}  // namespace potential
