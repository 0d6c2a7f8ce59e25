// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window as a person works it, off screen, each step timed from
// Qt's event to the pixels Qt has painted: a pointer move (the readout's
// ring moved, only the overlay drawn again, and the plot's area and the
// status lines painted), a full redraw of the profile, and a million
// points drawn again, in the same view (the grid switched) and after a pan
// of one pixel (a step of a drag), for the data shapes of bench_data.hpp.
// Each at the plot's first size in the window and at 1200 × 780.
//
// The goals: a full redraw at 1200 × 780 under 3 ms; a pointer move under
// 0.5 ms at 100 points and under 1 ms at a million; a million points drawn
// again in 0.3 ms in the same view, and after a pan of a pixel in 0.9 ms
// (sine), 3.1 ms (zigzag) and 37 ms (random) at the first size.
//
//   window_bench [--benchmark_filter=...]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/window/graph_window.hpp"
#include "app/graph_popup/window/plot_canvas.hpp"
#include "app/grid.hpp"
#include "bench_data.hpp"

namespace {

using namespace potential;

// The plot's size in the window as it opens: 0 × 0 asks for that.
constexpr int first_size = 0;

// The program's first profile: the potential along y = 0.5 against x.
bench::Points first_profile() {
  static Grid grid;
  sample_potential(grid);
  bench::Points points;
  for (std::size_t i = 0; i < 100; ++i) {
    points.x.push_back(grid.x[i]);
    points.y.push_back(grid.V[i][50]);
  }
  return points;
}

bench::Points points_for(std::string_view shape, int count) {
  return count == 100 && shape == "profile" ? first_profile() : bench::points_of(shape, count);
}

// Counts the paint events a widget gets, and the pixels they cover.
class PaintCount : public QObject {
 public:
  int paints = 0;
  double pixels = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      const QRect area = static_cast<QPaintEvent*>(event)->rect();
      pixels += static_cast<double>(area.width()) * area.height();
    }
    return QObject::eventFilter(watched, event);
  }
};

// A window shown, its plot `width` × `height` (the first size for 0 × 0)
// and painted once, kept for the benchmarks of one data set.
struct ShownWindow {
  ShownWindow(std::string_view shape, int count, int width, int height)
      : points(points_for(shape, count)),
        window(std::make_unique<GraphWindow>(GraphData{"V tegen x", points.x, points.y}, run)) {
    window->show();
    QCoreApplication::processEvents();
    if (width != first_size) {
      // The window grows by what the plot's area lacks.
      const QSize lack = QSize(width, height) - canvas()->size();
      window->resize(window->size() + lack);
      QCoreApplication::processEvents();
    }
    canvas()->installEventFilter(&painted);
    QCoreApplication::processEvents();
  }

  PlotCanvas* canvas() const { return window->canvas(); }

  // Hands Qt the event as its platform would, and lets it do what follows
  // (the tools' answer, the overlay or the graph drawn, the paint).
  void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, canvas()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &event);
    QCoreApplication::processEvents();
  }

  void report(benchmark::State& state) const {
    state.counters["paints"] =
        benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
    state.counters["painted_px"] =
        benchmark::Counter(painted.pixels, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(canvas()->width()) + "x" + std::to_string(canvas()->height()));
  }

  bench::Points points;
  RunState run;
  std::unique_ptr<GraphWindow> window;
  PaintCount painted;
};

// Where the pointer stands near sample after sample along the curve,
// across the plot, so that each move reads out another sample and the ring
// moves: each sample of a short curve, 997 of a long one, in logical
// pixels.
std::vector<QPointF> along_the_curve(const ShownWindow& shown) {
  const PlotFrame& frame = shown.window->tools().frame();
  const double ratio = frame.scale;
  std::vector<QPointF> along;
  const std::size_t count = shown.points.x.size();
  const std::size_t places = std::min<std::size_t>(count, 997);
  for (std::size_t k = 0; k < places; ++k) {
    const std::size_t i = k * (count - 1) / (places - 1);
    const PixelPoint at = frame.pixelOf(shown.points.x[i], shown.points.y[i]);
    along.push_back({at.x / ratio + 1.5, at.y / ratio - 1.5});
  }
  return along;
}

// The pointer moved to the next place along the curve: the nearest sample
// found, the ring taken away and drawn again over the kept graph, the
// readout's line set, and what changed painted.
void BM_hover(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  const std::vector<QPointF> along = along_the_curve(shown);
  std::size_t step = 0;
  int read_out = 0;
  for (auto _ : state) {
    shown.send(QEvent::MouseMove, along[step++ % along.size()], Qt::NoButton, Qt::NoButton);
    read_out += shown.window->tools().readoutSample() >= 0;
  }
  shown.report(state);
  state.counters["read_out"] = benchmark::Counter(read_out, benchmark::Counter::kAvgIterations);
}

// The whole plot drawn again as it is: the scene laid out, the graph drawn
// and the overlay over it, and the plot's area painted.
void BM_full_redraw(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  for (auto _ : state) {
    shown.canvas()->show(shown.window->tools().scene(), true);
    QCoreApplication::processEvents();
  }
  shown.report(state);
}

// The grid switched: the same view, the scene laid out and the graph drawn
// again whole, the plot's area and the toolbar's Grid button painted.
void BM_grid_switched(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  QAction* grid = shown.window->action(CommandId::grid);
  for (auto _ : state) {
    grid->trigger();
    QCoreApplication::processEvents();
  }
  shown.report(state);
}

// The view moved by a pixel to and fro, as each step of a drag with the
// left button moves it: the curve drawn anew every time.
void BM_dragged_a_pixel(benchmark::State& state, std::string_view shape) {
  ShownWindow shown(shape, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  const QPointF middle(shown.canvas()->width() / 2.0, shown.canvas()->height() / 2.0);
  shown.send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  bool there = false;
  for (auto _ : state) {
    there = !there;
    shown.send(QEvent::MouseMove, middle + QPointF(there ? 1 : 0, 0), Qt::NoButton, Qt::LeftButton);
  }
  shown.send(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
  shown.report(state);
}

void at_both_sizes(benchmark::internal::Benchmark* benchmark, int count) {
  benchmark->Args({count, first_size, first_size})
      ->Args({count, 1200, 780})
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_hover, profile, "profile")->Apply([](auto* b) { at_both_sizes(b, 100); });
BENCHMARK_CAPTURE(BM_hover, sine, "sine")->Apply([](auto* b) { at_both_sizes(b, 1000000); });
BENCHMARK_CAPTURE(BM_full_redraw, profile, "profile")->Apply([](auto* b) {
  at_both_sizes(b, 100);
});
BENCHMARK_CAPTURE(BM_grid_switched, profile, "profile")->Apply([](auto* b) {
  at_both_sizes(b, 100);
});

#define MILLION_POINT_BENCHMARKS(shape)                                     \
  BENCHMARK_CAPTURE(BM_full_redraw, shape, #shape)->Apply([](auto* b) {     \
    at_both_sizes(b, 1000000);                                              \
  });                                                                       \
  BENCHMARK_CAPTURE(BM_grid_switched, shape, #shape)->Apply([](auto* b) {   \
    at_both_sizes(b, 1000000);                                              \
  });                                                                       \
  BENCHMARK_CAPTURE(BM_dragged_a_pixel, shape, #shape)->Apply([](auto* b) { \
    at_both_sizes(b, 1000000);                                              \
  })

MILLION_POINT_BENCHMARKS(sine);
MILLION_POINT_BENCHMARKS(zigzag);
MILLION_POINT_BENCHMARKS(random);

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
