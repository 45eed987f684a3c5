#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/hydro/tests/hydro_test_state.h"
#include "model/state/stop.h"

namespace {

using namespace hydro_test;

class WaveBreakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    set_constants(*s_);
    set_waves(*s_, 8.0, 1.0);
  }
  // Breaker height of the model at node J for depth h and ratio gamma.
  double breaker_height(int J, double h, double gamma) {
    WAVE_LINEAR(*s_, J, h, 0.0);
    const double k = s_->WKNUM;
    return 0.88 / k * std::tanh(gamma * k * h / 0.88);
  }
  StatePtr s_;
};

TEST_F(WaveBreakTest, WavesHigherThanTheBreakerHeightAllBreak) {
  auto& s = *s_;
  s.GAMMA = 0.7;
  const double h = 1.0;
  const double Hm = breaker_height(1, h, 0.7);
  for (double ratio : {1.0, 1.5, 3.0}) {
    const double Hr = ratio * Hm;
    WAVE_BREAK(s, 1, h, Hr);
    EXPECT_EQ(s.QBRK[1], 1.0) << ratio;
    EXPECT_EQ(s.BRF[1], 1.0) << ratio;  // flat bottom
    EXPECT_NEAR(s.DBRK[1], 0.25 * Hr * Hr / s.TNODE[1], 1e-15) << ratio;  // from Hr itself
  }
}

// Below the breaker height Q is the root in (0, 1) of 1 - Q + b ln Q = 0,
// b = (Hr/Hm)**2, and the dissipation comes from Hm.
TEST_F(WaveBreakTest, FractionOfBreakingWavesSolvesItsRelation) {
  auto& s = *s_;
  s.GAMMA = 0.7;
  const double h = 1.5;
  const double Hm = breaker_height(1, h, 0.7);
  double previous = 0.0;
  for (double ratio : {0.4, 0.6, 0.8, 0.9, 0.99}) {
    WAVE_BREAK(s, 1, h, ratio * Hm);
    const double Q = s.QBRK[1], b = ratio * ratio;
    EXPECT_GT(Q, previous) << ratio;
    EXPECT_LT(Q, 1.0) << ratio;
    EXPECT_NEAR(1.0 - Q + b * std::log(Q), 0.0, 1e-9) << ratio;
    EXPECT_NEAR(s.DBRK[1], 0.25 * Q * Hm * Hm / s.TNODE[1], 1e-15) << ratio;
    previous = Q;
  }
}

// Small waves: the root is below 1e-5 and the Newton steps would cross zero;
// halving keeps Q positive, and zero waves give no breaking.
TEST_F(WaveBreakTest, SmallWavesHardlyBreak) {
  auto& s = *s_;
  s.GAMMA = 0.7;
  const double h = 2.0;
  const double Hm = breaker_height(1, h, 0.7);
  for (double ratio : {0.3, 0.1, 0.01}) {
    WAVE_BREAK(s, 1, h, ratio * Hm);
    EXPECT_GE(s.QBRK[1], 0.0) << ratio;
    EXPECT_LT(s.QBRK[1], 1e-4) << ratio;
    EXPECT_TRUE(std::isfinite(s.DBRK[1])) << ratio;
  }
  WAVE_BREAK(s, 1, h, 0.0);
  EXPECT_EQ(s.QBRK[1], 0.0);
  EXPECT_EQ(s.DBRK[1], 0.0);
}

// On a steep slope the breaker-depth factor is (L/h) slope cos / 3.
TEST_F(WaveBreakTest, SteepSlopeRaisesTheBreakerDepthFactor) {
  auto& s = *s_;
  s.GAMMA = 0.7;
  const double h = 0.5;
  for (double slope : {0.01, 0.1, 0.5}) {
    s.BSLOPE[1] = slope;
    WAVE_LINEAR(s, 1, h, 0.0);
    WAVE_BREAK(s, 1, h, 0.1);
    const double L = s.PI2 / s.WKNUM;
    EXPECT_NEAR(s.BRF[1], std::max(1.0, L / h * slope / 3.0), 1e-12) << slope;
  }
  EXPECT_GT(s.BRF[1], 1.0);
}

