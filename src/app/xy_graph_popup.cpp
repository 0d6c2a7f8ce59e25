#include "app/xy_graph_popup.hpp"

#include <cstdio>
#include <span>

#include "app/display_check.hpp"
#include "app/window_popup.hpp"

namespace potential {

namespace {

// Whether there is a display is decided once, at the first popup, before
// the toolkit starts: Qt would abort the process without one.
bool display_reachable() {
  static const bool reachable = [] {
    DisplayCheck check = DisplayCheck::run();
    if (!check.reachable()) {
      std::fprintf(stderr, "potential: %s\n", check.problem().c_str());
      return false;
    }
    start_window_toolkit();
    check.close_probe();
    return true;
  }();
  return reachable;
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

  if (!display_reachable()) {
    return graph_popup_no_display;
  }
  return show_in_window(title, x, y);
}

}  // namespace potential
