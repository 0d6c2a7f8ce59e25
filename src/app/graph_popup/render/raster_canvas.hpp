// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/render/polygons.hpp"
#include "app/graph_popup/scene/colour.hpp"

namespace potential {

// Pixels set or not over an area of a picture, row by row, 64 to a word,
// the lowest bit leftmost.
struct PixelBits {
  PixelArea area{0, 0, 0, 0};
  std::size_t words_a_row = 0;
  std::vector<std::uint64_t> words;

  bool at(int column, int row) const {
    const auto x = static_cast<std::size_t>(column - area.left);
    const auto y = static_cast<std::size_t>(row - area.top);
    return (words[y * words_a_row + x / 64] >> (x % 64) & 1) != 0;
  }
};

// The intersection of two areas (empty where they do not meet).
PixelArea intersection(const PixelArea& a, const PixelArea& b);

// Where the drawing's shapes become pixels: polygons filled under the
// non-zero rule by AGG's anti-aliased scanline rasteriser, with or without
// smoothing, blended into a picture of 0xAARRGGBB words; and pixels set
// wholesale. It changes nothing outside the limit it is given.
class RasterCanvas {
 public:
  RasterCanvas();
  ~RasterCanvas();
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  // Draws into `target` from now on, within `limit` (inside the target).
  void attach(PictureView target, PixelArea limit);
  PixelArea limit() const { return limit_; }
  int width() const { return target_.width; }
  int height() const { return target_.height; }

  // Every pixel of the area (within the limit) in an opaque colour.
  void fillArea(PixelArea area, Rgba colour);
  // The polygons in a colour, cut exactly at `clip` (a smoothed edge where
  // it falls within a pixel). Without smoothing, a pixel takes the colour
  // where the polygons cover at least half of it, and is left alone where
  // they do not.
  void fill(const Polygons& polygons, Rgba colour, const PixelRect& clip, bool smooth);
  // The pixels set in `bits`, in a colour.
  void setPixels(const PixelBits& bits, Rgba colour);

 private:
  struct Agg;
  std::unique_ptr<Agg> agg_;
  PictureView target_{nullptr, 0, 0, 0};
  PixelArea limit_{0, 0, 0, 0};
};

}  // namespace potential
