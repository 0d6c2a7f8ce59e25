// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/fine_curve_pixels.hpp"

#include <algorithm>
#include <bit>

#include "app/graph_popup/plotting/column_thinning.hpp"
#include "app/graph_popup/plotting/line_mask.hpp"

namespace potential {

// Turns a fine curve into a bitmap of one bit a pixel and keeps the last result. Each request is
// first reduced to a Source, the key that says whether the kept bits still serve. On a mismatch
// the line is drawn into a mask the size of the area, and its set bytes are packed into 64-bit
// words, row by row.
FineCurvePixels::Source FineCurvePixels::source_of(const FineCurve& curve, PixelArea area) {
  Source source{curve.x.data(),
                curve.y.data(),
                curve.x.size(),
                curve.y.size(),
                {},
                curve.x_pixels,
                curve.y_pixels,
                area};
  // Samples spread evenly over both arrays, as bits (NaN equals itself).
  const std::size_t half = source.values.size() / 2;
  const auto pick = [half](std::span<const double> values, std::size_t k) {
    // Dividing by half - 1 makes the picks run from the first value to the last: with 32 picks of
    // 1000 values, k = 1 takes index 32 and k = 31 takes 999. An empty array is handled apart, as
    // size() - 1 would wrap.
    return values.empty()
               ? 0
               : std::bit_cast<std::uint64_t>(values[k * (values.size() - 1) / (half - 1)]);
  };
  for (std::size_t k = 0; k < half; ++k) {
    source.values[k] = pick(curve.x, k);
    source.values[half + k] = pick(curve.y, k);
  }
  return source;
}

// The reference returned is to the one kept bitmap, so a later call with another curve or area
// overwrites what it shows.
const PixelBits& FineCurvePixels::of(const FineCurve& curve, PixelArea area) {
  Source source = source_of(curve, area);
  if (kept_ && *kept_ == source) {
    return bits_;
  }
  kept_.reset();  // until the new pixels are all in place
  const std::size_t count = std::min(curve.x.size(), curve.y.size());
  const std::span<const double> x = curve.x.first(count);
  const std::span<const double> y = curve.y.first(count);
  // The mask's pixels count from the area's corner.
  const AxisPixels x_pixels{curve.x_pixels.lower, curve.x_pixels.pixels_per_unit,
                            curve.x_pixels.start - area.left};
  const AxisPixels y_pixels{curve.y_pixels.lower, curve.y_pixels.pixels_per_unit,
                            curve.y_pixels.start - area.top};
  bits_.area = area;
  // Rounded up to whole words: a width of 64 takes one word a row, 65 takes two.
  bits_.words_a_row = static_cast<std::size_t>(area.right - area.left + 63) / 64;
  bits_.words.assign(bits_.words_a_row * static_cast<std::size_t>(area.bottom - area.top), 0);
  if (!area.empty()) {
    LineMask mask(area.right - area.left, area.bottom - area.top);
    static const SampleBlocks no_blocks;
    draw_thinned_line(mask, x, y, x_pixels, y_pixels, curve.blocks ? *curve.blocks : no_blocks);
    std::uint64_t* const words = bits_.words.data();
    const std::size_t words_a_row = bits_.words_a_row;
    // Runs of eight start at multiples of eight, so each lies within a
    // word.
    mask.forEachSetByte([words, words_a_row](int column, int row, std::uint8_t bits) {
      // Column 72 goes to word 1 of its row, shifted by 8.
      words[static_cast<std::size_t>(row) * words_a_row + static_cast<std::size_t>(column) / 64] |=
          std::uint64_t{bits} << (column % 64);
    });
  }
  kept_ = source;
  return bits_;
}

}  // namespace potential
