// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/xy_graph_popup.hpp"

#include <cstdio>

#include "app/graph_popup/terminal/terminal_backend.hpp"
#include "app/graph_popup/window/display_probe.hpp"
#include "app/graph_popup/window/window_backend.hpp"

namespace potential {

namespace {

enum class GraphBackend { window, terminal };

// Where the graphs go is decided once, at the first popup, before the
// toolkit starts (Qt would abort the process without a display): a window
// when a Wayland or X display can be reached, the terminal otherwise.
GraphBackend backend() {
  static const GraphBackend chosen = [] {
    DisplayProbe probe =
        DisplayProbe::run(DisplayEnvironment::of_this_process(window_toolkit_has_wayland()));
    for (const std::string& note : probe.notes()) {
      std::fprintf(stderr, "potential: %s\n", note.c_str());
    }
    if (!probe.reachable()) {
      // Said only when a display was asked for; without one, text is the
      // expected output.
      if (probe.requested()) {
        std::fprintf(stderr, "potential: %s; drawing the graphs as text\n",
                     probe.problem().c_str());
      }
      return GraphBackend::terminal;
    }
    start_window_toolkit(probe);
    probe.close();
    return GraphBackend::window;
  }();
  return chosen;
}

// Set by XYGraphPopupLastFollows: the next graph is the program's last.
bool last_graph_next = false;

}  // namespace

void XYGraphPopupLastFollows() {
  last_graph_next = true;
}

int XYGraphPopup(const char* title, const void* x_values, const void* y_values,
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
  const std::size_t count = static_cast<std::size_t>(number_of_points);
  const GraphData graph{title,
                        {static_cast<const double*>(x_values), count},
                        {static_cast<const double*>(y_values), count}};

  if (backend() == GraphBackend::window) {
    return show_in_window(graph);
  }
  return show_in_terminal(graph, last_graph_next);
}

}  // namespace potential
