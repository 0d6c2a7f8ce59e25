// SPDX-License-Identifier: GPL-3.0-or-later
// PDF files of the scene read back as a person would: drawn, read as text,
// their fonts and their frame listed by poppler's tools and checked by
// qpdf.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/scene/font_face.hpp"
#include "vector_file_fixture.hpp"

namespace potential {
namespace {

using namespace test_support;

// PDFs made by pdf_file are checked along two main paths. For the picture, drawn_pdf renders the
// page and the image is probed at places known from the scene. For the text, pdftotext lists words
// with their boxes, words_read parses them, and expect_words_in_place looks for each word that
// words_laid_out computes from the scene. Both paths go through graph.pdf in the scratch folder,
// so it must be written before a tool reads it. The scene counts in pixels of 1/96 inch and the
// page in points of 1/72 inch, hence 72 / 96 = 0.75.
constexpr double points_per_pixel = 0.75;

// The picture is set only when the tool exits with 0, so tests assert the status, then the
// picture, before using it.
struct Drawn {
  ToolRun run;
  std::optional<RgbImage> picture;
};

// The page drawn at 96 dots an inch: a pixel of the scene to a pixel.
Drawn drawn_pdf(const std::string& pdf, const ScratchFolder& folder) {
  // The file stays in the folder after drawing, and later tool runs in the same test can read it.
  write_file(folder.file("graph.pdf"), pdf);
  Drawn drawn;
  // With -singlefile the output is named exactly page.png, without a page number added to it.
  drawn.run = run_tool("/usr/bin/pdftoppm -r 96 -png -singlefile " + folder.file("graph.pdf") +
                           " " + folder.file("page"),
                       folder);
  if (drawn.run.status == 0) {
    drawn.picture = read_png(folder.file("page.png"));
  }
  return drawn;
}

// The closing "-" sends the text to standard output, where it lands in the run's out. It suits
// tools that take an output name; pdffonts and pdfinfo take none and are run directly.
ToolRun poppler(const std::string& tool, const std::string& arguments,
                const ScratchFolder& folder) {
  return run_tool("/usr/bin/" + tool + " " + arguments + " " + folder.file("graph.pdf") + " -",
                  folder);
}

// Covers characters up to U+FFFF, in one to three bytes. U+0394 gives CE 94: 0x394 >> 6 is 0x0E,
// added to 0xC0, and the low six bits 0x14 are added to 0x80. U+2014 gives E2 80 94.
std::string utf8_of(char32_t character) {
  std::string text;
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
  return text;
}

// A word of text and where it lies on the page, in points from the top
// left.
struct Word {
  std::string text;
  double x_min;
  double x_max;
  double y_min;
  double y_max;
};

// The ampersand's own entity has to come last. "&amp;lt;" stands for the text "&lt;", and
// replacing &amp; first would turn it into "<" on a later pass.
std::string unescaped(std::string text) {
  static const std::pair<std::string_view, std::string_view> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    // The search goes on one past the character just put in, so an ampersand that was produced
    // here is not read again as the start of another entity.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The words pdftotext -bbox finds.
std::vector<Word> words_read(const std::string& html) {
  // Static, so that the expression is compiled once and not at each call.
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)"
      "</word>");
  std::vector<Word> words;
  for (auto match = std::sregex_iterator(html.begin(), html.end(), word);
       match != std::sregex_iterator(); ++match) {
    // The tool writes xMin, yMin, xMax, yMax, but Word holds both x values before the y values,
    // hence groups 1, 3, 2, 4.
    words.push_back({unescaped((*match)[5]), std::stod((*match)[1]), std::stod((*match)[3]),
                     std::stod((*match)[2]), std::stod((*match)[4])});
  }
  return words;
}

// The words of a text as the scene lays it out: from the first glyph's
// origin to the last one's advance, on the text's baseline (y_min and
// y_max both the baseline).
std::vector<Word> words_laid_out(const Text& text) {
  const FontFace& face = FontFace::carried(text.style);
  const TextRun run = face.layOut(text.text, text.size);
  // For a run 100 wide placed at x = 200, the left edge is 200 for start, 150 for middle and 100
  // for end.
  const double start = text.anchor == TextAnchor::start    ? text.at.x
                       : text.anchor == TextAnchor::middle ? text.at.x - run.width / 2
                                                           : text.at.x - run.width;
  std::vector<Word> words;
  bool in_word = false;
  for (const PlacedGlyph& glyph : run.glyphs) {
    // A space closes the word and adds nothing to it, so several in a row do not make empty words.
    if (glyph.character == ' ') {
      in_word = false;
      continue;
    }
    // The glyph's x is already in pixels from the start of the run, while its advance is in the
    // font's units and needs the scale for this size.
    const double right = start + glyph.x + face.advance(glyph.glyph) * face.scale(text.size);
    if (!in_word) {
      // The right edge starts as 0 and is set below for each glyph, so it ends up at the last
      // glyph of the word.
      words.push_back({"", (start + glyph.x) * points_per_pixel, 0, text.at.y * points_per_pixel,
                       text.at.y * points_per_pixel});
      in_word = true;
    }
    words.back().text += utf8_of(glyph.character);
    words.back().x_max = right * points_per_pixel;
  }
  return words;
}

// Every word of every text in the scene found where the scene lays it
// out: its ends within `tolerance` points, its baseline within its box.
void expect_words_in_place(const std::vector<Word>& read, const PlotScene& scene,
                           double tolerance) {
  for (const ScenePrimitive& primitive : scene.graph) {
    const auto* text = std::get_if<Text>(&primitive.shape);
    if (text == nullptr) {
      continue;
    }
    for (const Word& expected : words_laid_out(*text)) {
      // The same word can occur more than once on the page, so text and place must match in one
      // and the same entry. The check runs one way: words read that the scene does not have go
      // unreported.
      const bool found = std::any_of(read.begin(), read.end(), [&](const Word& word) {
        return word.text == expected.text && std::abs(word.x_min - expected.x_min) <= tolerance &&
               std::abs(word.x_max - expected.x_max) <= tolerance && word.y_min < expected.y_min &&
               word.y_max > expected.y_min;
      });
      EXPECT_TRUE(found) << "\"" << expected.text << "\" of \"" << text->text << "\" from "
                         << expected.x_min << " to " << expected.x_max << " pt on the baseline at "
                         << expected.y_min << " pt";
    }
  }
}

PlotScene text_scene(Text text) {
  PlotScene scene;
  scene.width = 400;
  scene.height = 60;
  scene.graph.push_back({std::move(text), std::nullopt});
  return scene;
}

// Each test gets a fixture of its own and with it its own folder. A skip in SetUp keeps the test's
// body from running, so a machine without poppler reports skipped tests, not failures. The test
// that needs qpdf looks for that itself.
class PdfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftoppm", "pdftotext", "pdffonts", "pdfinfo"}) {
      if (!tool_installed(tool)) {
        GTEST_SKIP() << tool << " (poppler-utils) is not installed";
      }
    }
  }

  ScratchFolder folder;
};

