// SPDX-License-Identifier: GPL-3.0-or-later
// SVG and PDF files of a scene: the first profile as saved from a window
// of 704 x 408, and a million points drawn as a fine curve (in x order, and
// in no order, where the thinned line keeps every point). Each reports the
// file's size.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"
#include "app/grid.hpp"
#include "bench_data.hpp"

namespace {

constexpr int width = 704;
constexpr int height = 408;

struct Plot {
  potential::PlotSamples samples;
  potential::PlotScene scene;
};

// Runs before the timed loops. The view is fitted for the same linear scales that the samples were
// just given, and the scene is laid out from both.
Plot plot_of(std::string_view title, std::span<const double> x, std::span<const double> y) {
  Plot plot{potential::PlotSamples(potential::GraphData{title, x, y}), {}};
  plot.samples.setScales(potential::Scale::linear, potential::Scale::linear);
  potential::SceneRequest request;
  request.title = title;
  request.view = plot.samples.fittedView(potential::Scale::linear, potential::Scale::linear);
  request.width = width;
  request.height = height;
  request.marks = {20, 70};
  plot.scene = potential::plot_scene(plot.samples, request);
  return plot;
}

struct Profile {
  std::array<double, 100> x;
  std::array<double, 100> V;
};

// Computed on the first call and kept in a static, so both profile benchmarks share the values and
// the spans onto them stay valid.
const Profile& first_profile() {
  static const Profile profile = [] {
    potential::Grid grid;
    potential::sample_potential(grid);
    Profile p{};
    for (int i = 0; i < 100; ++i) {
      p.x[i] = grid.x[i];
      // The second index stays at 50 while i runs over the first, so V[i] is the value that goes
      // with x[i].
      p.V[i] = grid.V[i][50];
    }
    return p;
  }();
  return profile;
}

// The scene is ready before the loop, so an iteration's time covers making the file and freeing
// its string, not laying out the plot.
template <typename Write>
void time_file(benchmark::State& state, const potential::PlotScene& scene, Write write) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = write(scene, "V tegen x");
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  // Set once, without an averaging flag, so it reports the size of the last file written, not a
  // sum over the iterations.
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_profile_svg(benchmark::State& state) {
  const Plot plot = plot_of("V tegen x", first_profile().x, first_profile().V);
  time_file(state, plot.scene, potential::svg_file);
}

void BM_profile_pdf(benchmark::State& state) {
  const Plot plot = plot_of("V tegen x", first_profile().x, first_profile().V);
  time_file(state, plot.scene, potential::pdf_file);
}

void BM_million_svg(benchmark::State& state, std::string_view shape) {
  // Declared before plot, so the points are destroyed after it and the spans onto them hold for as
  // long as it lives.
  const potential::bench::Points points = potential::bench::points_of(shape, 1'000'000);
  const Plot plot = plot_of("V tegen x", points.x, points.y);
  time_file(state, plot.scene, potential::svg_file);
}

void BM_million_pdf(benchmark::State& state, std::string_view shape) {
  const potential::bench::Points points = potential::bench::points_of(shape, 1'000'000);
  const Plot plot = plot_of("V tegen x", points.x, points.y);
  time_file(state, plot.scene, potential::pdf_file);
}

}  // namespace

BENCHMARK(BM_profile_svg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_profile_pdf)->Unit(benchmark::kMillisecond);
// The second argument goes into the benchmark's name, BM_million_svg/sine; the string after it is
// the shape handed to points_of.
BENCHMARK_CAPTURE(BM_million_svg, sine, "sine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_million_pdf, sine, "sine")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_million_svg, random, "random")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_million_pdf, random, "random")->Unit(benchmark::kMillisecond);
