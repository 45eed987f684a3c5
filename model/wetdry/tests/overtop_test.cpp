#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "model/wetdry/tests/zone_setup.h"
#include "model/wetdry/wetdry.h"

namespace {

using namespace zone_setup;

// A wet zone that reaches the end of a five-node grid: the wet and dry zone
// is the last node alone and the computed rate is the swash capacity
// AQWD*H*sqrt(GACC*H) of its depth, chosen here to give about Qs.
void rate_case(ModelState& s, double Qs) {
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 5, 0.015, [](double) { return -1.0; });
  shoreline(s, 0.0);
  s.JCREST = 5;
  s.RCREST = -1.0;
  wet_zone(s, 5, 0.0);
  s.H[5] = std::cbrt(Qs * Qs / (s.AQWD * s.AQWD * s.GACC));
  s.JWD = 5;  // as the first two passes left them
  s.H1 = s.H[5];
}

// Relaxation of QO after one pass: converged when the rate is tiny or within
// max(1 %, 1e-4/Qs) of QO; otherwise QO moves towards the rate with the
// weight w on the old value.
struct RelaxCase {
  const char* name;
  double Qs;        // computed rate aimed at
  double old;       // QO before the pass, in units of the rate
  int ITEQO;
  int flag;         // 0 converged
  double w;         // weight of the old value when not converged
};

class Relaxation : public ::testing::TestWithParam<RelaxCase> {};

TEST_P(Relaxation, FollowsPassRule) {
  const RelaxCase& c = GetParam();
  StatePtr p = new_state();
  ModelState& s = *p;
  rate_case(s, c.Qs);
  const double QO_old = c.old * c.Qs;
  s.QO = QO_old;
  int flag = 1;
  OVERTOP(s, 1, c.ITEQO, flag, 0, nullptr);
  const double Qs = s.QOTF;
  ASSERT_NEAR(Qs, c.Qs, 1e-12 * c.Qs);
  EXPECT_EQ(s.JDRY, s.JMAX);
  EXPECT_EQ(flag, c.flag);
  const double want = c.flag == 0 ? Qs : (1.0 - c.w) * Qs + c.w * QO_old;
  EXPECT_NEAR(s.QO, want, 1e-14 * (Qs + QO_old));
}

