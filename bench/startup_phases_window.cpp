// SPDX-License-Identifier: GPL-3.0-or-later
// The window's steps for startup_phases, inside a module of their own.
#include "startup_phases_window.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/plot_canvas.hpp"
#include "app/graph_popup/window/window_backend.hpp"

namespace {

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

int show_until_painted(const potential::GraphData& graph, potential::bench::PhaseMark mark) {
  potential::RunState run;
  potential::GraphWindow window(graph, run);
  PaintWatch watch;
  window.canvas()->installEventFilter(&watch);
  mark("window_built");

  window.show();
  while (!watch.painted) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();  // what the paint left to do: the status lines, the flush
  mark("first_paint");
  return 0;
}

const potential::bench::WindowPhases phases{potential::start_window_toolkit, show_until_painted};

}  // namespace

extern "C" __attribute__((visibility("default"))) const potential::bench::WindowPhases*
startup_phases_window() {
  return &phases;
}
