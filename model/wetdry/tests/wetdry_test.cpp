#include "model/wetdry/wetdry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/hydro/hydro.h"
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
    // the layer takes water where it exists; the back slope below -1 m has
    // none, nothing seeps there and the swash carries all of QO again
    bool seeps = false;
    for (int j = s.JWD + 1; j <= s.JDRY; ++j) {
      SCOPED_TRACE("node " + std::to_string(j));
      if (s.HPERM[j] > 0.0) {
        seeps = seeps || s.QSEEP[j] != 0.0;
      } else {
        EXPECT_EQ(s.QSEEP[j], 0.0);
        EXPECT_EQ(s.USEEPWD[j], 0.0);
      }
      // the surface behind the seepage gradient is kept at every node
      EXPECT_EQ(s.EWDS[j], s.ZB[j] + s.HWD[j]);
    }
    EXPECT_TRUE(seeps);
    ASSERT_EQ(s.HPERM[s.JDRY], 0.0);
    EXPECT_EQ(s.QNET, s.QO);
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
// term negative; with a large friction factor on a level bottom it eats up
// most of the depth relation's denominator W + LAMBDA. With QO = 0: B = 1.01,
// LAMBDA = 99*BGWD, and the first step adds FB2*DX*AWD2/H1*f(-AGWD), so the
// first node would be (LAMBDA/(W + LAMBDA))**100 times deeper than H1 -- a
// depth of the order of 1e21 m. Far above ten times H1 the relation no longer
// holds: the zone ends at its start, as where it has no solution at all.
TEST_F(WetDry, StrongSeawardFrictionEndsZoneBeforeDepthRunsAway) {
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
  ASSERT_GT(LAM + term, 0.0);                                  // the relation has a solution ...
  ASSERT_GT(0.01 * std::pow(LAM / (LAM + term), 100.0), 1e20);  // ... far too deep
  EXPECT_EQ(s.JDRY, 5);
  EXPECT_EQ(s.QOTF, 0.0);
}

// A gentler friction lets the depth grow a little over a long level
// backshore, as the relation gives it; the zone goes on until the
// denominator is used up or the depth limit of ten times H1 is reached.
TEST_F(WetDry, LevelBackshoreDepthGrowsBoundedly) {
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 200, 0.002, [](double) { return 0.0; });
  crest(s);
  shoreline(s, 0.0);
  s.JR = 5;
  s.H[5] = 0.05;
  s.QO = 0.0;
  WETDRY(s, 1, 1, QP);
  ASSERT_GT(s.JDRY, 6);
  for (int j = s.JWD; j <= s.JDRY; ++j) {
    EXPECT_TRUE(std::isfinite(s.HWD[j])) << "node " << j;
    EXPECT_LE(s.HWD[j], 10.0 * s.H1) << "node " << j;
  }
  EXPECT_GT(s.HWD[s.JDRY], s.H1);  // the relation's own growth stands
}

