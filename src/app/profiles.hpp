#pragma once

#include <ostream>

#include "app/grid.hpp"

namespace potential {

// Shows a titled XY graph of n points and returns once it was dismissed; 0
// when it was shown, negative when it could not be. The arrays hold elements
// of the given data-type codes. The program passes XYGraphPopup; tests pass
// a recorder.
using GraphPopup = int (*)(const char* title, const void* x_values, const void* y_values,
                           int number_of_points, int x_data_type, int y_data_type);

// Shows the two profiles of the grid, one popup after the other: the
// potential along y = 0.5 against x, then along x = 0.5 against y. A popup
// that fails does not stop the second one; each failure is reported as one
// line on `errors`. Returns the exit status: 0 when both were shown, 1
// otherwise.
int show_profiles(const Grid& grid, GraphPopup popup, std::ostream& errors);

}  // namespace potential
