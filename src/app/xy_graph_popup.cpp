#include "app/xy_graph_popup.hpp"

#include <cstdio>
#include <span>

#include "app/display_check.hpp"
#include "app/terminal_popup.hpp"
#include "app/window_popup.hpp"

namespace potential {

namespace {

enum class Realisation { window, terminal };

// Where the graphs go is decided once, at the first popup, before the
// toolkit starts (Qt would abort the process without a display): a window
// when an X display can be reached, the terminal otherwise.
Realisation realisation() {
  static const Realisation chosen = [] {
    DisplayCheck check = DisplayCheck::run();
    if (!check.reachable()) {
      // Said only when a display was asked for; without one, text is the
      // expected output.
      if (check.requested()) {
        std::fprintf(stderr, "potential: %s; drawing the graphs as text\n",
                     check.problem().c_str());
      }
      return Realisation::terminal;
    }
    start_window_toolkit();
    check.close_probe();
    return Realisation::window;
  }();
  return chosen;
}

}  // namespace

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
  const std::span<const double> x(static_cast<const double*>(x_values), count);
  const std::span<const double> y(static_cast<const double*>(y_values), count);

  if (realisation() == Realisation::window) {
    return show_in_window(title, x, y);
  }
  return show_in_terminal(title, x, y);
}

}  // namespace potential
