#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/sediment/sediment.h"

namespace {

constexpr double REL = 1e-12;  // relative tolerance where only the order of operations differs

// Sand constants as the reader and PARAM leave them for profile evolution.
void set_sand(ModelState& s) {
  s.RT2 = 1.4142135623730951;
  s.RT8 = 2.8284271247461903;
  s.PI = 3.14159;
  s.D50 = 0.0003;
  s.Wf = 0.04;
  s.Sg = 2.65;
  s.eB = 0.005;
  s.EFB = 0.01;
  s.SLP = 0.5;
  s.SLPOT = 0.1;
  s.TANPHI = 0.63;
  s.BLP = 0.002;
  s.SHIELD = 0.05;
  s.CSTAB = 0.7;
  s.SPORO1 = 0.6;
  s.WFSGM1 = s.Wf * (s.Sg - 1.0);
  s.GSGM1 = s.GACC * (s.Sg - 1.0);
  s.CRIT = s.SHIELD * s.GSGM1 * s.D50;
  s.D50SC = 2.0 * s.D50;
  s.BLD = s.BLP / s.GSGM1;
}

// Stone armour instead of sand (IPRM = 1).
void set_stone(ModelState& s) {
  s.IPRM = 1;
  s.CRIT = std::sqrt(s.CSTAB * s.GSGM1 * s.D50);
  s.D50SC = 0.5 * s.D50;
}

// Wet and dry zone constants with profile evolution on sand.
void set_wet_dry(ModelState& s) {
  s.IOVER = 1;
  s.AWD = 1.6;
  s.AGWD = 1.3293398267561234;
  s.AQWD = s.AGWD * s.AWD;
  s.AWD2 = s.AWD * s.AWD;
  s.HWDMIN = 0.001;
}

// A planar beach of JMAX nodes with wave and current statistics on every node
// and the wet zone ending at JR.
void set_beach(ModelState& s, int JMAX = 40, int JR = 25) {
  s.JMAX = JMAX;
  s.JR = JR;
  s.JWD = JR;
  s.JDRY = JR;
  s.JSWL = JR - 1;
  s.JSL = JMAX;
  s.JSLM1 = JMAX - 1;
  s.DX = 1.0;
  s.NSMOOTH = 2;
  s.NTAPER = 2;
  for (int j = 1; j <= JMAX; ++j) {
    s.XB[j] = (j - 1) * s.DX;
    s.ZB[j] = -2.0 + 0.05 * (j - 1);
    s.BSLOPE[j] = 0.05;
    s.FB2[j] = 0.01;
    s.H[j] = 2.1 - 0.05 * (j - 1);
    s.USD[j] = 0.4 + 0.01 * j;
    s.UMN[j] = -0.05;
    s.UMNR[j] = -0.1;
    s.COSTH[j] = 1.0;
    s.DBRK[j] = 0.01;
    s.DFRIC[j] = 0.001;
    s.QBRK[j] = 0.2;
    s.PWET[j] = 1.0;
  }
}

StatePtr beach_state() {
  StatePtr s = new_state();
  set_sand(*s);
  set_beach(*s);
  return s;
}

std::vector<double> copy(const NodeArray& a, int n) { return std::vector<double>(a.begin(), a.begin() + n + 1); }

// --- ERFCC and PWDEXC ------------------------------------------------------

TEST(Erfcc, MatchesStdErfcWithinApproximationError) {
  for (double x : {-4.0, -2.0, -1.0, -0.3, -1e-9, 0.0, 1e-9, 0.25, 0.5, 1.0, 1.7, 3.0, 5.0, 8.0}) {
    const double want = std::erfc(x);
    EXPECT_LE(std::fabs(ERFCC(x) - want), 1.2e-7 * want) << "x = " << x;
  }
}

struct ExcCase {
  const char* name;
  double P, A, U, R, want;
};
class Pwdexc : public ::testing::TestWithParam<ExcCase> {};
TEST_P(Pwdexc, GivesExceedanceProbability) {
  const auto& c = GetParam();
  double out = -1.0;
  PWDEXC(c.P, c.A, c.U, c.R, out);
  EXPECT_NEAR(out, c.want, 1e-15);
}
INSTANTIATE_TEST_SUITE_P(
    Branches, Pwdexc,
    ::testing::Values(ExcCase{"u_equals_r", 0.7, 2.0, 0.3, 0.3, 0.7},
                      ExcCase{"u_zero", 0.7, 2.0, 0.0, 0.5, 0.7 * std::exp(-0.5)},
                      ExcCase{"threshold_above_seaward_flow", 0.7, 2.0, -0.2, 0.3, 0.7 * std::exp(-0.5)},
                      ExcCase{"landward_flow_above_threshold", 0.7, 2.0, 0.9, 0.3, 0.7},
                      ExcCase{"r_zero_u_negative", 0.7, 2.0, -0.4, 0.0, 0.7},
                      ExcCase{"seaward_flow_above_threshold", 0.7, 2.0, -0.9, 0.3,
                              0.7 * (1.0 - std::exp(-0.72) + std::exp(-2.88))}),
    [](const auto& p) { return std::string(p.param.name); });

// --- slope factors ---------------------------------------------------------

struct SlopeCase {
  const char* name;
  double S;  // uniform bottom slope; NaN rows stand for the limit slopes below
  double gsf, slpx;
};
class SlopeFactors : public ::testing::TestWithParam<SlopeCase> {};
TEST_P(SlopeFactors, FollowSlopeRules) {
  const auto& c = GetParam();
  auto s = beach_state();
  for (int j = 1; j <= s->JMAX; ++j) s->BSLOPE[j] = c.S;
  SEDRATE(*s);
  for (int j = 1; j <= s->JMAX; ++j) {
    EXPECT_EQ(s->GSFR[j], c.gsf) << "node " << j;
    EXPECT_NEAR(s->GSF[j], c.gsf, 1e-14) << "node " << j;
    EXPECT_NEAR(s->SLPX[j], c.slpx, 1e-14) << "node " << j;
  }
}
constexpr double TP = 0.63;  // TANPHI of set_sand
INSTANTIATE_TEST_SUITE_P(
    Slopes, SlopeFactors,
    ::testing::Values(SlopeCase{"flat", 0.0, 1.0, 0.5},
                      SlopeCase{"upslope_limit_exactly", TP * 11.0 / 12.0, -10.0, 0.5 + std::sqrt(11.0 / 12.0)},
                      SlopeCase{"downslope_limit_exactly", TP * 9.0 / (-10.0), 10.0, 0.5},
                      SlopeCase{"upslope", 0.1, (TP - 0.2) / (TP - 0.1), 0.5 + std::sqrt(0.1 / TP)},
                      SlopeCase{"downslope", -0.3, TP / (TP - 0.3), 0.5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Sedrate, ExposedWallRewritesLastSlopes) {
  auto s = beach_state();
  s->ILWALL = 2;
  s->ZB[s->JMAX - 2] = 0.2;
  s->ZB[s->JMAX - 1] = 0.5;
  SEDRATE(*s);
  EXPECT_DOUBLE_EQ(s->BSLOPE[s->JMAX - 1], 0.3);
  EXPECT_DOUBLE_EQ(s->BSLOPE[s->JMAX], 0.0);
  EXPECT_DOUBLE_EQ(s->GSFR[s->JMAX], 1.0);
}

// --- seaward zone ----------------------------------------------------------

TEST(Sedrate, ProbabilitiesWithoutMeanFlowAreTwoSidedGaussian) {
  auto s = beach_state();
  for (int j = 1; j <= s->JMAX; ++j) s->UMNR[j] = 0.0;
  SEDRATE(*s);
  for (int j = 1; j <= s->JR; ++j) {
    const double RB = std::sqrt(s->CRIT / s->FB2[j]) / s->USD[j];
    const double RS = s->Wf / s->USD[j] / std::pow(s->FB2[j], 0.3333);
    EXPECT_DOUBLE_EQ(s->PMOVE[j], ERFCC(RB / s->RT2)) << "node " << j;
    EXPECT_DOUBLE_EQ(s->PSUSP[j], std::min(ERFCC(RS / s->RT2), s->PMOVE[j])) << "node " << j;
    EXPECT_GT(s->PSUSP[j], 0.0);
  }
}

TEST(Sedrate, SuspendedVolumeAndLoadsOfOneNode) {
  auto s = beach_state();
  set_wet_dry(*s);  // overtopping part on; the zone itself stays empty (JDRY = JR)
  s->QO = 0.004;
  const int j = 10;
  SEDRATE(*s);
  const double S = s->BSLOPE[j];
  const double vs = s->PSUSP[j] * (s->eB * s->DBRK[j] + s->EFB * s->DFRIC[j]) / s->WFSGM1 * std::sqrt(1 + S * S);
  EXPECT_NEAR(s->VSUSP[j], vs, REL * vs);
  const double qs = s->SLPX[j] * s->UMN[j] * vs + s->SLPOT * vs * s->QO / s->H[j];
  EXPECT_NEAR(s->QSUSX[j], qs, REL * std::fabs(qs));
  const double u = s->USD[j];
  const double qb = s->BLD * s->PMOVE[j] * s->GSF[j] * u * u * u;
  EXPECT_NEAR(s->QBEDX[j], qb, REL * qb);
  EXPECT_NEAR(s->QTOTX[j], (qb + qs) / 0.6, REL * std::fabs(qb + qs));
}

TEST(Sedrate, RollerDissipationDrivesSuspension) {
  auto s = beach_state();
  s->IRLR = 1;
  for (int j = 1; j <= s->JMAX; ++j) {
    s->RBETA[j] = 0.1;
    s->RQF[j] = 0.3;
    s->DBRK[j] = 100.0;  // must not be used with the roller
  }
  SEDRATE(*s);
  const int j = 7;
  const double vs = s->PSUSP[j] * (s->eB * 0.1 * 0.3 + s->EFB * s->DFRIC[j]) / s->WFSGM1 *
                    std::sqrt(1 + s->BSLOPE[j] * s->BSLOPE[j]);
  EXPECT_NEAR(s->VSUSP[j], vs, REL * vs);
}

TEST(Sedrate, ObliqueWithoutAngleOrLongshoreFlowMatchesNormal) {
  auto s = beach_state();
  SEDRATE(*s);
  const int n = s->JMAX;
  const auto pmove = copy(s->PMOVE, n), psusp = copy(s->PSUSP, n), qbedx = copy(s->QBEDX, n),
             qsusx = copy(s->QSUSX, n);
  s->IOBL = 1;  // SINTH, VMNR, VSD, VMN are all 0
  SEDRATE(*s);
  for (int j = 1; j <= n; ++j) {
    EXPECT_DOUBLE_EQ(s->PMOVE[j], pmove[j]) << "node " << j;
    EXPECT_DOUBLE_EQ(s->PSUSP[j], psusp[j]) << "node " << j;
    EXPECT_NEAR(s->QBEDX[j], qbedx[j], REL * std::fabs(qbedx[j])) << "node " << j;
    EXPECT_NEAR(s->QSUSX[j], qsusx[j], REL * std::fabs(qsusx[j])) << "node " << j;
    EXPECT_EQ(s->QBEDY[j], 0.0) << "node " << j;
    EXPECT_EQ(s->QSUSY[j], 0.0) << "node " << j;
  }
}

TEST(Sedrate, ObliqueWavesDriveLongshoreTransport) {
  auto s = beach_state();
  s->IOBL = 1;
  const double th = 0.2;
  for (int j = 1; j <= s->JMAX; ++j) {
    s->SINTH[j] = std::sin(th);
    s->COSTH[j] = std::cos(th);
    s->VMN[j] = 0.3;
    s->VMNR[j] = 0.6;
    s->VSD[j] = 0.1;
  }
  SEDRATE(*s);
  const int j = 12;
  EXPECT_NEAR(s->QSUSY[j], s->VSUSP[j] * 0.3, REL * s->QSUSY[j]);
  const double X = s->USD[j] * s->USD[j] + 0.01;
  const double T = s->PMOVE[j] * std::sqrt(X) * X * s->BLD;
  const double apar = s->COSTH[j] * s->UMNR[j] + s->SINTH[j] * 0.6;
  const double qby = T * (0.6 * (1 + 0.01 + 0.36) + 2 * s->SINTH[j] * apar);
  EXPECT_NEAR(s->QBEDY[j], qby, REL * qby);
  const double aperp = s->COSTH[j] * 0.6 - s->SINTH[j] * s->UMNR[j];
  const double qbx = T * s->GSF[j] * (1 + s->UMNR[j] * 0.36 + 2 * s->SINTH[j] * aperp);
  EXPECT_NEAR(s->QBEDX[j], qbx, REL * qbx);
  // a threshold inside the cross-wave mean velocity is always exceeded
  s->CRIT = 1e-8;
  s->Wf = 1e-8;
  SEDRATE(*s);
  EXPECT_EQ(s->PMOVE[j], 1.0);
  EXPECT_EQ(s->PSUSP[j], 1.0);
}

TEST(Sedrate, HardBottomLimitsAvailableSand) {
  auto s = beach_state();
  SEDRATE(*s);
  const int n = s->JMAX;
  const auto vsusp = copy(s->VSUSP, n), qbedx = copy(s->QBEDX, n), qsusx = copy(s->QSUSX, n);
  s->ISEDAV = 1;
  s->BEDLM = 1.0;
  for (int j = 1; j <= n; ++j) s->HPERM[j] = 1.0;
  s->HPERM[5] = 0.0;
  s->HPERM[8] = 0.5 * s->D50;
  s->HPERM[11] = s->D50;  // a full grain diameter is enough
  SEDRATE(*s);
  EXPECT_EQ(s->VSUSP[5], 0.0);
  EXPECT_EQ(s->QBEDX[5], 0.0);
  EXPECT_EQ(s->QSUSX[5], 0.0);
  EXPECT_DOUBLE_EQ(s->VSUSP[8], 0.5 * vsusp[8]);
  EXPECT_DOUBLE_EQ(s->QBEDX[8], 0.5 * qbedx[8]);
  EXPECT_DOUBLE_EQ(s->QBEDX[11], qbedx[11]);
  EXPECT_DOUBLE_EQ(s->QSUSX[11], qsusx[11]);
}

TEST(Sedrate, GentleSlopeBedloadOnlyInFirstCall) {
  auto s = beach_state();
  set_stone(*s);
  s->BSLOPE[s->JSWL] = 0.01;  // below half the friction slope
  SEDRATE(*s);
  const auto first = copy(s->QBEDX, s->JMAX);
  const double b1 = s->BSLOP1, b2 = s->BSLOP2;
  s->TIME = 30.0;
  SEDRATE(*s);
  for (int j = 2; j <= s->JR; ++j)
    EXPECT_NEAR(first[j], s->QBEDX[j] * (1.0 + 4.0 * s->QBRK[j]), REL * first[j]) << "node " << j;
  // the limit slopes of the first call stay
  s->TANPHI = 0.3;
  SEDRATE(*s);
  EXPECT_EQ(s->BSLOP1, b1);
  EXPECT_EQ(s->BSLOP2, b2);
  EXPECT_DOUBLE_EQ(b1, 0.63 * 9 / (-10.0));
}

TEST(Sedrate, SandBeachGetsNoGentleSlopeBedload) {
  auto s = beach_state();
  s->BSLOPE[s->JSWL] = 0.01;
  SEDRATE(*s);
  const auto first = copy(s->QBEDX, s->JMAX);
  s->TIME = 30.0;
  SEDRATE(*s);
  for (int j = 1; j <= s->JMAX; ++j) EXPECT_EQ(first[j], s->QBEDX[j]) << "node " << j;
}

TEST(Sedrate, EndNodesCopyNeighboursAndTotalIsSmoothed) {
  auto s = beach_state();
  SEDRATE(*s);
  const int n = s->JMAX;
  EXPECT_EQ(s->QTOTX[1], s->QTOTX[2]);
  EXPECT_EQ(s->QBEDX[1], s->QBEDX[2]);
  EXPECT_EQ(s->QSUSX[1], s->QSUSX[2]);
  EXPECT_EQ(s->QTOTX[n], s->QTOTX[n - 1]);
  const int j = 10;  // window of half-width NSMOOTH = 2
  double sum = 0.0;
  for (int k = j - 2; k <= j + 2; ++k) sum += s->QTOTX[k];
  EXPECT_DOUBLE_EQ(s->QTOTXS[j], sum / 5.0);
}

// --- closing the rates without a wet and dry zone --------------------------

struct CloseCase {
  const char* name;
  double UMN;  // sets the sign of QTOTX at JR
  int steep;   // nodes beyond JR steeper than the friction slope
  int ramp;    // expected JE - JR
};
class CloseAtWetLimit : public ::testing::TestWithParam<CloseCase> {};
TEST_P(CloseAtWetLimit, RampsOffshoreTransportOverSteepFaceAndTapers) {
  const auto& c = GetParam();
  auto s = beach_state();
  const int JR = s->JR;
  for (int j = 1; j <= s->JMAX; ++j) s->UMN[j] = c.UMN;
  for (int k = 1; k <= c.steep; ++k) s->BSLOPE[JR + k] = 0.64;  // just steeper than TANPHI
  s->BSLOPE[JR + c.steep + 1] = s->TANPHI;                          // not steeper: the face ends
  SEDRATE(*s);
  const double q = s->QTOTX[JR];
  ASSERT_EQ(q < 0.0, c.UMN < 0.0) << "QTOTX(JR) = " << q;
  const int n = c.ramp;
  for (int k = 1; k < n; ++k) EXPECT_DOUBLE_EQ(s->QTOTX[JR + k], q * (n - k) / n) << "ramp node " << JR + k;
  const double v = s->QTOTX[JR + n - 1];  // NTAPER = 2: two taper nodes, then zero
  EXPECT_DOUBLE_EQ(s->QTOTX[JR + n], v - v / 3.0);
  EXPECT_DOUBLE_EQ(s->QTOTX[JR + n + 1], v - 2.0 * (v / 3.0));
  for (int k = JR + n + 2; k <= s->JMAX; ++k) EXPECT_EQ(s->QTOTX[k], 0.0) << "node " << k;
  // bedload and suspended load taper from JR+1 in every case
  const double b = s->QBEDX[JR];
  EXPECT_DOUBLE_EQ(s->QBEDX[JR + 1], b - b / 3.0);
  for (int k = JR + 3; k <= s->JMAX; ++k) EXPECT_EQ(s->QBEDX[k] + s->QSUSX[k], 0.0) << "node " << k;
}
INSTANTIATE_TEST_SUITE_P(
    Directions, CloseAtWetLimit,
    ::testing::Values(CloseCase{"onshore_no_ramp_on_steep_face", 0.5, 3, 1},
                      CloseCase{"offshore_flat_beyond", -0.5, 0, 1},
                      CloseCase{"offshore_over_steep_face", -0.5, 3, 4}),
    [](const auto& p) { return std::string(p.param.name); });

// --- wet and dry zone ------------------------------------------------------

// Wet zone to JR = 22, wet and dry zone JWD = 20 .. JDRY = 30 with falling
// wet probability and depth, crest beyond the zone.
StatePtr swash_state() {
  auto s = beach_state();
  set_wet_dry(*s);
  s->JR = 22;
  s->JWD = 20;
  s->JDRY = 30;
  s->JSWL = 20;
  s->JCREST = 35;
  s->QO = 0.002;
  for (int k = s->JWD; k <= s->JMAX; ++k) {
    s->PWET[k] = std::max(0.05, 1.0 - 0.08 * (k - s->JWD));
    s->H[k] = std::max(0.01, 0.25 - 0.02 * (k - s->JWD));
    s->USD[k] = 0.6 - 0.02 * (k - s->JWD);
  }
  return s;
}

TEST(SedrateWetDry, RatesContinuousAtTransitionAndJoined) {
  auto s = swash_state();
  SEDRATE(*s);
  const int JWD = s->JWD, JR = s->JR, JDRY = s->JDRY;
  EXPECT_EQ(s->VSUSPWD[JWD], s->VSUSP[JWD]);
  EXPECT_EQ(s->QBEDXWD[JWD], s->QBEDX[JWD]);
  // one ratio per quantity carries the seaward value at JWD landward
  auto bed = [&](int k) { return s->PMOVEWD[k] * s->GSF[k] * std::pow(s->USD[k], 3); };
  auto sus = [&](int k) { return s->PSUSPWD[k] * std::sqrt(1.0 + s->BSLOPE[k] * s->BSLOPE[k]); };
  const double RQ = s->QBEDX[JWD] / bed(JWD), RV = s->VSUSP[JWD] / sus(JWD);
  for (int k = JWD + 1; k <= JDRY; ++k) {
    EXPECT_NEAR(s->QBEDXWD[k], RQ * bed(k), 1e-12 * std::fabs(RQ * bed(k))) << "node " << k;
    EXPECT_NEAR(s->VSUSPWD[k], RV * sus(k), 1e-12 * RV * sus(k)) << "node " << k;
    EXPECT_GT(s->PMOVEWD[k], 0.0);
    EXPECT_LE(s->PSUSPWD[k], s->PMOVEWD[k]);
  }
  for (int k = JR + 1; k <= JDRY; ++k) {
    EXPECT_EQ(s->QBEDX[k], s->QBEDXWD[k]) << "node " << k;
    EXPECT_EQ(s->QTOTX[k], s->QTOTXWD[k]) << "node " << k;
  }
  // landward of the zone: NTAPER = 2 taper nodes, then nothing moves
  EXPECT_DOUBLE_EQ(s->QTOTX[JDRY + 1], s->QTOTX[JDRY] * 2.0 / 3.0);
  for (int k = JDRY + 3; k < s->JMAX; ++k) EXPECT_EQ(s->QTOTX[k], 0.0) << "node " << k;
  // the probabilities are smoothed over the joined profile (NSMOOTH = 2)
  double pm = 0.0, ps = 0.0;
  for (int k = 24; k <= 28; ++k) {
    pm += s->PMOVEWD[k];
    ps += s->PSUSPWD[k];
  }
  EXPECT_DOUBLE_EQ(s->PMOVE[26], pm / 5.0);
  EXPECT_DOUBLE_EQ(s->PSUSP[26], ps / 5.0);
  // the swash velocity comes from the flux through the zone
  const int k = 25;
  EXPECT_DOUBLE_EQ(s->UMNWD[k], s->QO / s->H[k] - s->AQWD * std::sqrt(s->GACC * s->H[k] / s->PWET[k]));
}

TEST(SedrateWetDry, OverflowDepthFillsToBumpTops) {
  auto s = swash_state();
  // a bar top at 24 seaward of the crest at 27, a runnel at 29 behind it
  const double z[] = {0.00, 0.10, 0.20, 0.30, 0.40, 0.20, 0.30, 0.50, 0.30, 0.10, 0.25};  // nodes 20..30
  for (int k = 20; k <= 30; ++k) s->ZB[k] = z[k - 20];
  s->JCREST = 27;
  SEDRATE(*s);
  for (int k = 20; k <= 30; ++k) {
    double want = s->H[k];
    if (k == 25 || k == 26) want = std::max(0.40 - z[k - 20], s->H[k]);  // below the bar top
    if (k == 29) want = std::max(0.25 - z[k - 20], s->H[k]);             // below the landward rim
    EXPECT_DOUBLE_EQ(s->HOVFL[k], want) << "node " << k;
  }
  // the overtopping flux carries the suspended sand through that depth
  const int k = 25;
  const double v = s->VSUSPWD[k];
  EXPECT_DOUBLE_EQ(s->QSUSXWD[k], s->SLPX[k] * s->UMN[k] * v + s->SLPOT * v * s->QO / s->HOVFL[k]);
}

TEST(SedrateWetDry, PondedRunnelRoutesFluxAndSettlesSand) {
  auto s = swash_state();
  s->IPND = 1;
  s->NOPOND = 0;
  s->JXW = 24;
  s->JX2 = 28;
  s->QD = 0.003;
  s->QM = 0.001;
  s->QO = 0.002;
  SEDRATE(*s);
  auto flux = [&](int k) {
    return (s->UMNWD[k] + s->AQWD * std::sqrt(s->GACC * s->H[k] / s->PWET[k])) * s->H[k];
  };
  EXPECT_NEAR(flux(24), 0.002, 1e-14);  // the runnel takes QO, passes it on linearly, leaves QM
  EXPECT_NEAR(flux(26), 0.002 - 0.001 * 0.5, 1e-14);
  EXPECT_NEAR(flux(28), 0.001, 1e-14);
  const double L = std::max(0.003 / s->Wf, 0.5 * (s->XB[28] - s->XB[24]));
  for (int k = 25; k <= s->JDRY; ++k) {
    const double A = s->PWET[k] / (s->AWD2 * s->GACC * s->H[k]);
    double p = 0.0;
    PWDEXC(s->PWET[k], A, s->UMNWD[k], std::sqrt(s->CRIT / s->FB2[k]), p);
    const double f = std::exp(-(s->XB[k] - s->XB[24]) / L);
    EXPECT_NEAR(s->PMOVEWD[k], p * f, 1e-15) << "node " << k;
    PWDEXC(s->PWET[k], A, s->UMNWD[k], s->Wf / std::pow(s->FB2[k], 0.333333), p);
    EXPECT_NEAR(s->PSUSPWD[k], std::min(s->PMOVEWD[k] / f, p) * f, 1e-15) << "node " << k;
    EXPECT_DOUBLE_EQ(s->QTOTXWD[k], (s->QBEDXWD[k] + s->QSUSXWD[k]) / s->SPORO1) << "node " << k;
  }
  // sand is carried into the runnel by QD and out of it by QM
  auto overtop_part = [&](int k) {
    return s->QSUSXWD[k] - s->SLPX[k] * s->UMN[k] * s->VSUSPWD[k];
  };
  EXPECT_NEAR(overtop_part(27), s->SLPOT * s->VSUSPWD[27] * 0.003 / s->HOVFL[27], 1e-15);
  EXPECT_NEAR(overtop_part(28), s->SLPOT * s->VSUSPWD[28] * 0.001 / s->HOVFL[28], 1e-15);
}

TEST(SedrateWetDry, GentleSlopeHoldsBedloadPeakToMirrorNode) {
  auto s = swash_state();
  set_stone(*s);
  s->BSLOPE[s->JSWL] = 0.01;
  // a bedload peak at node 17, three nodes seaward of JWD = 20
  for (int j = 1; j <= 17; ++j) s->USD[j] = 0.4 + 0.02 * j;
  for (int j = 18; j <= 22; ++j) s->USD[j] = 0.74 - 0.03 * (j - 17);
  SEDRATE(*s);
  const int JP = 17, JM = 23;  // mirror of the peak about JWD
  ASSERT_GT(s->QBEDX[JP], s->QBEDX[JP - 1]);
  for (int k = JP + 1; k <= s->JWD; ++k) EXPECT_EQ(s->QBEDX[k], s->QBEDX[JP]) << "node " << k;
  for (int k = s->JWD; k <= JM; ++k) EXPECT_EQ(s->QBEDXWD[k], s->QBEDX[JP]) << "node " << k;
  // landward of the mirror node the bedload falls off from the peak value
  auto base = [&](int k) { return s->PMOVEWD[k] * s->GSF[k] * std::pow(s->USD[k], 3); };
  for (int k = JM + 1; k <= s->JDRY; ++k) {
    const double want = s->QBEDX[JP] * base(k) / base(JM);
    EXPECT_NEAR(s->QBEDXWD[k], want, 1e-12 * want) << "node " << k;
  }
  EXPECT_LT(s->QBEDXWD[JM + 1], s->QBEDX[JP]);
  // later steps keep the falling bedload
  s->TIME = 10.0;
  SEDRATE(*s);
  EXPECT_LT(s->QBEDX[JP + 1], s->QBEDX[JP]);
}

// A zone value of zero where the matching ratios are taken (so thin a swash
// layer that nothing moves there) leaves the ratio at 1 instead of making it
// infinite: the nodes landward keep their own rates and nothing turns NaN.
struct ZeroMatchCase {
  const char* name;
  bool gentle;  // gentle permeable slope: the bedload ratio is taken at the mirror node
  int node;     // node whose swash layer is made vanishingly thin
};
class ZeroZoneValue : public ::testing::TestWithParam<ZeroMatchCase> {};
TEST_P(ZeroZoneValue, LeavesMatchingRatioAtOne) {
  const auto& c = GetParam();
  auto s = swash_state();
  if (c.gentle) {
    set_stone(*s);
    s->BSLOPE[s->JSWL] = 0.01;
    for (int j = 1; j <= 17; ++j) s->USD[j] = 0.4 + 0.02 * j;  // bedload peak at 17, mirror node 23
    for (int j = 18; j <= 22; ++j) s->USD[j] = 0.74 - 0.03 * (j - 17);
  }
  s->QO = 0.0;
  s->H[c.node] = 1e-9;  // exp(-A (R-U)^2) underflows: no movement, no suspension
  SEDRATE(*s);
  const int JWD = s->JWD;
  ASSERT_EQ(s->PMOVEWD[c.node], 0.0);
  for (int k = JWD; k <= s->JDRY; ++k) {
    for (const NodeArray* a : {&s->VSUSPWD, &s->QBEDXWD, &s->QSUSXWD, &s->QTOTXWD})
      EXPECT_TRUE(std::isfinite((*a)[k])) << "node " << k;
  }
  for (int k = 1; k <= s->JMAX; ++k) EXPECT_TRUE(std::isfinite(s->QTOTXS[k])) << "node " << k;
  auto bed = [&](int k) { return s->PMOVEWD[k] * s->GSF[k] * std::pow(s->USD[k], 3); };
  auto sus = [&](int k) { return s->PSUSPWD[k] * std::sqrt(1.0 + s->BSLOPE[k] * s->BSLOPE[k]); };
  if (!c.gentle) {
    // both ratios at JWD stay 1: the landward values are the zone's own
    for (int k = JWD + 1; k <= s->JDRY; ++k) {
      EXPECT_NEAR(s->QBEDXWD[k], bed(k), 1e-12 * bed(k)) << "node " << k;
      EXPECT_NEAR(s->VSUSPWD[k], sus(k), 1e-12 * sus(k)) << "node " << k;
      EXPECT_GT(s->QBEDXWD[k], 0.0) << "node " << k;
    }
  } else {
    // the bedload ratio at the mirror node stays 1: only RQ from JWD scales
    const double RQ = s->QBEDX[JWD] / bed(JWD);
    for (int k = c.node + 1; k <= s->JDRY; ++k) {
      EXPECT_NEAR(s->QBEDXWD[k], RQ * bed(k), 1e-12 * RQ * bed(k)) << "node " << k;
      EXPECT_GT(s->QBEDXWD[k], 0.0) << "node " << k;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(
    Ratios, ZeroZoneValue,
    ::testing::Values(ZeroMatchCase{"suspension_and_bedload_at_transition", false, 20},
                      ZeroMatchCase{"gentle_slope_bedload_at_mirror_node", true, 23}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SedrateWetDry, HardBottomLimitsSuspensionOnlyWithoutWall) {
  const int k = 26;
  for (int wall : {0, 1}) {
    auto s = swash_state();
    s->ILWALL = wall;
    SEDRATE(*s);
    const double v = s->VSUSPWD[k], b = s->QBEDXWD[k];
    s->ISEDAV = 1;
    s->BEDLM = 1.0;
    for (int j = 1; j <= s->JMAX; ++j) s->HPERM[j] = 1.0;
    s->HPERM[k] = 0.5 * s->D50;
    SEDRATE(*s);
    EXPECT_DOUBLE_EQ(s->QBEDXWD[k], 0.5 * b) << "ILWALL " << wall;
    EXPECT_DOUBLE_EQ(s->VSUSPWD[k], wall == 0 ? 0.5 * v : v) << "ILWALL " << wall;
  }
}

TEST(SedrateWetDry, SeepageAndInfiltrationTakeFluxFromSwash) {
  for (int opt : {0, 1}) {
    auto s = swash_state();
    if (opt == 0) set_stone(*s);
    else s->INFILT = 1;
    for (int k = s->JWD; k <= s->JDRY; ++k) s->QSEEP[k] = 0.0005;
    SEDRATE(*s);
    const int k = 25;
    const double flux = (s->UMNWD[k] + s->AQWD * std::sqrt(s->GACC * s->H[k] / s->PWET[k])) * s->H[k];
    EXPECT_NEAR(flux, s->QO - 0.0005, 1e-14) << (opt == 0 ? "IPRM" : "INFILT");
  }
}

// A landward water body reached by the zone keeps rates of its own, as if it
// belonged to the wet zone, and is not tapered.
TEST(SedrateWetDry, LandwardWaterBodyKeepsItsRates) {
  auto ref = beach_state();
  ref->JR = ref->JMAX;
  SEDRATE(*ref);
  auto s = swash_state();
  s->QO = 0.0;
  s->ILSWL = 1;
  s->ISEG2 = 1;
  s->JSL = 31;
  s->JSLM1 = 30;
  s->JSEGEND = s->JMAX;  // its march reached the landward end
  for (int j = 20; j <= s->JMAX; ++j) {  // the same waves as the reference
    s->H[j] = ref->H[j];
    s->USD[j] = ref->USD[j];
  }
  SEDRATE(*s);
  for (int j = 31; j < s->JMAX; ++j) {
    EXPECT_EQ(s->QBEDX[j], ref->QBEDX[j]) << "node " << j;
    EXPECT_EQ(s->QSUSX[j], ref->QSUSX[j]) << "node " << j;
  }
}

TEST(SedrateWetDry, LongshoreBedloadVanishesWithSlopeFactor) {
  auto s = swash_state();
  s->NSMOOTH = 0;
  s->IOBL = 1;
  for (int j = 1; j <= s->JMAX; ++j) {
    s->SINTH[j] = 0.1;
    s->COSTH[j] = std::sqrt(0.99);
    s->VMN[j] = 0.2;
    s->VMNR[j] = 0.3;
    s->VSD[j] = 0.05;
  }
  const int k = 26;
  s->BSLOPE[k] = 0.315;  // half the friction slope: GSF = 0
  SEDRATE(*s);
  ASSERT_EQ(s->GSF[k], 0.0);
  EXPECT_EQ(s->QBEDYWD[k], 0.0);
  for (int j = s->JWD; j <= s->JDRY; ++j) {
    EXPECT_TRUE(std::isfinite(s->QBEDYWD[j])) << "node " << j;
    EXPECT_TRUE(std::isfinite(s->QBEDY[j])) << "node " << j;
  }
  EXPECT_NE(s->QBEDYWD[k + 1], 0.0);
}

}  // namespace
