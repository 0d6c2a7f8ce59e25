// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup_contract.hpp"

namespace potential {

// The program's GraphPopup. Both arrays must hold doubles (data-type code
// graph_data_double).
//
// The graph is a window when a Wayland or X display can be reached (see
// plan_displays for which), and text on
// standard output otherwise (see show_in_terminal); the backend is chosen
// once, at the first call. Returns graph_popup_shown (0) once the graph was
// shown and dismissed; a negative GraphPopupStatus, without showing
// anything, for a null title or array, fewer than one point or a data type
// other than double; and graph_popup_output_failed when the text could not
// be written.
int XYGraphPopup(const char* title, const void* x_values, const void* y_values,
                 int number_of_points, int x_data_type, int y_data_type);

// The program's LastGraphNotice: the next XYGraphPopup is its last graph.
void XYGraphPopupLastFollows();

}  // namespace potential
