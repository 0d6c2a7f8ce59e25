// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window at a million points, off screen at its default size: a
// pointer move (the nearest sample found, the readout's marker and lines
// drawn again) and a replot (the whole plot drawn and shown), with the view
// as it was and moved by a pixel. The goals: a pointer move under 5 ms, a
// replot under 10 ms.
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
#include <vector>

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

// Counts the paint events a widget gets.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return QObject::eventFilter(watched, event);
  }
};

// From sample to sample along the curve, across the plot, so that each
// move finds another sample and the marker moves: the search, the marker's
// layer, the status lines and the paint, every time.
void BM_pointer_move(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)));
  QCustomPlot* plot = shown.window->plot();
  std::vector<QPointF> along;
  const std::size_t count = shown.points.x.size();
  for (std::size_t k = 0; k < 997; ++k) {
    const std::size_t i = k * (count - 1) / 996;
    along.push_back({plot->xAxis->coordToPixel(shown.points.x[i]) + 1.5,
                     plot->yAxis->coordToPixel(shown.points.y[i]) - 1.5});
  }
  PaintCount painted;
  plot->installEventFilter(&painted);
  std::size_t step = 0;
  int named = 0;
  for (auto _ : state) {
    move_pointer(plot, along[step++ % along.size()]);
    named += shown.window->readout().sample() >= 0;
  }
  state.counters["paints"] = benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
  state.counters["named"] = benchmark::Counter(named, benchmark::Counter::kAvgIterations);
}

// The view as it was: the plot drawn again, as a change of grid or marks
// draws it.
void BM_replot(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    shown.window->plot()->replot(QCustomPlot::rpImmediateRefresh);
  }
}

// The view moved by a pixel, to and fro, as each step of a drag moves it:
// the curve drawn anew every time.
void BM_replot_moved(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)));
  QCPAxis* axis = shown.window->plot()->xAxis;
  const double pixel = axis->pixelToCoord(1) - axis->pixelToCoord(0);
  double step = pixel;
  for (auto _ : state) {
    axis->moveRange(step);
    step = -step;
    shown.window->plot()->replot(QCustomPlot::rpImmediateRefresh);
  }
}

#define WINDOW_BENCHMARKS(shape)                    \
  BENCHMARK_CAPTURE(BM_pointer_move, shape, #shape) \
      ->Arg(100)                                    \
      ->Arg(1000000)                                \
      ->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(BM_replot, shape, #shape)       \
      ->Arg(100)                                    \
      ->Arg(1000000)                                \
      ->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(BM_replot_moved, shape, #shape) \
      ->Arg(100)                                    \
      ->Arg(1000000)                                \
      ->Unit(benchmark::kMillisecond)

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
