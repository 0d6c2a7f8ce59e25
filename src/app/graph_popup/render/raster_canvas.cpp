// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/raster_canvas.hpp"

#include <agg_gamma_functions.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

namespace potential {

namespace {

// A pixel word 0xAARRGGBB in the machine's order is blue, green, red,
// alpha in memory on a little-endian machine, alpha first on a big-endian
// one.
using PixelFormat = std::conditional_t<std::endian::native == std::endian::big, agg::pixfmt_argb32,
                                       agg::pixfmt_bgra32>;
static_assert(std::endian::native == std::endian::big ||
              std::endian::native == std::endian::little);

std::uint32_t word_of(Rgba colour) {
  return 0xFF000000u | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}

}  // namespace

PixelArea intersection(const PixelArea& a, const PixelArea& b) {
  const PixelArea meet{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom)};
  return meet.empty() ? PixelArea{0, 0, 0, 0} : meet;
}

// The rasteriser clips in double precision before it turns coordinates
// into its fixed-point ones, so that a point far outside the picture
// cannot overflow them.
struct RasterCanvas::Agg {
  agg::rendering_buffer buffer;
  PixelFormat pixels{buffer};
  agg::renderer_base<PixelFormat> base{pixels};
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> rasterizer;
  agg::scanline_u8 scanline;
  bool smooth = true;
};

RasterCanvas::RasterCanvas() : agg_(std::make_unique<Agg>()) {}
RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::attach(PictureView target, PixelArea limit) {
  target_ = target;
  limit_ = intersection(limit, {0, 0, target.width, target.height});
  agg_->buffer.attach(
      reinterpret_cast<agg::int8u*>(target.pixels), static_cast<unsigned>(target.width),
      static_cast<unsigned>(target.height),
      static_cast<int>(target.stride * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t))));
}

// The first row filled word by word, the others copied from it: a copy of
// a row moves many words at a time, where a fill of words is left a loop
// of single stores at the build's optimisation level (a whole picture's
// background took four times as long).
void RasterCanvas::fillArea(PixelArea area, Rgba colour) {
  const PixelArea inside = intersection(area, limit_);
  if (inside.empty()) {
    return;
  }
  const std::uint32_t* first = target_.row(inside.top) + inside.left;
  std::fill_n(target_.row(inside.top) + inside.left, inside.right - inside.left, word_of(colour));
  for (int y = inside.top + 1; y < inside.bottom; ++y) {
    std::copy_n(first, inside.right - inside.left, target_.row(y) + inside.left);
  }
}

void RasterCanvas::fill(const Polygons& polygons, Rgba colour, const PixelRect& clip, bool smooth) {
  if (polygons.empty() || colour.a == 0) {
    return;
  }
  const PixelArea area = intersection(covered_area(clip, target_.width, target_.height), limit_);
  if (area.empty()) {
    return;
  }
  Agg& agg = *agg_;
  agg.base.clip_box(area.left, area.top, area.right - 1, area.bottom - 1);
  agg.rasterizer.reset();
  agg.rasterizer.clip_box(
      std::max(clip.left, double(area.left)), std::max(clip.top, double(area.top)),
      std::min(clip.right, double(area.right)), std::min(clip.bottom, double(area.bottom)));
  if (smooth != agg.smooth) {
    agg.smooth = smooth;
    if (smooth) {
      agg.rasterizer.gamma(agg::gamma_none());
    } else {
      agg.rasterizer.gamma(agg::gamma_threshold(0.5));
    }
  }
  for (std::size_t k = 0; k < polygons.ends.size(); ++k) {
    const std::size_t start = polygons.startOf(k);
    agg.rasterizer.move_to_d(polygons.points[start].x, polygons.points[start].y);
    for (std::size_t i = start + 1; i < polygons.ends[k]; ++i) {
      agg.rasterizer.line_to_d(polygons.points[i].x, polygons.points[i].y);
    }
    agg.rasterizer.close_polygon();
  }
  agg::render_scanlines_aa_solid(agg.rasterizer, agg.scanline, agg.base,
                                 agg::rgba8(colour.r, colour.g, colour.b, colour.a));
}

void RasterCanvas::setPixels(const PixelBits& bits, Rgba colour) {
  const PixelArea inside = intersection(bits.area, limit_);
  if (inside.empty() || colour.a == 0) {
    return;
  }
  const std::uint32_t word = word_of(colour);
  const bool opaque = colour.a == 255;
  const agg::rgba8 ink(colour.r, colour.g, colour.b, colour.a);
  for (int y = inside.top; y < inside.bottom; ++y) {
    const std::uint64_t* row_bits =
        bits.words.data() + static_cast<std::size_t>(y - bits.area.top) * bits.words_a_row;
    std::uint32_t* row = target_.row(y) + bits.area.left;
    const int first = inside.left - bits.area.left;
    const int last = inside.right - bits.area.left;
    for (int w = first / 64; w * 64 < last; ++w) {
      std::uint64_t set = row_bits[w];
      const int base = w * 64;
      // Only the columns within the limit.
      if (base < first) {
        set &= ~std::uint64_t{0} << (first - base);
      }
      if (last - base < 64) {
        set &= (std::uint64_t{1} << (last - base)) - 1;
      }
      if (set == ~std::uint64_t{0} && opaque) {
        std::fill_n(row + base, 64, word);
        continue;
      }
      while (set != 0) {
        const int bit = std::countr_zero(set);
        set &= set - 1;
        if (opaque) {
          row[base + bit] = word;
        } else {
          agg_->pixels.blend_pixel(bits.area.left + base + bit, y, ink, agg::cover_full);
        }
      }
    }
  }
}

}  // namespace potential
