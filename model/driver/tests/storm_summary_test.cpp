// The storm summary: rates integrated step by step, peaks, records started
// afresh, and the profile change against the start profile; by hand on a
// small state and over whole runs of stored cases.
#include "model/driver/storm_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/driver/vorlax_runup.h"

namespace fs = std::filesystem;

namespace {

constexpr double VOLUME_TOL = 1e-12;  // relative, for sums of the same terms in another order

class StormStep : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = new_state();
    s_->IOVER = 1;
    s_->NTIME = 2;
    s_->TIMEBC[1] = 3600.0;
    s_->TIMEBC[2] = 7200.0;
    s_->SWLBC[1] = 0.5;
    s_->SWLBC[2] = 1.0;
  }
  // One step of record IREC with the given rates and runup.
  void step(int IREC, double dt, double QO, double QP, double R2P) {
    s_->DTSTEP = dt;
    s_->QO = QO;
    s_->QP = QP;
    s_->R2P = R2P;
    STORM_STEP(*s_, IREC);
    s_->TIME += dt;
  }
  StatePtr s_;
};

TEST_F(StormStep, FixedBottomRecordCountsItsWholeDuration) {
  // IPROFL=0: one step per record, DTSTEP is 0 but the record lasts an hour
  step(1, 0.0, 0.02, 0.005, 1.7);
  step(2, 0.0, 0.04, 0.0, 2.1);
  const StormStats& run = s_->SUMMARY.RUN;
  EXPECT_EQ(run.SPAN, 7200.0);
  EXPECT_EQ(run.NRUN, 2);
  EXPECT_DOUBLE_EQ(run.VO, 0.02 * 3600.0 + 0.04 * 3600.0);
  EXPECT_DOUBLE_EQ(run.VP, 0.005 * 3600.0);
  EXPECT_DOUBLE_EQ(run.VOTF, 0.015 * 3600.0 + 0.04 * 3600.0);
  EXPECT_DOUBLE_EQ(storm_mean(run.VO, run.SPAN), 0.03);
  EXPECT_EQ(run.QOMAX, 0.04);
  EXPECT_EQ(run.QPMAX, 0.005);
  EXPECT_EQ(run.R2PMAX, 2.1);
  EXPECT_DOUBLE_EQ(run.R2PSWL, 1.2);  // 1.7 - 0.5 beats 2.1 - 1.0
  // the record values are those of record 2 alone
  const StormStats& rec = s_->SUMMARY.REC;
  EXPECT_EQ(s_->SUMMARY.IREC, 2);
  EXPECT_EQ(rec.SPAN, 3600.0);
  EXPECT_DOUBLE_EQ(rec.VO, 0.04 * 3600.0);
  EXPECT_EQ(rec.R2PMAX, 2.1);
  EXPECT_DOUBLE_EQ(rec.R2PSWL, 1.1);
}

TEST_F(StormStep, EvolvingBottomIntegratesOverItsSteps) {
  s_->IPROFL = 1;
  s_->JMAX = 3;
  s_->DX = 1.0;
  struct Step { double dt, QO; };
  const std::vector<Step> steps{{100.0, 0.01}, {250.0, 0.03}, {3250.0, 0.02}};
  double want = 0.0;
  for (const Step& k : steps) {
    step(1, k.dt, k.QO, 0.0, 1.0);
    want += k.QO * k.dt;
  }
  EXPECT_EQ(s_->SUMMARY.RUN.SPAN, 3600.0);
  EXPECT_DOUBLE_EQ(s_->SUMMARY.RUN.VO, want);
  EXPECT_EQ(s_->SUMMARY.RUN.QOMAX, 0.03);
  EXPECT_EQ(s_->SUMMARY.NSTEP, 3);
  step(2, 600.0, 0.005, 0.0, 1.0);  // a new record starts its values afresh
  EXPECT_DOUBLE_EQ(s_->SUMMARY.REC.VO, 3.0);
  EXPECT_EQ(s_->SUMMARY.REC.QOMAX, 0.005);
  EXPECT_DOUBLE_EQ(s_->SUMMARY.RUN.VO, want + 3.0);
}

