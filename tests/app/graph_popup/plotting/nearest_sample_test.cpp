// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest sample: the answer of a scan of every sample, found by
// binary search or in buckets.
#include "app/graph_popup/plotting/nearest_sample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace potential {
namespace {

// Compares NearestSample::find with a plain scan that serves as the reference. sample_sets
// supplies data in x order and out of it, and the first test asks both for an answer at a grid of
// pointer positions in several views. The second test pins down ties, the rectangle and the reach
// with pixels that can be worked out by hand. An answer is an index into the sample arrays, or -1
// for none.
const double nan = std::numeric_limits<double>::quiet_NaN();

// What the readout did before: every sample looked at.
int scanned(const std::vector<double>& x, const std::vector<double>& y, PixelPoint at, double reach,
            const AxisPixels& x_pixels, const AxisPixels& y_pixels, const PixelRect& inside) {
  int nearest = -1;
  double nearest_distance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) {
      continue;
    }
    const PixelPoint pixel{x_pixels.pixel(x[i]), y_pixels.pixel(y[i])};
    const double distance = std::pow(pixel.x - at.x, 2) + std::pow(pixel.y - at.y, 2);
    // Squares are compared, so no root is needed, and a sample exactly at the reach still counts.
    // The strict comparison with the best so far keeps the lowest index among equals.
    if (inside.contains(pixel) && distance <= reach * reach && distance < nearest_distance) {
      nearest = static_cast<int>(i);
      nearest_distance = distance;
    }
  }
  return nearest;
}

// in_x_order is what inXOrder is expected to return; equal neighbours and NaN holes do not break
// the order.
struct Samples {
  std::string name;
  std::vector<double> x;
  std::vector<double> y;
  bool in_x_order;
};

// The names double as keys: entries with empty vectors are filled in the loop below by name, so a
// renamed entry must be renamed there too. The generator is shared, so the order of the sets
// decides which random values each one gets.
std::vector<Samples> sample_sets() {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Samples> sets = {
      {"a profile", {}, {}, true},
      {"in no order, doubling back", {0.3, 0.1, 0.2, -0.5, 0.1, 0.4}, {1, 4, 2, 0.5, 3, 0}, false},
      {"x in order with holes",
       {0, nan, 0.2, 0.3, 0.3, 0.3, 0.9},
       {1, 2, nan, 0.1, 0.5, 0.9, 1},
       true},
      {"one x for all", {}, {}, true},
      {"the same point again and again", {0.5, 0.5, 0.5, 0.2}, {0.5, 0.5, 0.5, 0.8}, false},
      {"random", {}, {}, false},
      {"a cluster and far outliers", {}, {}, false},
      {"many points in order", {}, {}, true},
  };
  for (Samples& set : sets) {
    if (set.name == "a profile") {
      for (int i = 0; i < 100; ++i) {
        set.x.push_back(i * 0.01);
        set.y.push_back(std::sin(i * 0.0314));
      }
    } else if (set.name == "one x for all") {
      // With one x throughout, a search by x cannot narrow anything down; y alone decides.
      for (int i = 0; i < 3000; ++i) {
        set.x.push_back(0.5);
        set.y.push_back(unit(generator));
      }
    } else if (set.name == "random") {
      for (int i = 0; i < 20000; ++i) {
        set.x.push_back(unit(generator));
        set.y.push_back(unit(generator));
      }
    } else if (set.name == "a cluster and far outliers") {
      // The cluster is 1e-3 wide while the outliers stretch the bounds to 2e6, so buckets of even
      // size over the bounds would put nearly all samples together.
      for (int i = 0; i < 5000; ++i) {
        set.x.push_back(0.5 + 1e-3 * unit(generator));
        set.y.push_back(0.5 + 1e-3 * unit(generator));
      }
      // Put in at index 10, after the cluster exists, so the outliers sit among the other indices
      // and shift the later ones by two.
      set.x.insert(set.x.begin() + 10, {-1e6, 1e6});
      set.y.insert(set.y.begin() + 10, {1e6, -1e6});
    } else if (set.name == "many points in order") {
      for (int i = 0; i < 20000; ++i) {
        set.x.push_back(i * 5e-5);
        set.y.push_back(std::sin(i * 5e-3) * 0.5 + 0.5);
      }
    }
  }
  return sets;
}

