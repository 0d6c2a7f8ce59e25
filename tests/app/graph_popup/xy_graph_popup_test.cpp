// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/xy_graph_popup.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

// Runs XYGraphPopup through a table of calls that each spoil one argument of an otherwise
// acceptable call, and compares the returned status with the one the row expects. The arrays hold
// two points, matching the count of 2 in the rows that test something else.
struct BadCall {
  const char* title;
  const void* x;
  const void* y;
  int number_of_points;
  int x_data_type;
  int y_data_type;
  int status;
};

// Refused before any window or toolkit: these hold without a display.
TEST(XYGraphPopupArguments, BadCallsReturnANegativeStatus) {
  const double x[2] = {0.0, 1.0};
  const double y[2] = {1.0, 0.0};
  const int d = graph_data_double;
  // With one fault per row, the order of the checks inside the call cannot affect the result.
  const BadCall calls[] = {
      {nullptr, x, y, 2, d, d, graph_popup_null_argument},
      {"t", nullptr, y, 2, d, d, graph_popup_null_argument},
      {"t", x, nullptr, 2, d, d, graph_popup_null_argument},
      {"t", x, y, 0, d, d, graph_popup_no_points},
      {"t", x, y, -5, d, d, graph_popup_no_points},
      {"t", x, y, 2, 3, d, graph_popup_unknown_data_type},
      {"t", x, y, 2, d, 0, graph_popup_unknown_data_type},
  };
  for (const BadCall& c : calls) {
    EXPECT_EQ(XYGraphPopup(c.title, c.x, c.y, c.number_of_points, c.x_data_type, c.y_data_type),
              c.status);
  }
}

}  // namespace
}  // namespace potential
