// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace potential {

// One graph as the popup call hands it over: the title (UTF-8) and the
// points, joined in array order. It views the caller's title and arrays,
// which outlive the call that shows the graph.
struct GraphData {
  std::string_view title;
  std::span<const double> x;
  std::span<const double> y;
};

}  // namespace potential
