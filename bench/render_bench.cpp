// SPDX-License-Identifier: GPL-3.0-or-later
// The scene drawn into pixels: a full redraw of the first profile, the
// readout's ring moved over a kept picture of the graph, a million points
// drawn again in the same view and after a pan of one pixel (the data
// shapes of window_bench), and the picture as PNG and JPEG. The goals: a
// redraw of the profile at 1200 × 780 under 3 ms, the ring under 0.5 ms at
// 100 points and 1 ms at a million.
//
//   render_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/grid.hpp"
#include "bench_data.hpp"

namespace {

using namespace potential;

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

SceneRequest request_for(const PlotSamples& samples, int width, int height) {
  SceneRequest request;
  request.title = "V tegen x";
  request.view = samples.fittedView(Scale::linear, Scale::linear);
  request.width = width;
  request.height = height;
  return request;
}

// A plot of some data, drawn once into a picture that is kept, as a
// window keeps its buffer.
struct Drawn {
  Drawn(bench::Points data, int width, int height)
      : points(std::move(data)), samples(GraphData{"V tegen x", points.x, points.y}) {
    samples.makeBlocks();  // as a window makes them
    request = request_for(samples, width, height);
    scene = plot_scene(samples, request);
    picture = Picture::make(width, height);
    renderer.drawGraph(scene, picture->view());
  }

  bench::Points points;
  PlotSamples samples;
  SceneRequest request;
  PlotScene scene;
  std::optional<Picture> picture;
  PixelRenderer renderer;
};

void BM_redraw_profile(benchmark::State& state) {
  Drawn drawn(first_profile(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    drawn.renderer.drawGraph(drawn.scene, drawn.picture->view());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_redraw_profile)->Args({704, 408})->Args({1200, 780})->Unit(benchmark::kMillisecond);

// The scene laid out again as well, as a change of view or size needs.
void BM_lay_out_and_redraw_profile(benchmark::State& state) {
  Drawn drawn(first_profile(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const PlotScene scene = plot_scene(drawn.samples, drawn.request);
    drawn.renderer.drawGraph(scene, drawn.picture->view());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_lay_out_and_redraw_profile)->Args({1200, 780})->Unit(benchmark::kMillisecond);

// A new picture each time, as a terminal's image or a saved file has.
void BM_draw_scene_profile(benchmark::State& state) {
  Drawn drawn(first_profile(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_scene(drawn.scene));
  }
}
BENCHMARK(BM_draw_scene_profile)->Args({1200, 780})->Unit(benchmark::kMillisecond);

PixelArea spanning(const PixelArea& a, const PixelArea& b) {
  if (a.empty()) {
    return b;
  }
  if (b.empty()) {
    return a;
  }
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

PixelArea overlay_area(const PlotScene& scene) {
  PixelArea area{0, 0, 0, 0};
  for (const ScenePrimitive& primitive : scene.overlay) {
    area = spanning(area, covered_area(primitive_bounds(primitive), scene.width, scene.height));
  }
  return area;
}

// The pointer moved to the next sample: the scene laid out with the ring
// there, the old ring's pixels put back from the kept graph, the new ring
// drawn over the area of both.
void BM_move_readout(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  Drawn drawn(count == 100 ? first_profile() : bench::points_of("sine", count), 1200, 780);
  std::optional<Picture> shown = Picture::make(1200, 780);
  std::copy_n(drawn.picture->view().pixels, 1200 * 780, shown->view().pixels);
  PixelArea last{0, 0, 0, 0};
  int sample = 0;
  const PictureView graph = drawn.picture->view();
  const PictureView screen = shown->view();
  for (auto _ : state) {
    sample = (sample + 997) % count;
    drawn.request.readout = sample;
    const PlotScene scene = plot_scene(drawn.samples, drawn.request);
    const PixelArea now = overlay_area(scene);
    const PixelArea both = spanning(last, now);
    for (int y = both.top; y < both.bottom; ++y) {
      std::copy(graph.row(y) + both.left, graph.row(y) + both.right, screen.row(y) + both.left);
    }
    drawn.renderer.draw(scene.overlay, screen, both);
    last = now;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_move_readout)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A million points drawn again: the same view (the grid switched, a mark
// set), and the view moved by a pixel to and fro, as a drag moves it.
void BM_replot(benchmark::State& state, std::string_view shape) {
  Drawn drawn(bench::points_of(shape, 1000000), static_cast<int>(state.range(0)),
              static_cast<int>(state.range(1)));
  for (auto _ : state) {
    drawn.request.grid = !drawn.request.grid;
    const PlotScene scene = plot_scene(drawn.samples, drawn.request);
    drawn.renderer.drawGraph(scene, drawn.picture->view());
    benchmark::ClobberMemory();
  }
}

void BM_replot_moved(benchmark::State& state, std::string_view shape) {
  Drawn drawn(bench::points_of(shape, 1000000), static_cast<int>(state.range(0)),
              static_cast<int>(state.range(1)));
  const Axis x = drawn.request.view.x;
  const double pixel =
      (x.upper - x.lower) / (drawn.scene.frame.axes.right - drawn.scene.frame.axes.left);
  double step = pixel;
  for (auto _ : state) {
    drawn.request.view.x.lower += step;
    drawn.request.view.x.upper += step;
    step = -step;
    const PlotScene scene = plot_scene(drawn.samples, drawn.request);
    drawn.renderer.drawGraph(scene, drawn.picture->view());
    benchmark::ClobberMemory();
  }
}

#define REPLOT_BENCHMARKS(shape)                    \
  BENCHMARK_CAPTURE(BM_replot, shape, #shape)       \
      ->Args({704, 408})                            \
      ->Args({1200, 780})                           \
      ->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(BM_replot_moved, shape, #shape) \
      ->Args({704, 408})                            \
      ->Args({1200, 780})                           \
      ->Unit(benchmark::kMillisecond)

REPLOT_BENCHMARKS(sine);
REPLOT_BENCHMARKS(zigzag);
REPLOT_BENCHMARKS(random);

void BM_png_file(benchmark::State& state) {
  Drawn drawn(first_profile(), 1200, 780);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = png_file(*drawn.picture).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_png_file)->Unit(benchmark::kMillisecond);

void BM_jpeg_file(benchmark::State& state) {
  Drawn drawn(first_profile(), 1200, 780);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = jpeg_file(*drawn.picture).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_jpeg_file)->Unit(benchmark::kMillisecond);

}  // namespace
