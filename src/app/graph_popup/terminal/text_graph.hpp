// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// How the plot is drawn: Unicode braille cells of 2 × 4 dots each with
// box-drawing axes, or plain ASCII (one '*' per cell) for terminals whose
// character set is not UTF-8.
enum class TextCharset { braille, ascii };

// The largest page the renderer draws, whatever size it is asked for: its
// memory grows with the cell count (a byte of dots and up to three of text
// per cell), so a terminal that reports 65535 × 65535 cells gets this.
inline constexpr int max_text_columns = 2000;
inline constexpr int max_text_lines = 1000;

// The graph as text: the title on a line of its own, then the plot, the
// points joined in array order, with round y tick values at the left and
// round x tick values under the x axis, both axes fitted to the data with
// a small margin. Takes `height` lines (the plot keeps at least two rows)
// and no line is wider than `width` columns, each at most the maximum above.
// Every line ends in '\n'.
std::string render_text_graph(const GraphData& graph, int width, int height, TextCharset charset);

}  // namespace potential
