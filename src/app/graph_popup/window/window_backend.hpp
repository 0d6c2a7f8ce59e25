#pragma once

#include <span>

namespace potential {

// Starts the toolkit, once: its QApplication then lives until the process
// exits. Needs a reachable X display.
void start_window_toolkit();

// Shows the points in a GraphWindow and returns 0 once the user has closed
// it. Starts the toolkit if it is not running yet.
int show_in_window(const char* title, std::span<const double> x, std::span<const double> y);

}  // namespace potential
