// The parallel batch run in this process on the stand-in model: order of
// moving results into place, stopped, crashed and missing cases, console
// texts and the number of cases run at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "companion/batch/parallel_batch.h"
#include "companion/batch/tests/batch_fixture.h"

namespace {

using namespace batch_test;

struct BatchRun {
  int status = -1;
  std::string out, err;
};

class ParallelBatch : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { spit(dir_ / name, text); }
  std::string read(const std::string& name) const { return slurp(dir_ / name); }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

  BatchRun run(const std::string& list, int jobs) {
    write("infileList", list);
    BatchOptions o;
    o.list = (dir_ / "infileList").string();
    o.jobs = jobs;
    o.model = FAKE_MODEL_EXE;
    std::ostringstream out, err;
    BatchRun r;
    r.status = run_parallel_batch(o, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // No private folder is left after a batch.
  void expect_no_work_folder() const {
    for (const auto& e : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(e.path().filename().string().rfind(".vorlax-batch-", 0), std::string::npos) << e.path();
  }

  Scratch dir_;
};

struct RefusedCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // in the folder before the batch
  const char* list;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedList : public ParallelBatch, public ::testing::WithParamInterface<RefusedCase> {};

// Before this check, each listed file of one prefix was renamed onto the
// same _infile in turn and only the last was left.
TEST_P(RefusedList, NothingRunsAndEveryFileStays) {
  const RefusedCase& c = GetParam();
  for (const auto& [name, text] : c.files) write(name, text);
  write("infileList", c.list);
  const auto before = snapshot(dir_.path());
  const BatchRun r = run(c.list, 2);
  EXPECT_EQ(r.status, BATCH_CANNOT_START);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "vorlax batch: " + (dir_ / "infileList").string() + ": " + c.message +
                       "; each case needs a prefix of its own: nothing was run\n");
  EXPECT_EQ(snapshot(dir_.path()), before);  // no summary.csv either
  expect_no_work_folder();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RefusedList,
    ::testing::Values(
        RefusedCase{"one_prefix", {{"storm_1.txt", "run\none\n"}, {"storm_2.txt", "run\ntwo\n"}, {"storm_3.txt", "run\nthree\n"}},
                    "storm_1.txt\nstorm_2.txt\nstorm_3.txt\n",
                    "lines 1 (storm_1.txt) and 2 (storm_2.txt) would both use storm_infile"},
        RefusedCase{"later_of_one_prefix", {{"p_infile", "run\n"}, {"q_infile", "run\n"}, {"p_other", "run\n"}},
                    "p_infile\nq_infile\np_other\n", "lines 1 (p_infile) and 3 (p_other) would both use p_infile"},
        RefusedCase{"reads_an_earlier_result", {{"a_infile", "run\n"}, {"a_ODOC", "old\n"}}, "a_infile\na_ODOC\n",
                    "lines 1 (a_infile) and 2 (a_ODOC) would both use a_ODOC"},
        RefusedCase{"empty_prefixes", {{"case1", "run\n"}, {"_infile", "run\n"}}, "case1\n_infile\n",
                    "lines 1 (case1) and 2 (_infile) would both use _infile"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ParallelBatch, SameCaseListedTwiceIsARerun) {
  write("p_infile", "sleep 100\nfirst\n");
  write("q_infile", "run\nsecond\n");
  const BatchRun r = run("p_infile\nq_infile\np_infile\n", 3);
  EXPECT_EQ(r.status, BATCH_ALL_COMPLETED) << r.err;
  EXPECT_EQ(read("p_infile"), "sleep 100\nfirst\n");
  EXPECT_EQ(read("p_ODOC"), "ODOC (half)\nODOC\nsleep 100\nfirst\n");
  EXPECT_EQ(read("q_OBPROF"), "OBPROF\nrun\nsecond\n");
  EXPECT_NE(r.out.find("vorlax batch: 3 cases: 3 completed, 0 stopped by an input check, 0 failed; wall time "),
            std::string::npos)
      << r.out;
  expect_no_work_folder();
}

TEST_F(ParallelBatch, StoppedCaseKeepsItsFilesCrashedCaseLeavesNone) {
  write("s_infile", "stop\n");
  write("c_infile", "crash\n");
  write("ok_infile", "run\n");
  const BatchRun r = run("s_infile\nc_infile\nok_infile\n", 3);
  EXPECT_EQ(r.status, BATCH_SOME_NOT_COMPLETED);
  EXPECT_EQ(read("s_ODOC"), "ODOC (half)\nstopped\n");
  EXPECT_TRUE(exists("s_OBPROF"));
  EXPECT_EQ(read("s_OSETUP"), "");
  EXPECT_EQ(read("s_infile"), "stop\n");
  // the crash's half-written ODOC is dropped; its case file stays as listed
  EXPECT_FALSE(exists("c_ODOC"));
  EXPECT_FALSE(exists("c_OBPROF"));
  EXPECT_EQ(read("c_infile"), "crash\n");
  EXPECT_EQ(read("ok_ODOC"), "ODOC (half)\nODOC\nrun\n");
  EXPECT_NE(r.out.find(" input check failed\n"), std::string::npos);
  EXPECT_NE(r.out.find("3 cases: 1 completed, 1 stopped by an input check, 1 failed;"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("line 1 (s_infile): stopped by an input check"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 2 (c_infile): VORLAX_Runup ended by signal"), std::string::npos) << r.err;
  expect_no_work_folder();
}

TEST_F(ParallelBatch, MissingCaseWritesNothingAndLeavesTheFolderAlone) {
  // files VORLAX_Batch would run over and move; here nothing touches them
  write("infile", "run\nstale\n");
  write("ODOC", "stale report\n");
  write("g_ODOC", "older result\n");
  const BatchRun r = run("g_infile\n", 2);
  EXPECT_EQ(r.status, BATCH_SOME_NOT_COMPLETED);
  EXPECT_EQ(read("infile"), "run\nstale\n");
  EXPECT_EQ(read("ODOC"), "stale report\n");
  EXPECT_EQ(read("g_ODOC"), "older result\n");
  EXPECT_FALSE(exists("g_infile"));
  EXPECT_FALSE(exists("g_OBPROF"));
  EXPECT_NE(r.err.find("line 1 (g_infile): no such case file"), std::string::npos) << r.err;
  expect_no_work_folder();
}

TEST_F(ParallelBatch, CaseReadingAnEarlierResultIsNotRun) {
  // line 1 moves a_ODOC to a_infile and writes a_ODOC, which line 2 then names
  write("a_ODOC", "run\n");
  const BatchRun r = run("a_ODOC\na_ODOC\n", 2);
  EXPECT_EQ(r.status, BATCH_SOME_NOT_COMPLETED);
  EXPECT_EQ(read("a_infile"), "run\n");
  EXPECT_EQ(read("a_ODOC"), "ODOC (half)\nODOC\nrun\n");
  EXPECT_NE(r.err.find("line 2 (a_ODOC): is a result file of line 1"), std::string::npos) << r.err;
}

TEST_F(ParallelBatch, NameCutAtColumn12IsReported) {
  write("s001_storm_i", "run\n");
  const BatchRun r = run("s001_storm_infile\ns002_storm_infile\n", 2);
  EXPECT_EQ(r.status, BATCH_SOME_NOT_COMPLETED);
  EXPECT_NE(r.err.find("line 1 (s001_storm_i): name longer than 12 columns: s001_storm_infile, read as s001_storm_i"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("line 2 (s002_storm_i): name longer than 12 columns: s002_storm_infile, read as "
                       "s002_storm_i (--names stem reads whole lines)\nvorlax batch: line 2 (s002_storm_i): no such "
                       "case file"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read("s001_ODOC"), "ODOC (half)\nODOC\nrun\n");
}

TEST_F(ParallelBatch, ConsoleTextsComeInListOrder) {
  write("a_infile", "sleep 200\nsay first\n");
  write("b_infile", "run\nsay second\n");
  write("c_infile", "stop\nsay third\n");
  const BatchRun r = run("a_infile\nb_infile\nc_infile\n", 3);
  EXPECT_EQ(r.out.substr(0, r.out.find("vorlax batch:")), "first\nsecond\nthird\n input check failed\n");
}

TEST_F(ParallelBatch, RunsAsManyCasesAtOnceAsJobs) {
  Scratch meet("vorlax_pbatch_meet");
  ::setenv("FAKE_MEET_DIR", meet.path().c_str(), 1);
  // three models that end only if all three are running together
  for (const char* n : {"a_infile", "b_infile", "c_infile"}) write(n, "meet 3 5000\n");
  const BatchRun together = run("a_infile\nb_infile\nc_infile\n", 3);
  EXPECT_EQ(together.status, BATCH_ALL_COMPLETED) << together.err;

  // with two at a time the first two give up waiting for the third
  fs::remove_all(meet.path());
  fs::create_directory(meet.path());
  for (const char* n : {"a_infile", "b_infile", "c_infile"}) write(n, "meet 3 150\n");
  const BatchRun two = run("a_infile\nb_infile\nc_infile\n", 2);
  ::unsetenv("FAKE_MEET_DIR");
  EXPECT_NE(two.err.find("line 1 (a_infile): VORLAX_Runup exited with status 3"), std::string::npos) << two.err;
  EXPECT_NE(two.err.find("line 2 (b_infile): VORLAX_Runup exited with status 3"), std::string::npos) << two.err;
}

TEST_F(ParallelBatch, CannotStartWithoutListOrModel) {
  std::ostringstream out, err;
  BatchOptions o;
  o.list = (dir_ / "noList").string();
  o.model = FAKE_MODEL_EXE;
  EXPECT_EQ(run_parallel_batch(o, out, err), BATCH_CANNOT_START);
  EXPECT_NE(err.str().find("cannot open"), std::string::npos);
  write("infileList", "a_infile\n");
  o.list = (dir_ / "infileList").string();
  o.model = (dir_ / "no_such_model").string();
  EXPECT_EQ(run_parallel_batch(o, out, err), BATCH_CANNOT_START);
  EXPECT_NE(err.str().find("is not an executable file"), std::string::npos);
  EXPECT_EQ(out.str(), "");
  expect_no_work_folder();
}

TEST_F(ParallelBatch, EmptyListCompletesAtOnce) {
  const BatchRun r = run("", 4);
  EXPECT_EQ(r.status, BATCH_ALL_COMPLETED);
  EXPECT_EQ(r.out.rfind("vorlax batch: 0 cases: 0 completed", 0), 0u) << r.out;
}

}  // namespace
