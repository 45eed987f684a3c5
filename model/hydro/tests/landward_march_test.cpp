#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "model/hydro/tests/hydro_test_state.h"
#include "model/state/stop.h"

namespace {

using namespace hydro_test;

constexpr int BEACH_NODES = 281;  // plane beach 1:40 from z = -6 m, shoreline at node 241
constexpr double BEACH_SLOPE = 1.0 / 40.0;
constexpr double PERIOD = 8.0;

class LandwardMarchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    set_constants(*s_);
  }
  // Random waves of 0.5 m rms height on the plane beach.
  ModelState& beach(double gamma, double FB2, double angle = 0.0) {
    auto& s = *s_;
    set_waves(s, PERIOD, 0.5, angle);
    set_profile(s, BEACH_NODES, 1.0, plane(-6.0, BEACH_SLOPE), FB2);
    s.GAMMA = gamma;
    s.BETA0 = 0.1;
    return s;
  }
  StatePtr s_;
};

// Every array the march writes is finite on 1..JR, the depth positive and
// SIGMA/H within (0, 1] landward of node 1.
void expect_sane(const ModelState& s) {
  for (int j = 1; j <= s.JR; ++j) {
    for (const NodeArray* a : {&s.H, &s.SIGMA, &s.WSETUP, &s.SXXG, &s.EFLUX, &s.CPH, &s.TNODE, &s.QBRK,
                               &s.DBRK, &s.DFRIC, &s.TAUBX, &s.HRMS})
      ASSERT_TRUE(std::isfinite((*a)[j])) << "node " << j;
    if (s.IOBL == 1) {
      for (const NodeArray* a : {&s.SXYG, &s.TAUBY, &s.VMN, &s.GBYF}) ASSERT_TRUE(std::isfinite((*a)[j])) << j;
    }
    if (s.IRLR == 1) {
      ASSERT_TRUE(std::isfinite(s.RQF[j])) << j;
      ASSERT_GE(s.RQF[j], 0.0) << j;
    }
    ASSERT_GT(s.H[j], 0.0) << j;
    if (j > 1) {
      ASSERT_GT(s.SIGOH[j], 0.0) << j;
      ASSERT_LE(s.SIGOH[j], 1.0) << j;
    }
  }
}

// Without friction and with a breaker ratio so large that hardly a wave
// breaks, the energy flux is carried unchanged and the waves shoal as linear
// theory says: Hrms**2 Cg constant (Green's law h**-1/4 in shallow water) and
// a set-down -sigma**2 k / sinh(2kh).
TEST_F(LandwardMarchTest, LinearShoalingWithoutDissipation) {
  auto& s = beach(100.0, 0.0);
  LANDWARD_MARCH(s, 1);
  expect_sane(s);
  ASSERT_GT(s.JR, 200);
  EXPECT_EQ(s.HRMS[1], 0.5);
  EXPECT_EQ(s.XR, s.XB[s.JR]);
  EXPECT_EQ(s.ZR, s.ZB[s.JR]);

  const double w = 2.0 * std::numbers::pi / PERIOD;
  auto set_down = [&](int j) {
    const double kh = kh_bisect(w * w * s.H[j] / 9.81), k = kh / s.H[j];
    return -s.SIGMA[j] * s.SIGMA[j] * k / std::sinh(2.0 * kh);
  };
  const double flux1 = s.HRMS[1] * s.HRMS[1] * group_velocity(PERIOD, s.H[1]);
  for (int j = 2; j <= s.JR && s.H[j] >= 0.5; ++j) {
    ASSERT_LE(s.EFLUX[j], s.EFLUX[j - 1]) << j;
    // the breaking fraction never falls below ~1e-6, and the steepness limit
    // 0.88/k of the breaker height approaches in shallow water: a small loss
    EXPECT_NEAR(s.EFLUX[j] / s.EFLUX[1], 1.0, 0.01) << j;
    const double flux = s.HRMS[j] * s.HRMS[j] * group_velocity(PERIOD, s.H[j]);
    EXPECT_NEAR(flux / (8.0 * s.EFLUX[j] / PERIOD), 1.0, 1e-6) << j;
    EXPECT_NEAR(flux / flux1, 1.0, 0.01) << j;
    EXPECT_NEAR(s.WSETUP[j] - s.WSETUP[1], set_down(j) - set_down(1), 0.02 * -set_down(j)) << j;
  }
  int shallow = 0, shallowest = 0;  // first nodes shallower than 1.2 m and 0.5 m: kh 0.27, 0.18
  for (int j = s.JR; j >= 1; --j) {
    if (s.H[j] < 1.2) shallow = j;
    if (s.H[j] < 0.5) shallowest = j;
  }
  ASSERT_GT(shallowest, shallow + 20);
  EXPECT_NEAR(s.HRMS[shallowest] / s.HRMS[shallow], std::pow(s.H[shallow] / s.H[shallowest], 0.25), 0.03);
}

