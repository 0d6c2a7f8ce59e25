// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"

namespace potential {

// The display the windows go to, as the display probe found it.
enum class WindowPlatform { x11, wayland };

struct WindowDisplay {
  WindowPlatform platform;
  std::string described;               // "the X display \":0\"", for messages
  std::optional<std::string> xft_dpi;  // from the X resources
};

// What the toolkit module gives the program: the graph window. The module
// is a shared library of its own (the toolkit and what it loads), loaded
// only when a window is to be shown, so that text graphs and terminal
// images never pay for loading the toolkit.
struct ToolkitModule {
  // Starts the toolkit, once, on the display given.
  void (*start_window_toolkit)(const WindowDisplay& display);
  // Shows the graph in a window and returns once it is closed.
  int (*show_in_window)(const GraphData& graph);
};

// The module's two exported symbols: the build it belongs to, asked first,
// and then what it offers. A module of another build is refused before
// anything else of it is touched, since its idea of these types may differ.
inline constexpr const char* toolkit_module_build_symbol = "potential_toolkit_module_build";
inline constexpr const char* toolkit_module_symbol = "potential_toolkit_module";

// The build this program was made by: the project's version and a mark
// drawn once per build tree.
std::string_view this_build();

// A module loaded, or why not.
struct LoadedModule {
  const ToolkitModule* module = nullptr;
  std::string problem;  // when there is no module
};

// Loads the first of `candidates` that exists, and checks that it belongs
// to `build`. A candidate that exists but cannot be used is the answer: the
// ones after it (an installed copy, say) belong to other builds.
LoadedModule load_toolkit_module(const std::vector<std::string>& candidates,
                                 std::string_view build);

// Where this program's module is: beside the executable (in the build
// tree), then in the library folder of an install the executable is part
// of, wherever that install was put (../lib/potential from its bin/), then
// in the library folder it was built to be installed in, a path fixed when
// the program was built. Never a search path from the environment.
std::vector<std::string> toolkit_module_candidates();

// The same for a program in `program_folder`, whose install keeps the
// module in `from_program` relative to it, built to be installed with the
// module in `install_folder`: each place named once, plainly (no "..").
std::vector<std::string> module_candidates(std::string_view program_folder,
                                           std::string_view from_program,
                                           std::string_view install_folder);

// Why there is no module to load, without loading one: nothing when one of
// toolkit_module_candidates() exists (it may still fail to load).
std::optional<std::string> toolkit_module_missing();

// This program's module, loaded on the first call and kept for the rest of
// the run (the toolkit cannot be unloaded).
const LoadedModule& toolkit_module();

// Whether the toolkit the module is built on has its Wayland platform
// plugin, looked for where the toolkit looks (QT_QPA_PLATFORM_PLUGIN_PATH,
// QT_PLUGIN_PATH, then its own folder), without loading either.
bool toolkit_has_wayland_plugin();

}  // namespace potential
