// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/glyph_shapes.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

namespace {

// Enough glyphs for every label of a plot at several sizes; past it the
// kept ones are let go (a window's scale changing again and again).
constexpr std::size_t most_kept_glyphs = 2048;

// A quadratic piece from `from` by way of `control` to `to`, as straight
// pieces, the fewer the flatter it is: split n ways, it strays at most
// |from − 2 control + to| / (8 n²) from the curve. The point `from` is
// already in place.
void add_quadratic(Polygons& out, PixelPoint from, PixelPoint control, PixelPoint to) {
  const double bend_x = from.x - 2 * control.x + to.x;
  const double bend_y = from.y - 2 * control.y + to.y;
  const double bend = std::sqrt(bend_x * bend_x + bend_y * bend_y);
  const int pieces =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(bend / (8 * flatness)))), 1, 64);
  for (int i = 1; i < pieces; ++i) {
    const double t = static_cast<double>(i) / pieces;
    const double u = 1 - t;
    out.add({u * u * from.x + 2 * t * u * control.x + t * t * to.x,
             u * u * from.y + 2 * t * u * control.y + t * t * to.y});
  }
  out.add(to);
}

// A glyph's outline at a size, about its origin on the baseline, y
// downwards in pixels.
Polygons glyph_polygons(const FontFace& face, int glyph, double size) {
  const double to_pixels = face.scale(size);
  const VerticalFit fit = face.verticalFit(size);
  const auto place = [&](OutlinePoint p) -> PixelPoint {
    return {p.x * to_pixels, -fit.pixels(p.y)};
  };
  Polygons polygons;
  PixelPoint pen{0, 0};
  for (const OutlineStep& step : face.outline(glyph)) {
    const PixelPoint to = place(step.to);
    switch (step.kind) {
      case OutlineStep::move_to:
        polygons.close();
        polygons.add(to);
        break;
      case OutlineStep::line_to:
        polygons.add(to);
        break;
      case OutlineStep::curve_to:
        add_quadratic(polygons, pen, place(step.control), to);
        break;
    }
    pen = to;
  }
  polygons.close();
  return polygons;
}

}  // namespace

double GlyphShapes::baselineOf(double y) {
  return std::floor(y + 0.5);
}

double GlyphShapes::startOf(const Text& text, double width) {
  switch (text.anchor) {
    case TextAnchor::start:
      return text.at.x;
    case TextAnchor::middle:
      return text.at.x - width / 2;
    case TextAnchor::end:
      break;
  }
  return text.at.x - width;
}

const Polygons& GlyphShapes::glyph(FontStyle style, int glyph, double size) {
  const Key key{style, glyph, size};
  if (const auto found = kept_.find(key); found != kept_.end()) {
    return found->second;
  }
  if (kept_.size() >= most_kept_glyphs) {
    kept_.clear();
  }
  return kept_.emplace(key, glyph_polygons(FontFace::carried(style), glyph, size)).first->second;
}

void GlyphShapes::addText(Polygons& out, const Text& text) {
  if (!(text.size > 0)) {
    return;
  }
  const FontFace& face = FontFace::carried(text.style);
  const TextRun run = face.layOut(text.text, text.size);
  const double start = startOf(text, run.width);
  const double baseline = baselineOf(text.at.y);
  for (const PlacedGlyph& placed : run.glyphs) {
    const Polygons& shape = glyph(text.style, placed.glyph, text.size);
    const double x = start + placed.x;
    for (std::size_t k = 0; k < shape.ends.size(); ++k) {
      for (std::size_t i = shape.startOf(k); i < shape.ends[k]; ++i) {
        out.add({x + shape.points[i].x, baseline + shape.points[i].y});
      }
      out.close();
    }
  }
}

}  // namespace potential
