// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels of values, and segments cut to a rectangle.
#include "app/graph_popup/plotting/pixel_space.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/graph_popup/plotting/curve_look.hpp"

namespace potential {
namespace {

TEST(AxisPixels, PutsTheRangesEndsAtTheEndsOfItsPixels) {
  struct Case {
    Axis axis;
    double value;
    bool reversed;
    double pixel;
  };
  const Case cases[] = {
      {{0, 10, Scale::linear}, 0, false, 50},
      {{0, 10, Scale::linear}, 10, false, 250},
      {{0, 10, Scale::linear}, 5, true, -50},
      {{0, 10, Scale::linear}, 10, true, -150},
      {{1, 1000, Scale::log}, 10, false, 50 + 200.0 / 3},
      {{1e15, 1e15 + 12.5, Scale::linear}, 1e15 + 6.25, false, 150},  // a large offset stays exact
  };
  for (const Case& c : cases) {
    const AxisPixels pixels = axis_pixels(c.axis, 50, 200, c.reversed);
    const double pixel = pixels.pixel(scaled_value(c.value, c.axis.scale));
    EXPECT_NEAR(pixel, c.pixel, 1e-9) << c.value;
    EXPECT_NEAR(pixels.scaled(pixel), scaled_value(c.value, c.axis.scale), 1e-9) << c.value;
  }
  EXPECT_TRUE(std::isnan(scaled_value(0, Scale::log)));
  EXPECT_TRUE(std::isnan(scaled_value(std::numeric_limits<double>::infinity(), Scale::linear)));
}

TEST(ClipSegment, KeepsThePartInsideTheRectangle) {
  struct Case {
    PixelPoint a;
    PixelPoint b;
    bool inside;
    PixelPoint clipped_a;
    PixelPoint clipped_b;
  };
  const Case cases[] = {
      {{1, 1}, {9, 9}, true, {1, 1}, {9, 9}},
      {{-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
      {{5, -10}, {5, 20}, true, {5, 0}, {5, 10}},
      {{-5, 5}, {5, -5}, true, {0, 0}, {0, 0}},  // touches a corner
      {{-5, -5}, {-1, 20}, false, {}, {}},
      {{11, 0}, {11, 10}, false, {}, {}},  // beside the right edge
      {{-1e300, 5}, {1e300, 5}, true, {0, 5}, {10, 5}},
  };
  for (const Case& c : cases) {
    PixelPoint a = c.a;
    PixelPoint b = c.b;
    ASSERT_EQ(clip_segment(a, b, {0, 0, 10, 10}), c.inside) << c.a.x << "," << c.a.y;
    if (c.inside) {
      EXPECT_NEAR(a.x, c.clipped_a.x, 1e-9);
      EXPECT_NEAR(a.y, c.clipped_a.y, 1e-9);
      EXPECT_NEAR(b.x, c.clipped_b.x, 1e-9);
      EXPECT_NEAR(b.y, c.clipped_b.y, 1e-9);
    }
  }
}

// A profile keeps its smooth polyline at any size and zoom; what would
// cost the painter seconds is drawn segment by segment or one pixel wide.
TEST(CurveLook, ChoosesByWhatTheLineCosts) {
  struct Case {
    const char* name;
    std::size_t samples;
    double length;
    CurveLook look;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"a profile", 100, 1.3 * 1040, CurveLook::smooth_polyline},
      {"a zigzag of a hundred points", 100, 100 * 400, CurveLook::smooth_segments},
      {"two thousand points in no order", 2000, 2000 * 300, CurveLook::fine_line},
      {"beyond the marked samples", 2001, 100, CurveLook::fine_line},
      {"a length beyond measure", 10, inf, CurveLook::fine_line},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(curve_look(c.samples, c.length, 640, 400), c.look) << c.name;
  }
  // Only what lies in the plot counts.
  const PixelPoint zoomed[] = {{-1e6, 5}, {1e6, 5}};
  EXPECT_DOUBLE_EQ(visible_length(zoomed, {0, 0, 640, 400}), 640);
}

}  // namespace
}  // namespace potential
