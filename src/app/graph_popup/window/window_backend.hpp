// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// Starts the toolkit, once: its QApplication then lives until the process
// exits. Needs a reachable X display.
void start_window_toolkit();

// Shows the graph in a GraphWindow and returns 0 once the user has closed
// it. Starts the toolkit if it is not running yet.
int show_in_window(const GraphData& graph);

}  // namespace potential
