// SPDX-License-Identifier: GPL-3.0-or-later
// The graph call with data the profiles never send, for the end-to-end
// tests and bench/image_times.py:
//
//   graph_call SHAPE COUNT
//
// shows one graph titled "V tegen x" of COUNT points shaped as SHAPE, as
// the program shows its profiles (a window, a terminal image or text), and
// exits with the call's status. The shapes:
//   zigzag  x in order, y between 0 and 1 at each step: every segment
//           spans the plot's height
//   random  x and y uniform in [0, 1), in no order: every segment crosses
//           the plot somewhere
//   sine    x in order, 20 periods of a sine
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

#include "app/graph_popup/xy_graph_popup.hpp"

int main(int argc, char** argv) {
  const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  const std::string_view shape = argc == 3 ? argv[1] : "";
  if (count < 1 || count > 100'000'000 ||
      (shape != "zigzag" && shape != "random" && shape != "sine")) {
    std::fprintf(stderr, "potential: usage: graph_call zigzag|random|sine COUNT\n");
    return 2;
  }
  std::vector<double> x(static_cast<std::size_t>(count));
  std::vector<double> y(x.size());
  std::mt19937_64 generator(17);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double along = static_cast<double>(k) / static_cast<double>(count);
    if (shape == "zigzag") {
      x[k] = along;
      y[k] = static_cast<double>(k % 2);
    } else if (shape == "random") {
      x[k] = uniform(generator);
      y[k] = uniform(generator);
    } else {
      x[k] = along;
      y[k] = std::sin(2 * std::numbers::pi * 20 * along);
    }
  }
  const int status =
      potential::XYGraphPopup("V tegen x", x.data(), y.data(), static_cast<int>(count),
                              potential::graph_data_double, potential::graph_data_double);
  return status < 0 ? 1 : 0;
}
