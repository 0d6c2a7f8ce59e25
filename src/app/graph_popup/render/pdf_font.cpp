// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/pdf_font.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "app/graph_popup/render/vector_numbers.hpp"
#include "app/graph_popup/render/zlib_library.hpp"

namespace potential {

namespace {

// Gathers the glyphs that text runs use and turns them into the five linked PDF objects that embed
// a carried face and make its text searchable. use() fills characters_, and the const methods then
// read it for the name tag, the width array and the character map. Because write() works from what
// characters_ holds at that moment, the runs have to be noted before it is called. The map is
// ordered by glyph number, which the width runs depend on and which makes the output independent
// of the order in which text was noted.
constexpr int width_decimals = 3;

// The carried faces' PostScript names.
std::string_view face_name(FontStyle style) {
  return style == FontStyle::bold ? "DejaVuSans-Bold" : "DejaVuSans";
}

// A rough stem width for the descriptor, which readers use only when they
// must stand another font in.
int stem_width(FontStyle style) {
  return style == FontStyle::bold ? 140 : 88;
}

// The face's file as embedded, compressed as tightly as zlib can once for
// every file the process writes.
const EncodedStream& embedded_file(FontStyle style) {
  const auto encoded = [](FontStyle of) {
    const auto bytes = FontFace::carried(of).file();
    return encoded_stream({reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                          Z_BEST_COMPRESSION);
  };
  if (style == FontStyle::bold) {
    // Compressed on the first call for this style and kept until the process ends, so the returned
    // reference stays valid. Each style has its own static, so a face that no file uses is not
    // compressed.
    static const EncodedStream bold = encoded(FontStyle::bold);
    return bold;
  }
  static const EncodedStream regular = encoded(FontStyle::regular);
  return regular;
}

constexpr std::string_view cid_system_info =
    "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";

}  // namespace

void PdfFont::use(const TextRun& run) {
  for (const PlacedGlyph& glyph : run.glyphs) {
    // emplace leaves an existing entry alone, so a glyph drawn later for another character keeps
    // its first mapping; operator[] would overwrite it.
    characters_.emplace(glyph.glyph, glyph.character);
  }
}

double PdfFont::width(int glyph) const {
  // With 2048 units to the em, an advance of 1024 gives 500.
  return face_.advance(glyph) * 1000.0 / face_.unitsPerEm();
}

// The face is the carried subset of DejaVu Sans, so its name carries a
// subset tag: six capitals, here drawn from the glyphs used, so that the
// same text gives the same name.
std::string PdfFont::baseFont() const {
  // The style shifts the starting value, so regular and bold begin from different states even when
  // they use the same glyphs.
  std::uint32_t hash = 2166136261u + static_cast<std::uint32_t>(face_.style());
  for (const auto& [glyph, character] : characters_) {
    hash = (hash ^ static_cast<std::uint32_t>(glyph)) * 16777619u;
  }
  std::string name;
  // Six base-26 digits, lowest first: a hash of 27 gives B, B and then four As, so the tag is
  // BBAAAA.
  for (int i = 0; i < 6; ++i) {
    name += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  name += '+';
  name += face_name(face_.style());
  return name;
}

// Runs of consecutive glyphs, each run as its first glyph and its widths.
std::string PdfFont::widths() const {
  std::string text = "[";
  // Negative means that no run is open yet, and no glyph number equals it, so the first glyph
  // always starts a run.
  int next = -2;
  for (const auto& [glyph, character] : characters_) {
    // A gap closes the open run and starts another: glyphs 5, 6 and 9 with widths a, b and c give
    // "[ 5 [a b] 9 [c] ]". With no glyphs the result is "[ ]".
    if (glyph != next) {
      if (next >= 0) {
        text += "]";
      }
      text += ' ';
      text += std::to_string(glyph);
      text += " [";
    } else {
      text += ' ';
    }
    append_number(text, width(glyph), width_decimals);
    next = glyph + 1;
  }
  if (next >= 0) {
    text += "]";
  }
  text += " ]";
  return text;
}

std::string PdfFont::toUnicode() const {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most a hundred entries a block.
  auto entry = characters_.begin();
  // Each block is built before its heading because the heading states its count: 250 glyphs give
  // blocks of 100, 100 and 50, and no glyphs give no block.
  while (entry != characters_.end()) {
    std::string block;
    int count = 0;
    for (; entry != characters_.end() && count < 100; ++entry, ++count) {
      block += '<';
      // Four digits match the two-byte code space declared above.
      append_hex(block, static_cast<unsigned>(entry->first), 4);
      block += "> <";
      append_utf16_hex(block, entry->second);
      block += ">\n";
    }
    map += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
  }
  map +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return map;
}

std::string PdfFont::descriptor(int file) const {
  // Font units become thousandths of an em, rounded to whole numbers: 1556 units at 2048 to the em
  // give 760.
  const double to_thousandths = 1000.0 / face_.unitsPerEm();
  const auto metric = [to_thousandths](int units) {
    return std::to_string(std::lround(units * to_thousandths));
  };
  const auto box = face_.boundingBox();
  return "<< /Type /FontDescriptor /FontName /" + baseFont() + " /Flags 32 /FontBBox [" +
         metric(box[0]) + ' ' + metric(box[1]) + ' ' + metric(box[2]) + ' ' + metric(box[3]) +
         "] /ItalicAngle 0 /Ascent " + metric(face_.ascent()) + " /Descent " +
         metric(face_.descent()) + " /CapHeight " + metric(face_.capHeight()) + " /XHeight " +
         metric(face_.xHeight()) + " /StemV " + std::to_string(stem_width(face_.style())) +
         " /FontWeight " + (face_.style() == FontStyle::bold ? "700" : "400") + " /FontFile2 " +
         std::to_string(file) + " 0 R >>";
}

int PdfFont::write(PdfDocument& document) const {
  // All the numbers are taken before anything is written, since the first dictionary already
  // refers to objects that come after it.
  const int type0 = document.reserve();
  const int cid_font = document.reserve();
  const int descriptor_object = document.reserve();
  const int file = document.reserve();
  const int to_unicode = document.reserve();
  const std::string name = baseFont();

  document.add(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                          " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid_font) +
                          " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>");
  // /DW applies to glyphs that /W does not list. The identity map makes a character identifier the
  // glyph number itself, so the codes in the page's text select glyphs directly.
  document.add(cid_font, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                             " /CIDSystemInfo " + std::string(cid_system_info) +
                             " /FontDescriptor " + std::to_string(descriptor_object) +
                             " 0 R /DW 1000 /W " + widths() + " /CIDToGIDMap /Identity >>");
  document.add(descriptor_object, descriptor(file));
  // /Length1 is the size of the font file before compression; addStream adds /Length for the bytes
  // as stored.
  document.addStream(file, "/Length1 " + std::to_string(face_.file().size()),
                     embedded_file(face_.style()));
  document.addStream(to_unicode, "", toUnicode());
  return type0;
}

}  // namespace potential