TEST_F(PdfFileTest, TheProfileDrawsAsTheSceneLaysItOut) {
  const ProfilePlot plot;
  const Drawn drawn = drawn_pdf(pdf_file(plot.scene(), "V tegen x"), folder);
  ASSERT_EQ(drawn.run.status, 0) << drawn.run.err;
  // Poppler can complain about a damaged file and still exit with 0, so its error output has to be
  // empty too.
  EXPECT_EQ(drawn.run.err, "");
  ASSERT_TRUE(drawn.picture);
  expect_profile_picture(*drawn.picture, plot);
  expect_labels_in_place(*drawn.picture, plot.scene());
}

TEST_F(PdfFileTest, EveryLabelReadsBackWhereTheSceneSetsIt) {
  const ProfilePlot plot;
  write_file(folder.file("graph.pdf"), pdf_file(plot.scene(), "V tegen x"));

  const ToolRun plain = poppler("pdftotext", "", folder);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  // The title is drawn on the page as well as stored in the file's information; this looks for the
  // drawn one.
  EXPECT_NE(plain.out.find("V tegen x"), std::string::npos) << plain.out;
  int mark_labels = 0;
  for (const ScenePrimitive& primitive : plot.scene().graph) {
    const auto* text = std::get_if<Text>(&primitive.shape);
    // The labels of marks A and B are looked for whole, as one piece of text, whereas the check on
    // boxes further down goes word by word.
    if (text != nullptr && (text->text.starts_with("A (") || text->text.starts_with("B ("))) {
      EXPECT_NE(plain.out.find(text->text), std::string::npos) << text->text;
      ++mark_labels;
    }
  }
  // Without the count, a scene that lost its mark labels would pass, having nothing to look for.
  EXPECT_EQ(mark_labels, 2);

  const ToolRun boxes = poppler("pdftotext", "-bbox", folder);
  ASSERT_EQ(boxes.status, 0) << boxes.err;
  EXPECT_EQ(boxes.err, "");
  // The tolerance is in points: 0.1 pt is about 0.13 of a scene pixel.
  expect_words_in_place(words_read(boxes.out), plot.scene(), 0.1);
}

