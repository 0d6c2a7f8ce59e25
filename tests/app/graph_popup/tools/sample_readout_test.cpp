// SPDX-License-Identifier: GPL-3.0-or-later
// The readout and the sample cursor: which sample is named, its ring on
// the overlay, and the pointer's coordinates.
#include "app/graph_popup/tools/sample_readout.hpp"

#include <random>
#include <vector>

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "tools_fixture.hpp"

namespace potential {
namespace {

using test_support::same_view;
using test_support::shift;
using ReadoutTest = test_support::PlotToolsTest;

// The ring the overlay draws around the sample read out, if any.
const Markers* readout_ring(const PlotScene& scene) {
  for (const ScenePrimitive& primitive : scene.overlay) {
    if (const auto* markers = std::get_if<Markers>(&primitive.shape)) {
      return markers;
    }
  }
  return nullptr;
}

// The readout names a sample only when the pointer is within reach of a
// drawn one, and shows the pointer's own coordinates all the while.
TEST_F(ReadoutTest, HoveringReadsOutTheSampleWithinReach) {
  EXPECT_EQ(tools.readoutText(), "F1: the controls");  // at rest: where the controls are
  EXPECT_EQ(tools.pointerText(), "");

  person.hover(person.pixelOf(2) + PixelPoint{4, -3});
  EXPECT_EQ(tools.readoutText(), "i = 2   x = 0.2   y = 2");
  EXPECT_EQ(tools.pointerText().rfind("pointer ", 0), 0u) << tools.pointerText();
  person.hover(person.pixelOf(4) + PixelPoint{-2, 2});  // shares its x with 1: the nearest wins
  EXPECT_EQ(tools.readoutText(), "i = 4   x = 0.1   y = 3");

  // Between samples, farther than 20 pixels from each: no sample named.
  const PixelPoint a = person.pixelOf(3);
  const PixelPoint b = person.pixelOf(1);
  person.hover({(a.x + b.x) / 2, (a.y + b.y) / 2});
  EXPECT_EQ(tools.readoutSample(), -1);
  EXPECT_EQ(tools.readoutText(), "F1: the controls");
  EXPECT_EQ(tools.pointerText().rfind("pointer ", 0), 0u);

  person.leave();
  EXPECT_EQ(tools.readoutText(), "F1: the controls");
  EXPECT_EQ(tools.pointerText(), "");
}

// The reach is 20 of the shell's logical pixels, at any device pixel
// ratio; the ring is drawn on the sample's device pixel, at the ratio's
// size.
TEST_F(ReadoutTest, TheReachAndTheRingFollowTheDevicePixelRatio) {
  for (const double ratio : {1.0, 1.25, 2.0}) {
    SCOPED_TRACE(ratio);
    PlotTools sharp({"V tegen x", test_support::unsorted_x, test_support::unsorted_y},
                    {704, 408, ratio});
    test_support::Gestures hand(sharp);
    const PixelPoint sample = hand.pixelOf(3);  // the leftmost, alone
    hand.hover(sample + PixelPoint{0, 19.5});
    EXPECT_EQ(sharp.readoutSample(), 3);
    const PlotScene scene = sharp.scene();
    EXPECT_EQ(scene.width, std::lround(704 * ratio));
    const Markers* ring = readout_ring(scene);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->centres.size(), 1u);
    EXPECT_NEAR(ring->centres[0].x, sample.x * ratio, 1e-9);
    EXPECT_NEAR(ring->centres[0].y, sample.y * ratio, 1e-9);
    EXPECT_EQ(ring->size, plot_look::readout_marker_size * ratio);
    EXPECT_EQ(ring->outline.colour, plot_look::readout_colour);
    hand.hover(sample + PixelPoint{0, 20.5});
    EXPECT_EQ(sharp.readoutSample(), -1);
    EXPECT_EQ(readout_ring(sharp.scene()), nullptr);
  }
}

// After a change of view the readout is worked out again for the pointer
// where it is: a sample that left the view is not named, one that came
// under the pointer is.
TEST_F(ReadoutTest, TheReadoutFollowsEveryChangeOfView) {
  const PixelPoint at = person.pixelOf(3);  // the leftmost sample, (-0.5, 0.5)
  person.hover(at);
  ASSERT_EQ(tools.readoutSample(), 3);

  person.key(Key::plus);  // zoom about the centre: sample 3 leaves the view
  EXPECT_FALSE(contains(view().x, -0.5));
  EXPECT_NE(tools.readoutSample(), 3);

  person.key(Key::r);  // fitted again: back under the pointer
  EXPECT_EQ(tools.readoutSample(), 3);

  for (int i = 0; i < 5; ++i) {
    person.key(Key::right, shift);
  }
  EXPECT_EQ(tools.readoutSample(), -1);

  person.key(Key::r);
  tools.resize({352, 204, 1});  // a smaller window moves every sample's pixel
  EXPECT_NE(tools.readoutSample(), 3);
}

// Left and Right step through the samples in array order, Home and End go
// to the ends, and the view follows a sample that is out of it; moving the
// pointer hands the readout back to it.
TEST_F(ReadoutTest, TheKeyboardCursorStepsThroughTheSamples) {
  struct Step {
    Key key;
    int sample;
  };
  const Step steps[] = {{Key::right, 0}, {Key::right, 1}, {Key::left, 0}, {Key::left, 0},
                        {Key::end, 5},   {Key::right, 5}, {Key::home, 0}, {Key::left, 0}};
  for (const Step& step : steps) {
    person.key(step.key);
    EXPECT_EQ(tools.readoutSample(), step.sample);
  }
  person.key(Key::home);
  EXPECT_EQ(tools.readoutText(), "i = 0   x = 0.3   y = 1");
  const PlotScene scene = tools.scene();
  const Markers* ring = readout_ring(scene);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->centres[0], tools.frame().pixelOf(0.3, 1.0));

