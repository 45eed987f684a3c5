// The F17.9 field writer of the OBPROF and OSETUP node lines, per field, and
// the two files of one output time of the storm case, per node line.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/case_run.h"
#include "model/format/fixed_format.h"
#include "model/report/report_parts.h"

namespace {

// Values like those of a node line: positions, elevations, depths, sigma.
std::vector<double> node_values() {
  std::vector<double> v;
  for (int j = 0; j < 2000; ++j) {
    v.push_back(0.25 * j);
    v.push_back(-8.0 + 0.006 * j + 0.0001234567 * (j % 13));
    v.push_back(0.37 * (j % 29) / 29.0);
    v.push_back(-0.000314159 * (j % 5));
  }
  return v;
}

void BM_F17_9(benchmark::State& st) {
  const std::vector<double> v = node_values();
  std::string line;
  line.reserve(17 * v.size());
  for (auto _ : st) {
    line.clear();
    for (double x : v) fixed_format::append_F(line, x, 17, 9);
    benchmark::DoNotOptimize(line.data());
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(v.size()));
}
BENCHMARK(BM_F17_9);

// A stream that drops what it is given, so only the formatting is timed.
class NullBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int overflow(int c) override { return c; }
};

void BM_PROFILE_FILES(benchmark::State& st) {
  StatePtr s = new_state();
  bench::run_case(*s, "storm_dune", 7);
  NullBuffer null;
  std::ostream out(&null);
  for (auto _ : st) write_profile_files(*s, out, out, s->TIME);
  st.SetItemsProcessed(st.iterations() * (s->JMAX + s->JDRY));
  st.counters["JMAX"] = s->JMAX;
}
BENCHMARK(BM_PROFILE_FILES)->Unit(benchmark::kMicrosecond);

}  // namespace
