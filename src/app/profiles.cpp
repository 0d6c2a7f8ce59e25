// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/profiles.hpp"

#include <array>
#include <string>

#include "app/graph_popup_contract.hpp"

namespace potential {

namespace {

// Both profiles go through the same pair of arrays, widened from the grid's
// single precision to double and otherwise unchanged.
using Profile = std::array<double, 100>;

// Along the grid line y = 0.5 (second index 50), against x.
void copy_profile_along_x(const Grid& grid, Profile& xplot, Profile& Vplot) {
  for (int i = 0; i < 100; ++i) {
    Vplot[i] = grid.V[i][50];
    xplot[i] = grid.x[i];
  }
}

// Along the grid line x = 0.5 (first index 50), against y.
void copy_profile_along_y(const Grid& grid, Profile& xplot, Profile& Vplot) {
  for (int i = 0; i < 100; ++i) {
    Vplot[i] = grid.V[50][i];
    xplot[i] = grid.y[i];
  }
}

int show(GraphPopup popup, const Profile& xplot, const Profile& Vplot) {
  return popup("V tegen x", xplot.data(), Vplot.data(), 100, graph_data_double, graph_data_double);
}

bool report(int status, int which, ErrorLine errors) {
  if (status == graph_popup_shown) {
    return true;
  }
  errors("potential: graph " + std::to_string(which) + " of 2 (\"V tegen x\") was not shown: " +
         describe_graph_popup_status(status) + " (status " + std::to_string(status) + ")\n");
  return false;
}

}  // namespace

int show_profiles(const Grid& grid, GraphPopup popup, ErrorLine errors,
                  LastGraphNotice last_follows) {
  Profile xplot;
  Profile Vplot;

  copy_profile_along_x(grid, xplot, Vplot);
  const bool first_shown = report(show(popup, xplot, Vplot), 1, errors);

  copy_profile_along_y(grid, xplot, Vplot);
  if (last_follows != nullptr) {
    last_follows();
  }
  const bool second_shown = report(show(popup, xplot, Vplot), 2, errors);

  return first_shown && second_shown ? 0 : 1;
}

}  // namespace potential
