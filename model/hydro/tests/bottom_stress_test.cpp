#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/hydro/tests/hydro_test_state.h"

namespace {

using namespace hydro_test;

// E[u_x |u|] and E[|u|**3] for u = (U + c n, V + s n), n standard normal, by
// Simpson's rule: the statistics the bottom-stress functions stand for.
struct Moments {
  double bx, ff;
};
Moments gaussian_moments(double c, double sn, double U, double V) {
  const int N = 4000;
  const double a = -12.0, b = 12.0, dn = (b - a) / N;
  double bx = 0.0, ff = 0.0;
  for (int i = 0; i <= N; ++i) {
    const double n = a + i * dn;
    const double w = (i == 0 || i == N) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    const double p = std::exp(-0.5 * n * n) / std::sqrt(2.0 * std::numbers::pi);
    const double ux = U + c * n, uy = V + sn * n;
    const double mag = std::sqrt(ux * ux + uy * uy);
    bx += w * p * ux * mag;
    ff += w * p * mag * mag * mag;
  }
  return {bx * dn / 3.0, ff * dn / 3.0};
}

class BottomStressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    set_constants(*s_);
  }
  StatePtr s_;
};

TEST_F(BottomStressTest, NoCurrentGivesNoStressAndPureWaveDissipation) {
  auto& s = *s_;
  BOTTOM_STRESS(s, 3, 1.0, 0.0, 0.0, 0.0);
  EXPECT_NEAR(s.GBXF[3], 0.0, 2e-7);  // erfc(0) of the fit is 1 to 1.2e-7
  EXPECT_DOUBLE_EQ(s.GFF[3], 2.0 * s.RTG1);
  s.IOBL = 1;
  BOTTOM_STRESS(s, 4, 0.9, 0.4358898943540674, 0.0, 0.0);
  EXPECT_EQ(s.GBXF[4], 0.0);
  EXPECT_DOUBLE_EQ(s.GFF[4], s.RTG2);
}

// Normal incidence: the functions are the exact Gaussian moments, up to the
// erfc fit (1.2e-7) and PI = 3.14159 in RTG1 (4e-7).
TEST_F(BottomStressTest, NormalIncidenceMatchesGaussianMoments) {
  auto& s = *s_;
  for (double U : {-4.0, -1.3, -0.2, 0.05, 0.7, 2.0, 5.0}) {
    BOTTOM_STRESS(s, 1, 1.0, 0.0, U, 0.0);
    const Moments m = gaussian_moments(1.0, 0.0, U, 0.0);
    EXPECT_NEAR(s.GBXF[1], m.bx, 1e-6 * (1.0 + std::abs(m.bx))) << U;
    EXPECT_NEAR(s.GFF[1], m.ff, 1e-6 * (1.0 + m.ff)) << U;
  }
}

// Oblique waves: for weak currents of size A the stress is the Gaussian
// moment up to O(A**2) and the dissipation up to O(A).
TEST_F(BottomStressTest, ObliqueFormHoldsForWeakCurrents) {
  auto& s = *s_;
  s.IOBL = 1;
  const double th = 0.35, c = std::cos(th), sn = std::sin(th);
  struct Row {
    double U, V;
  };
  for (const Row& r : {Row{0.01, 0.0}, Row{-0.01, 0.02}, Row{0.0, -0.015}, Row{0.0016, 0.0012}}) {
    const double A2 = r.U * r.U + r.V * r.V;
    BOTTOM_STRESS(s, 1, c, sn, r.U, r.V);
    const Moments m = gaussian_moments(c, sn, r.U, r.V);
    EXPECT_NEAR(s.GBXF[1], m.bx, A2) << r.U << ' ' << r.V;
    EXPECT_GT(s.GFF[1], s.RTG2) << r.U << ' ' << r.V;
    EXPECT_NEAR(s.GFF[1], m.ff, std::sqrt(A2)) << r.U << ' ' << r.V;
  }
  // a current along the wave direction: both to second order
  for (double A : {0.05, -0.1}) {
    BOTTOM_STRESS(s, 1, c, sn, A * c, A * sn);
    const Moments m = gaussian_moments(c, sn, A * c, A * sn);
    EXPECT_NEAR(s.GBXF[1], m.bx, std::abs(A * A * A)) << A;
    EXPECT_NEAR(s.GFF[1], m.ff, A * A * A * A) << A;
  }
}

struct RootCase {
  const char* name;
  double c, sn, b;
};

class SignedRoot : public BottomStressTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(SignedRoot, InvertsTheLongshoreStressLaw) {
  const auto& r = GetParam();
  const double V = SIGNED_ROOT(*s_, r.c, r.sn, r.b);
  const double k = (1.0 + r.sn * r.sn) * s_->RTG1;
  EXPECT_NEAR(r.c * V * std::abs(V) + k * V, r.b, 1e-12 * (1.0 + std::abs(r.b)));
  EXPECT_EQ(std::signbit(V), std::signbit(r.b));
}

INSTANTIATE_TEST_SUITE_P(Roots, SignedRoot,
                         ::testing::Values(RootCase{"positive", 1.0, 0.0, 0.5},
                                           RootCase{"negative", 1.0, 0.0, -0.5},
                                           RootCase{"oblique_positive", 0.8, 0.6, 2.0},
                                           RootCase{"oblique_negative", 0.8, -0.6, -2.0},
                                           RootCase{"tiny", 0.95, 0.3, 1e-9},
                                           RootCase{"large", 0.99, -0.1, 1e4}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BottomStressTest, SignedRootWithoutRootIsZero) {
  auto& s = *s_;
  EXPECT_EQ(SIGNED_ROOT(s, 0.9, 0.1, 0.0), 0.0);
  EXPECT_EQ(SIGNED_ROOT(s, -1.0, 0.0, 5.0), 0.0);   // k**2 + 4 c b < 0
  EXPECT_EQ(SIGNED_ROOT(s, -1.0, 0.0, -5.0), 0.0);  // k**2 - 4 c b < 0
}

}  // namespace
