#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/format/fixed_format.h"

namespace {

using fixed_format::A;
using fixed_format::D;
using fixed_format::E;
using fixed_format::F;
using fixed_format::I;
using fixed_format::I_wide;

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
                      FieldCase{"exact_half_to_even_down", 0.125, 5, 2, " 0.12"},
                      FieldCase{"exact_half_to_even_up", 0.375, 5, 2, " 0.38"},
                      FieldCase{"negative_half_to_even", -2.5, 4, 0, " -2."},
                      FieldCase{"negative_half_to_even_up", -3.5, 4, 0, " -4."},
                      FieldCase{"input_tie_F_4", 2.15625, 6, 4, "2.1562"},
                      FieldCase{"input_tie_F_3", 629.3125, 7, 3, "629.312"},
                      FieldCase{"large_tie_fast_path", 4611686018427387.5, 20, 0, "   4611686018427388."},
                      // 2**46 + 1/64: ten to the fifth times it passes 2**62
                      FieldCase{"large_tie_printed_path", 70368744177664.015625, 22, 5, "  70368744177664.01562"},
                      FieldCase{"large_odd_tie_printed_path", 70368744177664.046875, 22, 5, "  70368744177664.04688"},
                      FieldCase{"below_half", 0.1249999, 5, 2, " 0.12"},
                      FieldCase{"binary_not_half", 2.675, 6, 2, "  2.67"},
                      FieldCase{"overflow", 123.4, 3, 1, "***"},
                      FieldCase{"overflow_after_rounding", 99.96, 4, 1, "****"},
                      FieldCase{"just_fits", 99.94, 4, 1, "99.9"},
                      FieldCase{"F17_9", 12.3456789012, 17, 9, "     12.345678901"},
                      FieldCase{"F11_1_time", 3600.0, 11, 1, "     3600.0"},
                      FieldCase{"F13_6", -4.0, 13, 6, "    -4.000000"},
                      FieldCase{"huge", 1e20, 17, 9, "*****************"},
                      FieldCase{"nan", std::nan(""), 6, 2, "   NaN"},
                      FieldCase{"tie_at_last_decimal", 0.0009765625, 17, 9, "      0.000976562"},
                      FieldCase{"negative_tie_at_last_decimal", -0.0009765625, 17, 9, "     -0.000976562"},
                      FieldCase{"just_below_tie", 0.9999999995, 17, 9, "      0.999999999"},
                      FieldCase{"just_above_tie_carries", 0.99999999950000007, 17, 9, "      1.000000000"},
                      FieldCase{"negative_last_digit", -1.0000000015, 17, 9, "     -1.000000001"},
                      FieldCase{"negative_overflow", -10.0, 5, 2, "*****"},
                      FieldCase{"negative_just_fits", -9.99, 5, 2, "-9.99"},
                      FieldCase{"fills_F17_9", 1234567.5, 17, 9, "1234567.500000000"},
                      FieldCase{"overflows_F17_9", 12345678.5, 17, 9, "*****************"},
                      FieldCase{"beyond_52_bits_scaled", 4503599.62737, 17, 9, "4503599.627370000"},
                      FieldCase{"many_decimals", 0.1, 25, 20, "   0.10000000000000000555"},
                      FieldCase{"no_decimals_half", 2.5, 3, 0, " 2."},
                      FieldCase{"no_decimals_half_odd", 1.5, 3, 0, " 2."},
                      FieldCase{"no_decimals_half_to_zero", 0.5, 2, 0, "0."},
                      FieldCase{"no_decimals_zero", 0.3, 2, 0, "0."},
                      FieldCase{"no_decimals_zero_no_room", 0.3, 1, 0, "*"}),
    [](const auto& p) { return std::string(p.param.name); });

// Reference: round the full decimal expansion of |v| (every double's ends
// within 1100 decimals) to nearest, an exact half to the even digit; w is
// wide enough for any value.
std::string exact_F(double v, int d) {
  std::vector<char> buf(1500);
  std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));
  const std::string all(buf.data());
  const std::size_t dot = all.find('.');
  std::string digits = all.substr(0, dot) + all.substr(dot + 1, static_cast<std::size_t>(d));
  const std::string rest = all.substr(dot + 1 + static_cast<std::size_t>(d));
  const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  const bool odd = (digits.back() - '0') % 2 == 1;
  if (rest[0] > '5' || (rest[0] == '5' && (!half || odd))) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  const std::string ip = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
  const std::string text = (std::signbit(v) ? "-" : "") + ip + "." + digits.substr(ip.size());
  return std::string(40 - text.size(), ' ') + text;
}

