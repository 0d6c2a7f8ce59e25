// SPDX-License-Identifier: GPL-3.0-or-later
// Where a graph goes on Windows: a native window (win32/), linked in; text
// on the console where no window can be shown.
#include <cstdio>
#include <optional>
#include <string>

#include "app/graph_popup/graph_realisation.hpp"
#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/terminal_backend.hpp"
#include "app/graph_popup/win32/win32_backend.hpp"

namespace potential {

namespace {

void say_drawing_as_text(const std::string& why) {
  std::fprintf(stderr, "potential: %s; showing the graphs in the terminal\n", why.c_str());
}

// Asked once: a session that cannot show windows shows none later either.
bool windows_shown() {
  static bool shown = [] {
    if (const std::optional<std::string> why = win32_windows_unavailable()) {
      say_drawing_as_text(*why);
      return false;
    }
    return true;
  }();
  return shown;
}

std::optional<PictureView> draw_terminal_image(const GraphData& graph, int width, int height,
                                               double scale) {
  static PlotImageDrawer drawer;
  return drawer.draw(graph, width, height, scale);
}

bool window_failed = false;

}  // namespace

int show_graph(const GraphData& graph, bool last_graph) {
  if (windows_shown() && !window_failed) {
    if (const std::optional<int> status = show_in_win32_window(graph)) {
      return *status;
    }
    window_failed = true;
    say_drawing_as_text("the graph window could not be made");
  }
  return show_in_terminal({graph, last_graph, draw_terminal_image});
}

}  // namespace potential
