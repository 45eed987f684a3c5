#include "model/wetdry/wetdry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/wetdry/tests/zone_setup.h"

namespace {

using namespace zone_setup;

// Dune of crest zc on a 1:10 beach, still water at 0, the wet zone ending one
// node short of the shoreline with 0.1 m setup, and an assumed rate QO.
void dune_case(ModelState& s, double zc, double QO) {
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 121, 0.015, dune(zc));
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, s.JSWL - 1, 0.1);
  s.QO = QO;
}

class WetDry : public ::testing::Test {
 protected:
  StatePtr p_ = new_state();
  ModelState& s = *p_;
  double QP = -1.0;
};

TEST_F(WetDry, HighDuneIsNeverOvertopped) {
  dune_case(s, 4.0, 0.0);
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JWD, s.JR);
  EXPECT_LT(s.JDRY, s.JCREST);
  // the depth limit ended the zone, at the first node below it
  EXPECT_LT(s.HWD[s.JDRY], s.HWDMIN);
  EXPECT_GE(s.HWD[s.JDRY - 1], s.HWDMIN);
  EXPECT_EQ(s.QOTF, 0.0);
  EXPECT_EQ(QP, 0.0);
}

TEST_F(WetDry, TransitionNodeAndDepthSettleAfterSecondPass) {
  dune_case(s, 0.3, 0.01);
  WETDRY(s, 1, 2, QP);
  EXPECT_EQ(s.JWD, 41);
  EXPECT_DOUBLE_EQ(s.H1, 0.1);

  // a later pass reaching further with more setup
  wet_zone(s, 44, 0.2);
  WETDRY(s, 1, 3, QP);
  EXPECT_EQ(s.JWD, 41);
  EXPECT_DOUBLE_EQ(s.H1, 0.1);
  EXPECT_DOUBLE_EQ(s.HWD[41], 0.1);

  WETDRY(s, 1, 2, QP);  // the second pass still follows the wet zone
  EXPECT_EQ(s.JWD, s.JSWL);
  EXPECT_DOUBLE_EQ(s.H1, s.H[s.JSWL]);
}

// A low dune: the swash crosses the crest and runs down the back slope to
// the end of the grid, for an impermeable bottom, a stone layer and sand
// with infiltration.
struct DuneCase {
  const char* name;
  int layer;  // 0 none, 1 stone (seepage), 2 sand (infiltration)
};

class LowDune : public WetDry, public ::testing::WithParamInterface<DuneCase> {};

