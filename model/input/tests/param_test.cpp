#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/input/input.h"

namespace {

TEST(Param, ConstantsAndDeepWaterWaveNumber) {
  StatePtr s = new_state();
  s->TPER = 8.0;
  PARAM(*s);
  EXPECT_EQ(s->PI, 3.14159);
  EXPECT_EQ(s->PI2, 6.28318);
  EXPECT_EQ(s->RT2, std::sqrt(2.0));
  EXPECT_EQ(s->RT8, std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(s->RTG1, std::sqrt(2.0 / 3.14159));
  EXPECT_EQ(s->RTG2, 2.0 * s->RTG1);
  EXPECT_DOUBLE_EQ(s->WK0, 6.28318 * 6.28318 / (9.81 * 64.0));
}

TEST(Param, StoneLayerSeepage) {
  StatePtr s = new_state();
  s->TPER = 8.0;
  s->IPRM = 1;
  s->NP = 0.4;
  s->DN50 = 0.02;
  PARAM(*s);
  EXPECT_EQ(s->WNU, 1.0e-6);
  EXPECT_DOUBLE_EQ(s->ALSTA, 5.625);     // 0.001*0.36/0.000064
  EXPECT_DOUBLE_EQ(s->BESTA1, 2343.75);  // 5*0.6/(0.064*0.02)
  EXPECT_DOUBLE_EQ(s->BESTA2, 37.5 * 0.6 / (std::sqrt(2.0) * 0.16));
  EXPECT_DOUBLE_EQ(s->ALPHA, 5.625 / 9.81);
  EXPECT_DOUBLE_EQ(s->BETA1, 2343.75 / 9.81);
  EXPECT_DOUBLE_EQ(s->ALPHA2, s->ALPHA * s->ALPHA);
  EXPECT_DOUBLE_EQ(s->BETA14, 2.0 * s->BETA12);
  const double W = s->WPM;
  EXPECT_GT(W, 0.0);
  EXPECT_NEAR(s->ALPHA * W + s->BETA1 * W * W, 1.0, 1e-12);
}

TEST(Param, InfiltrationUsesSandPorosityAndD50) {
  StatePtr s = new_state();
  s->TPER = 8.0;
  s->INFILT = 1;
  s->SPORO1 = 0.6;
  s->D50 = 0.0003;
  s->NP = 0.9;  // stone values are not used
  s->DN50 = 1.0;
  PARAM(*s);
  EXPECT_DOUBLE_EQ(s->ALSTA, 0.001 * 0.36 / (0.00012 * 0.00012));
  EXPECT_DOUBLE_EQ(s->BESTA1, 5.0 * 0.6 / (0.064 * 0.0003));
  EXPECT_NEAR(s->ALPHA * s->WPM + s->BETA1 * s->WPM * s->WPM, 1.0, 1e-12);
}

TEST(Param, NoSeepageOrWetDryParametersWhenOff) {
  StatePtr s = new_state();
  s->TPER = 8.0;
  s->IPROFL = 1;
  PARAM(*s);
  EXPECT_EQ(s->ALSTA, 0.0);
  EXPECT_EQ(s->WPM, 0.0);
  EXPECT_EQ(s->HWDMIN, 0.0);
  EXPECT_EQ(s->AWD, 0.0);
  EXPECT_EQ(s->EWD, 0.0);
}

struct WetDryCase {
  const char* name;
  int IPROFL, IPRM;
  double AWD, EWD;
};
class WetDryParams : public ::testing::TestWithParam<WetDryCase> {};
TEST_P(WetDryParams, FromTheOptions) {
  const auto& c = GetParam();
  StatePtr s = new_state();
  s->TPER = 8.0;
  s->IOVER = 1;
  s->IPROFL = c.IPROFL;
  s->IPRM = c.IPRM;
  s->NP = 0.4;
  s->DN50 = 0.02;
  PARAM(*s);
  EXPECT_EQ(s->AWD, c.AWD);
  EXPECT_EQ(s->EWD, c.EWD);
  EXPECT_EQ(s->AGWD, 1.3293398267561234);
  EXPECT_DOUBLE_EQ(s->AQWD, 1.3293398267561234 * c.AWD);
  EXPECT_DOUBLE_EQ(s->BGWD, 1.0 + 0.232855625 * c.AWD * c.AWD);
  EXPECT_DOUBLE_EQ(s->AWD2, c.AWD * c.AWD);
  EXPECT_DOUBLE_EQ(s->VWD, 0.8862265511707489 * c.AWD);
}
INSTANTIATE_TEST_SUITE_P(Options, WetDryParams,
                         ::testing::Values(WetDryCase{"fixed_bottom", 0, 0, 2.0, 0.015},
                                           WetDryCase{"sand_profile", 1, 0, 1.6, 0.015},
                                           WetDryCase{"stone_profile", 1, 1, 2.0, 0.01},
                                           WetDryCase{"stone_fixed", 0, 1, 2.0, 0.01}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