// Plane beach with breaking: the waves shoal, break and decay; the mean level
// is set down outside the surf zone and rises through it, in the inner surf
// zone at about (3/8)g**2/(1 + (3/8)g**2) times the bottom slope.
TEST_F(LandwardMarchTest, PlaneBeachShoalsBreaksAndSetsUp) {
  const double gamma = 0.6;
  auto& s = beach(gamma, 0.0);
  LANDWARD_MARCH(s, 1);
  expect_sane(s);
  ASSERT_GT(s.JR, 240);  // reaches the still-water shoreline

  const int jmax_h = static_cast<int>(std::max_element(&s.HRMS[1], &s.HRMS[s.JR] + 1) - &s.HRMS[0]);
  const int jmin_eta = static_cast<int>(std::min_element(&s.WSETUP[1], &s.WSETUP[s.JR] + 1) - &s.WSETUP[0]);
  EXPECT_GT(s.HRMS[jmax_h], 1.1 * s.HRMS[1]);
  EXPECT_GT(jmax_h, 100);
  EXPECT_LT(s.HSTILL[jmax_h], 3.0);
  EXPECT_LT(s.WSETUP[jmin_eta], -0.003);
  EXPECT_GT(jmin_eta, jmax_h - 30);
  for (int j = jmax_h + 1; j <= s.JR; ++j) EXPECT_LT(s.HRMS[j], s.HRMS[j - 1]) << j;
  for (int j = jmin_eta + 1; j <= s.JR; ++j) EXPECT_GT(s.WSETUP[j], s.WSETUP[j - 1]) << j;
  for (int j = 2; j <= s.JR; ++j) {
    if (s.QBRK[j - 1] > 1e-4) {  // below, the floor of the breaking iteration
      EXPECT_GE(s.QBRK[j], s.QBRK[j - 1]) << j;
    }
  }
  EXPECT_GT(s.WSETUP[241], 0.05);  // setup at the shoreline

  // inner surf zone, still-water depth 0.9 m to 0.2 m
  const int a = 205, b = 233;
  ASSERT_GT(s.QBRK[a], 0.3);
  const double slope = (s.WSETUP[b] - s.WSETUP[a]) / (s.XB[b] - s.XB[a]);
  const double K = 0.375 * gamma * gamma / (1.0 + 0.375 * gamma * gamma);
  EXPECT_GT(slope / BEACH_SLOPE, 0.4 * K);
  EXPECT_LT(slope / BEACH_SLOPE, 1.1 * K);
}

