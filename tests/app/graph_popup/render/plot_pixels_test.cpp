// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's pixels for a terminal's image: the window's opening drawing
// at any size up to the largest, lettered at any scale, of any data, as
// red, green and blue bytes of the picture's own pixels; and a terminal's
// images drawn one after another into the memory of the one before, each
// as it is drawn on its own.
#include "app/graph_popup/render/plot_pixels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "render_fixture.hpp"

namespace potential {
namespace {

using namespace render_test;

// Whether a pixel's red, green and blue are each within `by` of the
// colour's (a smoothed edge is the colour mixed with the background).
bool near_colour(const unsigned char* rgb, Rgba colour, int by) {
  return std::abs(rgb[0] - colour.r) <= by && std::abs(rgb[1] - colour.g) <= by &&
         std::abs(rgb[2] - colour.b) <= by;
}

// How many pixels have the colour, within `by`.
int pixels_of(const PlotPixels& image, Rgba colour, int by = 0) {
  int count = 0;
  for (std::size_t at = 0; at + 2 < image.rgb.size(); at += 3) {
    count += near_colour(&image.rgb[at], colour, by);
  }
  return count;
}

// Whatever size is asked for, the image is that size within one pixel and
// the largest, and holds three bytes for each of its pixels.
TEST(PlotPixels, AreTheSizeAskedForWithinTheLargest) {
  const FirstProfile profile;
  struct Case {
    int width;
    int height;
    int drawn_width;
    int drawn_height;
  };
  const Case cases[] = {
      {704, 408, 704, 408},
      {333, 211, 333, 211},  // odd sizes
      {1, 1, 1, 1},
      {2, 1, 2, 1},
      {0, -5, 1, 1},
      {max_plot_pixels_wide, max_plot_pixels_high, max_plot_pixels_wide, max_plot_pixels_high},
      {100000, 300, max_plot_pixels_wide, 300},
      {640, 1 << 30, 640, max_plot_pixels_high},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::optional<PlotPixels> image = draw_plot_pixels(profile.graph(), c.width, c.height);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.drawn_width);
    EXPECT_EQ(image->height, c.drawn_height);
    EXPECT_EQ(image->rgb.size(), static_cast<std::size_t>(c.drawn_width) * c.drawn_height * 3);
  }
}

// The window's drawing as it opens: the data fitted on linear axes, the
// grid, lettered at the scale asked for, and nothing of the window's over
// it.
TEST(PlotPixels, AreTheWindowsOpeningDrawingAtTheScaleAskedFor) {
  const FirstProfile profile;
  const PlotSamples samples(profile.graph());
  for (const double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    const std::optional<PlotPixels> image = draw_plot_pixels(profile.graph(), 900, 520, scale);
    const std::optional<Picture> scene = draw_scene(profile_scene(samples, 900, 520, scale));
    ASSERT_TRUE(image && scene);
    EXPECT_EQ(image->rgb, rgb_pixels(*scene)->rgb);
    EXPECT_GT(pixels_of(*image, plot_look::grid_colour, 8), 1000);
    EXPECT_EQ(pixels_of(*image, plot_look::readout_colour), 0);
  }
  EXPECT_NE(draw_plot_pixels(profile.graph(), 900, 520, 1)->rgb,
            draw_plot_pixels(profile.graph(), 900, 520, 2)->rgb);
}

// Any data draws: a single point (its marker where the fitted view puts
// it, in the middle), points in no order broken by NaN, too many to mark,
// and data with nothing finite in it (the axes alone).
TEST(PlotPixels, DrawAGraphOfAnyShape) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> one{0.5};
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> scattered_x;
  std::vector<double> scattered_y;
  for (int i = 0; i < 20000; ++i) {
    scattered_x.push_back(unit(generator));
    scattered_y.push_back(i % 50 == 0 ? nan : unit(generator));
  }
  const std::vector<double> nothing{nan, nan};
  struct Case {
    const char* name;
    std::span<const double> x;
    std::span<const double> y;
    bool curve_drawn;
  };
  const Case cases[] = {
      {"one point", one, one, true},
      {"points in no order, with breaks", scattered_x, scattered_y, true},
      {"nothing finite", nothing, nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GraphData graph{"V tegen x", c.x, c.y};
    const std::optional<PlotPixels> image = draw_plot_pixels(graph, 401, 263);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixels_of(*image, plot_look::curve_colour, 40) > 0, c.curve_drawn);
    EXPECT_GT(pixels_of(*image, plot_look::ink), 200) << "the axes, their labels and the title";
  }
  // The one point's marker stands in the middle of the axes.
  const GraphData single{"V tegen x", one, one};
  const std::optional<PlotPixels> image = draw_plot_pixels(single, 401, 263);
  const PlotSamples samples(single);
  const PlotScene scene = profile_scene(samples, 401, 263);
  const PixelPoint at = scene.frame.pixelOf(0.5, 0.5);
  EXPECT_NEAR(at.x, (scene.frame.axes.left + scene.frame.axes.right) / 2, 1);
  int near = 0;
  for (int y = static_cast<int>(at.y) - 4; y <= static_cast<int>(at.y) + 4; ++y) {
    for (int x = static_cast<int>(at.x) - 4; x <= static_cast<int>(at.x) + 4; ++x) {
      const std::size_t k = (static_cast<std::size_t>(y) * 401 + x) * 3;
      near += near_colour(&image->rgb[k], plot_look::curve_colour, 40);
    }
  }
  EXPECT_GT(near, 4);
}

