#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/format/fixed_format.h"
#include "model/report/report.h"
#include "model/report/report_parts.h"
#include "model/report/tests/report_fixture.h"

namespace {

using report_test::count_prefix;
using report_test::find_line;
using report_test::lines;
using report_test::small_state;

struct Files {
  std::ostringstream odoc, obprof, osetup;
};

void report(ModelState& s, Files& f, int IREC) { REPORT(s, f.odoc, f.obprof, f.osetup, IREC, 1, 0); }

std::string summary(const ModelState& s) {
  std::ostringstream o;
  write_input_summary(s, o);
  return o.str();
}

// True when `want` appears as consecutive lines of `v`.
bool has_block(const std::vector<std::string>& v, const std::vector<std::string>& want) {
  for (std::size_t i = 0; i + want.size() <= v.size(); ++i) {
    std::size_t k = 0;
    while (k < want.size() && v[i + k] == want[k]) ++k;
    if (k == want.size()) return true;
  }
  return false;
}

std::string fixed_format_time(double t) { return fixed_format::F(t, 11, 1); }

void evolving_sand(ModelState& s) {
  s.IPROFL = 1;
  s.D50 = 0.0002;
  s.Wf = 0.025;
  s.Sg = 2.65;
  s.eB = 0.005;
  s.SLP = 0.5;
  s.TANPHI = 0.63;
  s.BLP = 0.002;
}

// ---------------------------------------------------------------- summary

TEST(InputSummary, SandBeachWithRollerReadsAsWritten) {
  auto s = small_state();
  evolving_sand(*s);
  s->IRLR = 1;
  s->BETA0 = 0.1;
  const std::string want =
      "COMPUTATION OPTION IPROFL =  1\n"
      "Profile evolution is computed from Time = 0.0\n"
      "to Time =      7200.000  for NTIME =    2\n"
      "\n"
      "ROLLER is included in computation\n"
      "ROLLER slope Betazero =    0.100\n"
      "\n"
      "NO wave and current interaction included\n"
      "\n"
      "NO wave overtopping, overflow and seepage\n"
      "\n"
      "IMPERMEABLE BOTTOM assumed\n"
      "\n"
      "NO wind shear stresses included\n"
      "\n"
      "BREAKER RATIO PARAMETER\n"
      "Input Gamma = 0.80\n"
      "\n"
      "SEDIMENT PARAMETERS if IPROFL=1\n"
      "Median diameter (mm)                D50=    0.20\n"
      "Fall velocity (m/s)                  Wf=    0.0250\n"
      "Specific gravity                     Sg=    2.65\n"
      "Suspension efficiency                eB=    0.005\n"
      "Suspended load parameter               =    0.50\n"
      "Tangent(friction angle)                =    0.63\n"
      "Bedload parameter                     b=    0.0020\n"
      "\n"  // the wave table's own empty line: the sediment block adds none
      "INPUT WAVE AND WATER LEVEL:NTIME=     2 from TIME=0.0\n"
      "Output lines are limited to first and last 10000 lines\n"
      "End Time(sec) Tp (sec)  Hrms(m) Wave Setup(m)Storm tide(m) ANGLE(deg)\n"
      "\n"
      "     3600.0     8.0000     1.0000     0.0000     0.0000     0.0000\n"
      "     7200.0     8.0000     1.0000     0.0000     0.0000     0.0000\n"
      "\n"
      "INPUT BEACH AND STRUCTURE GEOMETRY\n"
      "Depth at seaward boundary (m)          =       2.000000\n"
      "Number of input points            NBINP=       2\n"
      "Output lines are limited to first and last 5 lines\n"
      "Node spaceing (m)                    DX=       1.000000\n"
      "Shoreline location (m) of Zb=0       Xs=       4.000000\n"
      "Maximum landward node              JMAX=       8\n"
      "\n"
      "X  (m)        Zb  (m)    Fric.factor\n"
      "     0.000    -2.000\n"
      "     7.000     1.500     0.015\n";
  EXPECT_EQ(summary(*s), want);
}

// The echo keeps the report's F5.2 for D50 in mm: a stone of 100 mm or more
// does not fit it and is written as asterisks.
TEST(InputSummary, StoneDiameterBeyondTheFieldIsStars) {
  for (const auto& [d50, want] : {std::pair{0.0999, "99.90"}, std::pair{0.1, "*****"}, std::pair{1.5, "*****"}}) {
    auto s = small_state();
    evolving_sand(*s);
    s->D50 = d50;
    EXPECT_NE(summary(*s).find(std::string("Median diameter (mm)                D50=   ") + want + "\n"),
              std::string::npos)
        << d50;
  }
}

struct OptionCase {
  const char* name;
  std::function<void(ModelState&)> set;
  std::vector<std::string> block;  // consecutive lines that must appear
  std::vector<std::string> absent;  // lines that must not appear
};

class SummaryOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SummaryOption, WritesItsSection) {
  const auto& c = GetParam();
  auto s = small_state();
  c.set(*s);
  const auto v = lines(summary(*s));
  EXPECT_TRUE(has_block(v, c.block)) << summary(*s);
  for (const auto& a : c.absent) EXPECT_EQ(find_line(v, a), -1) << a;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SummaryOption,
    ::testing::Values(
        OptionCase{"fixed_bottom",
                   [](ModelState&) {},
                   {"COMPUTATION OPTION IPROFL =  0",
                    "Bottom profile is fixed and No sediment transport is computed", "",
                    "NO ROLLER is included in computation", ""},
                   {"SEDIMENT PARAMETERS if IPROFL=1", "INPUT IMPERMEABLE HARD BOTTOM GEOMETRY",
                    "INPUT LANDWARD STILL WATER LEVEL", "INPUT ALONGSHORE WATER LEVEL GRADIENT",
                    "INPUT WIND SPEED, DIRECTION AND STRESSES"}},
        OptionCase{"limited_sediment",
                   [](ModelState& s) {
                     evolving_sand(s);
                     s.ISEDAV = 1;
                     s.BEDLM = 0.5;
                     s.NPINP = 2;
                     s.XPINP[2] = 7.0;
                     s.ZPINP[1] = -2.0;
                     s.ZPINP[2] = -1.25;
                   },
                   {"to Time =      7200.000  for NTIME =    2", "", "",
                    "ISEDAV=  1 for hard bottom with bedload reduction factor BEDLM= 0.5", "",
                    "NO ROLLER is included in computation"},
                   {}},
        OptionCase{"hard_bottom_table",
                   [](ModelState& s) {
                     s.IPRM = 1;
                     s.NPINP = 2;
                     s.XPINP[2] = 7.0;
                     s.ZPINP[1] = -2.0;
                     s.ZPINP[2] = -1.25;
                   },
                   {"     7.000     1.500     0.015", "", "INPUT IMPERMEABLE HARD BOTTOM GEOMETRY",
                    "Number of input points            NPINP=       2", "", "X  (m)        ZP  (m)  ",
                    "     0.000    -2.000", "     7.000    -1.250"},
                   {}},
        OptionCase{"overtopping",
                   [](ModelState& s) {
                     s.IOVER = 1;
                     s.RWH = 0.02;
                     s.JCREST = 5;
                     s.RCREST = 1.2;
                     s.AWD = 1.6;
                     s.EWD = 0.015;
                   },
                   {"WAVE OVERTOPPING, OVERFLOW AND SEEPAGE",
                    "Runup wire height (m)               RWH=    0.020",
                    "Initial crest location           JCREST=     5",
                    "Initial crest height (m)         RCREST=    1.200",
                    "Swash velocity parameter            AWD=    1.600",
                    "Output exceedance probability       EWD=    0.015", "", "IMPERMEABLE BOTTOM assumed"},
                   {"NO wave overtopping, overflow and seepage", "PONDED WATER IN RUNNEL"}},
        OptionCase{"ponding",
                   [](ModelState& s) {
                     s.IOVER = 1;
                     s.IPND = 1;
                     s.RWH = 0.02;
                     s.AWD = 1.6;
                     s.EWD = 0.015;
                     s.ZW = -0.25;
                   },
                   {"PONDED WATER IN RUNNEL", "Runup wire height (m)               RWH=    0.020",
                    "Swash velocity parameter            AWD=    1.600",
                    "Output exceedance probability       EWD=    0.015",
                    "Initial ponded water level (m)       ZW=   -0.250", ""},
                   {"WAVE OVERTOPPING, OVERFLOW AND SEEPAGE"}},
        OptionCase{"permeable_stone",
                   [](ModelState& s) {
                     s.IPRM = 1;
                     s.NP = 0.5;
                     s.DN50 = 0.05;
                     s.WNU = 1.0e-6;
                     s.WPM = 0.21345;
                   },
                   {"PERMEABLE BOTTOM consisting of", "Stone porosity                       NP=    0.500",
                    "Nominal stone diameter (m)         DN50=   0.0500",
                    "Water kinematic viscosity(m*m/s)       =0.0000010",
                    "Maximum seepage velocity (m/s)      WPM=  0.21345", ""},
                   {"IMPERMEABLE BOTTOM assumed"}},
        OptionCase{"wind_and_current",
                   [](ModelState& s) {
                     s.IWCI = 1;
                     s.IWND = 1;
                     s.NWIND = 2;
                     s.W10[1] = 30.0;
                     s.WDIR[1] = -45.5;
                     s.CDW[1] = 0.00244;
                   },
                   {"WAVE and current interaction included", "", "NO wave overtopping, overflow and seepage",
                    "", "IMPERMEABLE BOTTOM assumed", "", "WIND shear stresses in momentum equations",
                    "Number of wind speed and direction input =   2", "", "BREAKER RATIO PARAMETER",
                    "Input Gamma = 0.80", ""},
                   {}},
        OptionCase{"wind_table",
                   [](ModelState& s) {
                     s.IWND = 1;
                     s.W10[1] = 30.0;
                     s.WDIR[1] = -45.5;
                     s.CDW[1] = 0.00244;
                     s.CDW[2] = 0.0012;
                   },
                   {"     7.000     1.500     0.015", "", "INPUT WIND SPEED, DIRECTION AND STRESSES",
                    "Start & End Time(s) Speed(m/s) Dir(deg) DragCoef", "",
                    "        0.0     3600.0      30.00     -45.50 0.2440E-02",
                    "     3600.0     7200.0       0.00       0.00 0.1200E-02"},
                   {}},
        OptionCase{"landward_level_same",
                   [](ModelState& s) { s.IWTRAN = 1; },
                   {"", "INPUT LANDWARD STILL WATER LEVEL", "same as input seaward still water level", ""},
                   {"Start & End Time(s) SWL(m) above datum"}},
        OptionCase{"landward_level_series",
                   [](ModelState& s) {
                     s.IWTRAN = 1;
                     s.ILSWL = 1;
                     s.SWLAND[1] = 0.5;
                     s.SWLAND[2] = -0.123456;
                   },
                   {"INPUT LANDWARD STILL WATER LEVEL", "Start & End Time(s) SWL(m) above datum", "",
                    "        0.0     3600.0     0.5000", "     3600.0     7200.0    -0.1235"},
                   {"same as input seaward still water level"}},
        OptionCase{"alongshore_gradient",
                   [](ModelState& s) {
                     s.IDEDY = 1;
                     s.DETADY[1] = 1.0e-5;
                     s.DETADY[2] = -2.5e-6;
                   },
                   {"", "INPUT ALONGSHORE WATER LEVEL GRADIENT", "Start & End Time(s)      DETA/DY alongshore",
                    "", "        0.0     3600.0  0.0000100", "     3600.0     7200.0 -0.0000025"},
                   {}},
        OptionCase{"sediment_with_overtopping_and_infiltration",
                   [](ModelState& s) {
                     evolving_sand(s);
                     s.IOVER = 1;
                     s.INFILT = 1;
                     s.SLPOT = 0.1;
                     s.WPM = 0.0001;
                   },
                   {"Bedload parameter                     b=    0.0020",
                    "Susp.load para. (IOVER=1)              =    0.10", "",
                    "INFILT=1 and infiltr. velocity (m/s)   =   0.00010", "", "",
                    "INPUT WAVE AND WATER LEVEL:NTIME=     2 from TIME=0.0"},
                   {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Rows of the table that starts `gap` lines below `head` and ends before the
// next empty line or at the end.
std::vector<std::string> table_rows(const std::vector<std::string>& v, const std::string& head, int gap = 2) {
  std::vector<std::string> rows;
  const int h = find_line(v, head);
  if (h < 0) return rows;
  for (int i = h + gap; i < static_cast<int>(v.size()) && !v[i].empty(); ++i) rows.push_back(v[i]);
  return rows;
}

TEST(InputSummary, GeometryTableShowsFirstAndLastFivePoints) {
  auto s = small_state();
  s->NBINP = 12;
  for (int i = 1; i <= 12; ++i) {
    s->XBINP[i] = i - 1.0;
    s->ZBINP[i] = -0.5 * i;
    s->FBINP[i] = 0.001 * i;
  }
  const auto v = lines(summary(*s));
  const int h = find_line(v, "X  (m)        Zb  (m)    Fric.factor");
  ASSERT_GE(h, 0);
  std::vector<std::string> rows(v.begin() + h + 1, v.end());
  const std::vector<std::string> want{"     0.000    -0.500",           "     1.000    -1.000     0.001",
                                      "     2.000    -1.500     0.002", "     3.000    -2.000     0.003",
                                      "     4.000    -2.500     0.004", "     7.000    -4.000     0.007",
                                      "     8.000    -4.500     0.008", "     9.000    -5.000     0.009",
                                      "    10.000    -5.500     0.010", "    11.000    -6.000     0.011"};
  EXPECT_EQ(rows, want);
}

TEST(InputSummary, HardBottomTableShowsFirstAndLastFivePoints) {
  auto s = small_state();
  s->IPRM = 1;
  s->NPINP = 11;
  for (int i = 1; i <= 11; ++i) s->XPINP[i] = i - 1.0;
  const auto rows = table_rows(lines(summary(*s)), "X  (m)        ZP  (m)  ", 1);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[4], "     4.000     0.000");
  EXPECT_EQ(rows[5], "     6.000     0.000");
}

struct RowCase {
  const char* name;
  int NTIME;
  int wave_rows, side_rows;  // wave table; wind, landward level and gradient tables
  int first_tail;            // first record after the head of the side tables, 0 if none
};

class TimeTableRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(TimeTableRows, KeepHeadAndTail) {
  const auto& c = GetParam();
  auto s = small_state();
  s->NTIME = c.NTIME;
  for (int i = 1; i <= c.NTIME; ++i) s->TIMEBC[i] = 10.0 * i;
  s->IWND = 1;
  s->IWTRAN = 1;
  s->ILSWL = 1;
  s->IDEDY = 1;
  const auto v = lines(summary(*s));
  const auto waves = table_rows(v, "End Time(sec) Tp (sec)  Hrms(m) Wave Setup(m)Storm tide(m) ANGLE(deg)");
  ASSERT_EQ(static_cast<int>(waves.size()), c.wave_rows);
  EXPECT_EQ(waves.back().substr(0, 11), fixed_format_time(10.0 * c.NTIME));
  if (c.NTIME >= 20000) {  // the wave table jumps from record 10000 to NTIME - 9999
    EXPECT_EQ(waves[9999].substr(0, 11), fixed_format_time(100000.0));
    EXPECT_EQ(waves[10000].substr(0, 11), fixed_format_time(10.0 * (c.NTIME - 9999)));
  }
  for (const char* head : {"Start & End Time(s) Speed(m/s) Dir(deg) DragCoef",
                           "Start & End Time(s) SWL(m) above datum", "Start & End Time(s)      DETA/DY alongshore"}) {
    const auto rows = table_rows(v, head);
    ASSERT_EQ(static_cast<int>(rows.size()), c.side_rows) << head;
    EXPECT_EQ(rows.front().substr(0, 22), fixed_format_time(0.0) + fixed_format_time(10.0)) << head;
    if (c.first_tail > 0) {
      EXPECT_EQ(rows[10].substr(11, 11), fixed_format_time(10.0 * c.first_tail)) << head;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Selection, TimeTableRows,
                         ::testing::Values(RowCase{"short_run_all_rows", 10, 10, 10, 0},
                                           RowCase{"hundred_records", 100, 100, 10, 0},
                                           RowCase{"just_over_ten_thousand", 10005, 10005, 15, 10001},
                                           RowCase{"long_run", 20005, 20000, 10010, 10006}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// ---------------------------------------------------------- computed block

TEST(ComputedBlock, FixedBottomIsDatedByTheRecordEndTime) {
  auto s = small_state();
  Files f;
  report(*s, f, 1);  // TIME = 0: still the end of record 1
  s->TIME = 3600.0;
  report(*s, f, 2);
  const auto v = lines(f.odoc.str());
  EXPECT_EQ(count_prefix(v, "COMPUTATION OPTION IPROFL ="), 1);
  const int first = find_line(v, "on input bottom profile at TIME =     3600.0");
  ASSERT_GE(first, 2);
  EXPECT_EQ(v[first - 1], "**********COMPUTED CROSS-SHORE VARIATIONS**********");
  EXPECT_EQ(v[first - 2], "");
  EXPECT_GT(find_line(v, "on input bottom profile at TIME =     7200.0", first), first);
  const auto p = lines(f.obprof.str());
  EXPECT_EQ(p[0], "       8     3600.0");
  EXPECT_EQ(p[9], "       8     7200.0");
}

TEST(ComputedBlock, EvolvingProfileIsDatedAtTheEndOfTheStep) {
  auto s = small_state();
  s->IPROFL = 1;
  s->DTSTEP = 50.0;
  Files f;
  report(*s, f, 1);  // the first block is TIME = 0 whatever DTSTEP is
  s->TIME = 100.0;
  report(*s, f, 1);
  const auto v = lines(f.odoc.str());
  EXPECT_GE(find_line(v, "on bottom profile computed at TIME (s) =         0.0"), 0);
  EXPECT_GE(find_line(v, "on bottom profile computed at TIME (s) =       150.0"), 0);
  EXPECT_EQ(lines(f.osetup.str())[5], "       4      150.0");
}

TEST(ComputedBlock, WetLimitSection) {
  auto s = small_state();
  s->XR = 3.0;
  s->ZR = -0.5;
  s->H[4] = 0.6;
  Files f;
  s->TIME = 1.0;  // no input summary
  report(*s, f, 1);
  const auto v = lines(f.odoc.str());
  EXPECT_TRUE(has_block(v, {"", "**********COMPUTED CROSS-SHORE VARIATIONS**********",
                            "on input bottom profile at TIME =     3600.0", "",
                            "LANDWARD WET COMPUTATION LIMIT",
                            "Most landward node of wet zone computation    JR=       4",
                            "X-coordinate at JR (m)                        XR=       3.000000",
                            "Bottom elevation at JR (m)                    ZR=      -0.500000",
                            "Mean water depth at this node (m)          H(JR)=       0.600000", ""}))
      << f.odoc.str();
}

struct ReflectionCase {
  const char* name;
  int JSWL, JR, IOBL;
  const char* want;  // the coefficient line, or nullptr when the section is left out
};

class Reflection : public ::testing::TestWithParam<ReflectionCase> {};

// F(1) = 4*0.5*0.5**2 = 0.5 and F(3) = 1*1*0.25**2 = 0.0625, so the ratio is
// sqrt(0.125); with COSTH(3) = 0.5 under oblique waves it is 0.25.
TEST_P(Reflection, AtTheStillWaterShoreline) {
  const auto& c = GetParam();
  auto s = small_state();
  s->TIME = 1.0;
  s->JSWL = c.JSWL;
  s->JR = c.JR;
  s->IOBL = c.IOBL;
  s->CPH[1] = 4.0;
  s->CGRAT[1] = 0.5;
  s->SIGMA[1] = 0.5;
  s->CPH[3] = 1.0;
  s->CGRAT[3] = 1.0;
  s->SIGMA[3] = 0.25;
  s->COSTH[3] = 0.5;
  Files f;
  report(*s, f, 1);
  const auto v = lines(f.odoc.str());
  const int at = find_line(v, "WAVE REFLECTION COEFFICIENT");
  if (c.want == nullptr) {
    EXPECT_EQ(at, -1);
    EXPECT_EQ(v.back(), "") << "the wet limit section closes the block";
    EXPECT_EQ(v[v.size() - 2].substr(0, 33), "Mean water depth at this node (m)");
    return;
  }
  ASSERT_GE(at, 0);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(at) + 4);
  EXPECT_EQ(v[at + 1], c.want);
  EXPECT_EQ(v[at + 2], "Still water shoreline node location JSWL =    3");
  EXPECT_EQ(v[at + 3], "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reflection,
    ::testing::Values(ReflectionCase{"normal", 3, 4, 0, "Wave reflection coefficient (at x=0) =  0.353553"},
                      ReflectionCase{"oblique", 3, 4, 1, "Wave reflection coefficient (at x=0) =  0.250000"},
                      ReflectionCase{"shoreline_at_JR", 3, 3, 0, nullptr},
                      ReflectionCase{"shoreline_beyond_JR", 3, 2, 0, nullptr},
                      ReflectionCase{"no_shoreline", 8, 8, 0, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ComputedBlock, NoReflectionWhenTheShorelineIsTheLastNode) {
  auto s = small_state();
  s->TIME = 1.0;
  s->JSWL = 8;
  s->JR = 9;  // not a real state; only the JMAX condition can leave the section out
  s->JMAX = 8;
  Files f;
  report(*s, f, 1);
  EXPECT_EQ(find_line(lines(f.odoc.str()), "WAVE REFLECTION COEFFICIENT"), -1);
}

// Longshore transport over the wet zone: the trapezoid ends take nodes 1 and
// JR, the inner sum runs over 2..JDRY-1. Here QBEDY(j) = 1e-5*j, QSUSY = 1e-5.
struct LongshoreCase {
  const char* name;
  int JDRY;
  const char* rate;
  const char* cerc;
};

class Longshore : public ::testing::TestWithParam<LongshoreCase> {};

TEST_P(Longshore, RateAndCercCoefficient) {
  const auto& c = GetParam();
  auto s = small_state();
  evolving_sand(*s);
  s->TIME = 10.0;
  s->IOBL = 1;
  s->JR = 4;
  s->JDRY = c.JDRY;
  for (int j = 1; j <= s->JMAX; ++j) {
    s->QBEDY[j] = 1e-5 * j;
    s->QSUSY[j] = 1e-5;
    s->SIGMA[j] = 0.05;
    s->SINTH[j] = 0.3;
  }
  // Largest waves at nodes 2 and 3: the first one is the breaker node.
  s->SIGMA[2] = s->SIGMA[3] = 0.1;
  s->CPH[2] = 2.0;
  s->CGRAT[2] = 0.5;
  s->COSTH[2] = 1.0;
  s->SINTH[2] = 0.1;
  s->SIGMA[6] = 1.0;  // beyond JR: not a candidate
  Files f;
  report(*s, f, 1);
  const auto v = lines(f.odoc.str());
  EXPECT_TRUE(has_block(v, {"LONGSHORE SUSPENDED AND BEDLOAD SAND TRANSPORT RATE", c.rate, c.cerc,
                            "sin(breaker angle)=    0.10000", ""}))
      << f.odoc.str();
}

// CERCK = 1.65*QLONG/(0.1**2*2*0.5*1*0.1)
INSTANTIATE_TEST_SUITE_P(Cases, Longshore,
                         ::testing::Values(LongshoreCase{"dry_end_at_JR", 4, "Transport Rate (m**3/s) =   0.10500E-03",
                                                         "CERC Formula K=      0.173"},
                                           LongshoreCase{"dry_end_beyond_JR", 6,
                                                         "Transport Rate (m**3/s) =   0.21500E-03",
                                                         "CERC Formula K=      0.355"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ComputedBlock, NoLongshoreTransportForNormalIncidenceOrFixedBottom) {
  for (int IPROFL : {0, 1}) {
    auto s = small_state();
    s->IPROFL = IPROFL;
    s->IOBL = 1 - IPROFL;
    Files f;
    report(*s, f, 1);
    EXPECT_EQ(find_line(lines(f.odoc.str()), "LONGSHORE SUSPENDED AND BEDLOAD SAND TRANSPORT RATE"), -1);
  }
}

TEST(ComputedBlock, StoneDamageAgainstTheProfileOfTimeZero) {
  auto s = small_state();
  evolving_sand(*s);
  s->IPRM = 1;
  s->DN50 = 0.1;
  Files f;
  report(*s, f, 1);
  const std::vector<std::string> intact{"STONE STRUCTURE DAMAGE", "Damage S=     0.000",
                                        "Normalized erosion depth E=     0.000", "Stability number Nmo=   8.571",
                                        ""};
  EXPECT_TRUE(has_block(lines(f.odoc.str()), intact)) << f.odoc.str();

  // Erosion of 0.05 m at node 3 and 0.1 m at node 4, deposition at node 5:
  // Simpson over nodes 1..7 gives (4*0.1 + 2*0.05)/3 m2, the last interval 0.
  s->TIME = 100.0;
  s->ZB[3] -= 0.05;
  s->ZB[4] -= 0.1;
  s->ZB[5] += 0.2;
  s->HRMS1 = 0.5;
  Files g;
  report(*s, g, 1);
  const std::vector<std::string> eroded{"STONE STRUCTURE DAMAGE", "Damage S=    16.667",
                                        "Normalized erosion depth E=     1.000", "Stability number Nmo=   4.285",
                                        ""};
  EXPECT_TRUE(has_block(lines(g.odoc.str()), eroded)) << g.odoc.str();
  EXPECT_DOUBLE_EQ(s->EDEP[5], 0.0);
  EXPECT_DOUBLE_EQ(s->ZB0[4], -0.5);
}

TEST(ComputedBlock, SedimentSectionsFollowTheWetLimitInOrder) {
  auto s = small_state();
  evolving_sand(*s);
  s->IPRM = 1;
  s->DN50 = 0.1;
  s->IOBL = 1;
  s->TIME = 5.0;
  s->JSWL = 3;
  Files f;
  report(*s, f, 1);
  const auto v = lines(f.odoc.str());
  const int refl = find_line(v, "WAVE REFLECTION COEFFICIENT");
  const int lst = find_line(v, "LONGSHORE SUSPENDED AND BEDLOAD SAND TRANSPORT RATE");
  const int stone = find_line(v, "STONE STRUCTURE DAMAGE");
  EXPECT_LT(find_line(v, "LANDWARD WET COMPUTATION LIMIT"), refl);
  EXPECT_LT(refl, lst);
  EXPECT_LT(lst, stone);
  EXPECT_EQ(v.size(), static_cast<std::size_t>(stone) + 5);
}

TEST(ComputedBlock, TransportRatesAreSmoothedAfterWriting) {
  for (int IOBL : {0, 1}) {
    auto s = small_state();
    evolving_sand(*s);
    s->IOBL = IOBL;
    s->QBEDX[4] = 3.0;
    s->QSUSX[8] = 3.0;  // landward end node: its window is the node itself
    s->QBEDY[4] = 3.0;
    s->QSUSY[5] = 6.0;
    Files f;
    report(*s, f, 1);
    EXPECT_DOUBLE_EQ(s->QBEDX[3], 1.0);
    EXPECT_DOUBLE_EQ(s->QBEDX[4], 1.0);
    EXPECT_DOUBLE_EQ(s->QSUSX[8], 3.0);
    EXPECT_DOUBLE_EQ(s->QSUSX[7], 1.0);
    EXPECT_DOUBLE_EQ(s->QBEDY[4], IOBL == 1 ? 1.0 : 3.0) << "IOBL=" << IOBL;
    EXPECT_DOUBLE_EQ(s->QSUSY[6], IOBL == 1 ? 2.0 : 0.0) << "IOBL=" << IOBL;
  }
}

TEST(ComputedBlock, FixedBottomLeavesTransportRatesAlone) {
  auto s = small_state();
  s->QBEDX[4] = 3.0;
  Files f;
  report(*s, f, 1);
  EXPECT_DOUBLE_EQ(s->QBEDX[4], 3.0);
}

}  // namespace
