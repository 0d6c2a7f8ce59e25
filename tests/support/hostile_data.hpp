// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace potential::test_support {

// Data the graph call accepts but the profiles never send: each set once
// broke a renderer (a loop that never ended, memory without bound, a curve
// drawn flat along the frame) or could.
struct HostileData {
  std::string name;
  std::vector<double> x;
  std::vector<double> y;
  bool has_finite_point = true;
};

inline std::vector<HostileData> hostile_data_sets() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  std::vector<HostileData> sets = {
      {"flat", {0, 1, 2, 3}, {3, 3, 3, 3}},
      {"one ulp apart", {0, 1}, {1.0, std::nextafter(1.0, 2.0)}},
      {"denormal span", {0, 1, 2}, {tiny, 2 * tiny, 3 * tiny}},
      {"denormal x", {tiny, 2 * tiny}, {0, 1}},
      {"near the largest double in y", {0, 1, 2}, {-1.7e308, 0, 1.7e308}},
      {"near the largest double in x", {-1.7e308, 1.7e308}, {0, 1}},
      {"NaN and infinities among the values",
       {0, 1, 2, nan, 4, 5, inf},
       {0, inf, 2, 3, -inf, 5, 6}},
      {"all NaN", {nan, nan, nan}, {nan, nan, nan}, false},
      {"a single point", {2}, {5}},
      {"a million points", {}, {}},
      {"a large offset with small steps", {}, {}},
  };
  for (HostileData& set : sets) {
    if (set.name == "a million points") {
      for (int k = 0; k < 1000000; ++k) {
        set.x.push_back(k * 1e-6);
        set.y.push_back(std::sin(k * 1e-4));
      }
    } else if (set.name == "a large offset with small steps") {
      for (int k = 0; k < 100; ++k) {
        set.x.push_back(1e15 + k / 8.0);
        set.y.push_back(k);
      }
    }
  }
  return sets;
}

}  // namespace potential::test_support
