// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <tuple>

#include "app/graph_popup/render/polygons.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential {

// Text as polygons, from the carried faces' outlines: each glyph where the
// line's layout puts it (FontFace::layOut, not rounded), its heights fitted
// to whole pixels (FontFace::verticalFit) over a baseline on a whole pixel,
// so that small text is as crisp as hinted text; its curves flattened
// within `flatness`.
//
// A plot letters the same few glyphs at two sizes again and again, so each
// glyph's polygons are kept by face, glyph and size, about its origin.
class GlyphShapes {
 public:
  // The text's polygons, added to `out`.
  void addText(Polygons& out, const Text& text);

  // The baseline a text at `y` is drawn on.
  static double baselineOf(double y);
  // Where the text's line starts, from its anchor.
  static double startOf(const Text& text, double width);

 private:
  using Key = std::tuple<FontStyle, int, double>;
  const Polygons& glyph(FontStyle style, int glyph, double size);

  std::map<Key, Polygons> kept_;
};

}  // namespace potential
