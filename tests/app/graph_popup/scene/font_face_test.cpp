// SPDX-License-Identifier: GPL-3.0-or-later
// The carried faces: a glyph for every character the program writes and
// the replacement character's for any other, text laid out kerned on one
// line, outlines, and UTF-8 read as it is, ill-formed bytes included.
#include "app/graph_popup/scene/font_face.hpp"

#include <gtest/gtest.h>

#include <string>

namespace potential {
namespace {

TEST(FontFace, TheCarriedFacesAreTwoOfOneFamily) {
  const FontFace& regular = FontFace::carried(FontStyle::regular);
  const FontFace& bold = FontFace::carried(FontStyle::bold);
  EXPECT_EQ(&FontFace::carried(FontStyle::regular), &regular) << "read once";
  EXPECT_EQ(regular.style(), FontStyle::regular);
  EXPECT_EQ(bold.style(), FontStyle::bold);
  for (const FontFace* face : {&regular, &bold}) {
    EXPECT_EQ(face->unitsPerEm(), 2048);
    EXPECT_GT(face->ascent(), face->capHeight());
    EXPECT_GT(face->capHeight(), face->xHeight());
    EXPECT_GT(face->xHeight(), 0);
    EXPECT_LT(face->descent(), 0);
    EXPECT_FALSE(face->file().empty());
  }
  EXPECT_GT(bold.width("mm", 12), regular.width("mm", 12)) << "bold is the wider";
}

// Every character the program writes has a glyph of its own; any other,
// and what is no character, is drawn as the replacement character.
TEST(FontFace, EveryCharacterTheProgramWritesHasItsGlyph) {
  const FontFace& face = FontFace::carried(FontStyle::regular);
  const int replacement = face.glyphOf(0xFFFD);
  ASSERT_NE(replacement, 0);
  std::u32string written;
  for (char32_t c = 0x20; c <= 0x7E; ++c) {
    written += c;
  }
  for (char32_t c = 0xA1; c <= 0xFF; ++c) {
    written += c;
  }
  written += U"\u0394\u03c0\u2013\u2014\u2026\u2212\u2264\u2265";
  for (const char32_t c : written) {
    EXPECT_NE(face.glyphOf(c), replacement) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_NE(face.glyphOf(c), 0) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : {char32_t{0x4E2D}, char32_t{0x1F600}, char32_t{0x110000}}) {
    EXPECT_EQ(face.glyphOf(c), replacement) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// A line of text: its glyphs from the pen's start, each after the one
// before by its advance and the pair's kerning; control characters add
// nothing; the width grows with the size in proportion.
TEST(FontFace, LaysTextOutKernedOnOneLine) {
  const FontFace& face = FontFace::carried(FontStyle::regular);
  const double size = 12;
  const TextRun run = face.layOut("AVa", size);
  ASSERT_EQ(run.glyphs.size(), 3u);
  EXPECT_EQ(run.glyphs[0].x, 0);
  EXPECT_EQ(run.glyphs[1].character, U'V');
  const int a = face.glyphOf(U'A');
  const int v = face.glyphOf(U'V');
  EXPECT_LT(face.kerning(a, v), 0) << "the faces keep their kerning";
  EXPECT_DOUBLE_EQ(run.glyphs[1].x, (face.advance(a) + face.kerning(a, v)) * face.scale(size));
  EXPECT_LT(run.width, face.width("A", size) + face.width("V", size) + face.width("a", size));
  EXPECT_DOUBLE_EQ(face.width("AVa", 24), 2 * run.width);

  EXPECT_EQ(face.width("a\tb\n\x7f", size), face.width("ab", size));
  EXPECT_EQ(face.layOut("a\tb", size).glyphs.size(), 2u);
  EXPECT_EQ(face.width("", size), 0);
  // A byte that is not UTF-8 stands for the replacement character.
  const TextRun broken = face.layOut("x\xffy", size);
  ASSERT_EQ(broken.glyphs.size(), 3u);
  EXPECT_EQ(broken.glyphs[1].character, U'\uFFFD');
  EXPECT_EQ(broken.glyphs[1].glyph, face.glyphOf(0xFFFD));
}

// Outlines are closed contours within the face's box: an 'o' has two, an
// 'i' two (its stem and its dot), a space none.
TEST(FontFace, GlyphOutlinesAreContoursWithinTheFacesBox) {
  const FontFace& face = FontFace::carried(FontStyle::bold);
  const auto [x_min, y_min, x_max, y_max] = face.boundingBox();
  struct Case {
    char32_t character;
    int contours;
  };
  for (const Case c : {Case{U'o', 2}, Case{U'i', 2}, Case{U'B', 3}, Case{U' ', 0}}) {
    const std::vector<OutlineStep> steps = face.outline(face.glyphOf(c.character));
    int moves = 0;
    for (const OutlineStep& step : steps) {
      moves += step.kind == OutlineStep::move_to;
      EXPECT_GE(step.to.x, x_min);
      EXPECT_LE(step.to.x, x_max);
      EXPECT_GE(step.to.y, y_min);
      EXPECT_LE(step.to.y, y_max);
    }
    EXPECT_EQ(moves, c.contours) << static_cast<char>(c.character);
    if (!steps.empty()) {
      EXPECT_EQ(steps.front().kind, OutlineStep::move_to);
    }
  }
}

// UTF-8 as it is written: each byte that is not part of a well-formed
// sequence (a stray continuation, a sequence cut short, one that is too
// long for its character, a surrogate, beyond U+10FFFF) stands for U+FFFD,
// and the next byte may begin a character of its own.
TEST(Utf8Characters, ReadsWellFormedTextAndReplacesEachBadByte) {
  struct Case {
    std::string bytes;
    std::u32string characters;
  };
  const Case cases[] = {
      {"V tegen x", U"V tegen x"},
      {"\xce\x94x \xe2\x88\x92 \xf0\x9d\x84\x9e", U"\u0394x \u2212 \U0001D11E"},
      {"a\xff"
       "b",
       U"a\uFFFDb"},
      {"\x80", U"\uFFFD"},
      {"a\xe2\x88"
       "b",
       U"a\uFFFD\uFFFDb"},
      {"\xc0\xaf", U"\uFFFD\uFFFD"},
      {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xe2\x88\xce\x94", U"\uFFFD\uFFFD\u0394"},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(utf8_characters(c.bytes) == c.characters) << c.bytes;
  }
}

}  // namespace
}  // namespace potential
