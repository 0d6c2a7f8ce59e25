// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/text_graph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/hostile_data.hpp"

namespace potential {
namespace {

// Renders small curves and hostile data as pages of text, in braille and in ASCII, and checks what
// a reader would see on them. The named data sets go through render_text_graph, and the page that
// comes back is either compared whole with a golden file or cut into lines and measured. Widths
// are counted in characters and not bytes, because a braille page holds characters of several
// bytes. The later tests look for the axis labels and the drawn points within the page, and ask
// for sizes from a single cell up to far more than is drawn.
struct DataSet {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
};

DataSet straight_line() {
  return {"line", {0, 1, 2, 3, 4}, {1, 3, 5, 7, 9}};
}

DataSet parabola() {
  DataSet set{"parabola", {}, {}};
  // 21 points from x = -2 to 2; each x is worked out from i, so rounding errors do not add up
  // along the curve.
  for (int i = 0; i <= 20; ++i) {
    const double x = -2.0 + i * 0.2;
    set.x.push_back(x);
    set.y.push_back(x * x);
  }
  return set;
}

// A closed loop drawn in array order: right along the bottom, up to the
// apex, back down to the start. Sorting by x would break it.
DataSet unsorted_loop() {
  // The last point repeats the first to close the loop, and x runs 0, 4, 2, 0, so it goes back on
  // itself.
  return {"loop", {0, 4, 2, 0}, {0, 0, 3, 0}};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // getline drops the line break and gives no extra empty line after a final one, so the count is
  // the same whether or not the page ends in a break.
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Counts the bytes that start a UTF-8 character by leaving out continuation bytes, whose top two
// bits are 10. The axis sign "┤" is three bytes, E2 94 A4, and counts as one column.
int columns_of(const std::string& line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A file that cannot be opened gives an empty string, so a missing golden file shows up as a
// difference from the rendered page.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Expected renderings at 40 × 14, kept in tests/golden. With
// UPDATE_GOLDEN=1 in the environment the test writes them instead: look at
// the new files before committing them.
TEST(TextGraph, MatchesGoldenRenderings) {
  // Only the variable's presence counts: an empty value or 0 also turns writing on.
  const bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
  for (const DataSet& set : {straight_line(), parabola(), unsorted_loop()}) {
    for (TextCharset charset : {TextCharset::braille, TextCharset::ascii}) {
      const std::string name = std::string(set.name) +
                               (charset == TextCharset::braille ? ".braille" : ".ascii") + ".txt";
      SCOPED_TRACE(name);
      const std::string path = std::string(GOLDEN_DIR) + "/" + name;
      const std::string text = render_text_graph({"V tegen x", set.x, set.y}, 40, 14, charset);
      if (update) {
        // The temporary stream is closed at the end of this statement, so the comparison below
        // reads the finished file back.
        std::ofstream(path, std::ios::binary) << text;
      }
      EXPECT_EQ(text, read_file(path)) << "rendered:\n" << text;
    }
  }
}

TEST(TextGraph, FitsTheGivenSizeWithTheTitleFirst) {
  const DataSet set = parabola();
  const int sizes[][2] = {{80, 24}, {40, 14}, {120, 40}, {20, 8}, {9, 5}, {3, 3}, {1, 1}};
  for (TextCharset charset : {TextCharset::braille, TextCharset::ascii}) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
      const std::vector<std::string> lines =
          lines_of(render_text_graph({"V tegen x", set.x, set.y}, size[0], size[1], charset));
      for (const std::string& line : lines) {
        EXPECT_LE(columns_of(line), size[0]) << line;
      }
      // Below five lines only the width is checked, as the page need not have the height asked
      // for.
      if (size[1] >= 5) {
        EXPECT_EQ(static_cast<int>(lines.size()), size[1]);
      }
      // The title is nine characters long, so nine columns is the narrowest page that can show it
      // whole.
      if (size[0] >= 9) {
        EXPECT_NE(lines.front().find("V tegen x"), std::string::npos);
      }
    }
  }
}

TEST(TextGraph, AsciiUsesOnlyAscii) {
  const DataSet set = parabola();
  const std::string text =
      render_text_graph({"V tegen x", set.x, set.y}, 60, 20, TextCharset::ascii);
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST(TextGraph, GapsAndSinglePointsDoNotBreakIt) {
  const double nan = std::nan("");
  // The gaps are in x at index 2 and in y at index 3, which leaves (0,0), (1,1) and (4,4) as the
  // points with both values finite.
  const std::vector<double> x = {0, 1, nan, 3, 4};
  const std::vector<double> y = {0, 1, 2, nan, 4};
  const std::string text = render_text_graph({"gaps", x, y}, 40, 12, TextCharset::ascii);
  EXPECT_EQ(lines_of(text).size(), 12u);
  const std::vector<double> one_x = {2.0};
  const std::vector<double> one_y = {5.0};
  const std::string single = render_text_graph({"one", one_x, one_y}, 40, 12, TextCharset::ascii);
  // A single point spans no range on either axis, and must still be drawn as exactly one star. The
  // count runs over the whole page, title and labels included.
  EXPECT_EQ(std::count(single.begin(), single.end(), '*'), 1);
}

// The labels in a line, split at spaces.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// An empty list passes as distinct, so callers check separately that there are labels.
bool all_distinct(const std::vector<std::string>& labels) {
  return std::set<std::string>(labels.begin(), labels.end()).size() == labels.size();
}

// Each hostile data set renders at once, fills the page and no more, and
// has labels on both axes that read differently from each other.
TEST(TextGraph, HostileDataGivesReadableAxesInBoundedTime) {
  for (const test_support::HostileData& set : test_support::hostile_data_sets()) {
    for (TextCharset charset : {TextCharset::braille, TextCharset::ascii}) {
      SCOPED_TRACE(set.name + (charset == TextCharset::braille ? ", braille" : ", ascii"));
      const auto started = std::chrono::steady_clock::now();
      const std::string text = render_text_graph({"V tegen x", set.x, set.y}, 80, 24, charset);
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

      const std::vector<std::string> lines = lines_of(text);
      // Stops here on a wrong count, because the code below indexes rows and takes the last line.
      ASSERT_EQ(lines.size(), 24u) << text;
      for (const std::string& line : lines) {
        EXPECT_LE(columns_of(line), 80) << line;
      }
      // The y labels stand left of the axis; the x labels fill the last line.
      const std::string axis = charset == TextCharset::braille ? "┤" : "+";
      std::vector<std::string> y_labels;
      // Skips the title in row 0 and the last two lines: with 24 lines, rows 1 to 21 are searched.
      // Adding 2 on the left avoids subtracting from an unsigned size.
      for (std::size_t row = 1; row + 2 < lines.size(); ++row) {
        const std::size_t at = lines[row].find(axis);
        if (at != std::string::npos && at > 0) {
          // at(0) throws if only blanks stand before the axis sign, so a tick without its label
          // fails the test.
          y_labels.push_back(words_of(lines[row].substr(0, at)).at(0));
        }
      }
      const std::vector<std::string> x_labels = words_of(lines.back());
      EXPECT_FALSE(y_labels.empty()) << text;
      EXPECT_FALSE(x_labels.empty()) << text;
      EXPECT_TRUE(all_distinct(y_labels)) << text;
      EXPECT_TRUE(all_distinct(x_labels)) << text;

      // Cuts off the title and its line break, so that a star in the title cannot pass for a drawn
      // point.
      const std::string plot = text.substr(lines[0].size() + 1);
      // The braille block, U+2800 to U+28FF, is encoded with E2 and then A0 to A3, so these four
      // pairs find any of its characters. That includes the blank pattern U+2800, so a page
      // without points must not use it as filler.
      const bool drawn = charset == TextCharset::braille
                             ? plot.find("\xE2\xA0") != std::string::npos ||
                                   plot.find("\xE2\xA1") != std::string::npos ||
                                   plot.find("\xE2\xA2") != std::string::npos ||
                                   plot.find("\xE2\xA3") != std::string::npos
                             : plot.find('*') != std::string::npos;
      // Equality checks both ways: a set with a finite point must show something, and one without
      // must leave the plot empty.
      EXPECT_EQ(drawn, set.has_finite_point) << text;
    }
  }
}

TEST(TextGraph, AHugePageIsClampedToTheLargestDrawn) {
  const DataSet set = parabola();
  const std::string text =
      render_text_graph({"V tegen x", set.x, set.y}, 65535, 65535, TextCharset::braille);
  const std::vector<std::string> lines = lines_of(text);
  EXPECT_EQ(static_cast<int>(lines.size()), max_text_lines);
  for (const std::string& line : lines) {
    // Stops at the first line that is too wide, rather than reporting each of them with a page
    // this large.
    ASSERT_LE(columns_of(line), max_text_columns);
  }
}

}  // namespace
}  // namespace potential
