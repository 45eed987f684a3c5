#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/report/report.h"

namespace {

constexpr double TOL = 1e-12;  // relative: the rules are exact on these data

struct SimpsonCase {
  const char* name;
  int N;
  double DX;
  std::function<double(double)> f;
  double want;  // integral over x = 0 .. (N-1)*DX
};

class Simpson : public ::testing::TestWithParam<SimpsonCase> {};

TEST_P(Simpson, IntegratesNodeValues) {
  const auto& c = GetParam();
  std::vector<double> F(static_cast<std::size_t>(c.N) + 1, -999.0);  // [0] must not be read
  for (int j = 1; j <= c.N; ++j) F[static_cast<std::size_t>(j)] = c.f((j - 1) * c.DX);
  double result = -1.0;
  SIMPSON(c.N, c.DX, F.data(), result);
  EXPECT_NEAR(result, c.want, TOL * std::max(1.0, std::abs(c.want)));
}

double linear(double x) { return 2.0 + 3.0 * x; }
double square(double x) { return x * x; }
double linear_integral(double L) { return 2.0 * L + 1.5 * L * L; }

// With an odd number of intervals the last one is a trapezoid, which
// overestimates x*x on [a, a+h] by h**3/6.
INSTANTIATE_TEST_SUITE_P(
    Rules, Simpson,
    ::testing::Values(
        SimpsonCase{"linear_even_intervals", 9, 0.5, linear, linear_integral(4.0)},
        SimpsonCase{"linear_odd_intervals", 8, 0.5, linear, linear_integral(3.5)},
        SimpsonCase{"linear_three_nodes", 3, 2.0, linear, linear_integral(4.0)},
        SimpsonCase{"linear_four_nodes", 4, 2.0, linear, linear_integral(6.0)},
        SimpsonCase{"square_even_intervals", 7, 0.5, square, 27.0 / 3.0},
        SimpsonCase{"square_odd_intervals", 6, 0.5, square, 2.5 * 2.5 * 2.5 / 3.0 + 0.125 / 6.0},
        SimpsonCase{"square_four_nodes", 4, 1.0, square, 9.0 + 1.0 / 6.0},
        SimpsonCase{"two_nodes_trapezoid", 2, 2.0, linear, linear_integral(2.0)},
        SimpsonCase{"one_node_no_length", 1, 2.0, linear, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
