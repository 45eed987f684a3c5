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

// One list line and the five names expected from it; `name` only labels the test instance.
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

// The cuts at 12 and 16 characters interact here. In underscore_beyond_12 the underscore stands in
// column 13 and is dropped before the prefix is searched for, so the prefix is empty. With a
// prefix of 10, "_ODOC" makes 15 characters and stays whole, while "_OBPROF" makes 17 and loses
// its last letter. With a prefix of 11, "_ODOC" just fits at 16.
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
  // Both statuses are fixed for the life of the object, so a test chooses success or failure once
  // for all its calls.
  explicit RecordingPlatform(int rename_status = 0, int run_status = 0)
      : rename_status_(rename_status), run_status_(run_status) {}
  int Rename(const std::string& from, const std::string& to) override {
    // The call is recorded before the status is returned, so failed operations appear in `calls`
    // too. The expected lists below depend on this exact text format.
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

// Six calls for each case. The second case is listed as b_x but its input comes back as b_infile:
// the target name is built from the prefix, not from the listed name.
const std::vector<std::string> TWO_CASES = {
    "Rename a_infile -> infile", "Run VORLAX_Runup.exe",     "Rename infile -> a_infile",
    "Rename ODOC -> a_ODOC",     "Rename OBPROF -> a_OBPROF", "Rename OSETUP -> a_OSETUP",
    "Rename b_x -> infile",      "Run VORLAX_Runup.exe",     "Rename infile -> b_infile",
    "Rename ODOC -> b_ODOC",     "Rename OBPROF -> b_OBPROF", "Rename OSETUP -> b_OSETUP"};

TEST(RunBatch, EachCaseMovesInRunsAndMovesOutInOrder) {
  struct Outcome { const char* name; int rename_status, run_status; };
  // run_batch ignores what Rename and Run return, so success, failed renames, a stopped model and
  // a missing model must all give the same twelve calls, the same output and status 0.
  for (const Outcome o : {Outcome{"all_succeed", 0, 0}, Outcome{"renames_fail", ENOENT, 0},
                          Outcome{"model_stops", 0, 1}, Outcome{"model_missing", ENOENT, 127}}) {
    SCOPED_TRACE(o.name);
    // A new platform for each outcome keeps the calls of one round out of the next.
    RecordingPlatform platform(o.rename_status, o.run_status);
    std::istringstream list("a_infile\nb_x\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_batch(list, platform, out, err), 0);
    EXPECT_EQ(platform.calls, TWO_CASES);
    EXPECT_EQ(out.str(), " Done!\n");
    EXPECT_EQ(err.str(), "");
  }
}

// std::getline succeeds on text that ends without a newline and only then marks the end of the
// stream, so the loop body still runs for "b_x".
TEST(RunBatch, LastLineWithoutLineEndIsACase) {
  RecordingPlatform platform;
  std::istringstream list("a_infile\nb_x");
  std::ostringstream out, err;
  run_batch(list, platform, out, err);
  EXPECT_EQ(platform.calls, TWO_CASES);
}

// The first getline fails at the end of the stream without setting the bad state, so this is an
// ordinary empty list and not a ListError.
TEST(RunBatch, EmptyListOnlyPrintsDone) {
  RecordingPlatform platform;
  std::istringstream list("");
  std::ostringstream out, err;
  EXPECT_EQ(run_batch(list, platform, out, err), 0);
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_EQ(out.str(), " Done!\n");
}

// Gives one line, then fails the way a file read error does.
class FailingBuf final : public std::streambuf {
 public:
  // text_ has five characters with its terminator; leaving that out makes exactly "a_x\n"
  // readable. The member's initializer has run before this body, so the pointers refer to filled
  // storage.
  FailingBuf() { setg(text_, text_, text_ + sizeof text_ - 1); }

 protected:
  // Called once the four characters are used up. std::getline catches the exception and sets the
  // stream's bad state, which run_batch then tests; by default the stream does not pass the
  // exception on.
  int_type underflow() override { throw std::runtime_error("read error"); }

 private:
  char text_[5] = "a_x\n";
};

// One case has already been collected when the read fails. An empty call list shows that it was
// not started on the strength of a partial list.
TEST(RunBatch, ReadErrorEndsTheRunBeforeAnythingRuns) {
  RecordingPlatform platform;
  FailingBuf buf;
  std::istream list(&buf);
  std::ostringstream out, err;
  EXPECT_THROW(run_batch(list, platform, out, err), ListError);
  EXPECT_TRUE(platform.calls.empty());  // the whole list is read before the first case
  EXPECT_EQ(out.str(), "");
}

// A whole list as text, with the middle part of the expected refusal; the test adds the fixed
// start and end of the message itself.
struct ListCheckCase {
  const char* name;
  const char* list;
  const char* refusal;  // "" when the list runs
};

class ListCheck : public ::testing::TestWithParam<ListCheckCase> {};

TEST_P(ListCheck, RefusesCasesThatShareNamesBeforeAnythingRuns) {
  const auto& c = GetParam();
  RecordingPlatform platform;
  std::istringstream list(c.list);
  std::ostringstream out, err;
  const int status = run_batch(list, platform, out, err);
  // An accepted list must also leave `err` empty, so lists expected to run must not hold names
  // that reach past column 12, which would write a note there.
  if (std::string(c.refusal).empty()) {
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(platform.calls.empty());
    EXPECT_EQ(err.str(), "");
    return;
  }
  EXPECT_EQ(status, BATCH_REFUSED);
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), std::string("VORLAX_Batch: infileList: ") + c.refusal +
                           "; each case needs a prefix of its own: nothing was run\n");
}

