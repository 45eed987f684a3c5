// Case files through the model's reader: every option and value of a case,
// written as infile and read back by READIN into a fresh state, comes back
// as the case gave it.
#include <gtest/gtest.h>

#include <sstream>

#include "companion/case/case_toml.h"
#include "model/input/input.h"

using case_toml::InfileCase;

namespace {

// Every option but ponding, the permeable layer and the joint table (which
// exclude transmission or infiltration, or each other): separate point
// series, profile evolution on a limited sediment layer, overtopping into a
// landward water body with its own level, infiltration, wind and an
// alongshore gradient.
constexpr const char* POINT_SERIES_CASE = R"(
comments = ["Round trip: point series", "every option but ponding and stone"]
[options]
profile_evolution = true
limited_sediment = true
overtopping = true
transmission = true
infiltration = true
wave_current_interaction = true
roller = true
wind = true
alongshore_gradient = true

[parameters]
dx_m = 0.5
gamma = -1.0

[sediment]
d50_mm = 0.25
fall_velocity_m_s = 0.033
specific_gravity = 2.65
breaking_efficiency = 0.002
friction_efficiency = 0.006
suspended_load_parameter = 0.45
overtopping_suspended_load_parameter = 0.12
tan_friction_angle = 0.6
bedload_parameter = 0.0015

[overtopping]
runup_wire_height_m = 0.02

[waves]
time_s =    [0,    1800, 5400]
tp_s =      [9.0,  10.0, 11.5]
hrms_m =    [0.9,  1.3,  1.1]
angle_deg = [0.0,  0.0,  0.0]

[water_level]
time_s = [0, 2700, 5400]
swl_m =  [0.1, 0.85, 0.4]

[profile]
x_m =      [0,    60,    95,   120.1]
z_m =      [-5.5, -2.25, 1.75, 2.5]
friction = 0.0025

[hard_bottom]
x_m = [70, 125]
z_m = [-3.0, 0.5]

[wind]
time_s =        [0, 5400]
speed_m_s =     [12.5, 18.0]
direction_deg = [-10.0, 25.0]

[landward_water_level]
time_s = [0, 3000, 5400]
swl_m =  [0.05, 0.3, 0.2]

[alongshore_gradient]
time_s =   [0, 5400]
gradient = [0.0000125, -0.000002]
)";

// The rest: a joint table of oblique records, a permeable layer (with its
// hard bottom), overtopping with ponding, profile evolution.
constexpr const char* JOINT_TABLE_CASE = R"(
comments = ["Round trip: joint table, stone layer, ponding"]
[options]
profile_evolution = true
permeable_layer = true
overtopping = true
ponding = true

[parameters]
dx_m = 0.1
gamma = 0.75

[sediment]
d50_mm = 40
fall_velocity_m_s = 0.6
specific_gravity = 2.6
breaking_efficiency = 0.004
friction_efficiency = 0.004
suspended_load_parameter = 0.3
overtopping_suspended_load_parameter = 0.2
tan_friction_angle = 0.84
bedload_parameter = 0.001

[overtopping]
runup_wire_height_m = 0.005

[stone]
porosity = 0.42
nominal_diameter_m = 0.07

[records]
time_s =    [3600, 7200.5]
tp_s =      [7.0,  7.5]
hm0_m =     [1.4,  1.7]
setup_m =   [0.0,  0.01]
swl_m =     [0.2,  0.35]
angle_deg = [12.5, -20.0]

[profile]
x_m =      [0,    14,   23,   26.03]
z_m =      [-3.5, -2.8, 0.4,  1.6]
friction = 0.03