// GAMMA < 0: the breaker ratio follows from the deep-water wave height
// H0 = HRMS1 sqrt(Cg1 cos1 / (Cg0 cos0)) as 0.3 + 0.45 tanh(0.9 H0), with the
// coefficients in single precision.
TEST_F(WaveBreakTest, ComputedBreakerRatioFromDeepWaterHeight) {
  auto& s = *s_;
  set_waves(s, 8.0, 1.2, 25.0);
  WAVE_LINEAR(s, 1, 6.0, 0.0);  // node 1 of the profile
  const double C0 = 9.81 * 8.0 / 6.28318;
  const double sin0 = C0 / s.CPH[1] * s.SINTH[1];  // Snell's law out to deep water
  const double Cg1 = s.CGRAT[1] * s.CPH[1];
  const double H0 = 1.2 * std::sqrt(Cg1 * s.COSTH[1] / (0.5 * C0 * std::sqrt(1.0 - sin0 * sin0)));
  const double gamma_single = 0.3f + 0.45f * std::tanh(0.9f * H0);
  const double gamma_double = 0.3 + 0.45 * std::tanh(0.9 * H0);
  ASSERT_GT(std::abs(gamma_single - gamma_double), 1e-9);  // the test can tell them apart

  const double h = 1.0, Hr = 0.55;
  WAVE_LINEAR(s, 2, h, 0.0);
  s.GAMMA = gamma_single;
  WAVE_BREAK(s, 2, h, Hr);
  const double Q_expected = s.QBRK[2], D_expected = s.DBRK[2];
  ASSERT_GT(Q_expected, 0.01);
  ASSERT_LT(Q_expected, 1.0);

  s.GAMMA = -1.0;
  WAVE_BREAK(s, 2, h, Hr);
  EXPECT_NEAR(s.QBRK[2] / Q_expected, 1.0, 1e-12);
  EXPECT_NEAR(s.DBRK[2] / D_expected, 1.0, 1e-12);
}

// GAMMA < 0 refracts node 1 out to deep water. A 10 s wave at 25 degrees in
// 4 m of water has C0 sin(25)/C(1) ~ 1.09: no deep-water angle exists, and
// the run stops naming the record and the angle; 10 degrees is fine.
TEST_F(WaveBreakTest, ComputedBreakerRatioNeedsADeepWaterAngle) {
  auto& s = *s_;
  s.GAMMA = -1.0;
  s.IREC = 4;
  set_waves(s, 10.0, 1.0, 10.0);
  WAVE_LINEAR(s, 1, 4.0, 0.0);
  WAVE_BREAK(s, 1, 4.0, 1.0);
  EXPECT_GT(s.QBRK[1], 0.0);

  set_waves(s, 10.0, 1.0, 25.0);
  WAVE_LINEAR(s, 1, 4.0, 0.0);
  std::string msg = "(no stop)";
  try {
    WAVE_BREAK(s, 1, 4.0, 1.0);
  } catch (const Stop& e) {
    msg = e.msg;
  }
  EXPECT_EQ(msg.rfind("WAVE_BREAK: the wave angle 25 deg of record 4 at the seaward boundary has no deep-water "
                      "equivalent (C0*SINTH(1)/CPH(1) = 1.0",
                      0),
            0u)
      << msg;
}

// A wave height that is not a number stops in the breaking iteration instead
// of leaving a NaN fraction of breaking waves.
TEST_F(WaveBreakTest, NonFiniteWaveHeightStops) {
  auto& s = *s_;
  s.GAMMA = 0.7;
  s.IREC = 2;
  WAVE_LINEAR(s, 1, 2.0, 0.0);
  WAVE_LINEAR(s, 9, 2.0, 0.0);
  std::string msg = "(no stop)";
  try {
    WAVE_BREAK(s, 9, 2.0, std::numeric_limits<double>::quiet_NaN());
  } catch (const Stop& e) {
    msg = e.msg;
  }
  EXPECT_EQ(msg, "WAVE_BREAK: non-finite fraction of breaking waves at node 9 in record 2\n");
}

}  // namespace
