// SPDX-License-Identifier: GPL-3.0-or-later
// The plot as the toolkit draws it: the points in array order, and only
// ranges QCustomPlot can draw.
#include "app/graph_popup/drawing/profile_plot.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/drawing/plot_look.hpp"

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

namespace potential {
namespace {

struct Shaped {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
};

Shaped shaped(const char* name, int count) {
  Shaped shape{name, {}, {}};
  std::mt19937 generator(23);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int k = 0; k < count; ++k) {
    const double along = static_cast<double>(k) / count;
    if (std::string_view(name) == "zigzag") {
      shape.x.push_back(along);
      shape.y.push_back(k % 2);
    } else if (std::string_view(name) == "random") {
      shape.x.push_back(unit(generator));
      shape.y.push_back(unit(generator));
    } else if (std::string_view(name) == "sine") {
      shape.x.push_back(along);
      shape.y.push_back(std::sin(along * 40 * std::numbers::pi));
    } else {  // a profile's hump
      shape.x.push_back(along);
      shape.y.push_back(2.5 * std::sin(along * std::numbers::pi));
    }
  }
  return shape;
}

// The plot as ProfilePlot draws it, or with its curve hidden and the
// points drawn by a plain QCPCurve styled as `style` says.
QImage drawn(const Shaped& shape, int width, int height, double scale,
             void (*style)(QCPCurve&) = nullptr) {
  QCustomPlot plot;
  plot.resize(width, height);
  ProfilePlot profile(plot, {"V tegen x", shape.x, shape.y});
  profile.show(profile.fittedView());
  if (style != nullptr) {
    profile.curve()->setVisible(false);
    auto* plain = new QCPCurve(plot.xAxis, plot.yAxis);
    plain->setData(QVector<double>(shape.x.begin(), shape.x.end()),
                   QVector<double>(shape.y.begin(), shape.y.end()));
    style(*plain);
  }
  return plot.toPixmap(width, height, scale).toImage().convertToFormat(QImage::Format_RGB32);
}

// A profile, and any curve that is cheap to smooth, is drawn exactly as
// QCustomPlot draws its own curve: not a pixel moved in the window or the
// images.
TEST(ProfilePlotDrawing, AProfileIsDrawnAsQCustomPlotDrawsItsCurve) {
  const auto as_profile = [](QCPCurve& curve) {
    curve.setPen(QPen(plot_look::curve_colour, plot_look::curve_width));
    curve.setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssCircle, QPen(plot_look::curve_colour, plot_look::sample_marker_outline),
        QBrush(Qt::white), plot_look::sample_marker_size));
  };
  for (const double scale : {1.0, 2.0}) {
    const Shaped profile = shaped("profile", 100);
    EXPECT_EQ(drawn(profile, 720, 460, scale), drawn(profile, 720, 460, scale, as_profile))
        << "at scale " << scale;
  }
}