TEST_P(LowDune, OvertopsWithFallingWetProbability) {
  const DuneCase& c = GetParam();
  dune_case(s, 0.2, 0.01);
  if (c.layer == 1) {
    stone(s);
    for (int j = 1; j <= s.JMAX; ++j) {
      s.ZP[j] = std::min(s.ZB[j], -1.0);
      s.HPERM[j] = s.ZB[j] - s.ZP[j];
    }
  } else if (c.layer == 2) {
    constants(s, 1.6, 1e-4);
    s.IPROFL = 1;
    s.INFILT = 1;
    s.WPM = 0.001;
    wet_zone(s, s.JSWL, 0.1);  // with profile evolution the zone needs JR >= JSWL
  }
  WETDRY(s, 1, 1, QP);

  EXPECT_EQ(s.JDRY, s.JMAX);
  EXPECT_GT(s.QOTF, 0.0);
  EXPECT_EQ(s.PWET[s.JWD], 1.0);
  for (int j = s.JWD; j <= s.JDRY; ++j) {
    SCOPED_TRACE("node " + std::to_string(j));
    EXPECT_GT(s.PWET[j], 0.0);
    EXPECT_LE(s.PWET[j], 1.0);
    if (j > s.JWD) {
      EXPECT_LE(s.PWET[j], s.PWET[j - 1]);
      EXPECT_LE(s.HWD[j], s.HWD[j - 1]);
    }
    EXPECT_GT(s.HWD[j], 0.0);
    EXPECT_TRUE(std::isfinite(s.HWD[j]));
    EXPECT_TRUE(std::isfinite(s.UWD[j]) && std::isfinite(s.USWD[j]) && std::isfinite(s.SIGWD[j]));
    EXPECT_GE(s.SIGWD[j], s.HWD[j]);  // sqrt(2/P - 2 + P) >= 1
  }
  if (c.layer == 2) {
    // infiltration only landward of the crest, growing landward, and what
    // is left of QO is the flux at the end of the zone
    EXPECT_EQ(s.QSEEP[s.JCREST], 0.0);
    for (int j = s.JCREST + 1; j <= s.JDRY; ++j) EXPECT_GT(s.QSEEP[j], s.QSEEP[j - 1]);
    EXPECT_DOUBLE_EQ(s.QNET, s.QO - s.QSEEP[s.JDRY]);
    EXPECT_EQ(QP, 0.0);
  } else if (c.layer == 1) {
    EXPECT_DOUBLE_EQ(QP, std::max(0.0, s.QSEEP[s.JCREST]));
    EXPECT_LT(s.QNET, s.QO);
  } else {
    EXPECT_EQ(s.QNET, s.QO);
    EXPECT_EQ(QP, 0.0);
    // past the crest the swash is not driven seaward
    for (int j = s.JCREST + 1; j <= s.JDRY; ++j) EXPECT_GE(s.UMNWD[j], 0.0) << "node " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, LowDune,
                         ::testing::Values(DuneCase{"impermeable", 0}, DuneCase{"stone_layer", 1},
                                           DuneCase{"sand_infiltration", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// The march ends at the node before the landward water body, or at the end
// of the grid.
struct LimitCase {
  const char* name;
  int IWTRAN, JSL, JDRY;
};

class LandwardLimit : public WetDry, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LandwardLimit, EndsTheZone) {
  const LimitCase& c = GetParam();
  dune_case(s, 0.1, 0.02);
  s.IWTRAN = c.IWTRAN;
  s.JSL = c.JSL;
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JDRY, c.JDRY);
  EXPECT_EQ(s.JMAX, 121);
  EXPECT_EQ(s.QNET, s.QO);
  EXPECT_GT(s.QOTF, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Ends, LandwardLimit,
                         ::testing::Values(LimitCase{"grid_end", 0, 121, 121},
                                           LimitCase{"before_landward_water", 1, 100, 99},
                                           LimitCase{"water_body_ignored_without_transmission", 0, 100, 121}),
                         [](const auto& p) { return std::string(p.param.name); });

// A frictionless level zone keeps its depth and is cut 1000*H1 landward of
// JWD: H1 = 0.01 m and DX = 0.3 m end it 34 nodes on (10.2 m). The grid
// ends there when that lies beyond the crest.
struct LongCase {
  const char* name;
  int JCREST, JMAX;
};

class LongZone : public WetDry, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongZone, EndsAtThousandDepths) {
  const LongCase& c = GetParam();
  constants(s, 2.0, 1e-5);
  grid(s, 0.3, 200, 0.0, [](double) { return 0.0; });
  shoreline(s, 0.0);
  s.JCREST = c.JCREST;
  s.RCREST = 0.0;
  s.JR = 10;
  s.H[10] = 0.01;
  s.QO = 0.001;
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JWD, 10);
  EXPECT_EQ(s.JDRY, 44);
  EXPECT_EQ(s.JMAX, c.JMAX);
  for (int j = 10; j <= 44; ++j) {
    EXPECT_NEAR(s.HWD[j], 0.01, 1e-15) << "node " << j;
    EXPECT_NEAR(s.PWET[j], 1.0, 1e-15) << "node " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Crest, LongZone,
                         ::testing::Values(LongCase{"crest_inside_moves_grid_end", 20, 44},
                                           LongCase{"crest_beyond_keeps_grid_end", 150, 200}),
                         [](const auto& p) { return std::string(p.param.name); });

// Without overtopping flux the mean swash flow is seaward and the friction
// term negative; with a large friction factor on a level bottom it wins over
// the depth relation (W + LAMBDA <= 0), which has no solution from then on.
// With QO = 0: B = 1.01, LAMBDA = 99*BGWD, and each step adds the same term
// FB2*DX*AWD2/H1*f(-AGWD).
TEST_F(WetDry, StrongSeawardFrictionEndsZoneBeforeDepthVanishes) {
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 50, 0.55, [](double) { return 0.0; });
  crest(s);
  shoreline(s, 0.0);
  s.JR = 5;
  s.H[5] = 0.01;
  s.QO = 0.0;
  WETDRY(s, 1, 1, QP);

  const double Q = -s.AGWD;
  const double f = 2.0 * std::exp(-Q * Q) - 1.0 - Q * Q + 1.77245 * Q * (3.0 - 2.0 * std::erfc(Q));
  const double term = 0.55 * 1.0 * s.AWD2 / 0.01 * f;
  const double LAM = s.BGWD * 0.99 / 0.01;
  ASSERT_LT(term, 0.0);
  const int steps = static_cast<int>(std::ceil(LAM / -term));  // first step with W + LAM <= 0
  ASSERT_GT(steps, 1);
  EXPECT_EQ(s.JDRY, 5 + steps - 1);
  EXPECT_GT(s.HWD[s.JDRY], s.H1);  // the depth grew towards the end
  EXPECT_TRUE(std::isfinite(s.HWD[s.JDRY]));
  EXPECT_EQ(s.QOTF, 0.0);
}

// Ponded water in a runnel behind a ridge at node 45: 1:10 beach to 0.2 m
// (x = 22 m), 1:5 down to -0.3 m (x = 24.5 m), 1:10 up the backshore to
// 1.2 m at x = 39.5 m; the pond level is 0.07 m and the last pass left the
// outflow QM = 0.01 m*m/s.
void runnel_case(ModelState& s, int JXW) {
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 80, 0.015, [](double x) {
    if (x <= 22.0) return -2.0 + 0.1 * x;
    if (x <= 24.5) return 0.2 - 0.2 * (x - 22.0);
    return -0.3 + 0.1 * (x - 24.5);
  });
  shoreline(s, 0.0);
  wet_zone(s, s.JSWL - 1, 0.1);
  s.IPND = 1;
  s.NOPOND = 0;
  s.JCREST = 45;
  s.RCREST = s.ZB[45];
  s.ZW = 0.07;
  s.JXW = JXW;
  s.JX2 = 57;  // last node of the backshore at or below ZW (x = 28 m, 0.05 m)
  s.QM = 0.01;
  s.QO = 0.05;
}

