// One landward pass on long profiles, and the local formulas it calls at
// every node evaluation. Items processed are nodes marched (or formula
// evaluations), so the report gives the time per node.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/hydro/hydro.h"

namespace {

void set_constants(ModelState& s) {
  s.PI = 3.14159;
  s.PI2 = 6.28318;
  s.RT2 = std::sqrt(2.0);
  s.RT8 = std::sqrt(8.0);
  s.RTG1 = std::sqrt(2.0 / 3.14159);
  s.RTG2 = 2.0 * s.RTG1;
}

// Plane beach of n nodes from z = -6 m whose still-water shoreline lies at 90 %
// of its length, 0.5 m rms waves of 8 s, friction factor 0.005.
void beach(ModelState& s, int n, bool oblique_roller) {
  set_constants(s);
  s.JMAX = n;
  s.DX = 0.1;
  s.GAMMA = 0.6;
  s.TPER = 8.0;
  s.HRMS1 = 0.5;
  s.WK0 = s.PI2 * s.PI2 / (s.GACC * s.TPER * s.TPER);
  s.IRLR = oblique_roller ? 1 : 0;
  s.BETA0 = 0.1;
  s.WANG1 = oblique_roller ? 20.0 : 0.0;
  s.IOBL = oblique_roller ? 1 : 0;
  const double slope = 6.0 / (0.9 * (n - 1) * s.DX);
  for (int j = 1; j <= n; ++j) {
    s.XB[j] = (j - 1) * s.DX;
    s.ZB[j] = -6.0 + slope * s.XB[j];
    s.FB2[j] = 0.0025;
    s.BSLOPE[j] = slope;
    s.HSTILL[j] = -s.ZB[j];
  }
  s.RCREST = s.ZB[n];
  s.JCREST = n;
  s.JSWL = n;
  for (int j = 1; j <= n; ++j)
    if (s.HSTILL[j] < 0.0) {
      s.JSWL = j;
      break;
    }
}

void BM_LANDWARD_MARCH(benchmark::State& st) {
  StatePtr s = new_state();
  beach(*s, static_cast<int>(st.range(0)), st.range(1) != 0);
  for (auto _ : st) {
    LANDWARD_MARCH(*s, 1);
    benchmark::DoNotOptimize(s->SIGMA.data());
  }
  st.SetItemsProcessed(st.iterations() * s->JR);
  st.counters["JR"] = s->JR;
}
BENCHMARK(BM_LANDWARD_MARCH)
    ->ArgNames({"nodes", "oblique_roller"})
    ->Args({2000, 0})
    ->Args({9000, 0})
    ->Args({2000, 1})
    ->Args({9000, 1})
    ->Unit(benchmark::kMicrosecond);

// Depths of a shoaling profile, solved in order so each starts from the
// previous wave number, as in the march.
std::vector<double> depths() {
  std::vector<double> h(1000);
  for (int i = 0; i < 1000; ++i) h[i] = 6.0 - 0.0059 * i;
  return h;
}

void BM_WAVE_LINEAR(benchmark::State& st) {
  StatePtr s = new_state();
  beach(*s, 10, st.range(0) != 0);
  const std::vector<double> h = depths();
  WAVE_LINEAR(*s, 1, h[0], 0.0);
  for (auto _ : st) {
    for (double d : h) WAVE_LINEAR(*s, 2, d, 0.0);
    benchmark::DoNotOptimize(s->CPH[2]);
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(h.size()));
}
BENCHMARK(BM_WAVE_LINEAR)->ArgName("oblique_roller")->Arg(0)->Arg(1);

void BM_WAVE_BREAK(benchmark::State& st) {
  StatePtr s = new_state();
  beach(*s, 10, false);
  const std::vector<double> h = depths();
  WAVE_LINEAR(*s, 1, 3.0, 0.0);
  WAVE_LINEAR(*s, 2, 1.0, 0.0);
  for (auto _ : st) {
    for (double d : h) WAVE_BREAK(*s, 2, 1.0, 0.1 * d);  // from hardly any to all breaking
    benchmark::DoNotOptimize(s->DBRK[2]);
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(h.size()));
}
BENCHMARK(BM_WAVE_BREAK);

void BM_BOTTOM_STRESS(benchmark::State& st) {
  StatePtr s = new_state();
  set_constants(*s);
  s->IOBL = static_cast<int>(st.range(0));
  std::vector<double> U(1000);
  for (int i = 0; i < 1000; ++i) U[i] = -2.0 + 0.004 * i;
  for (auto _ : st) {
    for (double u : U) BOTTOM_STRESS(*s, 2, 0.94, 0.34, u, 0.3 * u);
    benchmark::DoNotOptimize(s->GFF[2]);
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(U.size()));
}
BENCHMARK(BM_BOTTOM_STRESS)->ArgName("oblique")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
