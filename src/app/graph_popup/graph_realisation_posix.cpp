// SPDX-License-Identifier: GPL-3.0-or-later
// Where a graph goes on Linux and the other POSIX desktops: a window of the
// toolkit module on a Wayland or X display that answers, else the terminal.
#include <cstdio>
#include <string>

#include "app/graph_popup/graph_realisation.hpp"
#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/probes/display_probe.hpp"
#include "app/graph_popup/terminal/terminal_backend.hpp"

namespace potential {

namespace {

enum class GraphBackend { window, terminal };

void say_drawing_as_text(const std::string& why) {
  std::fprintf(stderr, "potential: %s; showing the graphs in the terminal\n", why.c_str());
}

// The toolkit module, for a window; said once when it cannot be loaded,
// and the graphs go to the terminal then.
const ToolkitModule* module_or_say_why() {
  static const ToolkitModule* const module = [] {
    const LoadedModule& loaded = toolkit_module();
    if (loaded.module == nullptr) {
      say_drawing_as_text(loaded.problem);
    }
    return loaded.module;
  }();
  return module;
}

// The environment's displays; the toolkit's Wayland plugin is looked for
// only where Wayland may be asked for.
DisplayEnvironment display_environment() {
  DisplayEnvironment environment = DisplayEnvironment::of_this_process(false);
  if (environment.wayland_display || environment.platform) {
    environment.wayland_plugin = toolkit_has_wayland_plugin();
  }
  return environment;
}

WindowDisplay window_display(const DisplayProbe& probe) {
  return {probe.kind() == DisplayKind::wayland ? WindowPlatform::wayland : WindowPlatform::x11,
          probe.described(), probe.xft_dpi()};
}

// Where the graphs go is decided once, at the first popup, before the
// toolkit is loaded (it would abort the process without a display): a
// window when the toolkit module is there, a Wayland or X display can be
// reached, and the module loads; the terminal otherwise.
GraphBackend backend() {
  static const GraphBackend chosen = [] {
    const DisplayEnvironment environment = display_environment();
    // Without the module no window can be shown on any display: that is
    // what to say, rather than what the display's probe would find.
    if (environment.x_display || environment.wayland_display) {
      if (const std::optional<std::string> missing = toolkit_module_missing()) {
        say_drawing_as_text(*missing);
        return GraphBackend::terminal;
      }
    }
    DisplayProbe probe = DisplayProbe::run(environment);
    for (const std::string& note : probe.notes()) {
      std::fprintf(stderr, "potential: %s\n", note.c_str());
    }
    if (!probe.reachable()) {
      // Said only when a display was asked for; without one, text is the
      // expected output.
      if (probe.requested()) {
        say_drawing_as_text(probe.problem());
      }
      return GraphBackend::terminal;
    }
    const ToolkitModule* module = module_or_say_why();
    if (module == nullptr) {
      return GraphBackend::terminal;
    }
    module->start_window_toolkit(window_display(probe));
    probe.close();
    return GraphBackend::window;
  }();
  return chosen;
}

// A terminal's images, drawn by the program itself at the scale the
// terminal's cells call for, each into the memory of the one before.
std::optional<PictureView> draw_terminal_image(const GraphData& graph, int width, int height,
                                               double scale) {
  static PlotImageDrawer drawer;
  return drawer.draw(graph, width, height, scale);
}

}  // namespace

int show_graph(const GraphData& graph, bool last_graph) {
  if (backend() == GraphBackend::window) {
    return module_or_say_why()->show_in_window(graph);
  }
  return show_in_terminal({graph, last_graph, draw_terminal_image});
}

}  // namespace potential
