#pragma once

#include "app/graph_popup_status.hpp"

namespace potential {

// Shows a titled XY graph of `number_of_points` points, joined in array
// order, and returns once the user has dismissed it. Both arrays must hold
// doubles (data-type code graph_data_double).
//
// Returns graph_popup_shown (0) after the graph was shown and dismissed, and
// a negative GraphPopupStatus, without showing anything, for a null title or
// array, fewer than one point, a data type other than double, or no
// reachable graphical display.
int XYGraphPopup(const char* title, const void* x_values, const void* y_values,
                 int number_of_points, int x_data_type, int y_data_type);

}  // namespace potential
