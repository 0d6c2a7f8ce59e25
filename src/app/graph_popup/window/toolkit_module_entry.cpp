// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit module's one face: the two symbols the program asks for, and
// behind them the window.
#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/module/toolkit_module_build.hpp"
#include "app/graph_popup/window/window_backend.hpp"

namespace {

void start_window_toolkit(const potential::WindowDisplay& display) {
  potential::start_window_toolkit(display);
}

const potential::ToolkitModule module{start_window_toolkit, potential::show_in_window};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* potential_toolkit_module_build() {
  return potential::toolkit_module_build;
}

extern "C" __attribute__((visibility("default"))) const potential::ToolkitModule*
potential_toolkit_module() {
  return &module;
}
