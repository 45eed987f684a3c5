// The routines of one time step on a realistic state: the storm case run up
// to the first step of record 7 (surge near its peak, dune overtopped, 2001
// nodes). Items processed are nodes, so the report gives the time per node.
#include <benchmark/benchmark.h>

#include "bench/case_run.h"
#include "model/hydro/hydro.h"
#include "model/sediment/sediment.h"
#include "model/wetdry/wetdry.h"

namespace {

constexpr int STORM_RECORD = 7;

// The mid-storm state, made once and shared.
ModelState& storm() {
  static StatePtr s = [] {
    StatePtr p = new_state();
    bench::run_case(*p, "storm_dune", STORM_RECORD);
    return p;
  }();
  return *s;
}

void BM_LANDWARD_PASS_STORM(benchmark::State& st) {
  ModelState& s = storm();
  for (auto _ : st) {
    LANDWARD_MARCH(s, s.IREC);
    benchmark::DoNotOptimize(s.SIGMA.data());
  }
  st.SetItemsProcessed(st.iterations() * s.JR);
  st.counters["JR"] = s.JR;
}
BENCHMARK(BM_LANDWARD_PASS_STORM)->Unit(benchmark::kMicrosecond);

void BM_WETDRY(benchmark::State& st) {
  ModelState& s = storm();
  LANDWARD_MARCH(s, s.IREC);
  double QP = 0.0;
  for (auto _ : st) {
    WETDRY(s, s.IREC, 1, QP);
    benchmark::DoNotOptimize(QP);
  }
  st.SetItemsProcessed(st.iterations() * (s.JDRY - s.JWD + 1));
  st.counters["zone_nodes"] = s.JDRY - s.JWD + 1;
}
BENCHMARK(BM_WETDRY)->Unit(benchmark::kMicrosecond);

void BM_SEDRATE(benchmark::State& st) {
  ModelState& s = storm();
  for (auto _ : st) {
    SEDRATE(s);
    benchmark::DoNotOptimize(s.QTOTXS.data());
  }
  st.SetItemsProcessed(st.iterations() * s.JMAX);
}
BENCHMARK(BM_SEDRATE)->Unit(benchmark::kMicrosecond);

void BM_BEDCHG(benchmark::State& st) {
  ModelState& s = storm();
  for (auto _ : st) {
    int LAST = 0;
    BEDCHG(s, s.IREC, LAST);
    benchmark::DoNotOptimize(s.DZB.data());
  }
  st.SetItemsProcessed(st.iterations() * s.JMAX);
}
BENCHMARK(BM_BEDCHG)->Unit(benchmark::kMicrosecond);

}  // namespace
