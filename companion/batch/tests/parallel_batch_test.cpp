// The parallel batch run in this process on the stand-in model: order of
// moving results into place, stopped, crashed and missing cases, console
// texts and the number of cases run at once.
#include <gtest/gtest.h>

#include <algorithm>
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
    return run(o);
  }

  static BatchRun run(const BatchOptions& o) {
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

namespace {

class StemBatch : public ParallelBatch {
 protected:
  BatchRun run_stem(const std::string& list, const std::string& summary = "") {
    write("cases", list);
    BatchOptions o;
    o.list = (dir_ / "cases").string();
    o.jobs = 3;
    o.model = FAKE_MODEL_EXE;
    o.names = CaseNames::Stem;
    o.summary = summary;
    return run(o);
  }
};

TEST_F(StemBatch, WholeLinesNameTheCaseFilesWhichStay) {
  fs::create_directory(dir_ / "sub");
  write("storm_001.txt", "run\none\n");
  write("sub/storm_002.dat", "sleep 50\ntwo\n");
  write("a long name.txt", "stop\n");
  const BatchRun r = run_stem("storm_001.txt\r\n\nsub/storm_002.dat  \na long name.txt\nstorm_009.txt\n");
  EXPECT_EQ(r.status, BATCH_SOME_NOT_COMPLETED);
  EXPECT_EQ(read("storm_001.txt"), "run\none\n");
  EXPECT_EQ(read("storm_001_ODOC"), "ODOC (half)\nODOC\nrun\none\n");
  EXPECT_EQ(read("storm_001_OSETUP"), "OSETUP\nrun\none\n");
  EXPECT_EQ(read("sub/storm_002.dat"), "sleep 50\ntwo\n");
  EXPECT_EQ(read("sub/storm_002_OBPROF"), "OBPROF\nsleep 50\ntwo\n");
  EXPECT_EQ(read("a long name_ODOC"), "ODOC (half)\nstopped\n");
  EXPECT_FALSE(exists("storm_001_infile"));
  EXPECT_FALSE(exists("storm_009_ODOC"));
  EXPECT_NE(r.err.find("line 5 (storm_009.txt): no such case file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("vorlax batch: 4 cases: 2 completed, 1 stopped by an input check, 1 failed;"),
            std::string::npos)
      << r.out;

  // without the engine the storm values are blank; rows in list order
  const std::string csv = read("summary.csv");
  const std::string blanks(std::count(csv.begin(), csv.begin() + csv.find('\n'), ',') - 3, ',');
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  // the inputs, then the storm values
  EXPECT_EQ(line.rfind("name,status,exit_status,wall_time_s,records,storm_duration_s,", 0), 0u) << line;
  EXPECT_NE(line.find(",d50_mm,options,r2p_max,"), std::string::npos) << line;
  const std::vector<std::string> want{"storm_001.txt,completed,0,", "sub/storm_002.dat,completed,0,",
                                      "a long name.txt,stopped,1,", "storm_009.txt,failed,,"};
  for (const std::string& w : want) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind(w, 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - blanks.size()), blanks) << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
  expect_no_work_folder();
}

struct StemRefusal {
  const char* name;
  const char* list;
  const char* message;
};

void PrintTo(const StemRefusal& c, std::ostream* os) { *os << c.name; }

class StemRefused : public StemBatch, public ::testing::WithParamInterface<StemRefusal> {};

TEST_P(StemRefused, NothingRuns) {
  for (const char* n : {"a.txt", "a.dat", "a_ODOC", "b.txt"}) write(n, "run\n");
  const auto before = snapshot(dir_.path());
  const BatchRun r = run_stem(GetParam().list);
  EXPECT_EQ(r.status, BATCH_CANNOT_START);
  EXPECT_EQ(r.err, "vorlax batch: " + (dir_ / "cases").string() + ": " + GetParam().message +
                       "; each case needs a file stem of its own: nothing was run\n");
  auto after = snapshot(dir_.path());
  after.erase("cases");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StemRefused,
    ::testing::Values(StemRefusal{"one_stem_two_files", "b.txt\na.txt\na.dat\n",
                                  "lines 2 (a.txt) and 3 (a.dat) would both use a_ODOC"},
                      StemRefusal{"a_result_as_case_file", "a.txt\na_ODOC\n",
                                  "lines 1 (a.txt) and 2 (a_ODOC) would both use a_ODOC"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StemBatch, SummaryFileAmongTheCasesIsRefused) {
  write("a.txt", "run\n");
  const BatchRun r = run_stem("a.txt\n", (dir_ / "a_ODOC").string());
  EXPECT_EQ(r.status, BATCH_CANNOT_START);
  EXPECT_NE(r.err.find("line 1 (a.txt) would use " + (dir_ / "a_ODOC").string() + ", the summary file"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists("a_ODOC"));
}

TEST_F(StemBatch, NetcdfNeedsTheEngine) {
  write("cases", "a.txt\n");
  BatchOptions o;
  o.list = (dir_ / "cases").string();
  o.model = FAKE_MODEL_EXE;
  o.netcdf = true;
  std::ostringstream out, err;
  EXPECT_EQ(run_parallel_batch(o, out, err), BATCH_CANNOT_START);
  EXPECT_NE(err.str().find("--netcdf needs the engine"), std::string::npos) << err.str();
}

TEST(ProgressLine, CountsElapsedAndTimeLeft) {
  EXPECT_EQ(progress_line(17, 1000, "storm_017", "completed", 2.14, 15, 1, 1, 35.0),
            "[17/1000] storm_017 completed in 2.1 s; 15 completed, 1 stopped, 1 failed; elapsed 0:00:35, "
            "about 0:33:44 left");  // 35 s / 17 cases * 983 cases
  EXPECT_EQ(progress_line(3, 3, "c", "failed", -1.0, 2, 0, 1, 3725.0),
            "[3/3] c failed; 2 completed, 0 stopped, 1 failed; elapsed 1:02:05");
}

}  // namespace
