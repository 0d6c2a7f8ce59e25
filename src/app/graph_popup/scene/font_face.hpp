// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/scene/carried_font.hpp"

namespace potential {

// One glyph of a line of text: which, and where its origin lies on the
// baseline, in pixels from the line's start.
struct PlacedGlyph {
  int glyph;
  char32_t character;  // what it stands for, for the text's readers (PDF, SVG)
  double x;
};

// A line of text laid out in one face at one size: its glyphs, kerned, and
// its advance width. The x positions are not rounded: a renderer places the
// glyphs where they fall.
struct TextRun {
  std::vector<PlacedGlyph> glyphs;
  double width = 0;
};

// A point of a glyph's outline, in the face's units, y upwards.
struct OutlinePoint {
  double x;
  double y;
};

// A glyph's outline as closed contours of straight and quadratic pieces:
// `move_to` starts a contour, `line_to` and `curve_to` (with a control
// point) go on from the point before.
struct OutlineStep {
  enum Kind : std::uint8_t { move_to, line_to, curve_to } kind;
  OutlinePoint to;
  OutlinePoint control;  // curve_to only
};

// How a glyph's heights are fitted to whole pixels at one size, so that
// small text reads as crisply as hinted text: the baseline, the top of the
// small letters and the top of the capitals and figures each land on a
// pixel's edge, and heights between them are stretched in proportion.
struct VerticalFit {
  double x_height_units;
  double cap_height_units;
  double x_height_pixels;    // whole
  double cap_height_pixels;  // whole
  double pixels_per_unit;    // the size's own scale, for what lies below the baseline

  // A height in the face's units as pixels above the baseline.
  double pixels(double units) const {
    if (units <= 0) {
      return units * x_height_pixels / x_height_units;
    }
    if (units <= x_height_units) {
      return units * x_height_pixels / x_height_units;
    }
    if (units <= cap_height_units) {
      return x_height_pixels + (units - x_height_units) * (cap_height_pixels - x_height_pixels) /
                                   (cap_height_units - x_height_units);
    }
    return cap_height_pixels + (units - cap_height_units) * cap_height_pixels / cap_height_units;
  }
};

// A carried face's metrics and outlines. Pixel sizes are the em's height in
// pixels, as in CSS: 12 pixels is 9 points at 96 dots an inch.
class FontFace {
 public:
  // The carried face of that style, read once.
  static const FontFace& carried(FontStyle style);

  FontStyle style() const { return style_; }
  std::span<const unsigned char> file() const { return file_; }
  int unitsPerEm() const { return units_per_em_; }
  int glyphCount() const { return glyph_count_; }

  // The glyph that draws the character: the replacement character's where
  // the face has none, else the face's missing-glyph box (0).
  int glyphOf(char32_t character) const;

  // In the face's units.
  int advance(int glyph) const;
  int kerning(int left, int right) const;
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative: below the baseline
  int lineGap() const { return line_gap_; }
  int capHeight() const { return cap_height_; }
  int xHeight() const { return x_height_; }
  // The bounding box of every glyph, in units: x_min, y_min, x_max, y_max.
  std::array<int, 4> boundingBox() const { return box_; }

  // Pixels per unit at a size.
  double scale(double size) const { return size / units_per_em_; }
  // The line's height at a size: ascent, descent and gap.
  double lineHeight(double size) const;
  double ascentPixels(double size) const { return ascent_ * scale(size); }
  double descentPixels(double size) const { return -descent_ * scale(size); }

  // UTF-8 text laid out on one line at a size; bytes that are not UTF-8
  // stand for the replacement character, and control characters for
  // nothing.
  TextRun layOut(std::string_view utf8, double size) const;
  double width(std::string_view utf8, double size) const { return layOut(utf8, size).width; }

  std::vector<OutlineStep> outline(int glyph) const;
  VerticalFit verticalFit(double size) const;

 private:
  FontFace(FontStyle style, std::span<const unsigned char> file);

  struct Info;  // stb_truetype's record of the face
  FontStyle style_;
  std::span<const unsigned char> file_;
  std::shared_ptr<const Info> info_;
  int units_per_em_ = 2048;
  int glyph_count_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int line_gap_ = 0;
  int cap_height_ = 0;
  int x_height_ = 0;
  std::array<int, 4> box_{};
  int replacement_ = 0;
};

// The characters of UTF-8 text; each byte that is not part of a well-formed
// sequence stands for U+FFFD.
std::u32string utf8_characters(std::string_view utf8);

}  // namespace potential