// The swash crosses the ridge, the flux falls across the pond to QM, and a
// new rising segment carries QM up the backshore to the landward end.
TEST_F(WetDry, PondedRunnelPassesOutflowLandward) {
  runnel_case(s, 47);  // first node from the ridge at or below ZW (x = 23 m, 0 m)
  WETDRY(s, 1, 1, QP);

  EXPECT_EQ(s.JDRY, s.JMAX);
  EXPECT_EQ(s.QNET, 0.01);  // the outflow of the last pass carried beyond the pond
  EXPECT_GT(s.QOTF, 0.0);
  EXPECT_EQ(s.QD, s.QOTF);
  // the new outflow is what the swash at the landward end can carry
  EXPECT_GT(s.QM, 0.0);
  EXPECT_LT(s.QM, s.QD);
  for (int j = s.JWD + 1; j <= s.JDRY; ++j) EXPECT_LE(s.PWET[j], s.PWET[j - 1]) << "node " << j;
}

// A pond reaching up to the ridge crest: what crosses the crest is the outflow.
TEST_F(WetDry, PondFromCrestTakesOutflowAsCrestRate) {
  runnel_case(s, 45);
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JDRY, s.JMAX);
  EXPECT_GT(s.QM, 0.0);
  EXPECT_EQ(s.QOTF, s.QM);
  EXPECT_GE(s.QD, s.QM);
}

// Seepage through the structure when nothing overtops: 0.2*I*sqrt(I)/
// sqrt(L*BETA1), I being the height of the bottom at JR above the highest
// hard bottom from JR on and L the distance to it (DX at least).
struct SeepCase {
  const char* name;
  bool marched;  // zone marched (fixed bottom) or empty (profile evolution, JR < JSWL)
  int G;         // node of the hard-bottom crest
  double zpc;    // its elevation
  double L;      // distance from JR used by the rate, 0 when no seepage
};

class StructureSeepage : public WetDry, public ::testing::WithParamInterface<SeepCase> {};

TEST_P(StructureSeepage, FollowsHardBottomCrest) {
  const SeepCase& c = GetParam();
  constants(s, 2.0, 1e-5);
  stone(s);
  grid(s, 0.5, 121, 0.015, dune(4.0));
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, 40, 0.1);  // ZB(40) = -0.05
  for (int j = 1; j <= s.JMAX; ++j) s.ZP[j] = -3.0;
  s.ZP[c.G] = c.zpc;
  for (int j = 1; j <= s.JMAX; ++j) s.HPERM[j] = s.ZB[j] - s.ZP[j];
  s.IPROFL = c.marched ? 0 : 1;
  s.QO = 0.0;
  WETDRY(s, 1, 1, QP);

  if (c.marched) EXPECT_GT(s.JDRY, s.JR);
  else EXPECT_EQ(s.JDRY, s.JR);
  EXPECT_LT(s.JDRY, s.JCREST);
  EXPECT_EQ(s.QOTF, 0.0);
  if (c.L == 0.0) {
    EXPECT_EQ(QP, 0.0);
  } else {
    const double I = s.ZB[40] - c.zpc;
    EXPECT_DOUBLE_EQ(QP, 0.2 * I * std::sqrt(I) / std::sqrt(c.L * s.BETA1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    HardCrest, StructureSeepage,
    ::testing::Values(SeepCase{"empty_zone_crest_above_water", false, 60, 0.5, 0.0},
                      SeepCase{"marched_zone_crest_above_water", true, 60, 0.5, 0.0},
                      SeepCase{"crest_below_water", false, 60, -0.5, 10.0},
                      SeepCase{"crest_at_JR_uses_DX", false, 40, -0.5, 0.5},
                      SeepCase{"marched_zone_crest_below_water", true, 60, -0.5, 10.0}),
    [](const auto& p) { return std::string(p.param.name); });

// Oblique waves: the zone takes the angle of JWD at every node.
TEST_F(WetDry, ObliqueWavesKeepAngleOfTransitionNode) {
  dune_case(s, 0.1, 0.02);
  s.IOBL = 1;
  for (int j = 1; j <= s.JMAX; ++j) s.SINTH[j] = 0.3 - 0.001 * j;
  const double sn = s.SINTH[s.JR];
  WETDRY(s, 1, 1, QP);
  for (int j = s.JWD; j <= s.JDRY; ++j) {
    EXPECT_EQ(s.SINTH[j], sn) << "node " << j;
    EXPECT_GT(s.VMWD[j], 0.0) << "node " << j;
    EXPECT_GT(s.VSWD[j], 0.0) << "node " << j;
  }
}

}  // namespace
