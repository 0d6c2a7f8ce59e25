// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup_contract.hpp"

namespace potential {

// Compares the arguments only, without reading the arrays, and the first failing check decides the
// status: a null title with 0 points gives -1, not -2. XYGraphPopup returns any nonzero result
// unchanged, so 0 has to stay reserved for a drawable call.
int graph_call_problem(const char* title, const void* x_values, const void* y_values,
                       int number_of_points, int x_data_type, int y_data_type) {
  if (title == nullptr || x_values == nullptr || y_values == nullptr) {
    return graph_popup_null_argument;
  }
  if (number_of_points < 1) {
    return graph_popup_no_points;
  }
  if (x_data_type != graph_data_double || y_data_type != graph_data_double) {
    return graph_popup_unknown_data_type;
  }
  return 0;
}

const char* describe_graph_popup_status(int status) {
  switch (status) {
    case graph_popup_shown:
      return "shown";
    case graph_popup_null_argument:
      return "the title or a data array is missing";
    case graph_popup_no_points:
      return "there are no points to draw";
    case graph_popup_unknown_data_type:
      return "the data are not of a type the graph can draw";
    case graph_popup_output_failed:
      return "the graph could not be written to standard output";
    // Status is a plain int, so a value outside the enum, such as -9, still gets a text.
    default:
      return "the graph popup failed";
  }
}

}  // namespace potential
