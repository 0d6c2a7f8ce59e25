// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// Starts the toolkit, once, on the display the probe chose: its
// QApplication then lives until the process exits.
void start_window_toolkit(const WindowDisplay& display);

// Shows the graph in a GraphWindow and returns 0 once the user has closed
// it. Needs the toolkit started on a display.
int show_in_window(const GraphData& graph);

}  // namespace potential
