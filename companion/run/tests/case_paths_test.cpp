// Where `vorlax run` runs a case and names its files, the comment lines taken
// from the input, and the progress line.
#include <gtest/gtest.h>

#include <sstream>

#include "companion/netcdf/netcdf_recorder.h"
#include "companion/run/case_paths.h"
#include "companion/run/progress.h"
#include "companion/tests/subprocess.h"

namespace fs = std::filesystem;
using namespace companion;

namespace {

struct PlanCase {
  const char* name;
  const char* arg;  // relative to the test folder, which holds beach/infile and cases/storm.dat
  const char* out_dir;
  const char* case_name;
  bool private_dir;
  const char* prefix;
  const char* nc;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanOf : public ::testing::TestWithParam<PlanCase> {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<companion_test::TempDir>();
    fs::create_directories(dir_->path() / "beach");
    fs::create_directories(dir_->path() / "cases");
    companion_test::spit(dir_->path() / "beach" / "infile", "       0\n");
    companion_test::spit(dir_->path() / "cases" / "storm.dat", "       0\n");
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static inline std::unique_ptr<companion_test::TempDir> dir_;
};

TEST_P(PlanOf, NamesTheRunFolderAndFiles) {
  const PlanCase& c = GetParam();
  const fs::path base = fs::canonical(dir_->path());
  const fs::path cwd = fs::current_path();
  fs::current_path(base);
  const CasePlan p = plan_case(c.arg);
  fs::current_path(cwd);
  EXPECT_EQ(p.out_dir, base / c.out_dir);
  EXPECT_EQ(p.name, c.case_name);
  EXPECT_EQ(p.private_dir, c.private_dir);
  EXPECT_EQ(p.prefix, c.prefix);
  EXPECT_EQ(p.nc, base / c.out_dir / c.nc);
  EXPECT_TRUE(fs::exists(p.input)) << p.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanOf,
    ::testing::Values(PlanCase{"folder", "beach", "beach", "beach", false, "", "beach.nc"},
                      PlanCase{"folder_with_slash", "beach/", "beach", "beach", false, "", "beach.nc"},
                      PlanCase{"infile_itself", "beach/infile", "beach", "beach", false, "", "beach.nc"},
                      PlanCase{"other_file", "cases/storm.dat", "cases", "storm", true, "storm_", "storm.nc"},
                      PlanCase{"dotted_path", "./cases/../cases/storm.dat", "cases", "storm", true, "storm_",
                               "storm.nc"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Plan, MissingCaseThrows) { EXPECT_THROW(plan_case("/no/such/vorlax/case"), CaseError); }

struct CommentCase {
  const char* name;
  std::string text;
  int NLINES;
  std::vector<std::string> want;
};
void PrintTo(const CommentCase& c, std::ostream* os) { *os << c.name; }

class CommentLines : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentLines, AreTheLinesAfterTheCount) {
  const CommentCase& c = GetParam();
  EXPECT_EQ(comment_lines(c.text, c.NLINES), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CommentLines,
    ::testing::Values(
        CommentCase{"two_lines", "       2\nfirst line   \n second\n       0\n", 2, {"first line", " second"}},
        CommentCase{"crlf", "       1\r\nwindows line  \r\n       0\r\n", 1, {"windows line"}},
        CommentCase{"cut_at_70", "       1\n" + std::string(69, 'a') + "bcdef\n", 1, {std::string(69, 'a') + "b"}},
        CommentCase{"blank_line", "       1\n\n       0\n", 1, {""}},
        CommentCase{"file_ends_early", "       3\nonly one", 3, {"only one"}},
        CommentCase{"none", "       0\n       0\n", 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProgressText, CountsRecordsTimeAndSteps) {
  EXPECT_EQ(progress_text(3, 10, 7200.0, 1), "record 3 of 10, time 7200.0 s, 1 step");
  EXPECT_EQ(progress_text(10, 10, 36000.04, 12345), "record 10 of 10, time 36000.0 s, 12345 steps");
}

TEST(ProgressLine, SilentUnlessEnabled) {
  StatePtr s = new_state();
  s->NTIME = 2;
  s->TIME = 600.0;
  std::ostringstream quiet, shown;
  Progress off(quiet, false), on(shown, true);
  for (int k = 0; k < 3; ++k) {
    off.time_step(*s, 1);
    on.time_step(*s, 1);
  }
  off.finish();
  on.finish();
  EXPECT_EQ(quiet.str(), "");
  ASSERT_FALSE(shown.str().empty());
  EXPECT_EQ(shown.str().front(), '\r');
  EXPECT_EQ(shown.str().back(), '\n');
  // the final count ends the line
  EXPECT_NE(shown.str().find("record 1 of 2, time 600.0 s, 3 steps\n"), std::string::npos) << shown.str();
}

}  // namespace