// Ponded water in a runnel behind a ridge at node 45: 1:10 beach to 0.2 m
// (x = 22 m), 1:5 down to -0.3 m (x = 24.5 m), 1:10 up the backshore to
// 1.2 m at x = 39.5 m; the pond level is ZW, its nodes JXW..JX2, and the
// last pass left the outflow QM = 0.01 m*m/s.
void runnel_case(ModelState& s, int JXW, int JX2 = 57, double ZW = 0.07, double QO = 0.05) {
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
  s.ZW = ZW;
  s.JXW = JXW;
  s.JX2 = JX2;  // 57: last node of the backshore at or below 0.07 m (x = 28 m, 0.05 m)
  s.QM = 0.01;
  s.QO = QO;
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

// A pond filled up to the ridge crest (ZW = RCREST = 0.2 m, nodes 45..60):
// what crosses the crest is the outflow. The crest node is the first ponded
// node and no crest was found before it, so the falling limb takes the node
// seaward of it as its crest: the pond is wet as often as that node, not all
// the time.
TEST_F(WetDry, PondFromCrestTakesOutflowAsCrestRate) {
  runnel_case(s, 45, 60, 0.2, 0.03);
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JDRY, s.JMAX);
  EXPECT_GT(s.QM, 0.0);
  EXPECT_EQ(s.QOTF, s.QM);
  EXPECT_GE(s.QD, s.QM);
  EXPECT_LT(s.PWET[44], 1.0);
  for (int j = 45; j <= 60; ++j) EXPECT_EQ(s.PWET[j], s.PWET[44]) << "node " << j;
  EXPECT_LE(s.PWET[61], s.PWET[60]);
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

// Flux carried at node j of the zone, recovered from its mean velocity:
// UMNWD = (F - AQWD*HWD*sqrt(GACC*HWD/PWET))/HWD where that is not cut off.
double carried_flux(const ModelState& s, int j) {
  return s.UMNWD[j] * s.HWD[j] + s.AQWD * s.HWD[j] * std::sqrt(s.GACC * s.HWD[j] / s.PWET[j]);
}

// A zone with no node left to march before the landward water body: the zone
// is its start node alone, and the crest beyond it is not reached.
struct NoMarchCase {
  const char* name;
  int JSL;   // first node of the landward water body
  int JDRY;  // 41 = JWD
};

class NoNodeToMarch : public WetDry, public ::testing::WithParamInterface<NoMarchCase> {};

TEST_P(NoNodeToMarch, EndsAtTransitionNode) {
  const NoMarchCase& c = GetParam();
  dune_case(s, 0.3, 0.01);  // JWD = JR = 41, crest node 64
  s.IWTRAN = 1;
  s.JSL = c.JSL;
  s.HWD[42] = -7.0;  // left from an earlier step
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JWD, 41);
  EXPECT_EQ(s.JDRY, c.JDRY);
  EXPECT_EQ(s.JMAX, 121);
  EXPECT_EQ(s.QNET, s.QO);
  EXPECT_EQ(s.QOTF, 0.0);
  if (c.JDRY == 41) {
    EXPECT_EQ(s.HWD[42], -7.0);
  } else {
    EXPECT_GT(s.HWD[42], 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(WaterBody, NoNodeToMarch,
                         ::testing::Values(NoMarchCase{"water_body_next_to_JWD", 42, 41},
                                           NoMarchCase{"one_node_between", 43, 42}),
                         [](const auto& p) { return std::string(p.param.name); });

// Still water over the whole grid and a wet zone to the end: the zone is
// node JMAX alone and what leaves the grid is the swash capacity there.
TEST_F(WetDry, SubmergedGridOvertopsAtLandwardEnd) {
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 30, 0.015, [](double x) { return -1.0 + 0.02 * x; });
  crest(s);
  shoreline(s, 0.0);
  ASSERT_EQ(s.JSWL, 30);
  wet_zone(s, 30, 0.05);
  s.QO = 0.02;
  WETDRY(s, 1, 1, QP);
  EXPECT_EQ(s.JWD, 30);
  EXPECT_EQ(s.JDRY, 30);
  const double h = s.H[30];
  EXPECT_DOUBLE_EQ(s.QOTF, s.AQWD * h * std::sqrt(s.GACC * h / 1.0));
}

// A submerged bump (node 11, -0.2 m) is the highest node of a grid under
// water; the wet zone ends at node 25 short of the landward end. The crest
// lies seaward of the zone, whose values there are stale: the rate is read
// at the zone's start.
TEST_F(WetDry, CrestSeawardOfZoneReadsTransitionNode) {
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 40, 0.015, [](double x) { return x == 10.0 ? -0.2 : -1.0 + 0.015 * x; });
  crest(s);
  shoreline(s, 0.0);
  ASSERT_EQ(s.JCREST, 11);
  ASSERT_EQ(s.JSWL, 40);
  wet_zone(s, 25, 0.02);
  s.HWD[11] = 3.0;
  s.PWET[11] = 0.2;
  s.QO = 0.01;
  WETDRY(s, 1, 1, QP);
  ASSERT_EQ(s.JWD, 25);
  ASSERT_GE(s.JDRY, s.JWD);
  const double h = s.H[25];
  EXPECT_DOUBLE_EQ(s.QOTF, s.AQWD * h * std::sqrt(s.GACC * h));
}

// A bar at node 41 (-0.2 m) where the wet zone ends, a trough at -0.5 m and
// the beach rising to a dune of 1 m: the bottom falls at JWD, so the falling
// limb starts from the zone's start as its crest (probability 1, depth H1);
// up the beach a rising segment takes over and the swash thins out.
TEST_F(WetDry, FallingAtTransitionNodeStartsFromZoneStart) {
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 100, 0.015, [](double x) {
    if (x <= 20.0) return -2.0 + 0.09 * x;      // bar top -0.2 m at node 41
    if (x <= 23.0) return -0.2 - 0.1 * (x - 20.0);  // trough -0.5 m at node 47
    return -0.5 + 0.06 * (x - 23.0);            // beach, 1 m at x = 48 m
  });
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, 41, 0.05);  // H1 = 0.25 m
  s.QO = 0.01;
  WETDRY(s, 1, 1, QP);
  ASSERT_EQ(s.JWD, 41);
  ASSERT_GT(s.JDRY, 55);
  for (int j = 42; j <= 47; ++j) {
    EXPECT_EQ(s.PWET[j], 1.0) << "node " << j;
    EXPECT_LE(s.HWD[j], s.H1) << "node " << j;
  }
  for (int j = 49; j <= s.JDRY; ++j) EXPECT_LT(s.PWET[j], s.PWET[j - 1]) << "node " << j;
}

