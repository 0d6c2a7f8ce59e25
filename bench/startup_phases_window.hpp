// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/plotting/graph_data.hpp"

// The window's steps, in a module built as the toolkit module is (the same
// window code, the same libraries, loaded the same way), which
// startup_phases loads where the program would load its own: the toolkit
// module offers a window only whole, and its steps are what is timed here.
namespace potential::bench {

using PhaseMark = void (*)(const char* name);

struct WindowPhases {
  // Starts the toolkit on the display, as the toolkit module does.
  void (*start_toolkit)(const WindowDisplay& display);
  // Builds the graph's window, then shows it until its plot has been
  // painted once, calling `mark` after each of the two.
  int (*show_until_painted)(const GraphData& graph, PhaseMark mark);
};

// The module's one symbol: a function that gives the table.
inline constexpr const char* window_phases_symbol = "startup_phases_window";
using WindowPhasesEntry = const WindowPhases* (*)();

}  // namespace potential::bench
