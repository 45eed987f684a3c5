// The checks of an input as a library (what `vorlax check` shows under its
// table and the Python package's Case.validate returns): the status, the
// warnings in line order with their lines and columns, the error that keeps
// a case from running, and the report that ends the table.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "companion/case/input_check.h"

namespace {

// The plane beach example, one line per element (line n is element n-1).
std::vector<std::string> plane_beach() {
  std::ifstream in(std::string(EXAMPLES_DIR) + "/plane_beach/infile");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + '\n';
  return t;
}

struct Slip {
  const char* name;
  std::function<void(std::vector<std::string>&)> edit;
  int status;
  std::vector<int> warning_lines;  // in the order given
  const char* in_first_warning;    // "" for none
  const char* in_error;            // "" for none
};

class InputCheckSlip : public ::testing::TestWithParam<Slip> {};

TEST_P(InputCheckSlip, GivesStatusWarningsAndError) {
  const Slip& c = GetParam();
  std::vector<std::string> lines = plane_beach();
  ASSERT_EQ(lines.size(), 21u);
  c.edit(lines);
  std::istringstream in(text_of(lines));
  const companion::InputCheck r = companion::check_input(in, "case/infile");
  EXPECT_EQ(r.status, c.status);
  std::vector<int> got;
  for (const companion::InputWarning& w : r.warnings) got.push_back(w.line);
  EXPECT_EQ(got, c.warning_lines);
  if (*c.in_first_warning != '\0') {
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_NE(r.warnings.front().text.find(c.in_first_warning), std::string::npos) << r.warnings.front().text;
  }
  if (*c.in_error == '\0') {
    EXPECT_EQ(r.error, "");
    EXPECT_NE(r.state, nullptr);
  } else {
    EXPECT_EQ(r.error.rfind("case/infile: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.in_error), std::string::npos) << r.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PlaneBeach, InputCheckSlip,
    ::testing::Values(
        Slip{"clean", [](auto&) {}, 0, {}, "", ""},
        Slip{"implied_decimals", [](auto& l) { l[11] = "          7"; }, 1, {12}, "has no decimal point", ""},
        Slip{"text_past_the_field", [](auto& l) { l[11] += "   0.8"; }, 1, {12}, "is not read", ""},
        // a value warning (found after every layout warning) on an earlier line
        Slip{"warnings_in_line_order",
             [](auto& l) {
               l[19] += "  extra";
               l[15] = "     3600.0     8.0000     1.0000     0.0000     0.0000    70.0000";
             },
             1, {16, 20}, "usual range", ""},
        Slip{"file_cut_short", [](auto& l) { l.resize(19); }, 2, {}, "", "error: "},
        Slip{"cut_after_a_slip",
             [](auto& l) {
               l[11] = "          7";
               l.resize(19);
             },
             2, {12}, "has no decimal point", "error: "},
        Slip{"model_check_stops",
             [](auto& l) { l[15] = "     3600.0     8.0000     1.0000     0.0000     0.0000    85.0000"; }, 2, {}, "",
             "error: a wave angle of 85 degrees is outside the range"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InputCheckReport, NamesFileLineAndColumnsOrSaysNoWarnings) {
  using companion::InputWarning;
  const std::vector<InputWarning> w{{11, 1, 11, "first"}, {12, 0, 0, "second"}, {0, 0, 0, "whole file"}};
  EXPECT_EQ(companion::warning_lines("f", w),
            "f: line 11, columns 1-11: warning: first\n"
            "f: line 12: warning: second\n"
            "f: warning: whole file\n");
  EXPECT_EQ(companion::warnings_report("f", w), "\nWarnings:\n" + companion::warning_lines("f", w));
  EXPECT_EQ(companion::warnings_report("f", {}), "\nNo warnings.\n");
}

}  // namespace
