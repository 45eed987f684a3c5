#include <gtest/gtest.h>

#include <string>

#include "model/format/fixed_field.h"

namespace {

struct RealCase {
  const char* name;
  const char* text;
  int implied;
  double want;
};
class RealField : public ::testing::TestWithParam<RealCase> {};
TEST_P(RealField, FollowsFieldRules) {
  const auto& c = GetParam();
  auto v = fixed_field::real(c.text, c.implied);
  ASSERT_TRUE(v.has_value()) << c.text;
  EXPECT_EQ(*v, c.want) << "|" << c.text << "|";
}
INSTANTIATE_TEST_SUITE_P(
    Rules, RealField,
    ::testing::Values(RealCase{"implied_four", "        100", 4, 0.0100},
                      RealCase{"blanks_inside", "    1 2 3  ", 4, 0.0123},
                      RealCase{"blank_field", "           ", 4, 0.0},
                      RealCase{"missing_field", "", 4, 0.0},
                      RealCase{"point_as_written", "      100.0", 4, 100.0},
                      RealCase{"point_no_decimals", "        12.", 4, 12.0},
                      RealCase{"leading_point", "       -.25", 4, -0.25},
                      RealCase{"implied_one", "      36000", 1, 3600.0},
                      RealCase{"implied_seven", "         15", 7, 0.0000015},
                      RealCase{"exponent_E", "     1.5E+2", 4, 150.0},
                      RealCase{"exponent_D", "     2.5D-3", 4, 0.0025},
                      RealCase{"exponent_lower", "     2.5d-3", 4, 0.0025},
                      RealCase{"exponent_without_point", "      15E+2", 4, 0.15},
                      RealCase{"bare_sign_exponent", "      1.0+3", 4, 1000.0},
                      RealCase{"plus_sign", "      +3.25", 4, 3.25},
                      RealCase{"negative_implied", "     -12345", 4, -1.2345},
                      RealCase{"tab_ignored", "\t  0.5", 4, 0.5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RealField, RejectsWhatIsNotANumber) {
  for (const char* t : {"abc", "1.2.3", "--1", "1.0E", "1,5", "+", ".", "1e5x", "E5"})
    EXPECT_FALSE(fixed_field::real(t, 4).has_value()) << t;
}

TEST(IntegerField, FollowsFieldRules) {
  EXPECT_EQ(fixed_field::integer("       1"), 1);
  EXPECT_EQ(fixed_field::integer("  1  2  "), 12);
  EXPECT_EQ(fixed_field::integer("        "), 0);
  EXPECT_EQ(fixed_field::integer(""), 0);
  EXPECT_EQ(fixed_field::integer("      -3"), -3);
  EXPECT_FALSE(fixed_field::integer("     1.0").has_value());
  EXPECT_FALSE(fixed_field::integer("   x").has_value());
  EXPECT_FALSE(fixed_field::integer("99999999999").has_value());
}

TEST(Columns, CutsAndShortLines) {
  EXPECT_EQ(fixed_field::columns("abcdefghij", 3, 4), "cdef");
  EXPECT_EQ(fixed_field::columns("abcdefghij", 8, 11), "hij");
  EXPECT_EQ(fixed_field::columns("abc", 12, 11), "");
}

}  // namespace
