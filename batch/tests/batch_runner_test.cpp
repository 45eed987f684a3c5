// The runner's name rules and its sequence of file operations, with a platform
// that records the calls instead of touching the file system.
#include "batch/batch_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* name;
  const char* line;
  const char* input;
  const char* infile;
  const char* ODOC;
  const char* OBPROF;
  const char* OSETUP;
};

class CaseNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CaseNames, FollowPrefixRules) {
  const auto& c = GetParam();
  const CaseFiles f = case_files(c.line);
  EXPECT_EQ(f.input, c.input);
  EXPECT_EQ(f.infile, c.infile);
  EXPECT_EQ(f.ODOC, c.ODOC);
  EXPECT_EQ(f.OBPROF, c.OBPROF);
  EXPECT_EQ(f.OSETUP, c.OSETUP);
}

INSTANTIATE_TEST_SUITE_P(ListLine, CaseNames, ::testing::Values(
    NameCase{"prefix_a",             "a_infile",           "a_infile",     "a_infile",         "a_ODOC",           "a_OBPROF",         "a_OSETUP"},
    NameCase{"no_underscore",        "case1",              "case1",        "_infile",          "_ODOC",            "_OBPROF",          "_OSETUP"},
    NameCase{"first_underscore",     "a_b_infile",         "a_b_infile",   "a_infile",         "a_ODOC",           "a_OBPROF",         "a_OSETUP"},
    NameCase{"leading_underscore",   "_x",                 "_x",           "_infile",          "_ODOC",            "_OBPROF",          "_OSETUP"},
    NameCase{"cut_to_12_columns",    "ab_cdefghijklmnop",  "ab_cdefghijk", "ab_infile",        "ab_ODOC",          "ab_OBPROF",        "ab_OSETUP"},
    NameCase{"underscore_beyond_12", "abcdefghijkl_x",     "abcdefghijkl", "_infile",          "_ODOC",            "_OBPROF",          "_OSETUP"},
    NameCase{"prefix_of_10",         "abcdefghij_infile",  "abcdefghij_i", "abcdefghij_infil", "abcdefghij_ODOC",  "abcdefghij_OBPRO", "abcdefghij_OSETU"},
    NameCase{"prefix_of_11",         "abcdefghijk_infile", "abcdefghijk_", "abcdefghijk_infi", "abcdefghijk_ODOC", "abcdefghijk_OBPR", "abcdefghijk_OSET"},
    NameCase{"carriage_return",      "a_infile\r",         "a_infile",     "a_infile",         "a_ODOC",           "a_OBPROF",         "a_OSETUP"},
    NameCase{"trailing_blanks",      "b_in   ",            "b_in",         "b_infile",         "b_ODOC",           "b_OBPROF",         "b_OSETUP"},
    NameCase{"blanks_before_underscore", "ab  _x",         "ab  _x",       "ab_infile",        "ab_ODOC",          "ab_OBPROF",        "ab_OSETUP"},
    NameCase{"leading_blank_kept",   " a_x",               " a_x",         " a_infile",        " a_ODOC",          " a_OBPROF",        " a_OSETUP"},
    NameCase{"blank_line",           "",                   "",             "_infile",          "_ODOC",            "_OBPROF",          "_OSETUP"}),
    [](const auto& p) { return std::string(p.param.name); });

// Records every call; every operation answers with the given status.
class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(int rename_status = 0, int run_status = 0)
      : rename_status_(rename_status), run_status_(run_status) {}
  int Rename(const std::string& from, const std::string& to) override {
    calls.push_back("Rename " + from + " -> " + to);
    return rename_status_;
  }
  int Run(const std::string& command) override {
    calls.push_back("Run " + command);
    return run_status_;
  }
  std::vector<std::string> calls;

 private:
  int rename_status_, run_status_;
};

const std::vector<std::string> TWO_CASES = {
    "Rename a_infile -> infile", "Run VORLAX_Runup.exe",     "Rename infile -> a_infile",
    "Rename ODOC -> a_ODOC",     "Rename OBPROF -> a_OBPROF", "Rename OSETUP -> a_OSETUP",
    "Rename b_x -> infile",      "Run VORLAX_Runup.exe",     "Rename infile -> b_infile",
    "Rename ODOC -> b_ODOC",     "Rename OBPROF -> b_OBPROF", "Rename OSETUP -> b_OSETUP"};

TEST(RunBatch, EachCaseMovesInRunsAndMovesOutInOrder) {
  struct Outcome { const char* name; int rename_status, run_status; };
  for (const Outcome o : {Outcome{"all_succeed", 0, 0}, Outcome{"renames_fail", ENOENT, 0},
                          Outcome{"model_stops", 0, 1}, Outcome{"model_missing", ENOENT, 127}}) {
    SCOPED_TRACE(o.name);
    RecordingPlatform platform(o.rename_status, o.run_status);
    std::istringstream list("a_infile\nb_x\n");
    std::ostringstream out;
    run_batch(list, platform, out);
    EXPECT_EQ(platform.calls, TWO_CASES);
    EXPECT_EQ(out.str(), " Done!\n");
  }
}

TEST(RunBatch, LastLineWithoutLineEndIsACase) {
  RecordingPlatform platform;
  std::istringstream list("a_infile\nb_x");
  std::ostringstream out;
  run_batch(list, platform, out);
  EXPECT_EQ(platform.calls, TWO_CASES);
}

TEST(RunBatch, EmptyListOnlyPrintsDone) {
  RecordingPlatform platform;
  std::istringstream list("");
  std::ostringstream out;
  run_batch(list, platform, out);
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_EQ(out.str(), " Done!\n");
}

// Gives one line, then fails the way a file read error does.
class FailingBuf final : public std::streambuf {
 public:
  FailingBuf() { setg(text_, text_, text_ + sizeof text_ - 1); }

 protected:
  int_type underflow() override { throw std::runtime_error("read error"); }

 private:
  char text_[5] = "a_x\n";
};

TEST(RunBatch, ReadErrorEndsTheRunWithoutDone) {
  RecordingPlatform platform;
  FailingBuf buf;
  std::istream list(&buf);
  std::ostringstream out;
  EXPECT_THROW(run_batch(list, platform, out), ListError);
  EXPECT_EQ(platform.calls.size(), 6u);  // the case read before the failure is complete
  EXPECT_EQ(out.str(), "");
}

}  // namespace
