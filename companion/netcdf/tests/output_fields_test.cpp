// The nodes and output times on which the recorded values are valid.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "companion/netcdf/output_fields.h"

using namespace companion;

namespace {

class OutputFields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_ = new_state(); }
  static void TearDownTestSuite() { s_.reset(); }
  void SetUp() override {
    ModelState& s = *s_;
    s.JMAX = 50;
    s.JR = 30;
    s.JDRY = 30;
    s.JSL = 50;
    s.ISEG2 = 0;
    s.JSEGEND = 0;
    s.IOVER = 0;
    s.IWTRAN = 0;
    s.IPROFL = 0;
    s.IOBL = 0;
    s.IPRM = 0;
    s.IPND = 0;
    s.NOPOND = 1;
  }
  static inline StatePtr s_;
};

const ScalarField& scalar(const std::string& name) {
  for (const ScalarField& f : scalar_fields())
    if (name == f.name) return f;
  throw std::runtime_error("no scalar " + name);
}

struct SpanCase {
  const char* name;
  NodeRange range;
  int IOVER, IWTRAN, JR, JDRY, JSL, ISEG2, JSEGEND, nodes;
  int first1, last1, first2, last2;
};
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class NodeSpansOf : public OutputFields, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(NodeSpansOf, FollowTheZonesOfTheOutputTime) {
  const SpanCase& c = GetParam();
  ModelState& s = *s_;
  s.IOVER = c.IOVER;
  s.IWTRAN = c.IWTRAN;
  s.JR = c.JR;
  s.JDRY = c.JDRY;
  s.JSL = c.JSL;
  s.ISEG2 = c.ISEG2;
  s.JSEGEND = c.JSEGEND;
  const NodeSpans n = node_spans(s, c.range, c.nodes);
  EXPECT_EQ(n.first1, c.first1);
  EXPECT_EQ(n.last1, c.last1);
  if (c.last2 >= c.first2) {
    EXPECT_EQ(n.first2, c.first2);
    EXPECT_EQ(n.last2, c.last2);
  } else {
    EXPECT_LT(n.last2, n.first2) << "no second span expected";
  }
}

// JMAX = 50 throughout.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NodeSpansOf,
    ::testing::Values(
        //       name                      range             IOVER IWTRAN JR JDRY JSL ISEG2 JSEGEND nodes  spans
        SpanCase{"grid", NodeRange::Grid, 0, 0, 30, 30, 50, 0, 0, 50, 1, 50, 1, 0},
        SpanCase{"grid_cut_to_file", NodeRange::Grid, 0, 0, 30, 30, 50, 0, 0, 40, 1, 40, 1, 0},
        SpanCase{"setup_wet_zone", NodeRange::Setup, 0, 0, 30, 30, 50, 0, 0, 50, 1, 30, 1, 0},
        SpanCase{"setup_wet_and_dry_zone", NodeRange::Setup, 1, 0, 30, 35, 50, 0, 0, 50, 1, 35, 1, 0},
        SpanCase{"setup_reaches_water_body", NodeRange::Setup, 1, 1, 30, 35, 36, 0, 0, 50, 1, 50, 1, 0},
        SpanCase{"setup_short_of_water_body", NodeRange::Setup, 1, 1, 30, 35, 40, 0, 0, 50, 1, 35, 1, 0},
        SpanCase{"setup_no_transmission_option", NodeRange::Setup, 1, 0, 30, 35, 36, 0, 0, 50, 1, 35, 1, 0},
        SpanCase{"wet", NodeRange::Wet, 1, 0, 30, 35, 50, 0, 0, 50, 1, 30, 1, 0},
        SpanCase{"wet_with_water_body", NodeRange::Wet, 1, 1, 30, 35, 36, 1, 45, 50, 1, 30, 36, 45},
        SpanCase{"wet_body_not_marched", NodeRange::Wet, 1, 1, 30, 35, 36, 0, 45, 50, 1, 30, 1, 0},
        SpanCase{"wet_and_dry", NodeRange::WetDry, 1, 0, 30, 35, 50, 0, 0, 50, 1, 35, 1, 0},
        SpanCase{"wet_and_dry_no_overtopping", NodeRange::WetDry, 0, 0, 30, 30, 50, 0, 0, 50, 1, 30, 1, 0},
        SpanCase{"wet_and_dry_with_water_body", NodeRange::WetDry, 1, 1, 30, 35, 36, 1, 45, 50, 1, 35, 36, 45}),
    [](const auto& p) { return std::string(p.param.name); });