INSTANTIATE_TEST_SUITE_P(
    Passes, Relaxation,
    ::testing::Values(RelaxCase{"tiny_rate_taken_at_once", 5e-6, 2e5, 1, 0, 0},
                      RelaxCase{"half_percent_change_at_1cm2s", 0.01, 1.005, 1, 0, 0},
                      RelaxCase{"percent_and_half_change_at_1cm2s", 0.01, 1.015, 1, 1, 0.6},
                      RelaxCase{"small_rate_9_percent_converges", 1e-3, 1.09, 1, 0, 0},
                      RelaxCase{"small_rate_11_percent_relaxed", 1e-3, 1.11, 2, 1, 0.7},
                      RelaxCase{"pass_3_weight", 0.05, 1.5, 3, 1, 0.8},
                      RelaxCase{"pass_4_weight_reaches_cap", 0.05, 1.5, 4, 1, 0.9},
                      RelaxCase{"pass_7_weight_capped", 0.05, 0.5, 7, 1, 0.9},
                      RelaxCase{"pass_11_capped_again_after_mean", 0.05, 2.0, 11, 1, 0.9},
                      RelaxCase{"pass_19_capped", 0.05, 0.5, 19, 1, 0.9},
                      RelaxCase{"tiny_rate_at_pass_20", 5e-6, 3.0, 20, 0, 0},
                      RelaxCase{"pass_10_plain_mean", 0.05, 2.0, 10, 1, 0.5},
                      RelaxCase{"pass_20_takes_rate", 0.05, 2.0, 20, 1, 0.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(OvertopIteration, PondOutflowFollowsQoWithoutPond) {
  StatePtr p = new_state();
  ModelState& s = *p;
  rate_case(s, 0.05);
  s.IPND = 1;
  s.NOPOND = 1;
  s.JXW = 1;
  s.QO = 0.1;
  s.QM = 0.0;
  int flag = 1;
  OVERTOP(s, 1, 1, flag, 0, nullptr);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(s.QM, s.QO);
}

TEST(OvertopIteration, SeepageRateCountsAndIsKeptForReport) {
  // nothing overtops a structure whose hard bottom lies 0.45 m below the
  // water at JR: the rate is the seepage through it
  StatePtr p = new_state();
  ModelState& s = *p;
  constants(s, 2.0, 1e-5);
  stone(s);
  s.IPROFL = 1;
  grid(s, 0.5, 121, 0.015, dune(4.0));
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, 40, 0.1);
  for (int j = 1; j <= s.JMAX; ++j) s.ZP[j] = -3.0;
  s.ZP[60] = -0.5;
  s.QO = 0.0;
  int flag = 1;
  OVERTOP(s, 1, 1, flag, 0, nullptr);
  const double I = s.ZB[40] + 0.5;  // 0.45 m
  const double QP = 0.2 * I * std::sqrt(I) / std::sqrt(10.0 * s.BETA1);
  EXPECT_DOUBLE_EQ(s.QP, QP);
  EXPECT_EQ(s.QOTF, 0.0);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(s.QO, 0.4 * QP);
}

// Runup on a 1:10 beach (DX = 1 m, ZB = -1 m at node 1) from hand-set mean
// depths (PWET = 1) and a uniform free-surface deviation sigma.
struct RunupCase {
  const char* name;
  std::function<double(int)> depth;
  double RWH, sigma;
  int JCREST, JDRY, IPRM;
  double RCREST;
  double R1, R2, R3, R13, R2P;
};

class Runup : public ::testing::TestWithParam<RunupCase> {};

TEST_P(Runup, CrossesWire) {
  const RunupCase& c = GetParam();
  StatePtr p = new_state();
  ModelState& s = *p;
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 20, 0.015, [](double x) { return -1.0 + 0.1 * x; });
  shoreline(s, 0.0);
  s.IPRM = c.IPRM;
  s.RWH = c.RWH;
  s.JCREST = c.JCREST;
  s.JDRY = c.JDRY;
  s.RCREST = c.RCREST;
  s.JWD = 8;
  for (int j = 1; j <= 20; ++j) {
    s.H[j] = c.depth(j);
    s.PWET[j] = 1.0;
    s.SIGMA[j] = c.sigma;
  }
  std::ostringstream out;
  int flag = 0;
  OVERTOP(s, 1, 1, flag, 1, &out);
  const double ERMEAN = (c.R1 + c.R2 + c.R3) / 3.0;
  const double SIGRUN = (c.R3 - c.R2) / 2.0;
  EXPECT_NEAR(s.ERMEAN, ERMEAN, 1e-12);
  EXPECT_NEAR(s.SIGRUN, SIGRUN, 1e-12);
  EXPECT_NEAR(s.R13, c.R13, 1e-12);
  EXPECT_NEAR(s.R2P, c.R2P, 1e-12);
  EXPECT_NE(out.str().find("EMPIRICAL WAVE RUNUP"), std::string::npos);
}

// depth 0.5 - 0.05*(j-1): mean surface -0.5 + 0.05*(j-1), wire distance
// RWH - depth; with RWH = 0.225 and sigma = 0.05 the three surfaces cross
// the wire between nodes at j - 1 = 5.5, 4.5 and 6.5.
const auto sloping = [](int j) { return 0.5 - 0.05 * (j - 1); };
const auto deep = [](int j) { return 0.3 + 0.02 * (j - 1); };
const auto shallow = [](int) { return 0.1; };

INSTANTIATE_TEST_SUITE_P(
    Wire, Runup,
    ::testing::Values(
        RunupCase{"interpolated_between_nodes", sloping, 0.225, 0.05, 11, 15, 0, 1.0,
                  -0.225, -0.325, -0.125, -0.225 + 4 * 0.1, -0.225 + 1.4 * 0.4},
        RunupCase{"permeable_slope_factor", sloping, 0.225, 0.05, 11, 15, 1, 1.0,
                  -0.225, -0.325, -0.125, -0.225 + 2.1 * 0.1, -0.225 + 1.4 * 0.21},
        // NC = min(JCREST, JDRY) = 12, mean surface 0.1 + 0.52 there
        RunupCase{"deeper_than_wire_at_NC", deep, 0.2, 0.05, 12, 15, 0, 1.0,
                  0.62, 0.57, 0.67, 0.62 + 4 * 0.05, 0.62 + 1.4 * 0.2},
        RunupCase{"crest_below_mean_runup", deep, 0.2, 0.05, 15, 12, 0, 0.1,
                  0.62, 0.57, 0.67, 0.82, 0.82},
        RunupCase{"no_crossing_takes_node_1", shallow, 0.3, 0.05, 11, 15, 0, 1.0,
                  -0.9, -0.95, -0.85, -0.9 + 4 * 0.05, -0.9 + 1.4 * 0.2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(OvertopReport, NoOvertoppingProbabilityWhenCrestNotReached) {
  StatePtr p = new_state();
  ModelState& s = *p;
  constants(s, 2.0, 1e-5);
  grid(s, 0.5, 121, 0.015, dune(4.0));
  crest(s);
  shoreline(s, 0.0);
  wet_zone(s, s.JSWL - 1, 0.1);
  s.RWH = 0.01;
  int flag = 1;
  OVERTOP(s, 1, 1, flag, 0, nullptr);
  ASSERT_LT(s.JDRY, s.JCREST);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(s.QO, 0.0);
  for (int j = s.JR + 1; j <= s.JDRY; ++j) s.H[j] = s.HWD[j];  // as the driver joins them
  std::ostringstream out;
  OVERTOP(s, 1, 1, flag, 1, &out);
  EXPECT_EQ(s.POTF, 0.0);
  EXPECT_NE(out.str().find("POTF=       0.000000\n"), std::string::npos);
  EXPECT_NE(out.str().find("QOTF=    0.000000000\n"), std::string::npos);
}

// Report sections of one hand-set state on a 1:10 beach (ZB = -1 m at node
// 1, DX = 1 m) with a uniform mean depth of 0.5 m above a 0.2 m wire: the
// runup is the mean surface at NC on all three surfaces.
void report_state(ModelState& s) {
  constants(s, 2.0, 1e-5);
  grid(s, 1.0, 20, 0.015, [](double x) { return -1.0 + 0.1 * x; });
  s.RWH = 0.2;
  s.JSWL = 12;
  s.JWD = 11;
  s.H1 = 0.123456;
  for (int j = 1; j <= 20; ++j) {
    s.H[j] = 0.5;
    s.PWET[j] = 1.0;
  }
}

TEST(OvertopReport, TransmissionSectionsExact) {
  StatePtr p = new_state();
  ModelState& s = *p;
  report_state(s);
  s.SWLBC[2] = 0.5;
  s.RCREST = 1.25;
  s.JCREST = 14;
  s.JDRY = 15;
  s.IWTRAN = 1;
  s.JSL = 16;
  s.QO = 0.0125;
  s.QP = 0.0025;
  s.SIGMA[1] = 0.5;
  s.WSETUP[16] = 0.0321;
  s.SIGMA[16] = 0.04;
  s.WSETUP[20] = -0.011;
  s.SIGMA[20] = 0.02;
  std::ostringstream out;
  int flag = 0;
  OVERTOP(s, 2, 7, flag, 1, &out);
  const std::string want =
      "COMBINED WAVE OVERTOPPING AND OVERFLOW\n"
      "Still water level above Z=0 (m)              SWL=       0.500000\n"
      "Structure or dune creat elevation (m)     RCREST=       1.250000\n"
      "Node number at SWL                          JSWL=      12\n"
      "Wet and dry transition node                  JWD=      11\n"
      "Mean water depth H1(m) at node JWD            H1=       0.123456\n"
      "End node of wet and dry zone                JDRY=      15\n"
      "Wave overtopping probability at JCREST      POTF=       0.999927\n"
      "Comb. overtopping and overflow rate(m*m/s)  QOTF=    0.010000000\n"
      "Seepage rate(m*m/s) at JCREST                 QP=    0.002500000\n"
      "Total rate (QOTF+QP)(m*m/s)                     =    0.012500000\n"
      "QO iteration number                        ITEQO=    7\n"
      "\n"
      "EMPIRICAL WAVE RUNUP\n"
      "Mean runup elevation above Z=0 (m)        ERMEAN=       0.800000\n"
      "Runup standard deviation (m)              SIGRUN=       0.000000\n"
      "Significant runup height above Z=0 (m)       R13=       0.800000\n"
      "2 percent runup height above Z=0 (m)         R2P=       0.800000\n"
      "\n"
      "WAVE TRANSMISSION DUE TO OVERTOPPING\n"
      "Starting node for wave transmission          JSL=      16\n"
      "X-coordinate (m) at node JSL                  XB=      15.000000\n"
      "Wave setup (m) at node JSL                WSETUP=       0.032100\n"
      "Standard deviation (m) at node JSL         SIGMA=       0.040000\n"
      "X-coordinate (m) at landward end node JMAX      =      19.000000\n"
      "Wave setup (m) at landward end node JMAX        =      -0.011000\n"
      "Standard dev. (m) at landward end node JMAX     =       0.020000\n"
      "Wave transmission coefficient at JMAX           =       0.040000\n"
      "\n";
  EXPECT_EQ(out.str(), want);
}

TEST(OvertopReport, NoTransmissionAndPondSectionsExact) {
  StatePtr p = new_state();
  ModelState& s = *p;
  report_state(s);
  s.SWLBC[1] = -0.25;
  s.RCREST = 0.5;
  s.JCREST = 14;
  s.JDRY = 12;
  s.IWTRAN = 1;
  s.JSL = 18;
  s.IPND = 1;
  s.NOPOND = 0;
  s.JXW = 15;
  s.JX2 = 17;
  s.ZW = 0.25;
  s.QD = 0.0125;
  s.QM = 0.003;
  s.QO = 0.0042;
  s.QP = 0.0;
  std::ostringstream out;
  int flag = 0;
  OVERTOP(s, 1, 20, flag, 1, &out);
  const std::string want =
      "COMBINED WAVE OVERTOPPING AND OVERFLOW\n"
      "Still water level above Z=0 (m)              SWL=      -0.250000\n"
      "Structure or dune creat elevation (m)     RCREST=       0.500000\n"
      "Node number at SWL                          JSWL=      12\n"
      "Wet and dry transition node                  JWD=      11\n"
      "Mean water depth H1(m) at node JWD            H1=       0.123456\n"
      "End node of wet and dry zone                JDRY=      12\n"
      "Wave overtopping probability at JCREST      POTF=       0.000000\n"
      "Comb. overtopping and overflow rate(m*m/s)  QOTF=    0.004200000\n"
      "Seepage rate(m*m/s) at JCREST                 QP=    0.000000000\n"
      "Total rate (QOTF+QP)(m*m/s)                     =    0.004200000\n"
      "QO iteration number                        ITEQO=   20\n"
      "\n"
      "EMPIRICAL WAVE RUNUP\n"
      "Mean runup elevation above Z=0 (m)        ERMEAN=       0.600000\n"
      "Runup standard deviation (m)              SIGRUN=       0.000000\n"
      "Significant runup height above Z=0 (m)       R13=       0.600000\n"
      "2 percent runup height above Z=0 (m)         R2P=       0.600000\n"
      "\n"
      "\n"
      "IWTRAN=1 BUT NO WAVE TRANSMISSION\n"
      "JDRY=    12  is     less than (JSL-1)=    17\n"
      "\n"
      "PONDED WATER IN RUNNEL\n"
      "Ridge crest node                          JCREST=      14\n"
      "Ponded water nodes from                      JXW=      15\n"
      "                     to                      JX2=      17\n"
      "Ponded water level (m)\t\t                ZW=       0.250000\n"
      "Wave-induced volume flux (m*m/s)              QD=       0.012500\n"
      "Wave overtopping rate (m*m/s) at JMAX         QM=       0.003000\n"
      "\n";
  EXPECT_EQ(out.str(), want);
}

// With transmission into a landward water body exactly one of the two
// transmission sections follows the runup section: the transmission values
// when the zone reaches the node before the water body, the notice
// otherwise; without transmission neither.
struct TransmissionCase {
  const char* name;
  int IWTRAN, JDRY;  // JSL = 16
  int C6, C7;        // times each section is written
};

class TransmissionSections : public ::testing::TestWithParam<TransmissionCase> {};

TEST_P(TransmissionSections, ExactlyOneWithTransmission) {
  const TransmissionCase& c = GetParam();
  StatePtr p = new_state();
  ModelState& s = *p;
  report_state(s);
  s.RCREST = 1.25;
  s.JCREST = 14;
  s.JSL = 16;
  s.IWTRAN = c.IWTRAN;
  s.JDRY = c.JDRY;
  s.SIGMA[1] = 0.5;
  std::ostringstream out;
  int flag = 0;
  OVERTOP(s, 1, 3, flag, 1, &out);
  const std::string text = out.str();
  auto count = [&](const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("WAVE TRANSMISSION DUE TO OVERTOPPING\n"), c.C6);
  EXPECT_EQ(count("IWTRAN=1 BUT NO WAVE TRANSMISSION\n"), c.C7);
  // the transmission sections come after the runup section
  const auto runup = text.find("EMPIRICAL WAVE RUNUP\n");
  ASSERT_NE(runup, std::string::npos);
  EXPECT_EQ(text.find("TRANSMISSION"), c.C6 + c.C7 == 0 ? std::string::npos : text.find("TRANSMISSION", runup));
}

INSTANTIATE_TEST_SUITE_P(
    Sections, TransmissionSections,
    ::testing::Values(TransmissionCase{"zone_reaches_water_body", 1, 15, 1, 0},
                      TransmissionCase{"zone_short_of_water_body", 1, 14, 0, 1},
                      TransmissionCase{"zone_at_crest_only", 1, 12, 0, 1},
                      TransmissionCase{"no_transmission_option", 0, 15, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// A landward water body whose wave deviation at JMAX exceeds that at node 1:
// the transmission coefficient is written as computed and counted, once per
// output time (the storm summary's calls without a report do not count).
TEST(Transmission, CoefficientAboveOneIsCountedNotAltered) {
  StatePtr p = new_state();
  ModelState& s = *p;
  constants(s, 2.0, 1e-5);
  s.IWTRAN = 1;
  s.JMAX = 20;
  s.JSL = 15;
  s.JDRY = 14;
  s.JCREST = 12;
  s.JWD = 8;
  for (int j = 1; j <= 20; ++j) {
    s.XB[j] = j - 1.0;
    s.H[j] = 0.5;
    s.PWET[j] = 1.0;
    s.SIGMA[j] = j == 20 ? 0.43 : 0.25;
  }
  int flag = 0;
  OVERTOP(s, 1, 1, flag, 1, nullptr);
  EXPECT_EQ(s.SUMMARY.WARN.NKTHIGH, 0);
  std::ostringstream out;
  OVERTOP(s, 1, 1, flag, 1, &out);
  OVERTOP(s, 1, 1, flag, 1, &out);
  EXPECT_NE(out.str().find("Wave transmission coefficient at JMAX           =       1.720000\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(s.SUMMARY.WARN.NKTHIGH, 2);
  EXPECT_DOUBLE_EQ(s.SUMMARY.WARN.KTMAX, 0.43 / 0.25);
  s.SIGMA[20] = 0.2;  // below 1: not counted
  OVERTOP(s, 1, 1, flag, 1, &out);
  EXPECT_EQ(s.SUMMARY.WARN.NKTHIGH, 2);
}
