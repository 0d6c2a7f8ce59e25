// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string_view>

#include "app/graph_popup/xy_graph_popup.hpp"
#include "app/grid.hpp"
#include "app/process/standard_descriptors.hpp"
#include "app/profiles.hpp"

namespace {

// Through stdio, in order with the graph popup's own lines.
void to_standard_error(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

// Samples the potential on the grid, shows its two profiles one after the
// other, and ends with 0 when both were shown, 1 otherwise. The command line
// is accepted and ignored: the program has no options.
int main() {
  potential::open_missing_standard_descriptors();
  potential::Grid grid;
  potential::sample_potential(grid);
  return potential::show_profiles(grid, potential::XYGraphPopup, to_standard_error,
                                  potential::XYGraphPopupLastFollows);
}
