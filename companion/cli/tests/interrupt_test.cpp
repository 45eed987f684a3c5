// Ctrl-C in the middle of `vorlax run`: the run ends after the time step under
// way, and the netCDF file holds exactly the output times of the text files.
#include <gtest/gtest.h>
#include <netcdf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "companion/netcdf/nc_file.h"
#include "companion/tests/subprocess.h"
#include "model/format/fixed_format.h"

namespace fs = std::filesystem;
using companion::NcFile;
using companion_test::slurp;

namespace {

// The times (F11.1 fields) of the blocks of OBPROF or OSETUP.
std::vector<std::string> block_times(const std::string& text) {
  std::vector<std::string> times;
  std::size_t pos = 0;
  while (pos + 19 <= text.size()) {
    const int count = std::stoi(text.substr(pos, 8));
    times.push_back(text.substr(pos + 8, 11));
    for (int k = 0; k <= count && pos != std::string::npos; ++k) {
      pos = text.find('\n', pos);
      if (pos != std::string::npos) ++pos;
    }
    if (pos == std::string::npos) break;
  }
  return times;
}

struct Child {
  pid_t pid = -1;
  int status = -1;
};

// Starts `vorlax run DIR` with its output in files of DIR.
Child start_run(const fs::path& dir) {
  Child c;
  c.pid = fork();
  if (c.pid == 0) {
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    if (freopen(out.c_str(), "w", stdout) == nullptr || freopen(err.c_str(), "w", stderr) == nullptr) _exit(127);
    execl(VORLAX_EXE, VORLAX_EXE, "run", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

TEST(Interrupt, SigintMidRunKeepsTheOutputTimesOfTheTextFiles) {
  companion_test::TempDir tmp;
  const fs::path dir = tmp.path() / "storm";
  fs::create_directories(dir);
  fs::copy_file(fs::path(BENCH_CASES_DIR) / "storm_dune" / "infile", dir / "infile");

  Child c = start_run(dir);
  ASSERT_GT(c.pid, 0);
  // Wait until OBPROF holds a few of its 13 blocks (2001 nodes of 35
  // characters each), then interrupt.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto size = fs::file_size(dir / "OBPROF", ec);
    if (!ec && size > 3 * 2001 * 35) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(kill(c.pid, SIGINT), 0);
  ASSERT_EQ(waitpid(c.pid, &c.status, 0), c.pid);
  ASSERT_TRUE(WIFEXITED(c.status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(c.status), 128 + SIGINT);
  EXPECT_NE(slurp(dir / "stderr").find("interrupted by SIGINT"), std::string::npos) << slurp(dir / "stderr");

  const std::vector<std::string> profile = block_times(slurp(dir / "OBPROF"));
  const std::vector<std::string> setup = block_times(slurp(dir / "OSETUP"));
  ASSERT_GE(profile.size(), 3u);
  ASSERT_LT(profile.size(), 13u) << "the run ended before the signal";
  EXPECT_EQ(setup, profile);

  const NcFile f(dir / "storm.nc", NcFile::Mode::Read);
  const std::vector<double> time = f.all("time");
  ASSERT_EQ(time.size(), profile.size());
  for (std::size_t t = 0; t < time.size(); ++t) EXPECT_EQ(fixed_format::F(time[t], 11, 1), profile[t]) << t;
  EXPECT_EQ(f.text_att(NC_GLOBAL, "run_status"), "interrupted by SIGINT");
  // the last output time is complete: its bottom row is written
  const std::vector<double> zb = f.row("zb", time.size() - 1);
  EXPECT_TRUE(std::none_of(zb.begin(), zb.end(), [](double z) { return z == NC_FILL_DOUBLE; }));
}

}  // namespace
