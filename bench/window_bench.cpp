// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window at a million points, off screen at its default size: a
// pointer move (the nearest sample found, the readout's marker and lines
// drawn again) and a replot (the whole plot drawn and shown). The goals:
// a pointer move under 5 ms, a replot under 10 ms.
//
//   window_bench [--benchmark_filter=...]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/readout.hpp"
#include "bench_data.hpp"

namespace {

using potential::GraphWindow;

// A window shown and drawn once, kept for the benchmarks of one data set.
struct ShownWindow {
  ShownWindow(std::string_view shape, int count)
      : points(potential::bench::points_of(shape, count)) {
    window =
        std::make_unique<GraphWindow>(potential::GraphData{"V tegen x", points.x, points.y}, run);
    window->show();
    QCoreApplication::processEvents();
    window->plot()->replot(QCustomPlot::rpImmediateRefresh);
    QCoreApplication::processEvents();
  }

  potential::bench::Points points;
  potential::WindowRun run;
  std::unique_ptr<GraphWindow> window;
};

void move_pointer(QCustomPlot* plot, QPointF at) {
  QMouseEvent event(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &event);
  QCoreApplication::processEvents();  // the marker's layer and the status lines painted
}

// Across the plot and back, a pixel a move, as a hand sweeps it.
void BM_pointer_move(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)));
  QCustomPlot* plot = shown.window->plot();
  const QRect inside = plot->axisRect()->rect();
  const double middle = inside.center().y();
  int step = 0;
  for (auto _ : state) {
    const int across = step++ % (2 * inside.width());
    const int x = across < inside.width() ? across : 2 * inside.width() - across;
    move_pointer(plot, QPointF(inside.left() + x, middle));
  }
  state.counters["sample"] = shown.window->readout().sample();
}

void BM_replot(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    shown.window->plot()->replot(QCustomPlot::rpImmediateRefresh);
  }
}

#define WINDOW_BENCHMARKS(shape)                    \
  BENCHMARK_CAPTURE(BM_pointer_move, shape, #shape) \
      ->Arg(100)                                    \
      ->Arg(1000000)                                \
      ->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(BM_replot, shape, #shape)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond)

WINDOW_BENCHMARKS(sine);
WINDOW_BENCHMARKS(zigzag);
WINDOW_BENCHMARKS(random);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
