// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "app/grid.hpp"
#include "potential/series.hpp"

namespace {

// The whole 100 x 100 grid, filled as the program does it (the series'
// factors tabulated once, then summed at the 9604 interior points), and
// with Va called at each point: the definition, to the same bits.
void BM_fill_grid(benchmark::State& state, void (*fill)(potential::Grid&)) {
  potential::Grid grid;
  for (auto _ : state) {
    fill(grid);
    benchmark::DoNotOptimize(grid);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_fill_grid, sample_potential, potential::sample_potential)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_fill_grid, point_by_point, potential::sample_potential_point_by_point)
    ->Unit(benchmark::kMillisecond);

// One point each: near the edge y = 1 the series stops after 9 terms; next to
// the hot edge y = 0 it runs all 50.
void BM_Va(benchmark::State& state, float x, float y) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(potential::Va(x, y));
  }
}
BENCHMARK_CAPTURE(BM_Va, cheap_9_terms, 0.5f, 0.99f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Va, expensive_50_terms, 0.5f, 0.01f)->Unit(benchmark::kMicrosecond);

}  // namespace
