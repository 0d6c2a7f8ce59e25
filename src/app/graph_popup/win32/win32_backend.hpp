// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// Why no window can be shown (a session without a desktop, a service); or
// nothing, where one can. Asked once, before the first graph.
std::optional<std::string> win32_windows_unavailable();

// Shows the graph in a native window and returns 0 once the person has
// closed it; nothing, at once, where the window could not be made. The
// windows of a run share what a RunState keeps.
std::optional<int> show_in_win32_window(const GraphData& graph);

}  // namespace potential
