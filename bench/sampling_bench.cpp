#include <benchmark/benchmark.h>

#include "app/grid.hpp"
#include "potential/series.hpp"

namespace {

// The whole 100 x 100 sampling as the program does it: the series' factors
// tabulated once, then summed at the 9604 interior points.
void BM_sample_potential(benchmark::State& state) {
  potential::Grid grid;
  for (auto _ : state) {
    potential::sample_potential(grid);
    benchmark::DoNotOptimize(grid);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_sample_potential)->Unit(benchmark::kMillisecond);

// The same grid with Va called at each point: the definition, to the same
// bits.
void BM_sample_potential_point_by_point(benchmark::State& state) {
  potential::Grid grid;
  for (auto _ : state) {
    potential::sample_potential_point_by_point(grid);
    benchmark::DoNotOptimize(grid);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_sample_potential_point_by_point)->Unit(benchmark::kMillisecond);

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