// The pair reported depends on the order of the search. In reads_an_earlier_result both cases have
// prefix a, but the names of a case are visited input first, so the common name is a_ODOC and not
// a_infile. In collision_further_down the second line is 4, the first one that meets an earlier
// name. prefixes_of_10_and_11 runs because the cut names still differ in character 11:
// "abcdefghij_infil" and "abcdefghijk_infi".
INSTANTIATE_TEST_SUITE_P(Lists, ListCheck, ::testing::Values(
    ListCheckCase{"one_prefix_three_files", "storm_1.txt\nstorm_2.txt\nstorm_3.txt\n",
                  "lines 1 (storm_1.txt) and 2 (storm_2.txt) would both use storm_infile"},
    ListCheckCase{"collision_further_down", "a_x\nb_x\nc_x\nb_y\n",
                  "lines 2 (b_x) and 4 (b_y) would both use b_infile"},
    ListCheckCase{"reads_an_earlier_result", "a_infile\na_ODOC\n",
                  "lines 1 (a_infile) and 2 (a_ODOC) would both use a_ODOC"},
    ListCheckCase{"names_without_underscore", "case1\ncase2\n",
                  "lines 1 (case1) and 2 (case2) would both use _infile"},
    ListCheckCase{"no_underscore_and_empty_prefix", "case1\n_infile\n",
                  "lines 1 (case1) and 2 (_infile) would both use _infile"},
    ListCheckCase{"blanks_before_underscore", "ab_x\nab  _y\n",
                  "lines 1 (ab_x) and 2 (ab  _y) would both use ab_infile"},
    ListCheckCase{"cut_names_meet", "abcdefghij_1\nabcdefghij_2\n",
                  "lines 1 (abcdefghij_1) and 2 (abcdefghij_2) would both use abcdefghij_infil"},
    ListCheckCase{"same_case_twice_is_a_rerun", "a_infile\nb_x\na_infile\n", ""},
    ListCheckCase{"trailing_blanks_same_name", "a_x\na_x   \r\n", ""},
    ListCheckCase{"blank_lines_name_no_file", "\ncase1\n\n", ""},
    ListCheckCase{"prefixes_of_10_and_11", "abcdefghij_x\nabcdefghijk_\n", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ListCheck, OnlyTheLinesThatRunAreChecked) {
  std::string text;
  for (int k = 1; k <= MAX_CASES; ++k) {
    text += 'c';
    text += std::to_string(k);
    text += "_x\n";
  }
  text += "c1_y\n";  // line 10001 is never read
  RecordingPlatform platform;
  std::istringstream list(text);
  std::ostringstream out, err;
  EXPECT_EQ(run_batch(list, platform, out, err), 0);
  EXPECT_EQ(platform.calls.size(), 6u * MAX_CASES);
}

// A list line and the whole name expected when that name runs past its columns.
struct CutCase {
  const char* name;
  const char* line;
  const char* whole;  // "" when the name fits
};

class CutName : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutName, IsTheNameRunningPastColumn12) {
  EXPECT_EQ(name_beyond_columns(GetParam().line), GetParam().whole);
}

// A name counts as cut only when columns 12 and 13 are both non-blank. "storm_001_in" fills
// exactly 12 columns, so a blank or the line end after it means that it fits. In
// blank_at_column_12 the x stands in column 13, but the blank before it makes it separate text.
INSTANTIATE_TEST_SUITE_P(ListLine, CutName, ::testing::Values(
    CutCase{"long_name",           "storm_001_infile",        "storm_001_infile"},
    CutCase{"long_name_and_text",  "storm_001_infile  wave", "storm_001_infile"},
    CutCase{"long_name_crlf",      "storm_001_infile\r",      "storm_001_infile"},
    CutCase{"exactly_12",          "storm_001_in",            ""},
    CutCase{"exactly_12_and_text", "storm_001_in  comment",   ""},
    CutCase{"short_and_text",      "a_infile     comment",    ""},
    CutCase{"blank_at_column_12",  "a_infile    x",           ""},
    CutCase{"blank_line",          "",                        ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A cut name is a note, not a refusal: the status stays 0 and the case runs under its first 12
// characters.
TEST(RunBatch, CutNameIsReportedAndStillRunsAsRead) {
  RecordingPlatform platform;
  std::istringstream list("a_x\nstorm_001_infile\n");
  std::ostringstream out, err;
  EXPECT_EQ(run_batch(list, platform, out, err), 0);
  EXPECT_EQ(err.str(),
            "VORLAX_Batch: infileList line 2: name longer than 12 columns: storm_001_infile, read as storm_001_in\n");
  // ASSERT stops the test here if calls are missing, since the next line indexes the list. Index 6
  // is the first call of the second case, after the six of a_x.
  ASSERT_EQ(platform.calls.size(), 12u);
  EXPECT_EQ(platform.calls[6], "Rename storm_001_in -> infile");
}

}  // namespace