[hard_bottom]
x_m = [14, 27]
z_m = [-3.6, 1.0]
)";

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ModelReaderGetsBackEveryValue) {
  const InfileCase c = case_toml::parse_case(GetParam(), "round_trip.toml", ".");
  std::istringstream in(case_toml::infile_text(c));
  std::ostringstream odoc, console;
  StatePtr sp = new_state();
  ModelState& s = *sp;
  READIN(s, in, odoc, console);

  // comment lines, 70 characters each in the report
  std::string want_odoc;
  for (const std::string& line : c.comments) want_odoc += line + std::string(70 - line.size(), ' ') + "\n";
  EXPECT_EQ(odoc.str(), want_odoc);
  EXPECT_EQ(s.NLINES, static_cast<int>(c.comments.size()));

  EXPECT_EQ(s.IPROFL, c.IPROFL);
  EXPECT_EQ(s.ISEDAV, c.ISEDAV);
  EXPECT_EQ(s.IPRM, c.IPRM);
  EXPECT_EQ(s.IOVER, c.IOVER);
  EXPECT_EQ(s.IWTRAN, c.IWTRAN);
  EXPECT_EQ(s.IPND, c.IPND);
  EXPECT_EQ(s.INFILT, c.INFILT);
  EXPECT_EQ(s.IWCI, s.IOBL == 1 ? 0 : c.IWCI);  // oblique records switch it off
  EXPECT_EQ(s.IRLR, c.IRLR);
  EXPECT_EQ(s.IWND, c.IWND);
  EXPECT_EQ(s.IDEDY, c.IDEDY);
  EXPECT_EQ(s.IJOINT, c.IJOINT);
  EXPECT_EQ(s.ILSWL, c.ILSWL);

  EXPECT_EQ(s.DX, c.DX);
  EXPECT_EQ(s.GAMMA, c.GAMMA);
  EXPECT_EQ(s.D50, c.D50 * 0.001);  // the reader stores metres
  EXPECT_EQ(s.Wf, c.Wf);
  EXPECT_EQ(s.Sg, c.Sg);
  EXPECT_EQ(s.eB, c.eB);
  EXPECT_EQ(s.EFB, c.EFB);
  EXPECT_EQ(s.SLP, c.SLP);
  EXPECT_EQ(s.SLPOT, c.SLPOT);
  EXPECT_EQ(s.TANPHI, c.TANPHI);
  EXPECT_EQ(s.BLP, c.BLP);
  EXPECT_EQ(s.RWH, c.RWH);
  EXPECT_EQ(s.NP, c.NP);
  EXPECT_EQ(s.DN50, c.DN50);

  // converted heights are irrational: the field holds 9 significant digits
  constexpr double HEIGHT_DIGITS = 5e-9;
  if (c.IJOINT == 1) {
    ASSERT_EQ(s.NWAVE, static_cast<int>(c.records.size()));
    for (int i = 1; i <= s.NWAVE; ++i) {
      const auto& r = c.records[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE("record " + std::to_string(i));
      EXPECT_EQ(s.TIMEBC[i], r.t);
      EXPECT_EQ(s.TPBC[i], r.tp);
      EXPECT_NEAR(s.HRMSBC[i], r.hrms, HEIGHT_DIGITS);
      EXPECT_EQ(s.WSETBC[i], r.setup);
      EXPECT_EQ(s.SWLBC[i], r.swl);
      EXPECT_EQ(s.WANGBC[i], r.angle);
    }
  } else {
    ASSERT_EQ(s.NWAVE + 1, static_cast<int>(c.waves.size()));
    ASSERT_EQ(s.NSURG + 1, static_cast<int>(c.water_level.size()));
    for (int k = 1; k <= s.NWAVE + 1; ++k) {
      const auto& p = c.waves[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(s.TWAVE[k], p.t);
      EXPECT_EQ(s.TPIN[k], p.tp);
      EXPECT_EQ(s.HRMSIN[k], p.hrms);
      EXPECT_EQ(s.WANGIN[k], p.angle);
    }
    for (int k = 1; k <= s.NSURG + 1; ++k) {
      EXPECT_EQ(s.TSURG[k], c.water_level[static_cast<std::size_t>(k - 1)].t);
      EXPECT_EQ(s.SWLIN[k], c.water_level[static_cast<std::size_t>(k - 1)].v);
    }
  }

  // the chosen profiles are free of the reader's nudges (no level segment,
  // landward end off a whole node)
  ASSERT_EQ(s.NBINP, static_cast<int>(c.bottom.size()));
  for (int j = 1; j <= s.NBINP; ++j) {
    const auto& p = c.bottom[static_cast<std::size_t>(j - 1)];
    SCOPED_TRACE("bottom point " + std::to_string(j));
    EXPECT_EQ(s.XBINP[j], p.x);
    EXPECT_EQ(s.ZBINP[j], p.z);
    if (j > 1) {
      EXPECT_EQ(s.FBINP[j - 1], p.friction);
    }
  }
  if (c.IPRM == 1 || c.ISEDAV == 1) {
    ASSERT_EQ(s.NPINP, static_cast<int>(c.hard_bottom.size()) + 1);
    EXPECT_EQ(s.XPINP[1], 0.0);
    EXPECT_EQ(s.ZPINP[1], c.bottom[0].z);
    for (int j = 2; j <= s.NPINP; ++j) {
      EXPECT_EQ(s.XPINP[j], c.hard_bottom[static_cast<std::size_t>(j - 2)].x);
      EXPECT_EQ(s.ZPINP[j], c.hard_bottom[static_cast<std::size_t>(j - 2)].z);
    }
  }

  if (c.IWND == 1) {
    ASSERT_EQ(s.NWIND + 1, static_cast<int>(c.wind.size()));
    for (int k = 1; k <= s.NWIND + 1; ++k) {
      const auto& p = c.wind[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(s.TWIND[k], p.t);
      EXPECT_EQ(s.W10IN[k], p.speed);
      EXPECT_EQ(s.WDIRIN[k], p.direction);
    }
  }
  if (c.ILSWL == 1) {
    ASSERT_EQ(s.NSWLSL + 1, static_cast<int>(c.landward.size()));
    for (int k = 1; k <= s.NSWLSL + 1; ++k) {
      EXPECT_EQ(s.TSWLSL[k], c.landward[static_cast<std::size_t>(k - 1)].t);
      EXPECT_EQ(s.SWLSIN[k], c.landward[static_cast<std::size_t>(k - 1)].v);
    }
  }
  if (c.IDEDY == 1) {
    ASSERT_EQ(s.NTIDE + 1, static_cast<int>(c.gradient.size()));
    for (int k = 1; k <= s.NTIDE + 1; ++k) {
      EXPECT_EQ(s.TTIDE[k], c.gradient[static_cast<std::size_t>(k - 1)].t);
      EXPECT_EQ(s.DETAIN[k], c.gradient[static_cast<std::size_t>(k - 1)].v);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::Values(POINT_SERIES_CASE, JOINT_TABLE_CASE),
                         [](const auto& p) { return p.index == 0 ? "point_series" : "joint_table"; });

// Both cases together switch on every option, and each value line kind.
TEST(RoundTripCases, CoverEveryOption) {
  const InfileCase a = case_toml::parse_case(POINT_SERIES_CASE, "a.toml", ".");
  const InfileCase b = case_toml::parse_case(JOINT_TABLE_CASE, "b.toml", ".");
  for (auto flag : {&InfileCase::IPROFL, &InfileCase::ISEDAV, &InfileCase::IPRM, &InfileCase::IOVER,
                    &InfileCase::IWTRAN, &InfileCase::IPND, &InfileCase::INFILT, &InfileCase::IWCI, &InfileCase::IRLR,
                    &InfileCase::IWND, &InfileCase::IDEDY, &InfileCase::ILSWL})
    EXPECT_TRUE(a.*flag == 1 || b.*flag == 1);
  EXPECT_NE(a.IJOINT, b.IJOINT);
}

}  // namespace