// Oblique waves drive a longshore current in the direction of the alongshore
// wave component, small outside the surf zone and largest inside it; the
// mirrored angle mirrors the current exactly.
TEST_F(LandwardMarchTest, ObliqueWavesDriveALongshoreCurrent) {
  auto& s = beach(0.6, 0.0025, 20.0);
  LANDWARD_MARCH(s, 1);
  expect_sane(s);
  const int JR = s.JR;
  const int jv = static_cast<int>(std::max_element(&s.VMN[1], &s.VMN[JR] + 1) - &s.VMN[0]);
  EXPECT_GT(s.VMN[jv], 0.3);
  EXPECT_GT(s.QBRK[jv], 0.05);
  int outside = 1;  // last node where hardly a wave breaks
  while (s.QBRK[outside + 1] < 1e-3) ++outside;
  ASSERT_GT(outside, 50);
  for (int j = 1; j <= JR; ++j) EXPECT_GE(s.VMN[j], 0.0) << j;
  for (int j = 2; j <= outside; ++j) EXPECT_LT(s.VMN[j], 0.1 * s.VMN[jv]) << j;
  EXPECT_EQ(s.TAUBY[1], s.TAUBY[2]);
  EXPECT_EQ(s.VMN[1], s.VMN[2]);

  std::vector<double> V(&s.VMN[1], &s.VMN[JR] + 1), H(&s.H[1], &s.H[JR] + 1);
  auto& m = beach(0.6, 0.0025, -20.0);
  LANDWARD_MARCH(m, 1);
  ASSERT_EQ(m.JR, JR);
  for (int j = 1; j <= JR; ++j) {
    EXPECT_EQ(m.VMN[j], -V[j - 1]) << j;
    EXPECT_EQ(m.H[j], H[j - 1]) << j;
  }
}

// The roller releases its momentum landward of where the waves break, so the
// longshore forcing can grow shoreward; it never drives the current against
// the waves.
TEST_F(LandwardMarchTest, RollerDelaysButNeverReversesTheLongshoreCurrent) {
  auto& s = beach(0.6, 0.0025, 30.0);
  s.IRLR = 1;
  LANDWARD_MARCH(s, 1);
  expect_sane(s);
  for (int j = 1; j <= s.JR; ++j) EXPECT_GE(s.VMN[j], 0.0) << j;
  const int jv = static_cast<int>(std::max_element(&s.VMN[1], &s.VMN[s.JR] + 1) - &s.VMN[0]);
  auto& n = beach(0.6, 0.0025, 30.0);
  n.IRLR = 0;
  LANDWARD_MARCH(n, 1);
  const int jn = static_cast<int>(std::max_element(&n.VMN[1], &n.VMN[n.JR] + 1) - &n.VMN[0]);
  EXPECT_GT(jv, jn);
}

// With wave-current interaction an onshore flux QO weakens the undertow and
// with it the seaward bottom stress.
TEST_F(LandwardMarchTest, OnshoreFluxWeakensTheSeawardBottomStress) {
  auto& s = beach(0.6, 0.0025);
  s.IWCI = 1;
  LANDWARD_MARCH(s, 1);
  std::vector<double> tau(&s.TAUBX[1], &s.TAUBX[230] + 1);
  s.QO = 0.02;
  LANDWARD_MARCH(s, 1);
  for (int j = 150; j <= 230; j += 10) {
    EXPECT_LT(tau[j - 1], 0.0) << j;
    EXPECT_GT(s.TAUBX[j], tau[j - 1]) << j;
  }
}

TEST_F(LandwardMarchTest, NormalIncidenceLeavesLongshoreArraysAlone) {
  auto& s = beach(0.6, 0.0025);
  for (int j = 1; j <= BEACH_NODES; ++j) s.SXYG[j] = s.TAUBY[j] = s.VMN[j] = 7.0;
  LANDWARD_MARCH(s, 1);
  EXPECT_EQ(s.VMN[1], 0.0);
  for (int j = 2; j <= s.JR; ++j) {
    ASSERT_EQ(s.SXYG[j], 7.0) << j;
    ASSERT_EQ(s.TAUBY[j], 7.0) << j;
    ASSERT_EQ(s.VMN[j], 7.0) << j;
  }
}

// Breakwater-like structure: slope 1:20 to a crest at node 61 (z = 0), a
// steep back slope and a deep landward basin.
double structure(double x) {
  if (x <= 60.0) return -3.0 + 0.05 * x;
  if (x <= 70.0) return -0.2 * (x - 60.0);
  return -2.0;
}

struct EndCase {
  const char* name;
  std::function<double(double)> bottom;
  double swl;
  int JR;
};

