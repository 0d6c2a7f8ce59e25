// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "app/graph_popup_contract.hpp"
#include "app/grid.hpp"

namespace potential {

// Shows the two profiles of the grid, one popup after the other: the
// potential along y = 0.5 against x, then along x = 0.5 against y. A popup
// that fails does not stop the second one; each failure is reported as one
// line on `errors`. `last_follows`, where given, is called just before the
// second, the last. Returns the exit status: 0 when both were shown, 1
// otherwise.
int show_profiles(const Grid& grid, GraphPopup popup, std::ostream& errors,
                  LastGraphNotice last_follows = nullptr);

}  // namespace potential