// Beyond two thousand points the line is one pixel wide, thinned to what
// each pixel column shows and drawn through the line mask. Against every
// point drawn by QCustomPlot, one pixel wide: everything but the curve is
// the same, and the curve is the same up to a pixel's displacement (each of
// its pixels in either picture has one of the other's within one pixel of
// the plot), where the mask and Qt's line drawing round a segment's pixel
// differently: a line moved by a pixel is the same line to the eye, and at
// most a few percent of its pixels move at all. In an image at twice the
// size the plot's pixel is two of the image's, and so is the line's width.
TEST(ProfilePlotDrawing, AThinnedLineLooksAsEveryPointDrawnOnePixelWide) {
  const auto one_pixel_wide = [](QCPCurve& curve) {
    curve.setPen(QPen(plot_look::curve_colour, 0));
    curve.setAntialiased(false);
  };
  const QRgb curve = plot_look::curve_colour.rgb();
  struct Size {
    int width;
    int height;
    int scale;
    int points;  // fewer at twice the size, where Qt takes seconds over a zigzag's
  };
  for (const char* name : {"zigzag", "random", "sine"}) {
    for (const Size size : {Size{800, 460, 1, 10000}, Size{400, 230, 2, 3000}}) {
      const Shaped shape = shaped(name, size.points);
      const QImage thinned = drawn(shape, size.width, size.height, size.scale);
      const QImage every = drawn(shape, size.width, size.height, size.scale, one_pixel_wide);
      ASSERT_EQ(thinned.size(), every.size());
      SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(size.scale));
      if (qEnvironmentVariableIsSet("KEEP_PICTURES")) {
        thinned.save(QString("thinned_%1_%2.png").arg(name).arg(size.scale));
        every.save(QString("every_%1_%2.png").arg(name).arg(size.scale));
      }

      // Everything but the curve, pixel for pixel.
      int other_differences = 0;
      for (int y = 0; y < every.height(); ++y) {
        for (int x = 0; x < every.width(); ++x) {
          const QRgb a = every.pixel(x, y);
          const QRgb b = thinned.pixel(x, y);
          other_differences += a != curve && b != curve && a != b;
        }
      }
      EXPECT_EQ(other_differences, 0);

      // The curve, by the plot's pixels: one holds the curve where any of
      // the image's pixels in it does.
      const auto curve_of = [&](const QImage& image) {
        std::vector<char> in(static_cast<std::size_t>(size.width * size.height), 0);
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == curve) {
              in[static_cast<std::size_t>(y / size.scale * size.width + x / size.scale)] = 1;
            }
          }
        }
        return in;
      };
      const std::vector<char> in_every = curve_of(every);
      const std::vector<char> in_thinned = curve_of(thinned);
      const auto near = [&](const std::vector<char>& in, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < size.width && ny < size.height &&
                in[static_cast<std::size_t>(ny * size.width + nx)] != 0) {
              return true;
            }
          }
        }
        return false;
      };
      int curve_pixels = 0;
      int moved = 0;
      int strays = 0;
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          const auto at = static_cast<std::size_t>(y * size.width + x);
          curve_pixels += in_every[at];
          moved += in_every[at] != in_thinned[at];
          strays += (in_every[at] != 0 && !near(in_thinned, x, y)) ||
                    (in_thinned[at] != 0 && !near(in_every, x, y));
        }
      }
      EXPECT_GT(curve_pixels, 1000);
      EXPECT_EQ(strays, 0);
      // At twice the size Qt's line, two of the image's pixels wide, often
      // straddles two of the plot's: there only the displacement counts.
      if (size.scale == 1) {
        EXPECT_LE(moved, curve_pixels / 20) << moved << " of " << curve_pixels;
      }
    }
  }
}

}  // namespace
}  // namespace potential

namespace potential {
namespace {

QImage picture_of(QCustomPlot& plot) {
  return plot.toPixmap(plot.width(), plot.height(), 1.0)
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The line drawn through the mask is kept for the next drawing of the
// same view; every other view, a change of scale or of size draws it anew:
// what the plot shows after any sequence is what a fresh plot shows.
TEST(ProfilePlotDrawing, ALineKeptForTheSameViewIsNeverShownForAnother) {
  for (const char* name : {"sine", "random"}) {
    SCOPED_TRACE(name);
    const Shaped shape = shaped(name, 30000);
    QCustomPlot plot;
    plot.resize(500, 340);
    ProfilePlot profile(plot, {"V tegen x", shape.x, shape.y});
    const PlotView fitted = profile.fittedView();
    PlotView moved = fitted;
    moved.x.lower += 0.013;
    moved.x.upper += 0.013;
    PlotView logarithmic = fitted;
    logarithmic.x = {0.01, 1.0, Scale::log};
    const auto fresh = [&](const PlotView& view, int width, int height) {
      QCustomPlot other;
      other.resize(width, height);
      ProfilePlot drawn(other, {"V tegen x", shape.x, shape.y});
      drawn.show(view);
      return picture_of(other);
    };
    struct Step {
      const PlotView* view;
      int width;
      int height;
    };
    const Step steps[] = {{&fitted, 500, 340}, {&fitted, 500, 340},      {&moved, 500, 340},
                          {&fitted, 500, 340}, {&logarithmic, 500, 340}, {&fitted, 500, 340},
                          {&fitted, 420, 300}, {&fitted, 500, 340}};
    for (const Step& step : steps) {
      plot.resize(step.width, step.height);
      profile.show(*step.view);
      EXPECT_EQ(picture_of(plot), fresh(*step.view, step.width, step.height))
          << step.view->x.lower << " " << step.width;
    }
  }
}

}  // namespace
}  // namespace potential