// Kerning and each anchor: the words' ends where the layout puts them,
// which without the kerning's adjustments would be a point or more off.
TEST_F(PdfFileTest, KernedTextKeepsItsLaidOutPlaceAtEachAnchor) {
  const FontFace& regular = FontFace::carried(FontStyle::regular);
  const std::string kerned = "AVAT To Vatv";
  double unkerned = 0;
  // Adds up the plain advances to prove that the sample text kerns at all. The difference must
  // exceed 4 pixels, or 3 points, which is far more than the 0.05 points allowed below, so a file
  // that ignored kerning could not pass.
  for (const PlacedGlyph& glyph : regular.layOut(kerned, 24).glyphs) {
    unkerned += regular.advance(glyph.glyph) * regular.scale(24);
  }
  ASSERT_GT(std::abs(unkerned - regular.width(kerned, 24)), 4.0) << "the text should kern";

  for (const TextAnchor anchor : {TextAnchor::start, TextAnchor::middle, TextAnchor::end}) {
    for (const FontStyle style : {FontStyle::regular, FontStyle::bold}) {
      SCOPED_TRACE(static_cast<int>(anchor) * 2 + static_cast<int>(style));
      const PlotScene scene = text_scene(Text{kerned, {200, 40}, anchor, 24, style, {0, 0, 0}});
      write_file(folder.file("graph.pdf"), pdf_file(scene, kerned));
      const ToolRun boxes = poppler("pdftotext", "-bbox", folder);
      ASSERT_EQ(boxes.status, 0) << boxes.err;
      expect_words_in_place(words_read(boxes.out), scene, 0.05);
    }
  }
}

TEST_F(PdfFileTest, FacesAreEmbeddedAsSubsetsWithAMapToUnicode) {
  const ProfilePlot plot;
  write_file(folder.file("graph.pdf"), pdf_file(plot.scene(), "V tegen x"));
  const ToolRun fonts = run_tool("/usr/bin/pdffonts " + folder.file("graph.pdf"), folder);
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  EXPECT_EQ(fonts.err, "");
  // name, type (two words), encoding, emb, sub, uni, object number, generation
  static const std::regex line(
      "([A-Z]{6})\\+(DejaVuSans(-Bold)?) +CID TrueType +Identity-H +yes +yes +yes +[0-9]+ +0");
  std::vector<std::string> faces;
  for (auto match = std::sregex_iterator(fonts.out.begin(), fonts.out.end(), line);
       match != std::sregex_iterator(); ++match) {
    // The second group is the face's name without the six-letter subset tag. A face that is not
    // embedded, not a subset or has no map to Unicode fails the whole pattern and is then missing
    // from the list.
    faces.push_back((*match)[2]);
  }
  // Sorted because the order in which the tool lists the faces does not matter. The comparison
  // below still fails if a face is listed twice.
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(faces, (std::vector<std::string>{"DejaVuSans", "DejaVuSans-Bold"})) << fonts.out;
}

// The cross-reference table read as a reader reads it: from the offset
// after startxref to the table, and from each entry to its object.
TEST_F(PdfFileTest, EveryObjectLiesWhereTheTableSays) {
  const ProfilePlot plot;
  const std::string pdf = pdf_file(plot.scene(), "V tegen x");
  ASSERT_TRUE(pdf.starts_with("%PDF-1."));
  ASSERT_TRUE(pdf.ends_with("%%EOF\n"));
  // Searched from the end, as a reader does. The 10 added below is the length of "startxref" and
  // its newline.
  const std::size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t table = std::stoul(pdf.substr(start + 10));
  // The table must be one section that starts at object 0, so that an entry's position gives its
  // object number.
  ASSERT_EQ(pdf.compare(table, 7, "xref\n0 "), 0) << pdf.substr(table, 20);
  std::size_t after = 0;
  const std::size_t count = std::stoul(pdf.substr(table + 7), &after);
  // Steps over "xref", the first object's number, the digits of the count and the newline. With a
  // count of 12, two digits are read and the entries begin at table + 7 + 2 + 1.
  std::size_t entry = table + 7 + after + 1;
  // Entries are exactly 20 bytes, the space before the newline included. Entry 0 is the head of
  // the list of free objects and always has generation 65535.
  ASSERT_EQ(pdf.compare(entry, 20, "0000000000 65535 f \n"), 0);
  for (std::size_t number = 1; number < count; ++number) {
    entry += 20;
    ASSERT_EQ(pdf.compare(entry + 10, 10, " 00000 n \n"), 0) << pdf.substr(entry, 20);
    // Ten digits padded with zeros; stoul reads them as decimal unless told otherwise, so the
    // leading zeros do not make them octal.
    const std::size_t offset = std::stoul(pdf.substr(entry, 10));
    const std::string object = std::to_string(number) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(offset, object.size(), object), 0)
        << "object " << number << " at " << offset << ": " << pdf.substr(offset, 12);
  }
  // The search starts at the last entry, so the size is the trailer's and has to agree with the
  // table's count.
  EXPECT_NE(pdf.find("/Size " + std::to_string(count) + " ", entry), std::string::npos);

  write_file(folder.file("graph.pdf"), pdf);
  const ToolRun info = run_tool("/usr/bin/pdfinfo " + folder.file("graph.pdf"), folder);
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.err, "");
  // These are regular expressions because pdfinfo pads its columns with spaces. The page of 528 by
  // 306 points is a scene of 704 by 408 pixels times 0.75.
  for (const char* field : {"Title: +V tegen x\n", "Creator: +potential\n", "Pages: +1\n",
                            "Page size: +528 x 306 pts"}) {
    EXPECT_TRUE(std::regex_search(info.out, std::regex(field))) << field << " in\n" << info.out;
  }
}

