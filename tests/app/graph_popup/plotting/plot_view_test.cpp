// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/plot_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace potential {
namespace {

constexpr Scale lin = Scale::linear;
constexpr Scale log = Scale::log;

void expect_axis(const Axis& got, const Axis& want) {
  EXPECT_DOUBLE_EQ(got.lower, want.lower);
  EXPECT_DOUBLE_EQ(got.upper, want.upper);
  EXPECT_EQ(got.scale, want.scale);
}

struct AxisCase {
  Axis before;
  double by;
  Axis after;
};

// On a linear axis in units, on a log axis in decades: zooming [1, 100] in
// by 2 keeps its centre 10 and halves its two decades.
TEST(PlotView, ZoomScalesAboutTheCentre) {
  const AxisCase cases[] = {
      {{0, 10, lin}, 2, {2.5, 7.5, lin}},
      {{-1, 1, lin}, 0.5, {-2, 2, lin}},
      {{-3, -1, lin}, 1, {-3, -1, lin}},
      {{1, 100, log}, 2, {std::sqrt(10.0), 10 * std::sqrt(10.0), log}},
      {{0.1, 1000, log}, 0.5, {1e-3, 1e5, log}},
      // Near the largest double the centre and width are taken in halves.
      {{-1.6e308, 1.6e308, lin}, 2, {-0.8e308, 0.8e308, lin}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.lower << " " << c.before.upper << " by " << c.by);
    expect_axis(zoomed(c.before, c.by), c.after);
  }
  const PlotView view{{0, 10, lin}, {1, 100, log}};
  const PlotView in = zoomed(view, 2);
  expect_axis(in.x, zoomed(view.x, 2));
  expect_axis(in.y, zoomed(view.y, 2));
}

// The value zoomed about stays where it is, the ends keep their share of
// the range on either side of it: at an end that end stays, and a value
// outside the range draws the range towards it.
TEST(PlotView, ZoomAboutAValueKeepsThatValueInPlace) {
  struct Case {
    Axis before;
    double factor;
    double at;
    Axis after;
  };
  const Case cases[] = {
      {{0, 10, lin}, 2, 0, {0, 5, lin}},       {{0, 10, lin}, 2, 10, {5, 10, lin}},
      {{0, 10, lin}, 2, 2, {1, 6, lin}},       {{0, 10, lin}, 0.5, 2, {-2, 18, lin}},
      {{0, 10, lin}, 2, 20, {10, 15, lin}},    {{1, 100, log}, 2, 1, {1, 10, log}},
      {{1, 100, log}, 2, 100, {10, 100, log}}, {{1, 100, log}, 0.5, 10, {0.1, 1000, log}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.lower << " " << c.before.upper << " by " << c.factor
                                    << " at " << c.at);
    expect_axis(zoomed_about(c.before, c.factor, c.at), c.after);
  }
  // About the centre it is the centred zoom.
  expect_axis(zoomed_about({-3, 7, lin}, 1.25, 2), zoomed(Axis{-3, 7, lin}, 1.25));
}

TEST(PlotView, PanMovesByAFractionOfTheView) {
  const AxisCase cases[] = {
      {{0, 10, lin}, 0.1, {1, 11, lin}},
      {{0, 10, lin}, -0.5, {-5, 5, lin}},
      {{1, 100, log}, 0.5, {10, 1000, log}},
      {{1, 100, log}, -1, {0.01, 1, log}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.lower << " " << c.before.upper << " by " << c.by);
    expect_axis(panned(c.before, c.by), c.after);
  }
  const PlotView moved = panned({{0, 10, lin}, {1, 100, log}}, 0.1, 0.5);
  expect_axis(moved.x, {1, 11, lin});
  expect_axis(moved.y, {10, 1000, log});
}

TEST(PlotView, CentringKeepsTheWidth) {
  const AxisCase cases[] = {
      {{0, 10, lin}, 20, {15, 25, lin}},
      {{0, 10, lin}, -5, {-10, 0, lin}},
      {{1, 100, log}, 1000, {100, 10000, log}},
      {{1, 100, log}, 0.1, {0.01, 1, log}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.lower << " " << c.before.upper << " at " << c.by);
    expect_axis(centred(c.before, c.by), c.after);
  }
  EXPECT_TRUE(contains({0, 10, lin}, 0));
  EXPECT_TRUE(contains({0, 10, lin}, 10));
  EXPECT_FALSE(contains({0, 10, lin}, std::nextafter(10.0, 11.0)));
  EXPECT_FALSE(contains({0, 10, lin}, std::nan("")));
}

// Fitting takes what the scale can show: a log axis leaves out zero and
// the negative values.
TEST(PlotView, FitHoldsTheValuesTheScaleCanShow) {
  const std::vector<double> values = {-1, 0, 1, 100};
  expect_axis(fitted(values, lin), {-1 - 0.05 * 101, 100 + 0.05 * 101, lin});
  const double factor = std::pow(10.0, 0.05 * 2);
  expect_axis(fitted(values, log), {1 / factor, 100 * factor, log});
  const PlotView view = fitted(values, values, log, lin);
  expect_axis(view.x, fitted(values, log));
  expect_axis(view.y, fitted(values, lin));
}

// The plot draws a range only within ±1e250, wider than 1e-280 and
// narrower than 1e250, with ends whose ratio is finite (either way round).
TEST(PlotView, ThePlotAcceptsRangesWithinItsBoundsWithWidthAndAFiniteRatio) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lower;
    double upper;
    bool accepted;
  };
  const Case cases[] = {
      {0, 1, true},         {-1, 1, true},           {5, 2, true},          {1, 1, false},
      {0, 1e-281, false},   {0, 1e-279, true},       {-1e250, 0, false},    {0, 1e250, false},
      {-9.9e249, 0, true},  {-6e249, 6e249, false},  {-4e249, 4e249, true}, {1e-300, 1e10, false},
      {1e-300, 1e9, false}, {-1e10, -1e-300, false}, {1e-300, 1e5, true},   {-inf, 0, false},
      {0, inf, false},      {nan, 1, false},         {1, nan, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot_accepts(c.lower, c.upper), c.accepted) << c.lower << " " << c.upper;
  }
}

