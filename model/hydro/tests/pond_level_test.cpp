#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/hydro/tests/hydro_test_state.h"

namespace {

using namespace hydro_test;

class PondLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    set_constants(*s_);
  }
  StatePtr s_;
};

TEST_F(PondLevelTest, MonotonicBeachHasNoPond) {
  auto& s = *s_;
  set_profile(s, 41, 1.0, plane(-2.0, 0.1), 0.0);  // JSWL = 22
  s.ZW = 0.7;
  POND_LEVEL(s);
  EXPECT_EQ(s.NOPOND, 1);
  EXPECT_EQ(s.JXW, s.JSWL);
  EXPECT_EQ(s.JX2, 41);
  EXPECT_EQ(s.ZW, s.ZB[s.JSWL]);
  EXPECT_EQ(s.JCREST, 41);
  EXPECT_EQ(s.RCREST, s.ZB[41]);
}

// Ridge and runnel: the bottom rises to a ridge at node 21 (z = 1 m), falls to
// a runnel at node 31 (z = -0.5 m) and rises again to the backshore.
double ridge_runnel(double x) {
  if (x <= 20.0) return -1.0 + 0.1 * x;
  if (x <= 30.0) return 1.0 - 0.15 * (x - 20.0);
  return -0.5 + 0.2 * (x - 30.0);
}

TEST_F(PondLevelTest, RunnelBehindARidgeHoldsAPond) {
  auto& s = *s_;
  set_profile(s, 51, 1.0, ridge_runnel, 0.0, -0.5);  // SWL -0.5 m: JSWL = 6
  s.ZW = 0.0;                                         // pond level of the last step
  POND_LEVEL(s);
  EXPECT_EQ(s.NOPOND, 0);
  EXPECT_EQ(s.JCREST, 21);
  EXPECT_EQ(s.RCREST, 1.0);
  EXPECT_EQ(s.ZW, 0.0);
  EXPECT_EQ(s.JXW, 28);  // first node from the ridge at or below the pond level (z = -0.05)
  EXPECT_EQ(s.JX2, 33);  // last node before the beach rises above it (z = 0.1 at node 34)

  // later steps: the runnel fills with the net inflow, up to the ridge
  s.TIME = 100.0;
  s.DTSTEP = 10.0;
  s.QO = 0.01;
  s.QM = 0.0;
  POND_LEVEL(s);
  EXPECT_DOUBLE_EQ(s.ZW, 0.0 + 0.01 * 10.0 / 5.0);  // wetted length XB(33) - XB(28)
  EXPECT_EQ(s.JX2, 33);                             // 0.02 m still below node 34

  s.QO = 10.0;
  POND_LEVEL(s);
  EXPECT_EQ(s.ZW, 1.0);  // spills over the ridge
  EXPECT_EQ(s.JXW, 21);
  EXPECT_EQ(s.JX2, 38);

  // a pond lower than the runnel's seaward side wets the runnel bottom only
  s.TIME = 0.0;
  s.ZW = -0.45;
  POND_LEVEL(s);
  EXPECT_EQ(s.NOPOND, 0);
  EXPECT_EQ(s.ZW, -0.45);
  EXPECT_EQ(s.JXW, 30);
  EXPECT_EQ(s.JX2, 31);
}

}  // namespace
