// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// Draws the graph on standard output, for when there is no graphical
// display: as an image where the terminal shows them, else as text. It fills
// the terminal when standard output is one (less a line for the prompt),
// else 80 × 24. When both standard input and standard output are terminals,
// it then asks for Enter and returns after it (or at end of input); the
// prompt says that Enter ends the program when `last_graph` is set.
// Otherwise it returns at once. Returns 0 once the graph is written,
// graph_popup_output_failed when writing failed.
int show_in_terminal(const GraphData& graph, bool last_graph);

}  // namespace potential
