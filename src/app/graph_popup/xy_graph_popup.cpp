// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/xy_graph_popup.hpp"

#include "app/graph_popup/graph_realisation.hpp"

namespace potential {

namespace {

// Set by XYGraphPopupLastFollows: the next graph is the program's last.
bool last_graph_next = false;

}  // namespace

// Nothing here clears the flag again, so once this has run, each later XYGraphPopup call passes
// true to show_graph.
void XYGraphPopupLastFollows() {
  last_graph_next = true;
}

int XYGraphPopup(const char* title, const void* x_values, const void* y_values,
                 int number_of_points, int x_data_type, int y_data_type) {
  // Has to run before the casts below: past it both arrays are non-null and declared as doubles,
  // and the count is at least 1, so converting it to size_t cannot wrap.
  if (const int problem = graph_call_problem(title, x_values, y_values, number_of_points,
                                             x_data_type, y_data_type)) {
    return problem;
  }
  const std::size_t count = static_cast<std::size_t>(number_of_points);
  const GraphData graph{title,
                        {static_cast<const double*>(x_values), count},
                        {static_cast<const double*>(y_values), count}};
  return show_graph(graph, last_graph_next);
}

}  // namespace potential