TEST(FFormatExact, MatchesExactRoundingAcrossMagnitudes) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> expo(-12, 17), decimals(0, 12), sign(0, 1);
  std::uniform_int_distribution<long long> odd(0, 1LL << 40);
  for (int n = 0; n < 4000; ++n) {
    const int d = decimals(rng);
    double v = mant(rng) * std::pow(10.0, expo(rng));
    if (n % 4 == 1) v = static_cast<double>(2 * odd(rng) + 1) / std::ldexp(1.0, d + 1);  // exact decimal tie
    if (n % 4 == 2) v = std::nextafter(static_cast<double>(2 * odd(rng) + 1) / std::ldexp(1.0, d + 1), 0.0);
    if (n % 4 == 3) v = std::nextafter(static_cast<double>(2 * odd(rng) + 1) / std::ldexp(1.0, d + 1), 1e300);
    if (sign(rng) == 1) v = -v;
    const std::string want = exact_F(v, d);
    if (want.size() > 40) continue;
    ASSERT_EQ(F(v, 40, d), want) << "v=" << v << " d=" << d;
  }
}

// Values at the edges of the exact integer path: integers beyond 2**52,
// products near 2**62, the largest decimal counts, subnormals and ties of
// the last decimal.
TEST(FFormatExact, MatchesExactRoundingAtPathEdges) {
  struct Edge { double v; int d; };
  const Edge edges[] = {
      {std::ldexp(1.0, 53) + 2.0, 0},          {std::ldexp(1.0, 61), 0},
      {std::ldexp(1.0, 62) - 1024.0, 0},       {std::ldexp(1.0, 62), 0},
      {std::ldexp(1.0, 64), 0},                {std::ldexp(3.0, 60), 1},
      {46.116860184273879, 17},                {46.116860184273884, 17},
      {0.5e-17, 17},                           {1.5e-17, 17},
      {std::nextafter(0.5e-17, 0.0), 17},      {std::numeric_limits<double>::denorm_min(), 17},
      {std::numeric_limits<double>::min(), 17}, {0.25, 0},
      {0.5, 0},                                {std::nextafter(0.5, 0.0), 0},
      {1234567.8901234567, 9},                 {999999999.9999999, 9}};
  for (const Edge& e : edges)
    for (double v : {e.v, -e.v}) {
      const std::string want = exact_F(v, e.d);
      ASSERT_EQ(F(v, 40, e.d), want) << "v=" << v << " d=" << e.d;
    }
}

TEST(FFormatExact, AppendAddsTheSameText) {
  std::string line = "x";
  fixed_format::append_F(line, -2.5, 6, 1);
  fixed_format::append_F(line, 1e20, 4, 1);
  EXPECT_EQ(line, "x  -2.5****");
}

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
                      FieldCase{"exact_half_to_even", 0.125, 11, 2, "   0.12E+00"},
                      FieldCase{"exact_half_to_even_up", 0.375, 11, 2, "   0.38E+00"},
                      FieldCase{"input_tie_E", 2.15625, 12, 5, " 0.21562E+01"},
                      FieldCase{"above_tie_E", 2.1562500001, 12, 5, " 0.21563E+01"},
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

TEST(IFormat, WideFormKeepsEveryDigit) {
  EXPECT_EQ(I_wide(42, 5), "   42");
  EXPECT_EQ(I_wide(12345678, 8), "12345678");   // fits: the same as I8
  EXPECT_EQ(I_wide(100000000, 8), " 100000000");
  EXPECT_EQ(I_wide(-12345, 4), " -12345");
}

TEST(AFormat, CutsOrPads) {
  EXPECT_EQ(A("abc", 5), "  abc");
  EXPECT_EQ(A("abcdef", 5), "abcde");
}

}  // namespace
