// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// Shows a graph whose call was checked where this platform shows graphs,
// and returns the popup's status. Where that is (a window, or the
// terminal) is decided at the first graph, once: on Linux by the display
// probes and the toolkit module (graph_realisation_posix.cpp), on Windows
// by whether the session can show a native window
// (graph_realisation_windows.cpp). `last_graph`: the program's last.
int show_graph(const GraphData& graph, bool last_graph);

}  // namespace potential
