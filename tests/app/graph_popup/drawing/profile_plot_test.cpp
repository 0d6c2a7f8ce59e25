// SPDX-License-Identifier: GPL-3.0-or-later
// The plot as the toolkit draws it: the points in array order, and only
// ranges QCustomPlot can draw.
#include "app/graph_popup/drawing/profile_plot.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <vector>

namespace potential {
namespace {

const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};

TEST(ProfilePlot, CurveJoinsThePointsInArrayOrder) {
  QCustomPlot plot;
  const ProfilePlot profile(plot, {"V tegen x", unsorted_x, unsorted_y});
  QCPCurve* curve = profile.curve();
  ASSERT_EQ(curve->dataCount(), static_cast<int>(unsorted_x.size()));
  int i = 0;
  for (auto point = curve->data()->constBegin(); point != curve->data()->constEnd(); ++point) {
    EXPECT_EQ(point->key, unsorted_x[i]) << "point " << i;
    EXPECT_EQ(point->value, unsorted_y[i]) << "point " << i;
    ++i;
  }
  EXPECT_NE(curve->scatterStyle().shape(), QCPScatterStyle::ssNone);  // samples marked
}

// The toolkit-free test of what the plot accepts is QCustomPlot's own.
TEST(ProfilePlot, TheDrawableRangesAreTheOnesQCustomPlotAccepts) {
  EXPECT_EQ(plot_max_range, QCPRange::maxRange);
  EXPECT_EQ(plot_min_range, QCPRange::minRange);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double ranges[][2] = {
      {0, 1},     {-1, 1},         {1, 1},          {0, 1e-281},    {0, 1e-279},     {-1e250, 0},
      {0, 1e250}, {-6e249, 6e249}, {-4e249, 4e249}, {1e-300, 1e10}, {1e-320, 1},     {-1, -1e-320},
      {-inf, 0},  {0, inf},        {nan, 1},        {5, 2},         {-1e249, 1e249},
  };
  for (const auto& range : ranges) {
    EXPECT_EQ(plot_accepts(range[0], range[1]), QCPRange::validRange(range[0], range[1]))
        << range[0] << " " << range[1];
  }
}

// Whatever view is asked for, the axes take a range: the drawable one.
TEST(ProfilePlot, AViewBeyondTheDrawableLimitsIsShownAsTheNearestDrawable) {
  QCustomPlot plot;
  ProfilePlot profile(plot, {"V tegen x", unsorted_x, unsorted_y});
  const PlotView views[] = {
      {{-1e300, 1e240, Scale::linear}, {0, 1e-300, Scale::linear}},
      {{1e-300, 1e300, Scale::log}, {2, 2, Scale::log}},
  };
  for (const PlotView& view : views) {
    profile.show(view);
    const PlotView shown = profile.view();
    EXPECT_EQ(shown.x, drawable(view.x));
    EXPECT_EQ(shown.y, drawable(view.y));
  }
}

}  // namespace
}  // namespace potential