// When the report has each value; elsewhere the file holds the fill value.
struct WhenCase {
  const char* name;
  const char* scalar;
  int IOVER, IWTRAN, IPROFL, IOBL, IPRM, JSWL, JR, JDRY, JSL;
  bool computed;
};
void PrintTo(const WhenCase& c, std::ostream* os) { *os << c.name; }

class ScalarComputed : public OutputFields, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(ScalarComputed, WhereTheReportHasIt) {
  const WhenCase& c = GetParam();
  ModelState& s = *s_;
  s.IOVER = c.IOVER;
  s.IWTRAN = c.IWTRAN;
  s.IPROFL = c.IPROFL;
  s.IOBL = c.IOBL;
  s.IPRM = c.IPRM;
  s.JSWL = c.JSWL;
  s.JR = c.JR;
  s.JDRY = c.JDRY;
  s.JSL = c.JSL;
  EXPECT_EQ(scalar(c.scalar).computed_now(s), c.computed);
}

// JMAX = 50 throughout.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ScalarComputed,
    ::testing::Values(
        //       name                         scalar        IOVER IWTRAN IPROFL IOBL IPRM JSWL JR JDRY JSL computed
        WhenCase{"reflection", "refl", 0, 0, 0, 0, 0, 20, 30, 30, 50, true},
        WhenCase{"reflection_shoreline_at_JR", "refl", 0, 0, 0, 0, 0, 30, 30, 30, 50, false},
        WhenCase{"reflection_no_dry_node", "refl", 0, 0, 0, 0, 0, 50, 50, 50, 50, false},
        WhenCase{"reflection_with_overtopping", "refl", 1, 0, 0, 0, 0, 20, 30, 30, 50, false},
        WhenCase{"transmission", "transmission", 1, 1, 0, 0, 0, 20, 30, 35, 36, true},
        WhenCase{"transmission_short", "transmission", 1, 1, 0, 0, 0, 20, 30, 34, 36, false},
        WhenCase{"transmission_option_off", "transmission", 1, 0, 0, 0, 0, 20, 30, 35, 36, false},
        WhenCase{"overtopping_rate", "qotf", 1, 0, 0, 0, 0, 20, 30, 35, 50, true},
        WhenCase{"overtopping_rate_off", "qotf", 0, 0, 0, 0, 0, 20, 30, 30, 50, false},
        WhenCase{"longshore_transport", "qlong", 0, 0, 1, 1, 0, 20, 30, 30, 50, true},
        WhenCase{"longshore_transport_normal", "qlong", 0, 0, 1, 0, 0, 20, 30, 30, 50, false},
        WhenCase{"longshore_transport_fixed", "qlong", 0, 0, 0, 1, 0, 20, 30, 30, 50, false},
        WhenCase{"stone_damage", "damage_s", 0, 0, 1, 0, 1, 20, 30, 30, 50, true},
        WhenCase{"stone_damage_fixed", "damage_e", 0, 0, 0, 0, 1, 20, 30, 30, 50, false},
        WhenCase{"stone_damage_sand", "nmo", 0, 0, 1, 0, 0, 20, 30, 30, 50, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OutputFields, OvertoppingRateIsTotalLessSeepageAsReported) {
  ModelState& s = *s_;
  s.QO = 0.012;
  s.QP = 0.002;
  s.QOTF = 0.5;  // the last WETDRY value is not what the report prints
  EXPECT_DOUBLE_EQ(scalar("qotf").value(s), 0.012 - 0.002);
  EXPECT_DOUBLE_EQ(scalar("qo").value(s), 0.012);
}

TEST_F(OutputFields, BottomIsTheProfileAtTheEndOfTheStep) {
  ModelState& s = *s_;
  s.ZB[7] = -1.0;
  s.DZB[7] = 0.25;
  s.IPROFL = 1;
  s.TIME = 0.0;
  EXPECT_EQ(shown_bottom(s, 7), -1.0) << "first output time";
  s.TIME = 600.0;
  EXPECT_EQ(shown_bottom(s, 7), -0.75) << "profile evolution";
  s.IPROFL = 0;
  EXPECT_EQ(shown_bottom(s, 7), -1.0) << "fixed bottom";
}

TEST_F(OutputFields, PondedNodesShowThePondedWaterLevel) {
  ModelState& s = *s_;
  s.IOVER = 1;
  s.IPND = 1;
  s.NOPOND = 0;
  s.JR = 5;
  s.JXW = 10;
  s.JX2 = 20;
  s.ZW = 0.4;
  for (int j : {4, 9, 10, 15, 20, 21}) {
    s.ZB[j] = -0.1 * j;
    s.H[j] = 0.05;
  }
  EXPECT_DOUBLE_EQ(mean_water_level(s, 10), 0.45);
  EXPECT_DOUBLE_EQ(mean_water_level(s, 15), 0.45);
  EXPECT_DOUBLE_EQ(mean_water_level(s, 20), 0.45);
  EXPECT_DOUBLE_EQ(mean_water_level(s, 9), -0.9 + 0.05) << "seaward of the runnel";
  EXPECT_DOUBLE_EQ(mean_water_level(s, 21), -2.1 + 0.05) << "landward of the runnel";
  s.JX2 = s.JMAX;
  EXPECT_DOUBLE_EQ(mean_water_level(s, 15), -1.5 + 0.05) << "runnel open to the landward end";
  s.JX2 = 20;
  s.NOPOND = 1;
  EXPECT_DOUBLE_EQ(mean_water_level(s, 15), -1.5 + 0.05) << "no ponded water";
  s.NOPOND = 0;
  s.JR = 12;
  EXPECT_DOUBLE_EQ(mean_water_level(s, 10), -1.0 + 0.05) << "inside the wet zone";
}

TEST_F(OutputFields, ObliqueRunWhenAnyRecordHasAnAngle) {
  ModelState& s = *s_;
  s.NTIME = 3;
  s.WANGBC[1] = s.WANGBC[2] = s.WANGBC[3] = 0.0;
  s.WANGBC[4] = 10.0;  // beyond the last record
  EXPECT_FALSE(run_options(s).oblique);
  s.WANGBC[3] = -5.0;
  EXPECT_TRUE(run_options(s).oblique);
  s.WANGBC[3] = 0.0;
  s.WANGBC[4] = 0.0;
}

// Axis labels built from long names must fit: at most 40 characters, the
// rest of the description in the comment; means and standard deviations over
// the waves say so in cell_methods.
TEST(FieldDescriptions, LongNamesAreShortAndStatisticsNamed) {
  std::set<std::string> names;
  for (const NodeField& f : node_fields()) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(names.insert(f.name).second) << "named twice";
    EXPECT_LE(std::string(f.long_name).size(), 40u);
    EXPECT_FALSE(std::string(f.long_name).empty());
    const std::string cm = f.cell_methods;
    EXPECT_TRUE(cm.empty() || cm.rfind("time: mean", 0) == 0 || cm.rfind("time: standard_deviation", 0) == 0) << cm;
  }
  for (const ScalarField& f : scalar_fields()) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(names.insert(f.name).second) << "named twice";
    EXPECT_LE(std::string(f.long_name).size(), 40u);
    EXPECT_FALSE(std::string(f.long_name).empty());
  }
  const std::pair<const char*, const char*> STATISTICS[] = {
      {"eta", "time: mean"}, {"umn", "time: mean"}, {"sigma", "time: standard_deviation"},
      {"usd", "time: standard_deviation"}, {"vsd", "time: standard_deviation"}, {"qbrk", ""}};
  for (const auto& [name, method] : STATISTICS)
    for (const NodeField& f : node_fields())
      if (name == std::string(f.name)) {
        EXPECT_EQ(std::string(f.cell_methods).rfind(method, 0), 0u) << name;
      }
}

}  // namespace
