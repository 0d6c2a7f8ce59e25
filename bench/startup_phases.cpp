// SPDX-License-Identifier: GPL-3.0-or-later
// Where start-up goes: the program's steps timed one by one, from exec to
// the first window painted, to both text graphs written, or to the first
// terminal images drawn and encoded.
//
//   startup_phases window     in an X session
//   startup_phases text       without one; the graphs go to standard output
//   startup_phases image      both profiles drawn and made sixel images, as
//                             a sixel terminal of 1200 × 800 pixels gets them
//
// Like the program, it links no toolkit: for a window it loads the window
// code as a module, built as the toolkit module is, from beside itself
// (libstartup-phases-window.so). It runs itself again through exec, so that
// the first phase holds what a user waits for before main: the kernel's
// exec, the dynamic loader mapping and relocating the program's libraries,
// and their static initialisers. Prints one line per phase,
// "name milliseconds", on standard error.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/probes/display_probe.hpp"
#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/sixel_protocol.hpp"
#include "app/graph_popup/terminal/terminal_backend.hpp"
#include "app/grid.hpp"
#include "startup_phases_window.hpp"

namespace {

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long long last_mark = 0;

void mark(const char* name) {
  const long long now = now_ns();
  std::fprintf(stderr, "%s %.2f\n", name, (now - last_mark) / 1e6);
  last_mark = now;
}

using Profile = std::array<double, 100>;

struct Profiles {
  Profile x;
  Profile V_along_x;
  Profile y;
  Profile V_along_y;
};

// The grid sampled and both profiles taken from it, as the program does.
Profiles sampled_profiles() {
  static potential::Grid grid;
  potential::sample_potential(grid);
  Profiles profiles{};
  for (int i = 0; i < 100; ++i) {
    profiles.x[i] = grid.x[i];
    profiles.V_along_x[i] = grid.V[i][50];
    profiles.y[i] = grid.y[i];
    profiles.V_along_y[i] = grid.V[50][i];
  }
  return profiles;
}

// The displays as the program reads them: the toolkit's Wayland plugin
// looked for only where Wayland may be asked for.
potential::DisplayEnvironment display_environment() {
  potential::DisplayEnvironment environment = potential::DisplayEnvironment::of_this_process(false);
  if (environment.wayland_display || environment.platform) {
    environment.wayland_plugin = potential::toolkit_has_wayland_plugin();
  }
  return environment;
}

std::string beside_this_program(const char* file) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1) + file;
}

const potential::bench::WindowPhases* load_window_phases() {
  const std::string path = beside_this_program("libstartup-phases-window.so");
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "startup_phases: %s\n", ::dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<potential::bench::WindowPhasesEntry>(
      ::dlsym(library, potential::bench::window_phases_symbol));
  return entry != nullptr ? entry() : nullptr;
}

int window_phases() {
  const Profiles profiles = sampled_profiles();
  mark("grid");

  potential::DisplayProbe probe = potential::DisplayProbe::run(display_environment());
  if (!probe.reachable()) {
    std::fprintf(stderr, "startup_phases: %s\n", probe.problem().c_str());
    return 1;
  }
  mark("display_probe");

  const potential::bench::WindowPhases* window = load_window_phases();
  if (window == nullptr) {
    return 1;
  }
  mark("module_loaded");

  window->start_toolkit({probe.kind() == potential::DisplayKind::wayland
                             ? potential::WindowPlatform::wayland
                             : potential::WindowPlatform::x11,
                         probe.described(), probe.xft_dpi()});
  probe.close();
  mark("toolkit_start");

  return window->show_until_painted({"V tegen x", profiles.x, profiles.V_along_x}, mark);
}

std::optional<potential::PictureView> terminal_image(const potential::GraphData& graph, int width,
                                                     int height, double scale) {
  static potential::PlotImageDrawer drawer;
  return drawer.draw(graph, width, height, scale);
}

int text_phases() {
  const Profiles profiles = sampled_profiles();
  mark("grid");
  potential::show_in_terminal(
      {{"V tegen x", profiles.x, profiles.V_along_x}, false, terminal_image});
  potential::show_in_terminal(
      {{"V tegen x", profiles.y, profiles.V_along_y}, true, terminal_image});
  mark("text_graphs");
  return 0;
}

// The size of a terminal of 1200 × 800 pixels in cells of 20 lines, less
// the prompt's line.
constexpr int image_width = 1200;
constexpr int image_height = 780;

// Made and written a part at a time, in the memory of the image before,
// as the program makes a sixel terminal's images; written where it would
// go, so that nothing of it can be left out.
bool sixels_written(potential::PictureView picture) {
  static potential::SixelMemory memory;
  potential::SixelImageParts parts(picture, potential::max_sixel_colours, memory);
  bool written = true;
  for (std::string_view part = parts.next(); !part.empty(); part = parts.next()) {
    written = written && std::fwrite(part.data(), 1, part.size(), stdout) == part.size();
  }
  return written;
}

int image_phases() {
  const Profiles profiles = sampled_profiles();
  mark("grid");
  int failures = 0;
  for (const auto& [x, V, drawn, encoded] :
       {std::tuple{&profiles.x, &profiles.V_along_x, "first_drawn", "first_sixel"},
        std::tuple{&profiles.y, &profiles.V_along_y, "second_drawn", "second_sixel"}}) {
    const std::optional<potential::PictureView> picture =
        terminal_image({"V tegen x", *x, *V}, image_width, image_height, 1);
    mark(drawn);
    failures += !picture || !sixels_written(*picture);
    std::fflush(stdout);
    mark(encoded);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    // Run again, carrying the moment of the exec.
    const std::string started = std::to_string(now_ns());
    char* again[] = {argv[0], argv[1], const_cast<char*>(started.c_str()), nullptr};
    ::execv("/proc/self/exe", again);
    std::perror("startup_phases: exec");
    return 1;
  }
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "window" && mode != "text" && mode != "image") {
    std::fprintf(stderr, "usage: startup_phases window|text|image\n");
    return 2;
  }
  last_mark = std::atoll(argv[2]);
  mark("exec_and_libraries");
  if (mode == "window") {
    return window_phases();
  }
  return mode == "text" ? text_phases() : image_phases();
}