TEST_F(PdfFileTest, QpdfFindsNothingWrong) {
  if (!tool_installed("qpdf")) {
    GTEST_SKIP() << "qpdf is not installed";
  }
  // A dash and a Greek letter take the title beyond ASCII, both where it is drawn and where it is
  // stored.
  const ProfilePlot plot("V tegen x \u2014 \u0394");
  write_file(folder.file("graph.pdf"), pdf_file(plot.scene(), "V tegen x \u2014 \u0394"));
  const ToolRun check = run_tool("/usr/bin/qpdf --check " + folder.file("graph.pdf"), folder);
  // Qpdf exits with a code other than 0 for warnings as well as for errors.
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos)
      << check.out;
}

TEST_F(PdfFileTest, TitlesAreCarriedAndShown) {
  for (const TitleCase& title : title_cases()) {
    SCOPED_TRACE(title.name);
    const ProfilePlot plot(title.title);
    const std::string pdf = pdf_file(plot.scene(), title.title);
    // Besides drawing, this writes graph.pdf for the two tools below; without it they would read
    // the previous title's file, or none the first time.
    const Drawn drawn = drawn_pdf(pdf, folder);
    EXPECT_EQ(drawn.run.status, 0) << drawn.run.err;
    EXPECT_EQ(drawn.run.err, "");

    const ToolRun info = run_tool("/usr/bin/pdfinfo " + folder.file("graph.pdf"), folder);
    ASSERT_EQ(info.status, 0) << info.err;
    const std::size_t field = info.out.find("Title:");
    ASSERT_NE(field, std::string::npos) << info.out;
    // The 6 skips "Title:". When the value is empty the first character that is not a space is the
    // newline, and the text taken is empty as well.
    const std::size_t value = info.out.find_first_not_of(' ', field + 6);
    EXPECT_EQ(info.out.substr(value, info.out.find('\n', value) - value), title.pdf_title);

    // The title's row, above the plot, in the order it was written
    // (pdftotext's reading order would join single letters into a word).
    const ToolRun row = poppler("pdftotext", "-raw -x 0 -y 0 -W 528 -H 18", folder);
    ASSERT_EQ(row.status, 0) << row.err;
    // Only the first line counts. With no newline in the output, the whole of it is compared.
    EXPECT_EQ(row.out.substr(0, row.out.find('\n')), title.drawn);
  }
}

TEST_F(PdfFileTest, EachShapeDrawsAsTheSceneSaysAndOnlyTheGraph) {
  for (const ShapeCase& shape : shape_cases()) {
    SCOPED_TRACE(shape.name);
    const Drawn drawn = drawn_pdf(pdf_file(shape.scene, shape.name), folder);
    ASSERT_EQ(drawn.run.status, 0) << drawn.run.err;
    EXPECT_EQ(drawn.run.err, "");
    // The probes read the picture through the optional, so the test stops here if there is none.
    ASSERT_TRUE(drawn.picture);
    expect_probes(*drawn.picture, shape);
  }
}

// Uses no fixture, so it runs where poppler is not installed. An empty string is how pdf_file says
// that it made nothing.
TEST(PdfFile, ASceneOfNoSizeMakesNoFile) {
  EXPECT_EQ(pdf_file(PlotScene{}, "empty"), "");
}

}  // namespace
}  // namespace potential
