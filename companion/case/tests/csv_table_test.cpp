#include "companion/case/csv_table.h"

#include <gtest/gtest.h>

#include "companion/case/case_error.h"

namespace {

using case_toml::CaseFileError;
using case_toml::parse_csv;

TEST(CsvTable, ReadsNamedColumnsWithTheirFileLines) {
  const auto t = parse_csv(
      "\xEF\xBB\xBF# survey of 3 May\r\n"
      "\"x_m\", z_m ,friction\r\n"
      "\r\n"
      "1000,-4.5,\r\n"
      "# a remark between rows\n"
      "1100 , +0.25e1, 0.002\n",
      "p.csv");
  EXPECT_EQ(t.names, (std::vector<std::string>{"x_m", "z_m", "friction"}));
  EXPECT_EQ(t.header_line, 2);
  EXPECT_EQ(t.line, (std::vector<int>{4, 6}));
  ASSERT_EQ(t.cells.size(), 2u);
  EXPECT_EQ(t.cells[0][0], 1000.0);
  EXPECT_EQ(t.cells[0][1], -4.5);
  EXPECT_FALSE(t.cells[0][2].has_value());
  EXPECT_EQ(t.cells[1][1], 2.5);
  EXPECT_EQ(t.cells[1][2], 0.002);
  EXPECT_EQ(t.column("friction"), 2u);
  EXPECT_FALSE(t.column("x").has_value());
}

struct BadCsv {
  const char* name;
  const char* text;
  const char* message;
};
void PrintTo(const BadCsv& c, std::ostream* os) { *os << c.name; }

class CsvErrors : public ::testing::TestWithParam<BadCsv> {};

TEST_P(CsvErrors, NameTheFileAndLine) {
  try {
    parse_csv(GetParam().text, "p.csv");
    FAIL() << "no error";
  } catch (const CaseFileError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CsvErrors,
    ::testing::Values(
        BadCsv{"empty_file", "", "p.csv: no header line naming the columns"},
        BadCsv{"only_comments", "# x_m,z_m\n\n", "p.csv: no header line naming the columns"},
        BadCsv{"unnamed_column", "x_m,,z_m\n", "p.csv:1: a column of the header has no name"},
        BadCsv{"column_twice", "x_m,z_m,x_m\n", "p.csv:1: column x_m is named twice"},
        BadCsv{"short_row", "x_m,z_m\n0,1\n5\n", "p.csv:3: 1 fields, but the header (line 1) names 2 columns"},
        BadCsv{"semicolons", "x_m,z_m\n0;1\n", "p.csv:2: 1 fields, but the header (line 1) names 2 columns"},
        BadCsv{"not_a_number", "x_m,z_m\n0,1\n5,1.2.3\n", "p.csv:3: column z_m: \"1.2.3\" is not a number"},
        BadCsv{"decimal_comma", "x_m,z_m\n0,\"1,5\"\n", "p.csv:2: 3 fields, but the header (line 1) names 2 columns"},
        BadCsv{"not_finite", "x_m,z_m\n0,nan\n", "p.csv:2: column z_m: nan is not a finite number"},
        BadCsv{"infinite", "x_m,z_m\n0,-inf\n", "p.csv:2: column z_m: -inf is not a finite number"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CsvTable, MissingFileIsNamed) {
  EXPECT_THROW(
      {
        try {
          case_toml::read_csv("/nonexistent/p.csv", "cases/p.csv");
        } catch (const CaseFileError& e) {
          EXPECT_STREQ(e.what(), "cases/p.csv: cannot be opened");
          throw;
        }
      },
      CaseFileError);
}

}  // namespace
