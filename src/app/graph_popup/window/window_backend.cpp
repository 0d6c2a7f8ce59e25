// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/window_backend.hpp"

#include "app/graph_popup/window/destroyed_from_outside.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/toolkit.hpp"
#include "app/graph_popup/window/toolkit_messages.hpp"
#include "app/graph_popup_contract.hpp"

namespace potential {

void start_window_toolkit(const WindowDisplay& display) {
  toolkit(
      display.platform == WindowPlatform::wayland ? ToolkitPlatform::wayland : ToolkitPlatform::x11,
      {display.described, display.xft_dpi});
}

int show_in_window(const GraphData& graph) {
  // What libraries write raw while the window is open (libxcb's account of
  // a refused connection, say) goes through the program's filter.
  const RawErrorCapture capture;
  // The windows of one run: numbered, and sharing the folder last saved to.
  static RunState run;
  GraphWindow window(graph, run);
  // Another client may destroy the window; that counts as closing it. (On
  // Wayland only the client that made a surface can destroy it.)
  const RejectedWhenDestroyed watch(window);
  window.exec();
  return graph_popup_shown;
}

}  // namespace potential
