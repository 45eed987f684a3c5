// The list played through on names: what each line's case runs on.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "companion/batch/parallel_batch.h"

namespace {

// One expected case: its source, and the name it runs on (File) or the line
// whose result it would read (EarlierResult).
struct Want {
  CaseSource source;
  std::string from;
  int result_of = 0;
};

struct PlanCase {
  const char* name;
  std::vector<std::string> lines;
  std::set<std::string> present;  // files in the folder before the batch
  std::vector<Want> want;
};

std::vector<PlannedCase> plan_of(const std::vector<std::string>& lines, const std::set<std::string>& present) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  std::istringstream list(text);
  return plan_cases(list, [&](const std::string& n) { return present.count(n) > 0; });
}

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, FindsWhatTheSequentialRunnerWouldFind) {
  const PlanCase& c = GetParam();
  const auto plan = plan_of(c.lines, c.present);
  ASSERT_EQ(plan.size(), c.want.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(plan[i].line, static_cast<int>(i + 1));
    EXPECT_EQ(plan[i].source, c.want[i].source);
    if (c.want[i].source == CaseSource::File) {
      EXPECT_EQ(plan[i].from, c.want[i].from);
    }
    if (c.want[i].source == CaseSource::EarlierResult) {
      EXPECT_EQ(plan[i].result_of, c.want[i].result_of);
    }
  }
}

constexpr auto F = CaseSource::File;
constexpr auto M = CaseSource::Missing;
constexpr auto R = CaseSource::EarlierResult;

INSTANTIATE_TEST_SUITE_P(
    Lists, Plan,
    ::testing::Values(
        PlanCase{"case_file", {"a_infile"}, {"a_infile"}, {{F, "a_infile"}}},
        PlanCase{"missing_file", {"x_infile"}, {"a_infile"}, {{M, ""}}},
        PlanCase{"blank_line", {""}, {"a_infile"}, {{M, ""}}},
        // a_infile comes back to its own name, so it runs again
        PlanCase{"twice_back_to_its_name", {"a_infile", "a_infile"}, {"a_infile"}, {{F, "a_infile"}, {F, "a_infile"}}},
        // case1 went on to _infile: the second line finds nothing
        PlanCase{"twice_moved_away", {"case1", "case1"}, {"case1"}, {{F, "case1"}, {M, ""}}},
        // the second line reads what the first moved to _infile
        PlanCase{"reads_an_earlier_input", {"case1", "_infile"}, {"case1", "_infile"}, {{F, "case1"}, {F, "case1"}}},
        // b_x's content replaced the original b_infile before its line
        PlanCase{"original_replaced", {"b_x", "b_infile"}, {"b_x", "b_infile"}, {{F, "b_x"}, {F, "b_x"}}},
        PlanCase{"reads_an_earlier_result", {"a_infile", "a_ODOC"}, {"a_infile", "a_ODOC"}, {{F, "a_infile"}, {R, "", 1}}},
        // the missing case moves nothing: the later line finds the original
        PlanCase{"missing_changes_nothing", {"q_x", "q_infile"}, {"q_infile"}, {{M, ""}, {F, "q_infile"}}},
        PlanCase{"name_cut_to_12_columns", {"abc_infile_and_more"}, {"abc_infile_a"}, {{F, "abc_infile_a"}}},
        PlanCase{"crlf_line", {"a_infile\r"}, {"a_infile"}, {{F, "a_infile"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Plan, ReadsAtMostTheCaseLimit) {
  std::vector<std::string> lines(MAX_CASES + 1, "a_infile");
  EXPECT_EQ(plan_of(lines, {"a_infile"}).size(), static_cast<std::size_t>(MAX_CASES));
  EXPECT_TRUE(plan_of({}, {}).empty());
}

TEST(Plan, NamesTouchedIncludeAMovedAwayCaseFile) {
  using V = std::vector<std::string>;
  EXPECT_EQ(names_touched(plan_of({"a_infile"}, {"a_infile"})[0]), (V{"a_OBPROF", "a_ODOC", "a_OSETUP", "a_infile"}));
  EXPECT_EQ(names_touched(plan_of({"case1"}, {"case1"})[0]), (V{"_OBPROF", "_ODOC", "_OSETUP", "_infile", "case1"}));
  // the file name is one of its own result names: listed once
  EXPECT_EQ(names_touched(plan_of({"a_ODOC"}, {"a_ODOC"})[0]), (V{"a_OBPROF", "a_ODOC", "a_OSETUP", "a_infile"}));
}

}  // namespace

namespace {

TEST(Plan, NetcdfFileIsNamedAfterThePrefix) {
  std::istringstream list("a_infile\ncase1\nabcdefghijk_x\n");
  const auto plan = plan_cases(list, [](const std::string&) { return true; }, true);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].nc, "a.nc");
  EXPECT_EQ(plan[1].nc, "_.nc");  // not the hidden ".nc"
  EXPECT_EQ(plan[2].nc, "abcdefghijk.nc");
  using V = std::vector<std::string>;
  EXPECT_EQ(names_touched(plan[0]), (V{"a.nc", "a_OBPROF", "a_ODOC", "a_OSETUP", "a_infile"}));
}

TEST(Plan, StemCasesStayWhereTheyAre) {
  std::istringstream list("./storm_001.txt\n\n  \nsub/../sub/x.y.dat\r\nnot_there\n");
  const std::set<std::string> present{"storm_001.txt", "sub/x.y.dat"};
  const auto plan = plan_stem_cases(list, [&](const std::string& n) { return present.count(n) > 0; }, true);
  ASSERT_EQ(plan.size(), 3u);  // blank lines are no cases
  EXPECT_EQ(plan[0].line, 1);
  EXPECT_EQ(plan[0].stem, "storm_001");
  EXPECT_EQ(plan[0].source, CaseSource::File);
  EXPECT_EQ(plan[1].line, 4);
  EXPECT_EQ(plan[1].files.input, "sub/x.y.dat");
  EXPECT_EQ(plan[1].stem, "x.y");
  using V = std::vector<std::string>;
  EXPECT_EQ(names_touched(plan[1]), (V{"sub/x.y.nc", "sub/x.y_OBPROF", "sub/x.y_ODOC", "sub/x.y_OSETUP"}));
  EXPECT_EQ(plan[2].source, CaseSource::Missing);
  // the case file is read, never moved: it is among the checked names only
  const auto check = listed_cases(plan);
  EXPECT_EQ(check[0].names, (V{"storm_001.txt", "storm_001_ODOC", "storm_001_OBPROF", "storm_001_OSETUP", "storm_001.nc"}));
}

}  // namespace