// Whatever the range, what the plot is given is a range it accepts, as
// near the asked one as it can be: within the bounds, with some width, and
// on a log axis positive with a finite ratio.
TEST(PlotView, TheDrawableRangeIsAlwaysOneThePlotAccepts) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const Axis asked[] = {
      {0, 1, lin},         {-1.7e308, 1.7e308, lin}, {-big, big, lin},     {-inf, inf, lin},
      {1e300, 1e301, lin}, {-1e-300, 1e-300, lin},   {0, tiny, lin},       {5, 5, lin},
      {1e-300, 1e10, lin}, {-1e10, -1e-300, lin},    {1, 1, lin},          {1e15, 1e15 + 1, lin},
      {0.1, 10, log},      {tiny, big, log},         {1e-300, 1e300, log}, {2, 2, log},
      {1e300, 1e301, log}, {1e-320, 1e-310, log},
  };
  for (const Axis& axis : asked) {
    SCOPED_TRACE(testing::Message()
                 << axis.lower << " " << axis.upper << (axis.scale == log ? " log" : " linear"));
    const Axis shown = drawable(axis);
    EXPECT_TRUE(plot_accepts(shown.lower, shown.upper)) << shown.lower << " " << shown.upper;
    EXPECT_LT(shown.lower, shown.upper);
    EXPECT_EQ(shown.scale, axis.scale);
    if (axis.scale == log) {
      EXPECT_GT(shown.lower, 0.0);
    }
  }
  // A range the plot draws as it is stays as it is.
  expect_axis(drawable({-3, 7, lin}), {-3, 7, lin});
  expect_axis(drawable({0.1, 10, log}), {0.1, 10, log});
  // Too narrow: widened about its centre; flat on a log axis: the decade.
  const Axis flat = drawable({1e-290, 1e-290, lin});
  EXPECT_NEAR(flat.lower / 2 + flat.upper / 2, 1e-290, 1e-280);
  expect_axis(drawable({2, 2, log}), {2, 20, log});
}

}  // namespace
}  // namespace potential
