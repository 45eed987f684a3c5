#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/format/fixed_format.h"
#include "model/report/report.h"
#include "model/report/report_parts.h"
#include "model/report/tests/report_fixture.h"

namespace {

using report_test::lines;
using report_test::small_state;

constexpr int FIELD = 17;  // every node value is F17.9

struct Blocks {
  std::vector<std::string> obprof, osetup;
};

Blocks write(ModelState& s, double TOUT = 0.0) {
  std::ostringstream p, u;
  write_profile_files(s, p, u, TOUT);
  return {lines(p.str()), lines(u.str())};
}

std::string fixed_format_count(int n) { return fixed_format::I(n, 8); }

double field(const std::string& line, int k) { return std::stod(line.substr(static_cast<std::size_t>(FIELD * k), FIELD)); }

TEST(ProfileFiles, SetupStopsAtTheWetLimitWithoutOvertopping) {
  auto s = small_state();
  std::ostringstream odoc, p, u;
  REPORT(*s, odoc, p, u, 1, 1, 0);
  const auto bp = lines(p.str());
  const auto su = lines(u.str());
  ASSERT_EQ(bp.size(), 9u);
  EXPECT_EQ(bp[0], "       8     3600.0");
  EXPECT_EQ(bp[1], "      0.000000000     -2.000000000");
  EXPECT_EQ(bp[8], "      7.000000000      1.500000000");
  ASSERT_EQ(su.size(), 5u);
  EXPECT_EQ(su[0], "       4     3600.0");
  // XB, mean water level ZB + H, H and SIGMA
  EXPECT_EQ(su[1], "      0.000000000      0.100000000      2.100000000      0.525000000");
  EXPECT_EQ(su[4], "      3.000000000      0.100000000      0.600000000      0.150000000");
}

struct LayoutCase {
  const char* name;
  int IPROFL, IPRM, ISEDAV;
  double TIME;
  int fields;
  bool moved;  // the bottom shown is ZB + DZB
};

class ProfileLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProfileLayout, FieldsOfEveryNodeLine) {
  const auto& c = GetParam();
  auto s = small_state();
  s->IPROFL = c.IPROFL;
  s->IPRM = c.IPRM;
  s->ISEDAV = c.ISEDAV;
  s->TIME = c.TIME;
  for (int j = 1; j <= s->JMAX; ++j) {
    s->DZB[j] = 0.25;
    s->ZP[j] = s->ZB[j] - 1.0;
  }
  const auto bp = write(*s).obprof;
  ASSERT_EQ(bp.size(), 9u);
  for (int j = 1; j <= 8; ++j) {
    ASSERT_EQ(bp[j].size(), static_cast<std::size_t>(FIELD * c.fields)) << "node " << j;
    EXPECT_DOUBLE_EQ(field(bp[j], 1), s->ZB[j] + (c.moved ? 0.25 : 0.0)) << "node " << j;
    if (c.fields == 3) {
      EXPECT_DOUBLE_EQ(field(bp[j], 2), s->ZP[j]) << "node " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileLayout,
                         ::testing::Values(LayoutCase{"fixed_sand", 0, 0, 0, 3600.0, 2, false},
                                           LayoutCase{"fixed_permeable", 0, 1, 0, 3600.0, 3, false},
                                           LayoutCase{"evolving_first_block", 1, 0, 0, 0.0, 2, false},
                                           LayoutCase{"limited_sediment_first_block", 1, 0, 1, 0.0, 3, false},
                                           LayoutCase{"evolving", 1, 0, 0, 50.0, 2, true},
                                           LayoutCase{"evolving_limited_sediment", 1, 0, 1, 50.0, 3, true},
                                           LayoutCase{"evolving_permeable", 1, 1, 0, 50.0, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct NsetCase {
  const char* name;
  int IOVER, IWTRAN, JSL;
  int nset;
};

class SetupLength : public ::testing::TestWithParam<NsetCase> {};

// JR = 4, JDRY = 6, JMAX = 8.
TEST_P(SetupLength, CountsTheNodesWritten) {
  const auto& c = GetParam();
  auto s = small_state();
  s->IOVER = c.IOVER;
  s->IWTRAN = c.IWTRAN;
  s->JSL = c.JSL;
  s->JDRY = 6;
  const auto su = write(*s, 10.0).osetup;
  ASSERT_EQ(static_cast<int>(su.size()), c.nset + 1);
  EXPECT_EQ(su[0].substr(0, 8), fixed_format_count(c.nset));
  EXPECT_DOUBLE_EQ(field(su.back(), 0), c.nset - 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupLength,
                         ::testing::Values(NsetCase{"wet_zone_only", 0, 0, 8, 4},
                                           NsetCase{"wet_and_dry_zone", 1, 0, 8, 6},
                                           NsetCase{"transmission_reaches_water_body", 1, 1, 7, 8},
                                           NsetCase{"transmission_short_of_water_body", 1, 1, 8, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

// Landward of a water body's level the bottom rises above it: a negative
// mean depth is written as 0 (the level on the bottom) and counted among the
// run's warnings, every time it is written; SIGMA is written as it is.
TEST(ProfileFiles, NegativeDepthIsWrittenAsZeroAndCounted) {
  auto s = small_state();
  s->IOVER = 1;
  s->IWTRAN = 1;
  s->JSL = 7;
  s->JDRY = 6;
  s->H[7] = 0.2;
  s->H[8] = -0.15;
  s->SIGMA[8] = 0.05;
  auto su = write(*s, 10.0).osetup;
  ASSERT_EQ(su.size(), 9u);
  EXPECT_DOUBLE_EQ(field(su[7], 2), 0.2);
  EXPECT_EQ(su[8], "      7.000000000      1.500000000      0.000000000      0.050000000");
  EXPECT_EQ(s->SUMMARY.WARN.NHNEG, 1);
  EXPECT_DOUBLE_EQ(s->H[8], -0.15);  // the state keeps the computed depth
  write(*s, 20.0);
  EXPECT_EQ(s->SUMMARY.WARN.NHNEG, 2);
}

TEST(ProfileFiles, LandwardWallIsRaisedBetweenTheTwoFiles) {
  for (int ILWALL : {0, 1, 2}) {
    auto s = small_state();
    s->ILWALL = ILWALL;
    s->JR = 8;  // the setup file reaches the landward end
    s->ZP[8] = 5.0;
    const auto b = write(*s);
    EXPECT_DOUBLE_EQ(field(b.obprof[8], 1), 1.5) << "ILWALL=" << ILWALL;
    const double zb = ILWALL > 0 ? 5.0 : 1.5;
    EXPECT_DOUBLE_EQ(field(b.osetup[8], 1), zb + s->H[8]) << "ILWALL=" << ILWALL;
    EXPECT_DOUBLE_EQ(s->ZB[8], zb) << "ILWALL=" << ILWALL;
  }
}

TEST(ProfileFiles, LandwardWallNeverLowersTheBottom) {
  auto s = small_state();
  s->ILWALL = 1;
  s->ZP[8] = 1.0;
  write(*s);
  EXPECT_DOUBLE_EQ(s->ZB[8], 1.5);
}

struct PondCase {
  const char* name;
  int NOPOND, JX2;
  bool ponded;  // nodes 5 and 6 show ZW + H and become wet
};

class PondedNodes : public ::testing::TestWithParam<PondCase> {};

// Wet zone to JR = 4, wet and dry zone to JDRY = 7, runnel JXW = 4 .. JX2.
TEST_P(PondedNodes, ShowThePondLevelAndBecomeWet) {
  const auto& c = GetParam();
  auto s = small_state();
  s->IOVER = 1;
  s->IPND = 1;
  s->NOPOND = c.NOPOND;
  s->JDRY = 7;
  s->JXW = 4;
  s->JX2 = c.JX2;
  s->ZW = 0.3;
  for (int j = 1; j <= 8; ++j) {
    s->H[j] = 0.01 * j;
    s->PWET[j] = 0.2;
  }
  const auto su = write(*s).osetup;
  ASSERT_EQ(su.size(), 8u);
  for (int j = 1; j <= 7; ++j) {
    const bool pond = c.ponded && j >= 5 && j <= c.JX2;  // nodes of the wet zone are never ponded
    EXPECT_DOUBLE_EQ(field(su[j], 1), (pond ? 0.3 : s->ZB[j]) + s->H[j]) << "node " << j;
    EXPECT_DOUBLE_EQ(s->PWET[j], pond ? 1.0 : 0.2) << "node " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PondedNodes,
                         ::testing::Values(PondCase{"runnel", 0, 6, true},
                                           PondCase{"no_pond_found", 1, 6, false},
                                           PondCase{"runnel_to_the_landward_end", 0, 8, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileFiles, SuspendedVolumeIsSmoothedOverTheSetupNodesOnly) {
  auto s = small_state();  // NSMOOTH = 1, four setup nodes
  s->VSUSP[3] = 3.0;
  s->VSUSP[4] = 3.0;
  s->VSUSP[5] = 9.0;
  write(*s);
  EXPECT_DOUBLE_EQ(s->VSUSP[2], 1.0);
  EXPECT_DOUBLE_EQ(s->VSUSP[3], 2.0);
  EXPECT_DOUBLE_EQ(s->VSUSP[4], 3.0);  // last setup node keeps its value
  EXPECT_DOUBLE_EQ(s->VSUSP[5], 9.0);
}

}  // namespace