  for (int i = 0; i < 6; ++i) {
    person.key(Key::plus);
  }
  ASSERT_FALSE(contains(view().x, -0.5));
  person.key(Key::right);
  person.key(Key::right);
  const PlotView before = view();
  person.key(Key::right);
  EXPECT_EQ(tools.readoutSample(), 3);
  EXPECT_TRUE(contains(view().x, -0.5));
  EXPECT_TRUE(contains(view().y, 0.5));
  EXPECT_TRUE(tools.frame().axes.contains(tools.frame().pixelOf(-0.5, 0.5)));
  person.key(Key::backspace);  // following the cursor was a step
  EXPECT_TRUE(same_view(view(), before));

  person.hover(person.pixelOf(2));  // the pointer takes over again
  EXPECT_EQ(tools.readoutSample(), 2);
}

// The cursor skips what the scales leave out: on a log value axis the last
// sample (y = 0) is not drawn, so End stops at the one before; and a
// cursor on a sample a new scale leaves out names nothing.
TEST_F(ReadoutTest, TheCursorSkipsSamplesTheScalesLeaveOut) {
  person.key(Key::l);
  person.key(Key::end);
  EXPECT_EQ(tools.readoutSample(), 4);
  person.key(Key::right);
  EXPECT_EQ(tools.readoutSample(), 4);
  person.key(Key::l);
  person.key(Key::end);
  EXPECT_EQ(tools.readoutSample(), 5);
  person.key(Key::l);
  EXPECT_EQ(tools.readoutSample(), -1);
  EXPECT_EQ(readout_ring(tools.scene()), nullptr);
  person.key(Key::left);
  EXPECT_EQ(tools.readoutSample(), 4);
}

// The pointer's coordinates are the plot's only inside its axes: over the
// axes' labels or the title, none are shown.
TEST_F(ReadoutTest, ThePointersCoordinatesOnlyInsideTheAxes) {
  const PixelRect inside = person.axes();
  person.hover(person.centre());
  EXPECT_EQ(tools.pointerText(),
            pointer_readout(person.xAt(person.centre()), person.yAt(person.centre())));
  for (const PixelPoint outside : {PixelPoint{inside.left - 10, person.centre().y},
                                   PixelPoint{person.centre().x, inside.bottom + 10},
                                   PixelPoint{person.centre().x, inside.top - 10}}) {
    person.hover(outside);
    EXPECT_EQ(tools.pointerText(), "") << outside.x << ", " << outside.y;
  }
}

// At a million points, in x order and in none, the readout names the
// sample a scan of every one would: the nearest drawn within reach.
TEST(ReadoutAtAMillionPoints, NamesTheSampleAScanWouldName) {
  std::mt19937 generator(2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const bool in_order : {true, false}) {
    std::vector<double> x(1000000);
    std::vector<double> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = in_order ? k * 1e-6 : unit(generator);
      y[k] = in_order ? std::sin(k * 1e-4) : unit(generator);
    }
    PlotTools tools({"V tegen x", x, y}, test_support::plot_area);
    test_support::Gestures person(tools);
    const PixelRect inside = person.axes();
    const PixelRect device = tools.frame().axes;
    for (const PixelPoint at :
         {person.centre(), PixelPoint{inside.left + 30, inside.top + 40},
          PixelPoint{inside.right - 7, inside.bottom - 3}, PixelPoint{inside.left - 5, 30}}) {
      person.hover(at);
      int nearest = -1;
      double nearest_distance = 1e300;
      for (std::size_t i = 0; i < x.size(); ++i) {
        const PixelPoint pixel = tools.frame().pixelOf(x[i], y[i]);
        const double distance = std::pow(pixel.x - at.x, 2) + std::pow(pixel.y - at.y, 2);
        if (device.contains(pixel) && distance <= 20.0 * 20.0 && distance < nearest_distance) {
          nearest = static_cast<int>(i);
          nearest_distance = distance;
        }
      }
      EXPECT_EQ(tools.readoutSample(), nearest)
          << (in_order ? "in order" : "in no order") << " at " << at.x << "," << at.y;
    }
  }
}

}  // namespace
}  // namespace potential
