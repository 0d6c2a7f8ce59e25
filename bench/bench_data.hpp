// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shapes of data the benchmarks draw, each the worst of its kind for
// one part of the drawing.
#include <cmath>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace potential::bench {

struct Points {
  std::vector<double> x;
  std::vector<double> y;
};

// sine:   x in order, y = sin(k 1e-4): the million points of the tests'
//         hostile data, a smooth curve of 16 periods
// zigzag: x in order, y 0 and 1 by turns: every segment spans the plot
// random: x and y uniform in [0, 1), in no order: every segment crosses it
inline Points points_of(std::string_view shape, int count) {
  Points points{std::vector<double>(static_cast<std::size_t>(count)),
                std::vector<double>(static_cast<std::size_t>(count))};
  std::mt19937_64 generator(17);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (std::size_t k = 0; k < points.x.size(); ++k) {
    if (shape == "random") {
      points.x[k] = uniform(generator);
      points.y[k] = uniform(generator);
    } else if (shape == "zigzag") {
      points.x[k] = static_cast<double>(k) / count;
      points.y[k] = static_cast<double>(k % 2);
    } else {
      points.x[k] = static_cast<double>(k) * 1e-6;
      points.y[k] = std::sin(static_cast<double>(k) * 1e-4);
    }
  }
  return points;
}

}  // namespace potential::bench
