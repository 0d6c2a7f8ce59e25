// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "app/graph_popup/render/pdf_objects.hpp"
#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

// What a page's text uses of a carried face, and the face embedded for
// it: a composite font (Type0) whose codes are the glyphs' numbers
// (Identity-H), over a TrueType CID font with the face's file, the used
// glyphs' widths and a map from them back to the characters they stand
// for, so that a reader can search and copy the text.
class PdfFont {
 public:
  explicit PdfFont(FontStyle style) : face_(FontFace::carried(style)) {}

  const FontFace& face() const { return face_; }

  // Notes the run's glyphs, each with the first character it stood for.
  void use(const TextRun& run);
  bool used() const { return !characters_.empty(); }

  // A glyph's advance in the thousandths of an em PDF measures widths in.
  double width(int glyph) const;

  // The font's objects; the number of the one a page's resources name.
  int write(PdfDocument& document) const;

 private:
  std::string baseFont() const;
  std::string widths() const;
  std::string toUnicode() const;
  std::string descriptor(int file) const;

  const FontFace& face_;
  std::map<int, char32_t> characters_;  // by glyph
};

}  // namespace potential
