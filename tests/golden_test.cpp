// Golden files: every case folder under golden/ holds the expected ODOC,
// OBPROF and OSETUP (and, for a run that stops, the expected console text in
// `console` and its exit status in `status`). The case's infile is kept in the
// folder itself or, for the bundled examples, in examples/<case>/infile.
//
// The expected files were produced by the model and then read line by line
// against the report layouts (literal texts, field widths, row selections and
// block order); a few numbers of each case were checked by hand.
// UPDATE_GOLDEN=1 ctest -R golden rewrites them: read the diff before
// committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "golden_compare.h"
#include "tests/stored_cases.h"

namespace fs = std::filesystem;

namespace {

using stored_cases::slurp;
using stored_cases::infile_of;
using stored_cases::cases;

void spit(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

bool updating() {
  const char* u = std::getenv("UPDATE_GOLDEN");
  return u != nullptr && std::string(u) == "1";
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, FilesMatchExactly) {
  const std::string name = GetParam();
  const fs::path want_dir = fs::path(GOLDEN_DIR) / name;
  const fs::path run_dir = fs::temp_directory_path() / ("vorlax_golden_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(run_dir);
  fs::create_directories(run_dir);
  fs::copy_file(infile_of(name), run_dir / "infile");
  const std::string cmd = "cd '" + run_dir.string() + "' && '" VORLAX_RUNUP_EXE "' > console 2>&1";
  const int raw = std::system(cmd.c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

  const bool stops = fs::exists(want_dir / "status") || (updating() && status != 0);
  if (updating()) {
    for (const char* f : {"ODOC", "OBPROF", "OSETUP"})
      if (fs::exists(run_dir / f)) spit(want_dir / f, slurp(run_dir / f));
    if (stops) {
      spit(want_dir / "console", slurp(run_dir / "console"));
      spit(want_dir / "status", std::to_string(status) + "\n");
    }
  }
  if (stops) {
    EXPECT_EQ(std::to_string(status) + "\n", slurp(want_dir / "status"));
    EXPECT_EQ(compare_text(slurp(want_dir / "console"), slurp(run_dir / "console")), "") << "console";
  } else {
    EXPECT_EQ(status, 0) << slurp(run_dir / "console");
  }
  for (const char* f : {"ODOC", "OBPROF", "OSETUP"}) {
    if (!fs::exists(want_dir / f)) continue;
    ASSERT_TRUE(fs::exists(run_dir / f)) << f << " not written";
    EXPECT_EQ(compare_text(slurp(want_dir / f), slurp(run_dir / f)), "") << f;
  }
  fs::remove_all(run_dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return p.param; });

struct CompareCase {
  const char* name;
  const char* want;
  const char* got;
  bool same;
};
class Comparator : public ::testing::TestWithParam<CompareCase> {};
TEST_P(Comparator, FindsEveryDifference) {
  const auto& c = GetParam();
  const std::string d = compare_text(c.want, c.got);
  EXPECT_EQ(d.empty(), c.same) << d;
}
INSTANTIATE_TEST_SUITE_P(
    Text, Comparator,
    ::testing::Values(CompareCase{"identical", "a\n 1.25\n", "a\n 1.25\n", true},
                      CompareCase{"last_digit_changed", "a\n 1.25\n", "a\n 1.26\n", false},
                      CompareCase{"blank_changed", "a b\n", "a  b\n", false},
                      CompareCase{"file_cut_short", "a\nb\nc\n", "a\nb\n", false},
                      CompareCase{"extra_line", "a\n", "a\nb\n", false},
                      CompareCase{"missing_final_newline", "a\n", "a", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Comparator, ReportsLineAndBothTexts) {
  EXPECT_EQ(compare_text("x\ny\n", "x\nz\n"), "line 2: want |y| got |z|\n");
}

}  // namespace
