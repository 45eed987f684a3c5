// SMOOTH on node counts and window half-widths of the bench cases: the storm
// grid (2001 nodes, NSMOOTH about 9) and the lab grid (9001 nodes, about 21).
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/sediment/node_array.h"

namespace {

void BM_SMOOTH(benchmark::State& st) {
  StatePtr s = new_state();
  const int n = static_cast<int>(st.range(0));
  s->NSMOOTH = static_cast<int>(st.range(1));
  for (int j = 1; j <= n; ++j) s->SCRATCH[j] = std::sin(0.01 * j) + 0.001 * (j % 7);
  for (auto _ : st) {
    SMOOTH(*s, n, s->SCRATCH, s->H);
    benchmark::DoNotOptimize(s->H.data());
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_SMOOTH)->ArgNames({"nodes", "NSMOOTH"})->Args({2001, 9})->Args({9001, 21});

}  // namespace