class MarchEnd : public LandwardMarchTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MarchEnd, EndsQuietlyWhereTheWaterOrTheProfileEnds) {
  const auto& c = GetParam();
  auto& s = *s_;
  set_waves(s, PERIOD, 0.5);
  set_profile(s, 101, 1.0, c.bottom, 0.0025, c.swl);
  s.GAMMA = 0.7;
  LANDWARD_MARCH(s, 1);
  EXPECT_EQ(s.JR, c.JR);
  EXPECT_EQ(s.XR, s.XB[c.JR]);
  EXPECT_EQ(s.ZR, s.ZB[c.JR]);
  expect_sane(s);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MarchEnd,
    ::testing::Values(EndCase{"dry_node_2", [](double x) { return x > 0.0 ? 2.0 : -2.0; }, 0.0, 1},
                      EndCase{"crest_above_swl_with_water_on_it", structure, -0.05, 61},
                      EndCase{"crest_below_swl", structure, 0.05, 101},
                      EndCase{"submerged_flat", [](double) { return -3.0; }, 0.0, 101}),
    [](const auto& p) { return std::string(p.param.name); });

struct OptionCase {
  const char* name;
  std::function<void(ModelState&)> set;
};

class MarchOptions : public LandwardMarchTest, public ::testing::WithParamInterface<OptionCase> {};

// Each option on its own and in the usual combinations gives a complete,
// finite solution up to the shoreline.
TEST_P(MarchOptions, SolvesTheBeach) {
  auto& s = beach(0.6, 0.0025);
  GetParam().set(s);
  LANDWARD_MARCH(s, 1);
  expect_sane(s);
  EXPECT_GT(s.JR, 235);
  EXPECT_LT(s.HRMS[s.JR], 0.5 * s.HRMS[1]);
}

// Stone layer of porosity 0.4 and diameter 0.02 m, 1 m thick.
void permeable(ModelState& s) {
  s.IPRM = 1;
  const double n = 0.4, D = 0.02;
  s.ALPHA = 0.001 * (1 - n) * (1 - n) / ((n * D) * (n * D)) / s.GACC;
  s.BETA1 = 5.0 * (1 - n) / (n * n * n * D) / s.GACC;
  s.BETA2 = 37.5 * (1 - n) / (s.RT2 * n * n) / s.GACC;
  for (int j = 1; j <= s.JMAX; ++j) s.HPERM[j] = 1.0;
}

// Alongshore water level gradient and a falling tide, as the time loop sets
// them up for record 1.
void alongshore_gradient(ModelState& s) {
  s.IDEDY = 1;
  s.DETADY[1] = 2e-6;
  s.DSWLDT[1] = -1e-5;
  for (int j = 1; j <= s.JMAX; ++j) {
    s.DEDYN[j] = s.DETADY[1] * (0.5 * std::tanh(s.XB[j] - 6.0) + 0.5);
    s.QFILL[j] = j < s.JSWL ? (s.XB[s.JSWL] - s.XB[j]) * s.DSWLDT[1] : 0.0;
  }
  s.QNET = s.QFILL[1];
}

