#include "model/format/infile_field.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/format/fixed_field.h"

namespace {

struct RealCase {
  const char* name;
  double v;
  int decimals, implied;
  const char* want;
};
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

class InfileReal : public ::testing::TestWithParam<RealCase> {};

// The text, and the reader gives back the value (exactly, where the field can hold it).
TEST_P(InfileReal, WritesTextTheReaderReadsBack) {
  const RealCase& c = GetParam();
  const auto t = infile_field::real(c.v, 11, c.decimals, c.implied);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(*t, c.want);
  EXPECT_EQ(t->size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(Fields, InfileReal,
                         ::testing::Values(RealCase{"value_four_decimals", 0.7, 4, 4, "     0.7000"},
                                           RealCase{"negative_value", -4.0, 4, 4, "    -4.0000"},
                                           RealCase{"time_one_decimal", 3600.0, 1, 1, "     3600.0"},
                                           RealCase{"more_decimals_when_needed", 0.00002, 4, 4, "    0.00002"},
                                           RealCase{"gradient_with_seven_implied", 0.0000123, 4, 7, "  0.0000123"},
                                           RealCase{"fewer_decimals_to_fit", 123456789.5, 4, 4, "123456789.5"},
                                           RealCase{"whole_number_too_wide_for_decimals", 1234567890.0, 4, 4,
                                                    "1234567890."},
                                           RealCase{"exponent_for_tiny_values", 1.5e-12, 4, 4, "   0.15E-11"},
                                           RealCase{"exponent_for_huge_values", 2.5e15, 4, 4, "   0.25E+16"},
                                           RealCase{"negative_zero_as_zero", -0.0, 4, 4, "     0.0000"},
                                           RealCase{"nearest_when_no_text_is_exact", 1.0 / 3.0, 4, 4, " 0.33333333"},
                                           RealCase{"full_width_only_when_needed", -0.12345678, 4, 4, "-0.12345678"},
                                           RealCase{"nearest_negative", -2.0 / 3.0, 4, 4, " -0.6666667"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(InfileReal, ReaderGetsTheValueBackOrTheNearestNineDigits) {
  const double values[] = {0.1, 0.3, 1e-7, 12345.6789, -98765.4321, 7.0 / 3.0, 1.0 / std::sqrt(2.0), 1e300, -1e-300};
  for (double v : values) {
    for (int implied : {1, 4, 7}) {
      const auto t = infile_field::real(v, 11, 4, implied);
      ASSERT_TRUE(t.has_value()) << v;
      const auto back = fixed_field::real(*t, implied);
      ASSERT_TRUE(back.has_value()) << *t;
      EXPECT_LE(std::fabs(*back - v), 1e-8 * std::fabs(v)) << v << " written as |" << *t << "|";
    }
  }
}

TEST(InfileReal, NoFieldForValuesThatAreNotFinite) {
  EXPECT_FALSE(infile_field::real(NAN, 11, 4, 4).has_value());
  EXPECT_FALSE(infile_field::real(INFINITY, 11, 4, 4).has_value());
}

TEST(InfileInteger, RightJustifiedOrNothingWhenTooWide) {
  EXPECT_EQ(infile_field::integer(30000, 8), "   30000");
  EXPECT_EQ(infile_field::integer(-1, 8), "      -1");
  EXPECT_EQ(infile_field::integer(99999999, 8), "99999999");
  EXPECT_FALSE(infile_field::integer(100000000, 8).has_value());
}

}  // namespace
