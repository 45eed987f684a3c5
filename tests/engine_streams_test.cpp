// The engine on streams: no file and no working folder, so runs can go on in
// parallel threads, one state each. Every stored case gives its stored files
// on streams, and cases run at once in threads give what they give one after
// the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/stored_cases.h"
#include "model/driver/vorlax_runup.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace {

using stored_cases::slurp;
using stored_cases::infile_of;
using stored_cases::cases;

struct Texts {
  std::string ODOC, OBPROF, OSETUP, console;
  bool operator==(const Texts&) const = default;
};

Texts run_on_streams(const std::string& infile) {
  std::istringstream in(infile);
  std::ostringstream odoc, obprof, osetup, console;
  RunStreams io{in, odoc, obprof, osetup, console};
  StatePtr s = new_state();
  try {
    VORLAX_RUNUP(*s, io);
  } catch (const Stop& stop) {
    console << stop.msg;
  }
  return {odoc.str(), obprof.str(), osetup.str(), console.str()};
}

class Streams : public ::testing::TestWithParam<std::string> {};

TEST_P(Streams, GiveTheStoredFiles) {
  const fs::path dir = fs::path(GOLDEN_DIR) / GetParam();
  const Texts t = run_on_streams(slurp(infile_of(GetParam())));
  EXPECT_TRUE(t.ODOC == slurp(dir / "ODOC")) << "ODOC";
  EXPECT_TRUE(t.OBPROF == slurp(dir / "OBPROF")) << "OBPROF";
  EXPECT_TRUE(t.OSETUP == slurp(dir / "OSETUP")) << "OSETUP";
  if (fs::exists(dir / "console")) {
    EXPECT_EQ(t.console, slurp(dir / "console"));
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, Streams, ::testing::ValuesIn(cases()), [](const auto& p) { return p.param; });

// Eight threads, each running every stored case in its own order, give the
// results of the cases run one after the other.
TEST(StreamsInThreads, GiveTheSequentialResults) {
  const std::vector<std::string> names = cases();
  std::vector<std::string> inputs;
  std::vector<Texts> sequential;
  for (const std::string& n : names) {
    inputs.push_back(slurp(infile_of(n)));
    sequential.push_back(run_on_streams(inputs.back()));
  }
  constexpr int THREADS = 8;
  std::vector<std::vector<Texts>> got(THREADS, std::vector<Texts>(names.size()));
  std::vector<std::thread> pool;
  for (int t = 0; t < THREADS; ++t)
    pool.emplace_back([&, t] {
      for (std::size_t k = 0; k < names.size(); ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t) * 3) % names.size();
        got[static_cast<std::size_t>(t)][i] = run_on_streams(inputs[i]);
      }
    });
  for (std::thread& th : pool) th.join();
  for (int t = 0; t < THREADS; ++t)
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_TRUE(got[static_cast<std::size_t>(t)][i] == sequential[i]) << "thread " << t << ", case " << names[i];
}

}  // namespace