INSTANTIATE_TEST_SUITE_P(
    Options, MarchOptions,
    ::testing::Values(OptionCase{"roller", [](ModelState& s) { s.IRLR = 1; }},
                      OptionCase{"roller_oblique",
                                 [](ModelState& s) {
                                   s.IRLR = 1;
                                   set_waves(s, PERIOD, 0.5, 15.0);
                                 }},
                      OptionCase{"current_interaction",
                                 [](ModelState& s) {
                                   s.IWCI = 1;
                                   s.QO = 0.02;
                                 }},
                      OptionCase{"current_interaction_roller",
                                 [](ModelState& s) {
                                   s.IWCI = 1;
                                   s.IRLR = 1;
                                   s.QO = 0.005;
                                 }},
                      OptionCase{"permeable", permeable},
                      OptionCase{"wind",
                                 [](ModelState& s) {
                                   s.IWND = 1;
                                   s.WTAUX[1] = 2e-5;
                                   s.WTAUY[1] = -1e-5;
                                   set_waves(s, PERIOD, 0.5, 10.0);
                                 }},
                      OptionCase{"alongshore_gradient_oblique",
                                 [](ModelState& s) {
                                   alongshore_gradient(s);
                                   set_waves(s, PERIOD, 0.5, 10.0);
                                 }},
                      OptionCase{"computed_breaker_ratio", [](ModelState& s) { s.GAMMA = -1.0; }},
                      OptionCase{"overtopping_flux", [](ModelState& s) { s.QO = 0.05; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LandwardMarchTest, RollerCarriesEnergyIntoTheSurfZone) {
  auto& s = beach(0.6, 0.0025);
  s.IRLR = 1;
  LANDWARD_MARCH(s, 1);
  EXPECT_EQ(s.RQF[1], 0.0);
  const int jr = static_cast<int>(std::max_element(&s.RQF[1], &s.RQF[s.JR] + 1) - &s.RQF[0]);
  EXPECT_GT(s.RQF[jr], 0.01);
  EXPECT_GT(s.QBRK[jr], 0.1);
  // the roller delays the setup: less setup just inside the breaker zone
  std::vector<double> eta(&s.WSETUP[1], &s.WSETUP[s.JR] + 1);
  auto& n = beach(0.6, 0.0025);
  n.IRLR = 0;
  LANDWARD_MARCH(n, 1);
  EXPECT_LT(eta[jr - 1], n.WSETUP[jr]);
}

TEST_F(LandwardMarchTest, OnshoreWindRaisesTheSetupOnlyWhenSwitchedOn) {
  auto& s = beach(0.6, 0.0025);
  LANDWARD_MARCH(s, 1);
  const double calm = s.WSETUP[240];
  s.WTAUX[1] = 2e-5;
  LANDWARD_MARCH(s, 1);
  EXPECT_EQ(s.WSETUP[240], calm);
  s.IWND = 1;
  LANDWARD_MARCH(s, 1);
  EXPECT_GT(s.WSETUP[240], calm + 0.002);
}

TEST_F(LandwardMarchTest, PermeableLayerDampsTheWaves) {
  auto& s = beach(0.6, 0.0025);
  LANDWARD_MARCH(s, 1);
  std::vector<double> Hr(&s.HRMS[1], &s.HRMS[200] + 1);
  permeable(s);
  LANDWARD_MARCH(s, 1);
  for (int j = 2; j <= 200; ++j) EXPECT_LT(s.HRMS[j], Hr[j - 1]) << j;
  EXPECT_GT(s.DSEEP[100], 0.0);
}

TEST_F(LandwardMarchTest, AlongshoreGradientOpposesTheCurrent) {
  auto& s = beach(0.6, 0.0025, 10.0);
  LANDWARD_MARCH(s, 1);
  const double v = s.VMN[220];
  ASSERT_GT(v, 0.1);
  ASSERT_GT(s.VMN[100], 0.0);
  alongshore_gradient(s);  // level rising in +y pushes the water to -y
  LANDWARD_MARCH(s, 1);
  EXPECT_LT(s.VMN[220], v - 0.002);
  EXPECT_LT(s.VMN[100], -0.05);  // outside the surf zone the gradient wins
}

struct StatsCase {
  const char* name;
  int IRLR;
  double angle, QO;
};

class VelocityStats : public LandwardMarchTest, public ::testing::WithParamInterface<StatsCase> {};

// The mean current returns the onshore mass flux of the waves, g sigma**2/C,
// and of the roller, RQF, both along the wave direction, so that the total
// cross-shore flux is QO.
TEST_P(VelocityStats, UndertowClosesTheMassBalance) {
  const auto& c = GetParam();
  auto& s = beach(0.6, 0.0025, c.angle);
  s.IRLR = c.IRLR;
  s.QO = c.QO;
  LANDWARD_MARCH(s, 1);
  VELOCITY_STATS(s);
  int checked = 0;
  for (int j = 1; j <= s.JR; ++j) {
    if (s.SIGMA[j] >= s.H[j]) continue;  // SIGOH capped
    const double waves = (s.GACC * s.SIGMA[j] * s.SIGMA[j] / s.CPH[j] + s.RQF[j]) * s.COSTH[j];
    EXPECT_NEAR(s.UMN[j] * s.H[j] + waves, c.QO, 1e-12) << j;
    EXPECT_LT(s.UMN[j], c.QO / s.H[j]) << j;
    const double UT = s.CPH[j] * s.SIGOH[j];
    EXPECT_NEAR(s.USD[j], UT * s.COSTH[j], 1e-15) << j;
    if (c.angle != 0.0) {
      EXPECT_NEAR(s.VSD[j], UT * std::abs(s.SINTH[j]), 1e-15) << j;
    }
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

INSTANTIATE_TEST_SUITE_P(Stats, VelocityStats,
                         ::testing::Values(StatsCase{"normal", 0, 0.0, 0.0},
                                           StatsCase{"roller_overtopping", 1, 0.0, 0.01},
                                           StatsCase{"oblique_roller", 1, -25.0, 0.0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A basin behind the structure with its own still water level (-1 m) starts
// from the wet and dry zone at JDRY = JSL - 1 and is marched to JMAX; the
// seaward wet zone keeps its end JR.
TEST_F(LandwardMarchTest, LandwardWaterBodyIsMarchedToTheGridEnd) {
  auto& s = *s_;
  set_waves(s, PERIOD, 0.5);
  set_profile(s, 101, 1.0, structure, 0.0025, -0.2);
  s.GAMMA = 0.7;
  s.ILSWL = 1;
  s.SWLAND[1] = -1.0;
  bool first = true;
  for (int M = s.JSWL + 1; M <= s.JMAX; ++M) {
    if (s.SWLAND[1] - s.ZB[M] > 0.0) {
      s.HSTILL[M] = s.SWLAND[1] - s.ZB[M];
      if (first) s.JSL = M, s.JSLM1 = M - 1, first = false;
    }
  }
  ASSERT_EQ(s.JSL, 67);
  LANDWARD_MARCH(s, 1);
  ASSERT_EQ(s.JR, 61);
  const double XR = s.XR, ZR = s.ZR;

  // wet and dry zone from the crest to JSL - 1
  s.JWD = 58;
  s.JDRY = 66;
  s.HWD[66] = 0.05;
  s.SIGWD[66] = 0.04;
  s.PWET[66] = 0.4;
  for (int j = 62; j <= 66; ++j) s.UMN[j] = 9.0;
  LANDWARD_WATER_BODY(s, 1);
  EXPECT_EQ(s.ISEG2, 1);
  EXPECT_EQ(s.JR, 61);
  EXPECT_EQ(s.XR, XR);
  EXPECT_EQ(s.ZR, ZR);
  // mean level 0.05*0.4 - 1.0 at JDRY, 0.02 m above the basin level, scaled again by PWET
  EXPECT_NEAR(s.WSETUP[66], 0.02, 1e-15);
  EXPECT_NEAR(s.WSETUP[67], 0.008, 1e-15);
  EXPECT_NEAR(s.H[67], 0.208, 1e-14);
  EXPECT_NEAR(s.SIGMA[67], 0.016, 1e-15);
  EXPECT_NEAR(s.HRMS[67], 0.016 * s.RT8, 1e-15);
  for (int j = 68; j <= 101; ++j) {
    ASSERT_TRUE(std::isfinite(s.SIGMA[j]) && std::isfinite(s.WSETUP[j])) << j;
    EXPECT_GT(s.H[j], s.HSTILL[j] - 0.01) << j;
    EXPECT_LE(s.EFLUX[j], s.EFLUX[j - 1]) << j;
    EXPECT_GT(s.SIGMA[j], 0.0) << j;
  }

  VELOCITY_STATS(s);
  for (int j : {1, 61, 67, 101}) EXPECT_TRUE(std::isfinite(s.UMN[j]) && std::isfinite(s.UMNR[j])) << j;
  for (int j = 62; j <= 66; ++j) EXPECT_EQ(s.UMN[j], 9.0) << j;
}

// The message of the Stop that LANDWARD_MARCH throws for record IREC, or
// "(no stop)".
std::string march_stop(ModelState& s, int IREC) {
  s.IREC = IREC;  // as the time loop sets it for the local formulas
  try {
    LANDWARD_MARCH(s, IREC);
  } catch (const Stop& e) {
    return e.msg;
  }
  return "(no stop)";
}

// Waves enter through node 1, so it must be under water by more than EPS1;
// a boundary on or above the water line stops the run naming the record.
struct BoundaryCase {
  const char* name;
  double z1, swl, setup;
  bool stops;
};
class SeawardBoundary : public LandwardMarchTest, public ::testing::WithParamInterface<BoundaryCase> {};
TEST_P(SeawardBoundary, MustLieUnderWater) {
  const auto& c = GetParam();
  auto& s = *s_;
  set_waves(s, PERIOD, 0.5);
  set_profile(s, 101, 1.0, plane(c.z1, 0.02), 0.0025, c.swl);
  s.GAMMA = 0.7;
  s.WSETUP[1] = c.setup;
  const std::string msg = march_stop(s, 3);
  if (!c.stops) {
    EXPECT_EQ(msg, "(no stop)");
    return;
  }
  EXPECT_EQ(msg.rfind("LANDWARD_MARCH: the seaward boundary is not under water in record 3: the mean depth at "
                      "node 1, WSETUP(1)+HSTILL(1) = ",
                      0),
            0u)
      << msg;
  EXPECT_NE(msg.find(" m, is not above 0.001 m\n"), std::string::npos) << msg;
}
INSTANTIATE_TEST_SUITE_P(
    Depths, SeawardBoundary,
    ::testing::Values(BoundaryCase{"dry_boundary", 0.5, 0.0, 0.0, true},
                      BoundaryCase{"depth_exactly_eps1", -0.001, 0.0, 0.0, true},
                      BoundaryCase{"set_down_dries_it", -0.3, 0.0, -0.4, true},
                      BoundaryCase{"just_under_water", -0.0011, 0.0, 0.0, false},
                      BoundaryCase{"storm_tide_floods_it", 0.5, 1.5, 0.0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LandwardMarchTest, BoundaryDepthInMessage) {
  auto& s = beach(0.7, 0.0025);
  s.WSETUP[1] = -6.5;  // 6 m still-water depth
  EXPECT_EQ(march_stop(s, 2),
            "LANDWARD_MARCH: the seaward boundary is not under water in record 2: the mean depth at node 1, "
            "WSETUP(1)+HSTILL(1) = -0.5 m, is not above 0.001 m\n");
}

// A value that is not a number in the inputs of a node (bottom, friction) or
// of the record (wind) stops the march at the first node it reaches, naming
// that node and the record, instead of carrying NaN landward into the report.
struct PoisonCase {
  const char* name;
  std::function<void(ModelState&)> set;
  const char* where;
};
class NonFiniteInput : public LandwardMarchTest, public ::testing::WithParamInterface<PoisonCase> {};
TEST_P(NonFiniteInput, StopsAtTheNode) {
  auto& s = beach(0.6, 0.0025);
  GetParam().set(s);
  const std::string msg = march_stop(s, 3);
  const bool named = msg.rfind("WAVE_LINEAR: non-finite", 0) == 0 || msg.rfind("LANDWARD_MARCH: non-finite", 0) == 0;
  EXPECT_TRUE(named) << msg;
  EXPECT_NE(msg.find(GetParam().where), std::string::npos) << msg;
}
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Poison, NonFiniteInput,
    ::testing::Values(PoisonCase{"still_water_depth", [](ModelState& s) { s.HSTILL[40] = NOT_A_NUMBER; },
                                 " at node 40 in record 3\n"},
                      PoisonCase{"friction", [](ModelState& s) { s.FB2[40] = NOT_A_NUMBER; },
                                 " at node 40 in record 3\n"},
                      PoisonCase{"friction_oblique",
                                 [](ModelState& s) {
                                   set_waves(s, PERIOD, 0.5, 15.0);
                                   s.FB2[40] = NOT_A_NUMBER;
                                 },
                                 " at node 40 in record 3\n"},
                      PoisonCase{"cross_shore_wind",
                                 [](ModelState& s) {
                                   s.IWND = 1;
                                   s.WTAUX[3] = NOT_A_NUMBER;
                                 },
                                 " at node 2 in record 3\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LandwardMarchTest, InfiniteBoundaryWaveHeightStopsAtNodeOne) {
  auto& s = beach(0.6, 0.0025);
  s.HRMS1 = std::numeric_limits<double>::infinity();
  EXPECT_EQ(march_stop(s, 1), "LANDWARD_MARCH: non-finite wave height (SIGMA) at node 1 in record 1\n");
}

// Neither the seaward segment nor the landward water body touches a node
// beyond JMAX, also when both end exactly at the grid end.
NodeArray ModelState::*const MARCH_WRITES[] = {
    &ModelState::H,     &ModelState::SIGMA, &ModelState::WSETUP, &ModelState::HRMS,  &ModelState::SIGOH,
    &ModelState::CPH,   &ModelState::CGRAT, &ModelState::TNODE,  &ModelState::SINTH, &ModelState::COSTH,
    &ModelState::SXXG,  &ModelState::SXYG,  &ModelState::EFLUX,  &ModelState::QBRK,  &ModelState::BRF,
    &ModelState::DBRK,  &ModelState::DFRIC, &ModelState::TAUBX,  &ModelState::TAUBY, &ModelState::GBXF,
    &ModelState::GBYF,  &ModelState::GFF,   &ModelState::RQF,    &ModelState::RFX,   &ModelState::RFY,
    &ModelState::RFE,   &ModelState::RBETA, &ModelState::USEEP,  &ModelState::SSEEP, &ModelState::QSEEP,
    &ModelState::DSEEP, &ModelState::VMN};
constexpr double SENTINEL = 12345.0;

void mark_node(ModelState& s, int j) {
  for (auto a : MARCH_WRITES) (s.*a)[j] = SENTINEL;
}
int arrays_changed_at(const ModelState& s, int j) {
  int n = 0;
  for (auto a : MARCH_WRITES) n += (s.*a)[j] != SENTINEL;
  return n;
}

TEST_F(LandwardMarchTest, MarchStaysWithinTheGrid) {
  // a flat submerged bottom: oblique waves with roller over a stone layer
  // reach the grid end
  auto& s = *s_;
  set_waves(s, PERIOD, 0.5, 10.0);
  set_profile(s, 101, 1.0, [](double) { return -3.0; }, 0.0025);
  s.GAMMA = 0.7;
  s.IRLR = 1;
  s.BETA0 = 0.1;
  permeable(s);
  mark_node(s, 102);
  LANDWARD_MARCH(s, 1);
  EXPECT_EQ(s.JR, 101);
  EXPECT_EQ(arrays_changed_at(s, 102), 0);

  // the basin behind a structure, its first node at the grid end or before it
  for (int JSL : {101, 67}) {
    StatePtr p = new_state();
    auto& t = *p;
    set_constants(t);
    set_waves(t, PERIOD, 0.5);
    set_profile(t, 101, 1.0, structure, 0.0025, -0.2);
    t.GAMMA = 0.7;
    t.ILSWL = 1;
    t.SWLAND[1] = -1.0;
    for (int M = JSL; M <= t.JMAX; ++M) t.HSTILL[M] = t.SWLAND[1] - t.ZB[M];
    t.JSL = JSL;
    t.JSLM1 = JSL - 1;
    mark_node(t, 102);
    LANDWARD_MARCH(t, 1);
    t.JWD = t.JR;
    t.JDRY = t.JSLM1;
    t.HWD[t.JDRY] = 0.05;
    t.SIGWD[t.JDRY] = 0.04;
    t.PWET[t.JDRY] = 0.4;
    LANDWARD_WATER_BODY(t, 1);
    EXPECT_EQ(t.ISEG2, 1) << JSL;
    EXPECT_EQ(t.JSEGEND, 101) << JSL;
    EXPECT_EQ(arrays_changed_at(t, 102), 0) << JSL;
  }
}

}  // namespace
