// SPDX-License-Identifier: GPL-3.0-or-later
// The marks: M pins the sample read out, the marks stay on their samples
// through every change of view, two of them read out their difference,
// Delete clears them, and the graph's images carry them.
#include "app/graph_popup/tools/sample_marks.hpp"

#include <string>
#include <vector>

#include "app/graph_popup/scene/plot_look.hpp"
#include "tools_fixture.hpp"

namespace potential {
namespace {

using test_support::alt;
using test_support::shift;

// The marks' squares and labels in a layer, in the order drawn.
struct MarksDrawn {
  std::vector<PixelPoint> squares;
  std::vector<std::string> labels;
};

MarksDrawn marks_in(const std::vector<ScenePrimitive>& layer) {
  MarksDrawn drawn;
  for (const ScenePrimitive& primitive : layer) {
    if (const auto* markers = std::get_if<Markers>(&primitive.shape);
        markers != nullptr && markers->shape == Markers::Shape::square) {
      drawn.squares.insert(drawn.squares.end(), markers->centres.begin(), markers->centres.end());
    }
    if (const auto* text = std::get_if<Text>(&primitive.shape);
        text != nullptr && text->colour == plot_look::mark_colour) {
      drawn.labels.push_back(text->text);
    }
  }
  return drawn;
}

class MarksOnThePlot : public test_support::PlotToolsTest {
 protected:
  void stepTo(int sample) {
    person.key(Key::home);
    for (int i = 0; i < sample; ++i) {
      person.key(Key::right);
    }
  }
  // Whether the graph has a mark's square on the sample's pixel.
  bool markShownAt(int sample) const {
    const auto i = static_cast<std::size_t>(sample);
    const PixelPoint at = tools.frame().pixelOf(tools.samples().x()[i], tools.samples().y()[i]);
    for (const PixelPoint& square : marks_in(tools.scene().graph).squares) {
      if (square == at) {
        return true;
      }
    }
    return false;
  }
};

// Pinned with M where the readout is, a mark stays on its sample through
// zoom, pan, a log scale, back and forward; on a log scale that cannot
// show its sample it is hidden, and back on a linear one it is there again.
TEST_F(MarksOnThePlot, AMarkStaysOnItsSampleThroughEveryChangeOfView) {
  person.hover(person.pixelOf(2));
  person.key(Key::m);
  stepTo(5);  // (0.4, 0): no log value axis can show it
  person.key(Key::m);
  person.leave();
  EXPECT_EQ(tools.marks(), (MarkedSamples{2, 5}));
  ASSERT_TRUE(markShownAt(2));
  ASSERT_TRUE(markShownAt(5));
  EXPECT_EQ(marks_in(tools.scene().graph).labels,
            (std::vector<std::string>{"A (0.2, 2)", "B (0.4, 0)"}));
  struct Step {
    const char* name;
    Key key;
    Modifiers modifiers;
    bool shows_5;
  };
  const Step steps[] = {{"zoom out", Key::minus, {}, true}, {"pan", Key::left, shift, true},
                        {"fit", Key::r, {}, true},          {"log y", Key::l, {}, false},
                        {"back", Key::backspace, {}, true}, {"forward", Key::right, alt, false},
                        {"linear y", Key::l, {}, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    person.key(step.key, step.modifiers);
    EXPECT_EQ(tools.marks(), (MarkedSamples{2, 5}));
    EXPECT_TRUE(markShownAt(2));
    EXPECT_EQ(markShownAt(5), step.shows_5);
  }
}

// With two marks the message line reads out B − A. A stays the older and
// B the newer, so that B − A keeps its sign: a third mark drops A, B
// becomes A and the new one B; M on a marked sample unpins it (B, the
// other, is the older then: A); Delete clears them.
TEST_F(MarksOnThePlot, TwoMarksReadOutTheirDifference) {
  stepTo(1);  // (0.1, 4)
  person.key(Key::m);
  EXPECT_EQ(tools.messageText(), "");
  stepTo(2);  // (0.2, 2)
  person.key(Key::m);
  EXPECT_EQ(tools.messageText(), "B \u2212 A: \u0394x = 0.1   \u0394y = -2   slope = -20");

  stepTo(3);  // (-0.5, 0.5): B now, and the older, (0.2, 2), is A
  person.key(Key::m);
  EXPECT_EQ(tools.marks(), (MarkedSamples{2, 3}));
  EXPECT_EQ(
      tools.messageText().rfind("B \u2212 A: \u0394x = -0.7   \u0394y = -1.5   slope = 2.14286", 0),
      0u)
      << tools.messageText();
  EXPECT_EQ(marks_in(tools.scene().graph).labels,
            (std::vector<std::string>{"A (0.2, 2)", "B (-0.5, 0.5)"}));
  stepTo(4);
  person.key(Key::m);
  EXPECT_EQ(tools.marks(), (MarkedSamples{3, 4}));

  stepTo(3);
  person.key(Key::m);  // on mark A's sample: unpinned, and B is the older now
  EXPECT_EQ(tools.marks(), (MarkedSamples{4, -1}));
  EXPECT_EQ(tools.messageText(), "");
  stepTo(0);
  person.key(Key::m);  // the newer
  EXPECT_EQ(tools.marks(), (MarkedSamples{4, 0}));

  person.key(Key::delete_key);
  EXPECT_EQ(tools.marks(), (MarkedSamples{-1, -1}));
  EXPECT_FALSE(markShownAt(0));
  EXPECT_TRUE(marks_in(tools.scene().graph).squares.empty());
}

TEST_F(MarksOnThePlot, MWithNothingReadOutSaysHowToMark) {
  person.key(Key::m);
  EXPECT_EQ(tools.marks(), (MarkedSamples{-1, -1}));
  EXPECT_EQ(tools.messageText(),
            "No sample to mark: point at one, or step to it with Left and Right, then press M.");
}

// The marks are part of the graph, the readout's ring is not: an image's
// scene has the marks and no overlay, at the scale it is asked for.
TEST_F(MarksOnThePlot, ImagesCarryTheMarksAndLeaveOutTheRing) {
  person.hover(person.pixelOf(1));
  person.key(Key::m);
  ASSERT_EQ(tools.readoutSample(), 1);
  ASSERT_FALSE(tools.scene().overlay.empty());
  const PlotScene image = tools.imageScene(2);
  EXPECT_TRUE(image.overlay.empty());
  EXPECT_EQ(image.width, 1408);
  EXPECT_EQ(image.height, 816);
  const MarksDrawn drawn = marks_in(image.graph);
  ASSERT_EQ(drawn.squares.size(), 1u);
  EXPECT_EQ(drawn.squares[0], image.frame.pixelOf(0.1, 4.0));
  EXPECT_EQ(drawn.labels, (std::vector<std::string>{"A (0.1, 4)"}));
}

}  // namespace
}  // namespace potential
