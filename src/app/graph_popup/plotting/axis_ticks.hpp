// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "app/graph_popup/plotting/plot_view.hpp"

namespace potential {

// What an axis is marked with: labelled ticks at round values and unlabelled
// minor ticks between them, all within the axis's range, in ascending order.
struct AxisTicks {
  std::vector<double> major;
  std::vector<std::string> labels;  // one per major tick
  std::vector<double> minor;
};

// On a linear axis the round ticks of round_ticks.hpp (at most `max_ticks`),
// each step split in four or five; on a log axis the powers of ten (every
// second, third … decade where there are many), with the 2 … 9 between
// single decades. A log axis narrower than two decades' ticks gets round
// ticks as a linear one does, so that it is never left without labels.
AxisTicks axis_ticks(const Axis& axis, int max_ticks);

}  // namespace potential
