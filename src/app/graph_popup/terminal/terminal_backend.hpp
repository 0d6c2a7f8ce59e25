// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/render/plot_pixels.hpp"

namespace potential {

// Draws the graph off screen, `width` × `height` pixels, as the window
// would draw it with its lettering at `scale` times the window's, into a
// picture the painter keeps until it is called again; nothing where it
// cannot.
using PlotPainter = std::optional<PictureView> (*)(const GraphData& graph, int width, int height,
                                                   double scale);

// Draws the graph on standard output, for when there is no graphical
// display: as an image where the terminal shows them, else as text. It fills
// the terminal when standard output is one (less a line for the prompt),
// else 80 × 24. When both standard input and standard output are terminals,
// it then asks for Enter and returns after it (or at end of input).
// Otherwise it returns at once. Returns 0 once the graph is written,
// graph_popup_output_failed when writing failed.
inline constexpr std::chrono::milliseconds default_reply_deadline(300);

struct TerminalGraph {
  GraphData graph;
  bool last = false;  // the program's last graph: the prompt says Enter ends it
  // Draws the images, asked only where the terminal shows them; with none,
  // the graph is text.
  PlotPainter paint = nullptr;
  // How long a terminal is given to answer each question; one that answers
  // nothing costs this once, and gets text.
  std::chrono::milliseconds reply_deadline = default_reply_deadline;
};
int show_in_terminal(const TerminalGraph& shown);

}  // namespace potential
