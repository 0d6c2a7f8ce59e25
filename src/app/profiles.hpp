// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "app/graph_popup_contract.hpp"
#include "app/grid.hpp"

namespace potential {

// Shows the two profiles of the grid, one popup after the other: the
// potential along y = 0.5 against x, then along x = 0.5 against y. A popup
// that fails does not stop the second one; each failure is reported as one
// line on `errors`. `last_follows`, where given, is called just before the
// second, the last. Returns the exit status: 0 when both were shown, 1
// otherwise.
//
// The lines go to a plain function rather than a stream: the program's
// standard error is reached without the C++ streams, whose start-up (the
// locale and its facets, before main) the program otherwise never needs.
using ErrorLine = void (*)(std::string_view line);  // the line, its newline included
int show_profiles(const Grid& grid, GraphPopup popup, ErrorLine errors,
                  LastGraphNotice last_follows = nullptr);

}  // namespace potential
