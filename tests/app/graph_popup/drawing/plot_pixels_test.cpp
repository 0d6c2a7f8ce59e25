// SPDX-License-Identifier: GPL-3.0-or-later
// The plot drawn off screen for a terminal's images: the same pixels as
// QCustomPlot's own pixmap of the same plot, whatever the graph and size.
// Its own program: draw_plot_pixels starts the toolkit itself.
#include "app/graph_popup/render/plot_pixels.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/graph_popup/drawing/profile_plot.hpp"

namespace potential {
namespace {

// The plot as the images were drawn before: QCustomPlot's pixmap,
// converted by the toolkit to three bytes a pixel.
std::vector<unsigned char> through_a_pixmap(const GraphData& graph, int width, int height) {
  QCustomPlot plot;
  plot.resize(width, height);
  ProfilePlot profile(plot, graph);
  profile.show(profile.fittedView());
  const QImage image =
      plot.toPixmap(width, height, 1.0).toImage().convertToFormat(QImage::Format_RGB888);
  std::vector<unsigned char> rgb;
  for (int row = 0; row < image.height(); ++row) {
    const uchar* line = image.constScanLine(row);
    rgb.insert(rgb.end(), line, line + static_cast<std::size_t>(image.width()) * 3);
  }
  return rgb;
}

TEST(PlotPixels, AreThePixelsOfQCustomPlotsOwnPixmap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> along;
  std::vector<double> profile;
  for (int i = 0; i < 100; ++i) {
    along.push_back(i * 0.01);
    profile.push_back(2.5 * std::sin(i * 0.0317));
  }
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> scattered_x;
  std::vector<double> scattered_y;
  for (int i = 0; i < 20000; ++i) {
    scattered_x.push_back(unit(generator));
    scattered_y.push_back(i % 50 == 0 ? nan : unit(generator));
  }
  const std::vector<double> one{0.5};
  struct Case {
    const char* name;
    std::span<const double> x;
    std::span<const double> y;
    int width;
    int height;
  };
  const Case cases[] = {
      {"a profile", along, profile, 1200, 780},
      {"a profile, odd sizes", along, profile, 333, 211},
      {"points in no order, with breaks", scattered_x, scattered_y, 800, 460},
      {"one point", one, one, 97, 61},
      {"one pixel", along, profile, 1, 1},
  };
  for (const Case& c : cases) {
    const GraphData graph{"V tegen x", c.x, c.y};
    const std::optional<PlotPixels> drawn = draw_plot_pixels(graph, c.width, c.height);
    ASSERT_TRUE(drawn.has_value()) << c.name;
    EXPECT_EQ(drawn->width, c.width) << c.name;
    EXPECT_EQ(drawn->height, c.height) << c.name;
    EXPECT_TRUE(drawn->rgb == through_a_pixmap(graph, c.width, c.height)) << c.name;
  }
}

}  // namespace
}  // namespace potential
