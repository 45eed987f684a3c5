#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/format/fixed_format.h"

namespace {

using fixed_format::A;
using fixed_format::D;
using fixed_format::E;
using fixed_format::F;
using fixed_format::I;

struct FieldCase {
  const char* name;
  double v;
  int w, d;
  const char* want;
};

class FFormat : public ::testing::TestWithParam<FieldCase> {};
TEST_P(FFormat, FollowsFieldRules) {
  const auto& c = GetParam();
  EXPECT_EQ(F(c.v, c.w, c.d), c.want);
}
INSTANTIATE_TEST_SUITE_P(
    Fw_d, FFormat,
    ::testing::Values(FieldCase{"rounds", 3.14159, 8, 3, "   3.142"},
                      FieldCase{"leading_zero", 0.5, 5, 3, "0.500"},
                      FieldCase{"no_room_for_0", 0.5, 4, 3, ".500"},
                      FieldCase{"negative_no_room_for_0", -0.5, 5, 3, "-.500"},
                      FieldCase{"negative", -12.25, 9, 3, "  -12.250"},
                      FieldCase{"negative_rounds_to_zero", -0.0001, 6, 3, "-0.000"},
                      FieldCase{"zero", 0.0, 6, 3, " 0.000"},
                      FieldCase{"carry_into_integer", 9.9996, 8, 3, "  10.000"},
                      FieldCase{"half_away_from_zero", 0.125, 5, 2, " 0.13"},
                      FieldCase{"negative_half_away", -2.5, 4, 0, " -3."},
                      FieldCase{"below_half", 0.1249999, 5, 2, " 0.12"},
                      FieldCase{"binary_not_half", 2.675, 6, 2, "  2.67"},
                      FieldCase{"overflow", 123.4, 3, 1, "***"},
                      FieldCase{"overflow_after_rounding", 99.96, 4, 1, "****"},
                      FieldCase{"just_fits", 99.94, 4, 1, "99.9"},
                      FieldCase{"F17_9", 12.3456789012, 17, 9, "     12.345678901"},
                      FieldCase{"F11_1_time", 3600.0, 11, 1, "     3600.0"},
                      FieldCase{"F13_6", -4.0, 13, 6, "    -4.000000"},
                      FieldCase{"huge", 1e20, 17, 9, "*****************"},
                      FieldCase{"nan", std::nan(""), 6, 2, "   NaN"}),
    [](const auto& p) { return std::string(p.param.name); });

class EFormat : public ::testing::TestWithParam<FieldCase> {};
TEST_P(EFormat, FollowsFieldRules) {
  const auto& c = GetParam();
  EXPECT_EQ(E(c.v, c.w, c.d), c.want);
}
INSTANTIATE_TEST_SUITE_P(
    Ew_d, EFormat,
    ::testing::Values(FieldCase{"plain", 85.0, 11, 4, " 0.8500E+02"},
                      FieldCase{"small", 0.0012, 11, 4, " 0.1200E-02"},
                      FieldCase{"negative", -0.001205, 11, 4, "-0.1205E-02"},
                      FieldCase{"zero", 0.0, 11, 4, " 0.0000E+00"},
                      FieldCase{"rounding_carry", 9.99996, 11, 4, " 0.1000E+02"},
                      FieldCase{"one", 1.0, 11, 4, " 0.1000E+01"},
                      FieldCase{"E14_5", 1.234567e-5, 14, 5, "   0.12346E-04"},
                      FieldCase{"no_room_for_0", -85.0, 10, 4, "-.8500E+02"},
                      FieldCase{"three_digit_exponent", 1.5e-120, 11, 4, " 0.1500-119"},
                      FieldCase{"overflow", 1.0, 6, 4, "******"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DFormat, UsesLetterD) {
  EXPECT_EQ(D(85.0, 11, 4), " 0.8500D+02");
  EXPECT_EQ(D(-80.0001, 11, 4), "-0.8000D+02");
  EXPECT_EQ(D(30.0, 11, 4), " 0.3000D+02");
}

TEST(IFormat, RightJustifiedOrStars) {
  EXPECT_EQ(I(42, 5), "   42");
  EXPECT_EQ(I(-42, 3), "-42");
  EXPECT_EQ(I(200000, 8), "  200000");
  EXPECT_EQ(I(1234, 3), "***");
  EXPECT_EQ(I(-100, 3), "***");
}

TEST(AFormat, CutsOrPads) {
  EXPECT_EQ(A("abc", 5), "  abc");
  EXPECT_EQ(A("abcdef", 5), "abcde");
}

}  // namespace