TEST_F(StormStep, WithoutOvertoppingOnlyTimeIsCounted) {
  s_->IOVER = 0;
  step(1, 0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(s_->SUMMARY.RUN.NRUN, 0);
  EXPECT_EQ(s_->SUMMARY.RUN.SPAN, 3600.0);
  EXPECT_EQ(s_->SUMMARY.RUN.VO, 0.0);
}

// Six nodes 1 m apart; the reference level is SWL of record 1 (0.5 m).
TEST_F(StormStep, ProfileChangeSplitsColumnsAtTheReferenceLevel) {
  s_->IPROFL = 1;
  s_->JMAX = 6;
  s_->DX = 1.0;
  const double zb[] = {0, -2.0, -1.0, 0.0, 1.0, 2.0, 1.5};
  for (int j = 1; j <= 6; ++j) {
    s_->XB[j] = j - 1.0;
    s_->ZB[j] = zb[j];
  }
  step(1, 10.0, 0.0, 0.0, 0.0);  // TIME 0: the start profile
  const ProfileChange& c = s_->SUMMARY.PROF;
  EXPECT_EQ(c.EROUP + c.ERODN + c.DEPUP + c.DEPDN, 0.0);
  EXPECT_EQ(c.CREST0, 2.0);
  EXPECT_EQ(c.ISHORE0, 1);
  EXPECT_DOUBLE_EQ(c.XSHORE0, 2.5);  // between 0.0 at x=2 and 1.0 at x=3

  // node 3 gains 0.25 m below SWL, node 4 loses 1 m across it (0.5 each
  // side), node 5 loses 0.5 m above it, node 6 gains 1 m above it
  const double dz[] = {0, 0.0, 0.0, 0.25, -1.0, -0.5, 1.0};
  for (int j = 1; j <= 6; ++j) s_->DZB[j] = dz[j];
  step(1, 10.0, 0.0, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(c.EROUP, 1.0);
  EXPECT_DOUBLE_EQ(c.ERODN, 0.5);
  EXPECT_DOUBLE_EQ(c.DEPUP, 1.0);
  EXPECT_DOUBLE_EQ(c.DEPDN, 0.25);
  EXPECT_EQ(c.CREST, 2.5);
  EXPECT_DOUBLE_EQ(c.XSHORE, 3.0 + 0.5 / 1.5);  // 0.0 at x=3, 1.5 at x=4
  EXPECT_EQ(c.ISHORE, 1);
}

TEST_F(StormStep, DuneToeIsTheDeepestPointBelowTheShoreToCrestLine) {
  s_->IPROFL = 1;
  s_->JMAX = 7;
  s_->DX = 1.0;
  // beach from the shoreline at x=1 to a toe at x=3, dune face to the crest at x=5
  const double zb[] = {0, -1.0, 0.5, 0.75, 1.0, 2.5, 4.0, 3.0};
  for (int j = 1; j <= 7; ++j) {
    s_->XB[j] = j - 1.0;
    s_->ZB[j] = zb[j];
  }
  s_->SWLBC[1] = 0.0;
  step(1, 10.0, 0.0, 0.0, 0.0);
  const ProfileChange& c = s_->SUMMARY.PROF;
  EXPECT_DOUBLE_EQ(c.XSHORE0, 2.0 / 3.0);
  ASSERT_EQ(c.ITOE0, 1);
  EXPECT_EQ(c.XTOE0, 3.0);

  // a plane slope has no toe
  for (int j = 1; j <= 7; ++j) s_->DZB[j] = (j - 1.0) - s_->ZB[j] - 1.0;
  step(1, 10.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(c.ITOE, 0);
  EXPECT_DOUBLE_EQ(c.XSHORE, 1.0);
}

// --- whole runs ---

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream t;
  t << in.rdbuf();
  return t.str();
}

// What the engine shows an observer: each time step's rates and length.
class StepLog final : public RunObserver {
 public:
  struct Row { int IREC; double dt, QO, QP, R2P; };
  void output_time(const ModelState& s, int IREC) override {
    // the record values at an output time cover the record up to this step
    double v = 0.0;
    for (const Row& r : rows_) v += r.IREC == IREC ? r.QO * r.dt : 0.0;
    v += s.QO * step_length(s, IREC);
    record_checks.push_back({s.SUMMARY.REC.VO, v});
  }
  void time_step(const ModelState& s, int IREC) override {
    rows_.push_back({IREC, step_length(s, IREC), s.QO, s.QP, s.R2P});
  }
  static double step_length(const ModelState& s, int IREC) {
    return s.IPROFL == 1 ? s.DTSTEP : s.TIMEBC[IREC] - s.TIMEBC[IREC - 1];
  }
  const std::vector<Row>& rows() const { return rows_; }
  std::vector<std::pair<double, double>> record_checks;  // summary, by hand

 private:
  std::vector<Row> rows_;
};

StatePtr run_engine(const std::string& infile, StepLog& log) {
  std::string tmpl = (fs::temp_directory_path() / "vorlax_storm_XXXXXX").string();
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  std::ofstream(dir / "infile", std::ios::binary) << infile;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  StatePtr s = new_state();
  {
    RunFiles f;
    VORLAX_RUNUP(*s, f, &log);
  }
  fs::current_path(back);
  fs::remove_all(dir);
  return s;
}

TEST(StormRun, ConstantFixedBottomStormGivesRateTimesDuration) {
  // the stored overtopped dune with its one-hour record played three times
  std::string text = slurp(fs::path(GOLDEN_DIR) / "dune_overtop/infile");
  const std::string one = "       1\n       1\n       1\n     3600.0     8.0000     1.0000     0.0000     0.8000     0.0000\n";
  const auto at = text.find(one);
  ASSERT_NE(at, std::string::npos) << "the stored case changed its wave lines";
  std::string three = "       1\n       3\n       3\n";
  for (const char* t : {"     3600.0", "     7200.0", "    10800.0"})
    three += std::string(t) + "     8.0000     1.0000     0.0000     0.8000     0.0000\n";
  text.replace(at, one.size(), three);

  StepLog log;
  StatePtr s = run_engine(text, log);
  ASSERT_EQ(log.rows().size(), 3u);
  const double rate = log.rows()[0].QO;
  ASSERT_GT(rate, 0.05);  // the crest is overtopped
  for (const auto& r : log.rows()) EXPECT_EQ(r.QO, rate);
  const StormStats& run = s->SUMMARY.RUN;
  EXPECT_EQ(run.SPAN, 10800.0);
  EXPECT_NEAR(run.VO, rate * 10800.0, VOLUME_TOL * run.VO);
  EXPECT_EQ(run.QOMAX, rate);
  EXPECT_NEAR(storm_mean(run.VO, run.SPAN), rate, VOLUME_TOL * rate);
  EXPECT_NEAR(s->SUMMARY.REC.VO, rate * 3600.0, VOLUME_TOL * run.VO);
  EXPECT_EQ(run.R2PMAX, s->R2P);
  EXPECT_DOUBLE_EQ(run.R2PSWL, s->R2P - 0.8);
}

TEST(StormRun, EvolvingStormMatchesStepByStepIntegration) {
  StepLog log;
  StatePtr s = run_engine(slurp(fs::path(GOLDEN_DIR) / "storm_profile/infile"), log);
  ASSERT_GT(log.rows().size(), 4u);
  double vo = 0.0, vp = 0.0, span = 0.0, peak = 0.0, r2p = -1e9, lo = 1e9, hi = 0.0;
  for (const auto& r : log.rows()) {
    vo += r.QO * r.dt;
    vp += r.QP * r.dt;
    span += r.dt;
    peak = std::max(peak, r.QO);
    r2p = std::max(r2p, r.R2P);
    lo = std::min(lo, r.QO);
    hi = std::max(hi, r.QO);
  }
  ASSERT_LT(lo, hi) << "the rate should vary from step to step";
  const StormStats& run = s->SUMMARY.RUN;
  EXPECT_EQ(run.NRUN, static_cast<int>(log.rows().size()));
  EXPECT_NEAR(run.SPAN, s->TIMEBC[s->NTIME], 1e-9);
  EXPECT_NEAR(run.SPAN, span, 1e-9);
  EXPECT_NEAR(run.VO, vo, VOLUME_TOL * vo);
  EXPECT_NEAR(run.VP, vp, VOLUME_TOL * std::max(vp, 1e-30));
  EXPECT_EQ(run.QOMAX, peak);
  EXPECT_EQ(run.R2PMAX, r2p);
  ASSERT_FALSE(log.record_checks.empty());
  for (const auto& [summary, by_hand] : log.record_checks) EXPECT_NEAR(summary, by_hand, VOLUME_TOL * vo);

  // the profile change is the final bottom against the start, node by node
  const ProfileChange& c = s->SUMMARY.PROF;
  double eroded = 0.0, deposited = 0.0, top0 = -1e9, top = -1e9;
  for (int j = 1; j <= s->JMAX; ++j) {
    const double dz = s->ZB[j] - s->ZBSTART[j];
    (dz < 0.0 ? eroded : deposited) += std::abs(dz) * s->DX;
    top0 = std::max(top0, s->ZBSTART[j]);
    top = std::max(top, s->ZB[j]);
  }
  ASSERT_GT(eroded, 0.0);
  EXPECT_NEAR(c.EROUP + c.ERODN, eroded, VOLUME_TOL * eroded);
  EXPECT_NEAR(c.DEPUP + c.DEPDN, deposited, VOLUME_TOL * deposited);
  EXPECT_EQ(c.CREST0, top0);
  EXPECT_EQ(c.CREST, top);
  EXPECT_EQ(c.SWLREF, s->SWLBC[1]);
}

}  // namespace
