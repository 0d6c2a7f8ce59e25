// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/scene/font_face.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace potential {

// Turns UTF-8 text into placed glyphs, and glyphs into outlines, through stb_truetype, which is
// compiled into this file as static functions. The constructor reads the face once and keeps its
// metrics; later calls use those and the shared font record. layOut decodes the text, finds each
// glyph and moves a pen by kerning and advance in font units, which scale() turns into pixels. The
// record points into the font's bytes without copying them, so they must outlive the face.
struct FontFace::Info {
  stbtt_fontinfo font{};
};

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Falls back where the face has no such glyph (index 0) or the glyph has no outline to measure.
int top_of(const stbtt_fontinfo& font, int codepoint, int otherwise) {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  const int glyph = stbtt_FindGlyphIndex(&font, codepoint);
  if (glyph == 0 || stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1) == 0) {
    return otherwise;
  }
  return y1;
}

}  // namespace

std::u32string utf8_characters(std::string_view utf8) {
  std::u32string characters;
  // Each byte yields at most one character, so this is room enough.
  characters.reserve(utf8.size());
  const auto byte = [&utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t character = 0;
    // The smallest character that needs this many bytes; a lower one was written in an overlong
    // form and is refused below.
    char32_t least = 0;
    if (lead < 0x80) {
      characters.push_back(lead);
      ++i;
      continue;
    }
    // A stray continuation byte (80 to BF), C0, C1 or anything above F4 matches no branch and
    // leaves the length 0, which is malformed.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      character = lead & 0x1F;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      character = lead & 0x0F;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      character = lead & 0x07;
      least = 0x10000;
    }
    // The length is checked first, so a sequence cut off by the end of the text is never read past
    // it.
    bool well_formed = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; well_formed && k < length; ++k) {
      const unsigned char next = byte(i + static_cast<std::size_t>(k));
      well_formed = (next & 0xC0) == 0x80;
      // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      character = (character << 6) | (next & 0x3F);
    }
    // Surrogates and values past U+10FFFF are refused even when their bytes have the right shape.
    well_formed = well_formed && character >= least && character <= 0x10FFFF &&
                  !(character >= 0xD800 && character <= 0xDFFF);
    if (!well_formed) {
      characters.push_back(replacement_character);
      ++i;  // the next byte may start a sequence of its own
      continue;
    }
    characters.push_back(character);
    i += static_cast<std::size_t>(length);
  }
  return characters;
}

FontFace::FontFace(FontStyle style, std::span<const unsigned char> file)
    : style_(style), file_(file) {
  auto info = std::make_shared<Info>();
  if (stbtt_InitFont(&info->font, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)) == 0) {
    std::abort();  // the carried file is made by the build: it is a font
  }
  const stbtt_fontinfo& font = info->font;
  info_ = std::move(info);
  glyph_count_ = font.numGlyphs;
  // The em from the 'head' table; stb_truetype gives only the scale.
  units_per_em_ = static_cast<int>(std::lround(1.0 / stbtt_ScaleForMappingEmToPixels(&font, 1.0f)));
  stbtt_GetFontVMetrics(&font, &ascent_, &descent_, &line_gap_);
  stbtt_GetFontBoundingBox(&font, &box_[0], &box_[1], &box_[2], &box_[3]);
  // The capital height comes first because the small letters' fallback is taken from it: an ascent
  // of 1900 would give 1330 and then 997.
  cap_height_ = top_of(font, 'H', ascent_ * 7 / 10);
  x_height_ = top_of(font, 'x', cap_height_ * 3 / 4);
  replacement_ = stbtt_FindGlyphIndex(&font, static_cast<int>(replacement_character));
}

const FontFace& FontFace::carried(FontStyle style) {
  // Both faces are built at the first call, whichever style it asks for, and the references stay
  // valid until the program exits.
  static const FontFace regular(FontStyle::regular, carried_font_file(FontStyle::regular));
  static const FontFace bold(FontStyle::bold, carried_font_file(FontStyle::bold));
  return style == FontStyle::bold ? bold : regular;
}

int FontFace::glyphOf(char32_t character) const {
  const int glyph =
      character <= 0x10FFFF ? stbtt_FindGlyphIndex(&info_->font, static_cast<int>(character)) : 0;
  return glyph != 0 ? glyph : replacement_;
}

int FontFace::advance(int glyph) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
  return advance;
}

int FontFace::kerning(int left, int right) const {
  return stbtt_GetGlyphKernAdvance(&info_->font, left, right);
}

double FontFace::lineHeight(double size) const {
  // The descent is negative, so subtracting it adds its depth: 1900, -480 and no gap make 2380
  // units.
  return (ascent_ - descent_ + line_gap_) * scale(size);
}

TextRun FontFace::layOut(std::string_view utf8, double size) const {
  TextRun run;
  const double to_pixels = scale(size);
  // No glyph yet; 0 cannot mark this, as it is the index of the missing-glyph box.
  int before = -1;
  double pen = 0;  // in units, so that rounding does not add up
  for (const char32_t character : utf8_characters(utf8)) {
    // A skipped control character leaves `before` alone, so the glyphs on either side of it are
    // kerned as neighbours.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
      continue;
    }
    const int glyph = glyphOf(character);
    if (before >= 0) {
      pen += kerning(before, glyph);
    }
    // Placed after the kerning but before its own advance, so x is this glyph's origin.
    run.glyphs.push_back({glyph, character, pen * to_pixels});
    pen += advance(glyph);
    before = glyph;
  }
  run.width = pen * to_pixels;
  return run;
}

std::vector<OutlineStep> FontFace::outline(int glyph) const {
  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&info_->font, glyph, &vertices);
  std::vector<OutlineStep> steps;
  steps.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& v = vertices[i];
    const OutlinePoint to{double(v.x), double(v.y)};
    switch (v.type) {
      case STBTT_vmove:
        steps.push_back({OutlineStep::move_to, to, to});
        break;
      case STBTT_vline:
        steps.push_back({OutlineStep::line_to, to, to});
        break;
      case STBTT_vcurve:
        steps.push_back({OutlineStep::curve_to, to, {double(v.cx), double(v.cy)}});
        break;
      default:  // cubic pieces come only from CFF faces; these are TrueType
        steps.push_back({OutlineStep::line_to, to, to});
        break;
    }
  }
  // stb_truetype allocated the vertices; the steps hold copies, so they can go.
  stbtt_FreeShape(&info_->font, vertices);
  return steps;
}

VerticalFit FontFace::verticalFit(double size) const {
  const double s = scale(size);
  // At least one pixel each, so that tiny text keeps some height. With heights of 1120 and 1493 in
  // an em of 2048, size 12 gives 7 and 9 pixels; size 2 gives 1 and 1, and the capitals are then
  // raised to 2.
  VerticalFit fit{double(x_height_), double(cap_height_), std::max(1.0, std::round(x_height_ * s)),
                  std::max(1.0, std::round(cap_height_ * s)), s};
  // Capitals are never fitted to the small letters' height or below.
  fit.cap_height_pixels = std::max(fit.cap_height_pixels, fit.x_height_pixels + 1);
  return fit;
}

}  // namespace potential
