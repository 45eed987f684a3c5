// Regimes where the relations of the model run away or do not apply: each run
// either completes with finite files or stops with a message naming its
// cause, never exits quietly with nonsense.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "model/input/tests/infile_builder.h"
#include "tests/run_in_folder.h"

namespace {

using infile_test::Infile;
using run_in_folder::Result;

// One hour of constant waves and water level.
void storm(Infile& f, double tp, double hrms, double angle, double swl) {
  f.waves = {{0, tp, hrms, angle}, {3600, tp, hrms, angle}};
  f.levels = {{0, swl}, {3600, swl}};
}

// A dune at +2.5 m with a lagoon behind it, bottom at `lagoon` m.
Infile dune_and_lagoon(int IPROFL, double lagoon, double landward_level) {
  Infile f;
  f.comments = {"dune and lagoon"};
  f.IPROFL = IPROFL;
  f.IOVER = 1;
  f.IWTRAN = 1;
  f.ILSWL = 1;
  f.DX = 0.5;
  storm(f, 8, 1.0, 0, 1.0);
  f.bottom = {{0, -4, 0},           {100, 0, 0.002},      {120, 2.5, 0.002},
              {130, lagoon, 0.002}, {160, lagoon, 0.002}, {170, 1.5, 0.002}};
  f.landward = {{0, landward_level}, {3600, landward_level}};
  return f;
}

// Every number of a profile or setup file is finite.
bool all_finite(const std::string& text) {
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
    const double v = std::strtod(w.c_str(), nullptr);
    if (!std::isfinite(v) || w.find("nan") != std::string::npos || w.find('*') != std::string::npos) return false;
  }
  return true;
}

struct Regime {
  const char* name;
  std::function<Infile()> make;
  const char* stop;  // start of the expected stop message, "" for a completed run
  std::function<void(const Result&)> check;
};

class SoundResult : public ::testing::TestWithParam<Regime> {};

TEST_P(SoundResult, CompletesFiniteOrStopsWithItsCause) {
  const Regime& c = GetParam();
  const Result r = run_in_folder::run(c.make().text());
  if (std::string(c.stop).empty()) {
    ASSERT_EQ(r.stop, "");
    EXPECT_TRUE(all_finite(r.OBPROF));
    EXPECT_TRUE(all_finite(r.OSETUP));
    EXPECT_EQ(r.ODOC.find("NaN"), std::string::npos);
  } else {
    EXPECT_EQ(r.stop.rfind(c.stop, 0), 0u) << r.stop;
  }
  if (c.check) c.check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Regimes, SoundResult,
    ::testing::Values(
        // the landward still water level (0 m) lies below the lagoon bottom
        // (0.3 m): there is no water body, the zone runs to the landward end
        // and transmission is reported absent
        Regime{"no_water_body_fixed_bottom", [] { return dune_and_lagoon(0, 0.3, 0.0); }, "",
               [](const Result& r) {
                 EXPECT_NE(r.ODOC.find("IWTRAN=1 BUT NO WAVE TRANSMISSION"), std::string::npos);
                 EXPECT_EQ(r.ODOC.find("WAVE TRANSMISSION DUE TO OVERTOPPING"), std::string::npos);
                 EXPECT_EQ(r.s->JDRY, r.s->JMAX);
               }},
        Regime{"no_water_body_changing_bottom", [] { return dune_and_lagoon(1, 0.3, 0.0); }, "",
               [](const Result& r) { EXPECT_EQ(r.s->ISEG2, 0); }},
        // oblique waves and alongshore wind over a lagoon whose water body
        // is marched only part of the way: transport only where it was solved
        Regime{"lagoon_oblique_wind",
               [] {
                 Infile f = dune_and_lagoon(1, 0.0, 0.6);
                 storm(f, 8, 1.0, 25, 1.0);
                 f.IWND = 1;
                 f.wind = {{0, 20, 60}, {3600, 20, 60}};
                 return f;
               },
               "", nullptr},
        // a breakwater whose crest is 0.2 m under water, with overtopping
        // and no transmission: the crest rates do not apply
        Regime{"submerged_crest",
               [] {
                 Infile f;
                 f.IOVER = 1;
                 f.DX = 0.5;
                 storm(f, 8, 1.0, 0, 1.2);
                 f.bottom = {{0, -4, 0}, {100, 0, 0.002}, {120, 1.0, 0.002}, {130, -1.0, 0.002}, {160, -2, 0.002}};
                 return f;
               },
               "Computation stopped because no bottom point lies above the still water level of record 1 (SWL = 1.2 m;"
               " highest bottom ",
               nullptr},
        // a gentle, very rough beach with a low wall: the rising-bottom depth
        // relation nears its pole; the depth stays within ten times H1
        Regime{"rough_beach_low_wall",
               [] {
                 Infile f;
                 f.IOVER = 1;
                 f.DX = 0.5;
                 storm(f, 8, 1.0, 0, 0.5);
                 f.bottom = {{0, -3, 0}, {60, 0, 0.07}, {200, 1.5, 0.07}, {201, 2.0, 0.07}, {205, 2.0, 0.07}};
                 return f;
               },
               "",
               [](const Result& r) {
                 for (int j = r.s->JWD; j <= r.s->JDRY; ++j) EXPECT_LE(r.s->HWD[j], 10.0 * r.s->H1) << "node " << j;
                 EXPECT_EQ(r.ODOC.find("R2P=  *"), std::string::npos);
               }},
        // steep oblique storm waves spend their energy by breaking and
        // longshore friction in 9 m of water: nothing reaches the dune
        Regime{"oblique_storm_spent_offshore",
               [] {
                 Infile f;
                 f.IOVER = 1;
                 f.IRLR = 1;
                 f.DX = 0.5;
                 f.GAMMA = 0.5;
                 storm(f, 6, 3.0, 64, 1.0);
                 f.bottom = {{0, -8, 0},          {200, -3, 0.01},     {300, 0, 0.01},
                             {320, 3.0, 0.01},    {330, 3.0, 0.01},    {340, 1.0, 0.01}};
                 return f;
               },
               "",
               [](const Result& r) {
                 EXPECT_LT(r.s->JR, r.s->JSWL);
                 EXPECT_EQ(r.s->QO, 0.0);
                 EXPECT_LT(r.s->R2P, 10.0);
               }}),
    [](const auto& p) { return std::string(p.param.name); });

// Two generated cases once ran away with profile change: a structure whose
// crest eroded below the water within minutes while the time step collapsed
// (its landward face now steepens beyond 1:1 two seconds before the bottom
// leaves its bounds, and the run stops there),
// and steep waves breaking in deep water over a plane beach whose second
// record's water level lies above the whole profile.
struct KnownCase {
  const char* name;
  const char* stop;
};

class KnownRunaway : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownRunaway, StopsNamingTheCause) {
  const auto infile = std::filesystem::path(KNOWN_DIR) / GetParam().name / "infile";
  const Result r = run_in_folder::run(run_in_folder::slurp(infile));
  EXPECT_EQ(r.stop.rfind(GetParam().stop, 0), 0u) << r.stop;
  EXPECT_TRUE(all_finite(r.OBPROF));
}

INSTANTIATE_TEST_SUITE_P(
    Known, KnownRunaway,
    ::testing::Values(KnownCase{"collapsing_time_step",
                                "BEDCHG: the sand slope between nodes 467 and 468 in record 1 (time 138.312 s) "
                                "would be -1.02897, steeper than 1:1"},
                      KnownCase{"deep_water_breaking_overtopping",
                                "Computation stopped because no bottom point lies above the still water level of "
                                "record 2"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
