#include <gtest/gtest.h>

#include <cmath>

#include "model/hydro/tests/hydro_test_state.h"

namespace {

using namespace hydro_test;

class SeepageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    auto& s = *s_;
    set_constants(s);
    // stone layer of porosity 0.4 and diameter 0.02 m, coefficients as the
    // parameter set-up derives them
    const double n = 0.4, D = 0.02;
    s.ALPHA = 0.001 * (1 - n) * (1 - n) / ((n * D) * (n * D)) / s.GACC;
    s.BETA1 = 5.0 * (1 - n) / (n * n * n * D) / s.GACC;
    s.BETA2 = 37.5 * (1 - n) / (s.RT2 * n * n) / s.GACC;
    s.TNODE[5] = 8.0;
    s.COSTH[5] = 0.9;
    s.HPERM[5] = 0.6;
  }
  StatePtr s_;
};

TEST_F(SeepageTest, NoLayerMeansNoSeepageAndKeepsTheFlux) {
  auto& s = *s_;
  s.HPERM[5] = 0.0;
  s.QSEEP[5] = 0.125;
  s.USEEP[5] = s.SSEEP[5] = s.DSEEP[5] = 1.0;
  SEEPAGE(s, 5, 0.3, 0.01);
  EXPECT_EQ(s.QSEEP[5], 0.125);
  EXPECT_EQ(s.USEEP[5], 0.0);
  EXPECT_EQ(s.SSEEP[5], 0.0);
  EXPECT_EQ(s.DSEEP[5], 0.0);
}

// The oscillatory velocity balances the wave gradient G through the
// resistance 1.9 BETA1 S**2 + (1.9 BETA2/T + ALPHA) S; the mean flow runs
// down the mean gradient I, in proportion to it while small, and never
// exceeds half the oscillation.
TEST_F(SeepageTest, FlowFollowsTheGradients) {
  auto& s = *s_;
  const double G = 0.2;
  SEEPAGE(s, 5, G, 0.0);
  const double S = s.SSEEP[5];
  EXPECT_NEAR(1.9 * s.BETA1 * S * S + (1.9 * s.BETA2 / 8.0 + s.ALPHA) * S, G, 1e-14);
  EXPECT_EQ(s.USEEP[5], 0.0);
  EXPECT_GT(s.DSEEP[5], 0.0);

  SEEPAGE(s, 5, G, 1e-4);
  const double u1 = s.USEEP[5];
  SEEPAGE(s, 5, G, 2e-4);
  const double u2 = s.USEEP[5];
  EXPECT_LT(u1, 0.0);  // surface rising landward drives the flow seaward
  EXPECT_NEAR(u2 / u1, 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(s.QSEEP[5], u2 * 0.6);

  for (double I : {5.0, -5.0}) {
    SEEPAGE(s, 5, G, I);
    EXPECT_DOUBLE_EQ(s.USEEP[5], -std::copysign(0.5 * S, I)) << I;
  }
  SEEPAGE(s, 5, 0.0, 0.3);  // no waves: no oscillation, so no mean flow either
  EXPECT_EQ(s.SSEEP[5], 0.0);
  EXPECT_EQ(s.USEEP[5], 0.0);
  EXPECT_EQ(s.DSEEP[5], 0.0);
}

}  // namespace