// Each node is solved by the relation its bottom asks for. A dune (crest
// node 31, 1 m) with a lower second ridge behind it (0.6 m at node 41): with
// ponding switched on (and no pond found) the march may rise beyond the
// crest, so the swash gets shallower up the second ridge and its mean flow is
// no more than the swash carries; otherwise everything landward of the crest
// is one falling limb, at constant depth for this gentle flow.
struct RidgeCase {
  const char* name;
  int IPND;
};

class SecondRidge : public WetDry, public ::testing::WithParamInterface<RidgeCase> {};

TEST_P(SecondRidge, RisesAgainOnlyBelowCrestLimit) {
  const RidgeCase& c = GetParam();
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 60, 0.015, [](double x) {
    if (x <= 15.0) return -0.5 + 0.1 * x;        // crest 1 m at node 31
    if (x <= 17.5) return 1.0 - 0.2 * (x - 15.0);   // dip 0.5 m at node 36
    if (x <= 20.0) return 0.5 + 0.04 * (x - 17.5);  // second ridge 0.6 m at node 41
    return 0.6 - 0.1 * (x - 20.0);
  });
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, s.JSWL - 1, 0.3);
  s.QO = 0.2;
  s.IPND = c.IPND;
  s.NOPOND = 1;
  WETDRY(s, 1, 1, QP);
  ASSERT_EQ(s.JCREST, 31);
  ASSERT_GT(s.JDRY, 45);
  for (int j = 32; j <= 36; ++j) EXPECT_GT(s.UMNWD[j], 0.0) << "node " << j;
  for (int j = 37; j <= 41; ++j) {
    SCOPED_TRACE("node " + std::to_string(j));
    if (c.IPND == 1) {
      EXPECT_LT(s.HWD[j], s.HWD[j - 1]);
      EXPECT_EQ(s.UMNWD[j], 0.0);
    } else {
      EXPECT_EQ(s.HWD[j], s.HWD[36]);
      EXPECT_GT(s.UMNWD[j], 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CrestLimit, SecondRidge,
                         ::testing::Values(RidgeCase{"crest_limits_rising", 0},
                                           RidgeCase{"ponding_option_rises_anywhere", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Across the pond of a ridge-and-runnel profile found by the ponding
// routine, the flux falls linearly from QO to the outflow QM; with a
// permeable layer or infiltration the flux the layer leaves stands instead.
struct PondFluxCase {
  const char* name;
  int layer;  // 0 none, 1 stone (seepage), 2 sand (infiltration)
};

class PondFlux : public WetDry, public ::testing::WithParamInterface<PondFluxCase> {};

TEST_P(PondFlux, LayerTakesPrecedenceOverLinearFlux) {
  const PondFluxCase& c = GetParam();
  runnel_case(s, 0, 0, 0.0, 0.05);
  s.QM = 0.0;  // outflow at the start of a record
  if (c.layer == 1) {
    stone(s);
    for (int j = 1; j <= s.JMAX; ++j) {
      s.ZP[j] = s.ZB[j] - 0.3;
      s.HPERM[j] = 0.3;
    }
  } else if (c.layer == 2) {
    constants(s, 1.6, 1e-4);
    s.IPROFL = 1;
    s.INFILT = 1;
    s.WPM = 0.001;
    wet_zone(s, s.JSWL, 0.1);
  }
  POND_LEVEL(s);
  ASSERT_EQ(s.NOPOND, 0);
  ASSERT_EQ(s.JCREST, 45);
  ASSERT_LT(s.JXW, s.JX2);
  const double QM = s.QM;
  WETDRY(s, 1, 1, QP);
  ASSERT_GT(s.JDRY, s.JX2);
  for (int j = s.JXW; j <= s.JX2; ++j) {
    SCOPED_TRACE("node " + std::to_string(j));
    const double linear = s.QO - (s.XB[j] - s.XB[s.JXW]) * (s.QO - QM) / (s.XB[s.JX2] - s.XB[s.JXW]);
    const double want = c.layer == 0 ? linear : s.QO - s.QSEEP[j];
    EXPECT_NEAR(carried_flux(s, j), want, 1e-12);
  }
  if (c.layer != 0) {
    EXPECT_NE(s.QSEEP[s.JX2], 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, PondFlux,
                         ::testing::Values(PondFluxCase{"impermeable", 0}, PondFluxCase{"stone_layer", 1},
                                           PondFluxCase{"sand_infiltration", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// With profile evolution a zone found empty in the second pass (JR < JSWL)
// stays empty in the later passes, and a zone started in the second pass
// keeps its start when a later pass falls short of it.
struct PassCase {
  const char* name;
  int JR2, JR3;  // JR of passes 2 and 3; JSWL = 42
  bool empty3;   // zone empty in pass 3
};

class LaterPasses : public WetDry, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LaterPasses, FollowSecondPass) {
  const PassCase& c = GetParam();
  dune_case(s, 0.3, 0.01);
  constants(s, 1.6, 1e-4);
  s.IPROFL = 1;
  wet_zone(s, c.JR2, 0.1);
  WETDRY(s, 1, 2, QP);
  const int JWD = s.JWD;
  const double H1 = s.H1;
  wet_zone(s, c.JR3, 0.15);
  s.HWD[JWD] = -7.0;
  WETDRY(s, 1, 3, QP);
  EXPECT_EQ(s.JWD, JWD);
  EXPECT_EQ(s.H1, H1);
  if (c.empty3) {
    EXPECT_EQ(s.JDRY, c.JR3);
    EXPECT_EQ(s.HWD[JWD], -7.0);
  } else {
    EXPECT_GT(s.JDRY, JWD);
    EXPECT_EQ(s.HWD[JWD], H1);
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, LaterPasses,
                         ::testing::Values(PassCase{"empty_stays_empty", 40, 42, true},
                                           PassCase{"started_keeps_start", 42, 40, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The falling-limb depth ratio: Newton on S - 1 - G + (1/S**2 - 1)*a2 = 0
// from S = 1. A crest close to critical (a2 near 0.5) has an almost flat
// slope at the start, whose first step leaves the positive axis; the solve
// must still find the subcritical root below 1 instead of ending the zone.
struct RatioCase {
  const char* name;
  double G, a2;
  bool solved;
  double lo, hi;  // the root lies in (lo, hi)
};

class FallingRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FallingRatio, FindsThePositiveRootOrNone) {
  const RatioCase& c = GetParam();
  double S = 1.0;
  const bool solved = falling_ratio(c.G, c.a2, S);
  ASSERT_EQ(solved, c.solved) << "S = " << S;
  if (!solved) return;
  EXPECT_GT(S, c.lo);
  EXPECT_LT(S, c.hi);
  EXPECT_NEAR(S - 1.0 - c.G + (1.0 / (S * S) - 1.0) * c.a2, 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FallingRatio,
    ::testing::Values(
        // subcritical crest: the depth grows with the drop, root above 1
        RatioCase{"below_critical_root_above_one", 0.5, 0.3, true, 1.0, 10.0},
        // just above critical: slope -2e-5 at S = 1, the first step would land
        // near S = -500; halving brings it back to the root below 1
        RatioCase{"near_critical_first_step_below_zero", 0.01, 0.50001, true, 0.0, 1.0},
        RatioCase{"near_critical_larger_drop", 0.2, 0.52, true, 0.0, 1.0},
        // exactly critical: no slope to step with, the zone ends
        RatioCase{"flat_slope", 0.1, 0.5, false, 0.0, 0.0},
        // the function stays above zero on S > 0
        RatioCase{"no_positive_root", -1.0, 0.3, false, 0.0, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// A rough beach rising 1:20 to a level stretch below a low crest, with no
// overtopping rate yet (the first pass): the return flow's friction makes the
// depth grow over the level stretch, and the zone ends where it would pass
// twice H1. The swash has not run dry there: the flux its last node carries
// goes on as the crest rate, so that the iteration does not settle on no
// overtopping.
TEST_F(WetDry, RunawayBeforeTheCrestPassesTheSwashOn) {
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 200, 0.068, [](double x) { return x < 40 ? -1.0 + 0.05 * x : (x < 80 ? 1.0 : 1.0 + 0.1 * (x - 80)); });
  crest(s);
  shoreline(s, 0.5);
  wet_zone(s, s.JSWL - 1, 0.05);
  s.QO = 0.0;
  WETDRY(s, 1, 1, QP);
  ASSERT_GT(s.JDRY, s.JWD);
  ASSERT_LT(s.JDRY, s.JCREST);
  for (int j = s.JWD; j <= s.JDRY; ++j) EXPECT_LE(s.HWD[j], 2.0 * s.H1) << "node " << j;
  EXPECT_GT(s.HWD[s.JDRY], s.H1);  // it grew, and did not run dry
  const int J = s.JDRY;
  EXPECT_DOUBLE_EQ(s.QOTF, s.AQWD * s.HWD[J] * std::sqrt(s.GACC * s.HWD[J] / s.PWET[J]));
}

// A rate far above what the thin swash over a low dune can carry, over a
// stone layer up to 1.2 m thick: the layer takes up the excess only up to its
// thickness times the seepage velocity of a unit gradient, WPM.
TEST_F(WetDry, SeepageStaysWithinTheLayer) {
  dune_case(s, 0.2, 2.0);
  stone(s);
  for (int j = 1; j <= s.JMAX; ++j) {
    s.ZP[j] = std::min(s.ZB[j], -1.0);
    s.HPERM[j] = s.ZB[j] - s.ZP[j];
  }
  WETDRY(s, 1, 1, QP);
  ASSERT_GE(s.JDRY, s.JCREST);
  int limited = 0;
  for (int j = s.JWD + 1; j <= s.JDRY; ++j) {
    const double most = s.HPERM[j] * s.WPM;
    EXPECT_LE(std::fabs(s.QSEEP[j]), most * (1.0 + 1e-12)) << "node " << j;
    if (std::fabs(s.QSEEP[j]) >= most * (1.0 - 1e-12)) ++limited;
  }
  EXPECT_GT(limited, 0);  // the limit is what holds the flux here
  EXPECT_LE(QP, s.HPERM[s.JCREST] * s.WPM * (1.0 + 1e-12));
}
