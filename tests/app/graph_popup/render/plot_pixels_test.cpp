// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal's images: drawn one after another into the memory of the one
// before, each as it is drawn on its own.
#include "app/graph_popup/render/plot_pixels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render_fixture.hpp"

namespace potential {
namespace {

using namespace render_test;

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
