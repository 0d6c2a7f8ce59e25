#pragma once

#include <span>

namespace potential {

// Draws the graph as text on standard output, for when there is no
// graphical display. It fills the terminal when standard output is one
// (less a line for the prompt), else 80 × 24. When both standard input and
// standard output are terminals, it then asks for Enter and returns after
// it (or at end of input); otherwise it returns at once. Returns 0 once the
// graph is written, graph_popup_output_failed when writing failed.
int show_in_terminal(const char* title, std::span<const double> x, std::span<const double> y);

}  // namespace potential