// Each pixel word's red, green and blue, in rows top first, whatever the
// word holds.
TEST(PlotPixels, RgbIsThePicturesPixels) {
  std::optional<Picture> picture = Picture::make(5, 3);
  ASSERT_TRUE(picture);
  const PictureView view = picture->view();
  std::vector<unsigned char> expected;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const auto r = static_cast<unsigned char>(40 * x + 1);
      const auto g = static_cast<unsigned char>(100 * y + 2);
      const auto b = static_cast<unsigned char>(255 - 17 * (x + y));
      view.row(y)[x] = 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
      expected.insert(expected.end(), {r, g, b});
    }
  }
  const std::optional<PlotPixels> rgb = rgb_pixels(*picture);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->width, 5);
  EXPECT_EQ(rgb->height, 3);
  EXPECT_EQ(rgb->rgb, expected);
}

std::vector<unsigned char> rgb_of(PictureView picture) {
  return rgb_pixels(picture)->rgb;
}

// The program's second profile: along x = 0.5 against y.
struct SecondProfile {
  SecondProfile() {
    static Grid grid;
    sample_potential(grid);
    for (std::size_t i = 0; i < 100; ++i) {
      x[i] = grid.y[i];
      y[i] = grid.V[50][i];
    }
  }
  std::array<double, 100> x{};
  std::array<double, 100> y{};
  GraphData graph() const { return {"V tegen x", x, y}; }
};

// Graph after graph, at sizes that shrink and grow, the kept drawer gives
// the pixels draw_plot_pixels gives for each alone: nothing is left over
// from the picture before, or from the renderer's caches. A picture no
// larger than the one before takes its memory.
TEST(PlotImageDrawer, DrawsEachGraphAsItIsDrawnAlone) {
  const FirstProfile first;
  const SecondProfile second;
  struct Case {
    GraphData graph;
    int width;
    int height;
  };
  const Case cases[] = {{first.graph(), 1200, 780},
                        {second.graph(), 1200, 780},
                        {first.graph(), 640, 378},
                        {second.graph(), 1300, 800},
                        {first.graph(), 7, 5}};
  PlotImageDrawer drawer;
  const std::uint32_t* largest_yet = nullptr;
  int largest_pixels = 0;
  for (const Case& c : cases) {
    const std::optional<PictureView> picture = drawer.draw(c.graph, c.width, c.height);
    ASSERT_TRUE(picture) << c.width << "x" << c.height;
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(rgb_of(*picture), draw_plot_pixels(c.graph, c.width, c.height)->rgb)
        << c.width << "x" << c.height;
    if (c.width * c.height <= largest_pixels) {
      EXPECT_EQ(picture->pixels, largest_yet) << c.width << "x" << c.height << ": new memory";
    } else {
      largest_yet = picture->pixels;
      largest_pixels = c.width * c.height;
    }
  }
}

}  // namespace
}  // namespace potential
