// SPDX-License-Identifier: GPL-3.0-or-later
// Where start-up goes: the program's steps timed one by one, from exec to
// the first window painted, or to both text graphs written.
//
//   startup_phases window     in an X session
//   startup_phases text       without one; the graphs go to standard output
//
// It runs itself again through exec, so that the first phase holds what a
// user waits for before main: the kernel's exec, the dynamic loader mapping
// and relocating the toolkit's libraries, and their static initialisers.
// Prints one line per phase, "name milliseconds", on standard error.
#include <qcustomplot.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/graph_popup/module/toolkit_module.hpp"
#include "app/graph_popup/probes/display_probe.hpp"
#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/terminal_backend.hpp"
#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/window_backend.hpp"
#include "app/grid.hpp"

namespace {

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Phases {
 public:
  explicit Phases(long long started) : last_(started) {}
  void mark(const char* name) {
    const long long now = now_ns();
    std::fprintf(stderr, "%s %.2f\n", name, (now - last_) / 1e6);
    last_ = now;
  }

 private:
  long long last_;
};

// Notes the first paint of a widget.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    painted = painted || event->type() == QEvent::Paint;
    return QObject::eventFilter(watched, event);
  }
};

void profile_along_x(const potential::Grid& grid, std::array<double, 100>& x,
                     std::array<double, 100>& V) {
  for (int i = 0; i < 100; ++i) {
    V[i] = grid.V[i][50];
    x[i] = grid.x[i];
  }
}

int window_phases(Phases& phases) {
  potential::Grid grid;
  potential::sample_potential(grid);
  phases.mark("grid");

  potential::DisplayProbe probe = potential::DisplayProbe::run(
      potential::DisplayEnvironment::of_this_process(potential::toolkit_has_wayland_plugin()));
  if (!probe.reachable()) {
    std::fprintf(stderr, "startup_phases: %s\n", probe.problem().c_str());
    return 1;
  }
  phases.mark("display_probe");
  potential::start_window_toolkit({probe.kind() == potential::DisplayKind::wayland
                                       ? potential::WindowPlatform::wayland
                                       : potential::WindowPlatform::x11,
                                   probe.described(), probe.xft_dpi()});
  probe.close();
  phases.mark("toolkit_start");

  std::array<double, 100> x;
  std::array<double, 100> V;
  profile_along_x(grid, x, V);
  potential::WindowRun run;
  potential::GraphWindow window({"V tegen x", x, V}, run);
  PaintWatch watch;
  window.plot()->installEventFilter(&watch);
  phases.mark("window_built");
  window.show();
  while (!watch.painted) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();
  phases.mark("first_paint");
  return 0;
}

int text_phases(Phases& phases) {
  potential::Grid grid;
  potential::sample_potential(grid);
  phases.mark("grid");
  std::array<double, 100> x;
  std::array<double, 100> V;
  profile_along_x(grid, x, V);
  potential::show_in_terminal({{"V tegen x", x, V}, false, potential::draw_plot_pixels});
  potential::show_in_terminal({{"V tegen x", x, V}, true, potential::draw_plot_pixels});
  phases.mark("text_graphs");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    // Run again, carrying the moment of the exec.
    const std::string started = std::to_string(now_ns());
    char* again[] = {argv[0], argv[1], const_cast<char*>(started.c_str()), nullptr};
    execv("/proc/self/exe", again);
    std::perror("startup_phases: exec");
    return 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: startup_phases window|text\n");
    return 2;
  }
  Phases phases(std::atoll(argv[2]));
  phases.mark("exec_and_libraries");
  return std::string(argv[1]) == "window" ? window_phases(phases) : text_phases(phases);
}