// For each set, in views that fit it, zoom into it and look past it, at
// pointer positions across the plot and beyond its edge: the answer is
// the scan's.
TEST(NearestSample, FindsWhatAScanOfEverySampleFinds) {
  const PixelRect inside{60, 20, 700, 420};
  struct View {
    const char* name;
    Axis x;
    Axis y;
  };
  // The far view has 9375 units to a pixel, so samples between 0 and 1 lie about a ten-thousandth
  // of a pixel apart. In the deep view, samples 5e-5 apart are 160 pixels from each other, well
  // over the reach of 20.
  const View views[] = {
      {"fitted", {-0.6, 1.1, Scale::linear}, {-0.2, 4.2, Scale::linear}},
      {"zoomed in", {0.45, 0.55, Scale::linear}, {0.45, 0.55, Scale::linear}},
      {"deep in", {0.5, 0.5002, Scale::linear}, {0.5, 0.5002, Scale::linear}},
      {"far out", {-3e6, 3e6, Scale::linear}, {-3e6, 3e6, Scale::linear}},
  };
  for (const Samples& set : sample_sets()) {
    const NearestSample nearest(set.x, set.y);
    EXPECT_EQ(nearest.inXOrder(), set.in_x_order) << set.name;
    for (const View& view : views) {
      const AxisPixels x_pixels =
          axis_pixels(view.x, inside.left, inside.right - inside.left, false);
      // The axis starts at the bottom edge and is reversed, so greater values lie higher.
      const AxisPixels y_pixels =
          axis_pixels(view.y, inside.bottom, inside.bottom - inside.top, true);
      int found = 0;
      // The grid of 40 by 39 positions starts and ends outside the rectangle, by 15 to 20 pixels,
      // so samples near an edge are also looked for from beyond it.
      for (double px = 40; px <= 720; px += 17.1) {
        for (double py = 5; py <= 440; py += 11.3) {
          const int expected = scanned(set.x, set.y, {px, py}, 20, x_pixels, y_pixels, inside);
          ASSERT_EQ(nearest.find({px, py}, 20, x_pixels, y_pixels, inside), expected)
              << set.name << ", " << view.name << ", at " << px << "," << py;
          found += expected >= 0;
        }
      }
      // Guards against both sides agreeing on -1 everywhere. The zoomed views are left out because
      // some sets have no sample there.
      if (std::string(view.name) == "fitted" && set.x.size() > 3) {
        EXPECT_GT(found, 0) << set.name;
      }
    }
  }
}

// Samples on the same pixel: the first in array order is named.
TEST(NearestSample, EquallyNearSamplesGiveTheLowestIndex) {
  // Indices 1, 3 and 4 share pixel (50, 50). The falling x keeps the set out of x order, so the
  // tie is not settled by the search for ordered data.
  const std::vector<double> x = {0.9, 0.5, 0.1, 0.5, 0.5};
  const std::vector<double> y = {0.9, 0.5, 0.1, 0.5, 0.5};
  const NearestSample nearest(x, y);
  ASSERT_FALSE(nearest.inXOrder());
  const AxisPixels x_pixels = axis_pixels({0, 1, Scale::linear}, 0, 100, false);
  const AxisPixels y_pixels = axis_pixels({0, 1, Scale::linear}, 100, 100, true);
  EXPECT_EQ(nearest.find({50, 50}, 20, x_pixels, y_pixels, {0, 0, 100, 100}), 1);
  EXPECT_EQ(nearest.find({50, 50}, 20, x_pixels, y_pixels, {0, 0, 40, 40}), -1);    // not inside
  // The nearest sample is at (50, 50), about 42 pixels away.
  EXPECT_EQ(nearest.find({80, 80}, 20, x_pixels, y_pixels, {0, 0, 100, 100}), -1);  // out of reach
}

}  // namespace
}  // namespace potential
