// SPDX-License-Identifier: GPL-3.0-or-later
// SVG files of the scene read back as a person would: drawn by librsvg's
// rsvg-convert, read by libxml2's xmllint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <tuple>

#include "app/graph_popup/render/image_files.hpp"
#include "vector_file_fixture.hpp"

namespace potential {
namespace {

using namespace test_support;

// The picture stays empty when the tool fails or its PNG cannot be read, so the tests assert the
// run's status before they look at it.
struct Drawn {
  ToolRun run;
  std::optional<RgbImage> picture;
};

// The file drawn at the size it gives itself.
Drawn drawn_svg(const std::string& svg, const ScratchFolder& folder) {
  write_file(folder.file("graph.svg"), svg);
  Drawn drawn;
  drawn.run = run_tool(
      "/usr/bin/rsvg-convert -o " + folder.file("graph.png") + " " + folder.file("graph.svg"),
      folder);
  // The folder serves several cases of one test, so after a failed run graph.png may still be an
  // earlier case's picture.
  if (drawn.run.status == 0) {
    drawn.picture = read_png(folder.file("graph.png"));
  }
  return drawn;
}

// The string an XPath expression gives for the file.
std::string xpath_string(const std::string& expression, const ScratchFolder& folder) {
  // The shell gets the expression in single quotes, so it must hold none itself. The query reads
  // whatever was last written to graph.svg, which the caller has to write first.
  const ToolRun run =
      run_tool("/usr/bin/xmllint --xpath '" + expression + "' " + folder.file("graph.svg"), folder);
  std::string text = run.out;
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

// The longest run of figures and points in the file: what a number
// written for a shape far off the page would make long.
std::size_t longest_number(const std::string& text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    // "12.345" counts as six, and a sign, space or letter starts again from nought. The cast is
    // needed because isdigit is undefined for negative char values.
    run = std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

class SvgFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running.
    if (!tool_installed("rsvg-convert")) {
      GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
  }

  ScratchFolder folder;
};

TEST_F(SvgFileTest, TheProfileDrawsAsTheSceneLaysItOut) {
  const ProfilePlot plot;
  const Drawn drawn = drawn_svg(svg_file(plot.scene(), "V tegen x"), folder);
  ASSERT_EQ(drawn.run.status, 0) << drawn.run.err;
  // A converter can warn and still exit with 0, so its error output must be empty too.
  EXPECT_EQ(drawn.run.err, "");
  ASSERT_TRUE(drawn.picture);
  expect_profile_picture(*drawn.picture, plot);
  expect_labels_in_place(*drawn.picture, plot.scene());
}

TEST_F(SvgFileTest, EachShapeDrawsAsTheSceneSaysAndOnlyTheGraph) {
  for (const ShapeCase& shape : shape_cases()) {
    SCOPED_TRACE(shape.name);
    const std::string svg = svg_file(shape.scene, shape.name);
    // The line reaching to 1e12 would need thirteen figures if its ends were written out in full.
    EXPECT_LE(longest_number(svg), 8u);
    const Drawn drawn = drawn_svg(svg, folder);
    ASSERT_EQ(drawn.run.status, 0) << drawn.run.err;
    ASSERT_TRUE(drawn.picture);
    expect_probes(*drawn.picture, shape);
  }
}

TEST_F(SvgFileTest, TitlesAreEscapedAndTheFileStaysWellFormed) {
  if (!tool_installed("xmllint")) {
    GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  }
  for (const TitleCase& title : title_cases()) {
    SCOPED_TRACE(title.name);
    const ProfilePlot plot(title.title);
    write_file(folder.file("graph.svg"), svg_file(plot.scene(), title.title));
    const ToolRun lint = run_tool("/usr/bin/xmllint --noout " + folder.file("graph.svg"), folder);
    EXPECT_EQ(lint.status, 0) << lint.err;
    EXPECT_EQ(lint.err, "");
    // The elements stand in SVG's namespace, which a bare name in XPath does not match, hence
    // local-name(). For several matches string() takes the first in document order.
    EXPECT_EQ(xpath_string("string(/*[local-name()=\"svg\"]/*[local-name()=\"title\"])", folder),
              title.svg_title);
    EXPECT_EQ(xpath_string("string(//*[local-name()=\"text\"][@font-weight=\"bold\"])", folder),
              title.drawn);
    const Drawn drawn = drawn_svg(read_file(folder.file("graph.svg")), folder);
    EXPECT_EQ(drawn.run.status, 0) << drawn.run.err;
  }
}

// Numbers to a hundredth of a pixel at most, without trailing zeros, and
// one clip path for each distinct rectangle, named by every shape within.
TEST_F(SvgFileTest, NumbersAreShortAndClipsShared) {
  const ProfilePlot plot;
  const std::string svg = svg_file(plot.scene(), "V tegen x");

  bool in_tag = false;
  // Starting at the title's end keeps points in the title out of the count, and in_tag leaves out
  // the text between tags, such as a tick's "0.5".
  for (std::size_t i = svg.find("</title>"); i < svg.size(); ++i) {
    in_tag = svg[i] == '<' || (in_tag && svg[i] != '>');
    // The fractions of the numbers in the markup, not in the lettering.
    if (!in_tag || svg[i] != '.' || i == 0 ||
        std::isdigit(static_cast<unsigned char>(svg[i - 1])) == 0) {
      continue;
    }
    std::size_t end = i + 1;
    while (end < svg.size() && std::isdigit(static_cast<unsigned char>(svg[end])) != 0) {
      ++end;
    }
    const std::string fraction = svg.substr(i + 1, end - i - 1);
    const std::string number = svg.substr(i - 3, end - i + 3);
    if (fraction.empty()) {
      ADD_FAILURE() << "a bare point in " << number;
      continue;
    }
    EXPECT_LE(fraction.size(), 3u) << number;
    // "0.5" passes, while "0.50" and "3.0" both fail.
    EXPECT_NE(fraction.back(), '0') << number;
  }

  std::set<std::tuple<double, double, double, double>> clips;
  int clipped = 0;
  for (const ScenePrimitive& primitive : plot.scene().graph) {
    if (primitive.clip) {
      clips.insert({primitive.clip->left, primitive.clip->top, primitive.clip->right,
                    primitive.clip->bottom});
      ++clipped;
    }
  }
  // With as many rectangles as clipped shapes, a file writing one path for each shape would pass
  // the count below without sharing anything.
  ASSERT_GT(clipped, static_cast<int>(clips.size())) << "the profile should share a clip";
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<clipPath "); at != std::string::npos;
       at = svg.find("<clipPath ", at + 1)) {
    ++paths;
  }
  EXPECT_EQ(paths, clips.size());
  std::size_t uses = 0;
  for (std::size_t at = svg.find("clip-path=\"url(#"); at != std::string::npos;
       at = svg.find("clip-path=\"url(#", at + 1)) {
    const std::size_t id_end = svg.find(')', at);
    // The text searched for is 16 characters long, so the id runs from there to the closing
    // bracket.
    const std::string id = svg.substr(at + 16, id_end - at - 16);
    EXPECT_NE(svg.find("<clipPath id=\"" + id + "\">"), std::string::npos) << id;
    ++uses;
  }
  EXPECT_EQ(uses, static_cast<std::size_t>(clipped));
}

// This runs without the fixture, as it needs no tool and so is not skipped where rsvg-convert is
// absent.
TEST(SvgFile, ASceneOfNoSizeMakesNoFile) {
  EXPECT_EQ(svg_file(PlotScene{}, "empty"), "");
}

}  // namespace
}  // namespace potential
