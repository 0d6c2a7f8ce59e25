// SPDX-License-Identifier: GPL-3.0-or-later
// Where a plot stands in its picture: the axes' area on whole pixels within
// the picture, with room for the title and the widest label, at any size
// and scale, and the map between the data and the pixels both ways.
#include "app/graph_popup/scene/plot_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/graph_popup/scene/font_face.hpp"
#include "app/graph_popup/scene/plot_look.hpp"

namespace potential {
namespace {

namespace look = plot_look;

const PlotView profile_view{{-0.05, 1.04, Scale::linear}, {-0.125, 2.625, Scale::linear}};

double widest_label(const AxisTicks& ticks, double size) {
  double widest = 0;
  for (const std::string& label : ticks.labels) {
    widest = std::max(widest, FontFace::carried(FontStyle::regular).width(label, size));
  }
  return widest;
}

TEST(PlotFrame, TheAxesLieOnWholePixelsWithRoomForTheTitleAndTheLabels) {
  struct Case {
    int width;
    int height;
    double scale;
    bool titled;
  };
  const Case cases[] = {{704, 408, 1, true},    {704, 408, 1, false}, {1408, 816, 2, true},
                        {1056, 612, 1.5, true}, {333, 211, 1, true},  {3840, 2160, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.scale) + (c.titled ? ", titled" : ""));
    const PlotFrame frame = plot_frame(profile_view, c.titled, c.width, c.height, c.scale);
    const PixelRect& axes = frame.axes;
    for (const double edge : {axes.left, axes.top, axes.right, axes.bottom}) {
      EXPECT_EQ(edge, std::round(edge));
    }
    const double s = c.scale;
    EXPECT_GE(axes.left, look::outer_padding * s +
                             widest_label(frame.y_ticks, look::label_size * s) +
                             (look::tick_length_out + look::tick_label_padding) * s);
    EXPECT_LE(axes.right, c.width - look::least_margin * s);
    EXPECT_GE(axes.right, c.width - look::least_margin * s - 1);
    const double label_line =
        FontFace::carried(FontStyle::regular).lineHeight(look::label_size * s);
    EXPECT_LE(axes.bottom, c.height - label_line - look::outer_padding * s + 0.5);
    const double title_line = FontFace::carried(FontStyle::bold).lineHeight(look::title_size * s);
    EXPECT_NEAR(axes.top,
                look::least_margin * s +
                    (c.titled ? (2 * look::title_room + look::title_gap) * s + title_line : 0),
                0.5);
    EXPECT_LT(axes.left, axes.right);
    EXPECT_LT(axes.top, axes.bottom);
    EXPECT_LE(frame.x_ticks.major.size(), static_cast<std::size_t>(look::max_ticks));
    EXPECT_LE(frame.y_ticks.major.size(), static_cast<std::size_t>(look::max_ticks));
    EXPECT_EQ(frame.x_ticks.labels.size(), frame.x_ticks.major.size());
  }
}

// However small the picture, the axes have a pixel's extent within it and
// map finitely; a picture of no size is taken for one pixel.
TEST(PlotFrame, ATinyPictureStillMapsFinitely) {
  for (const auto& [width, height] : {std::pair{1, 1}, {0, 0}, {-4, 7}, {12, 9}, {2, 400}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const PlotFrame frame = plot_frame(profile_view, true, width, height, 1);
    EXPECT_EQ(frame.width, std::max(width, 1));
    EXPECT_EQ(frame.height, std::max(height, 1));
    EXPECT_GE(frame.axes.left, 0);
    EXPECT_GE(frame.axes.top, 0);
    EXPECT_LE(frame.axes.right, frame.width);
    EXPECT_LE(frame.axes.bottom, frame.height);
    EXPECT_GE(frame.axes.right - frame.axes.left, 1);
    EXPECT_GE(frame.axes.bottom - frame.axes.top, 1);
    const PixelPoint middle = frame.pixelOf(0.5, 1.0);
    EXPECT_TRUE(std::isfinite(middle.x) && std::isfinite(middle.y));
    EXPECT_TRUE(std::isfinite(frame.xAt(0)) && std::isfinite(frame.yAt(0)));
  }
}

// The view's ends lie on the axes' edges, y upwards; a point's pixel reads
// back to the point, on linear and log scales; a log scale gives no pixel
// for what it cannot show.
TEST(PlotFrame, MapsTheDataToPixelsAndBack) {
  const PlotView views[] = {profile_view,
                            {{0.01, 100, Scale::log}, {1e-3, 1e3, Scale::log}},
                            {{-2, 3, Scale::linear}, {0.5, 4, Scale::log}}};
  for (const PlotView& view : views) {
    const PlotFrame frame = plot_frame(view, true, 704, 408, 1);
    const PixelRect& axes = frame.axes;
    EXPECT_NEAR(frame.pixelOf(view.x.lower, view.y.lower).x, axes.left, 1e-9);
    EXPECT_NEAR(frame.pixelOf(view.x.upper, view.y.lower).x, axes.right, 1e-9);
    EXPECT_NEAR(frame.pixelOf(view.x.lower, view.y.lower).y, axes.bottom, 1e-9);
    EXPECT_NEAR(frame.pixelOf(view.x.lower, view.y.upper).y, axes.top, 1e-9);
    const double x = view.x.scale == Scale::log ? std::sqrt(view.x.lower * view.x.upper) : 0.7;
    const double y = view.y.scale == Scale::log ? 2.0 : 1.1;
    const PixelPoint at = frame.pixelOf(x, y);
    EXPECT_NEAR(frame.xAt(at.x) / x, 1, 1e-12);
    EXPECT_NEAR(frame.yAt(at.y) / y, 1, 1e-12);
  }
  const PlotFrame logarithmic =
      plot_frame({{0.01, 100, Scale::log}, {1e-3, 1e3, Scale::log}}, true, 704, 408, 1);
  EXPECT_TRUE(std::isnan(logarithmic.pixelOf(0, 1).x));
  EXPECT_TRUE(std::isnan(logarithmic.pixelOf(1, -1).y));
}

// At twice the scale in twice the pixels the frame is the same, twice as
// large, to within the rounding of its edges; and the ticks are the same.
TEST(PlotFrame, AtTwiceTheScaleIsTheSameFrameTwiceAsLarge) {
  const PlotFrame single = plot_frame(profile_view, true, 704, 408, 1);
  const PlotFrame twice = plot_frame(profile_view, true, 1408, 816, 2);
  EXPECT_NEAR(twice.axes.left, 2 * single.axes.left, 2);
  EXPECT_NEAR(twice.axes.top, 2 * single.axes.top, 2);
  EXPECT_NEAR(twice.axes.right, 2 * single.axes.right, 2);
  EXPECT_NEAR(twice.axes.bottom, 2 * single.axes.bottom, 2);
  EXPECT_EQ(twice.x_ticks.labels, single.x_ticks.labels);
  EXPECT_EQ(twice.y_ticks.labels, single.y_ticks.labels);
}

// A short axis carries fewer ticks, so that its labels never run into
// each other.
TEST(PlotFrame, AShortAxisCarriesFewerTicks) {
  const PlotFrame wide = plot_frame(profile_view, true, 1200, 800, 1);
  const PlotFrame narrow = plot_frame(profile_view, true, 200, 120, 1);
  EXPECT_LT(narrow.x_ticks.major.size(), wide.x_ticks.major.size());
  EXPECT_LT(narrow.y_ticks.major.size(), wide.y_ticks.major.size());
  EXPECT_GE(narrow.x_ticks.major.size(), 2u);
  // Neighbouring x labels stand apart.
  const double size = look::label_size;
  for (std::size_t i = 1; i < narrow.x_ticks.major.size(); ++i) {
    const double gap =
        narrow.x.pixel(narrow.x_ticks.major[i]) - narrow.x.pixel(narrow.x_ticks.major[i - 1]);
    const double half_widths =
        (FontFace::carried(FontStyle::regular).width(narrow.x_ticks.labels[i], size) +
         FontFace::carried(FontStyle::regular).width(narrow.x_ticks.labels[i - 1], size)) /
        2;
    EXPECT_GT(gap, half_widths) << narrow.x_ticks.labels[i];
  }
}

}  // namespace
}  // namespace potential
