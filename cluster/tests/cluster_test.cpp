// The cluster recipes: run_case.sh case by case, the GNU parallel line and
// a Slurm job array give the files VORLAX_Batch gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "companion/batch/tests/batch_fixture.h"

namespace {

using namespace batch_test;

const std::string RUN_CASE = std::string(CLUSTER_DIR) + "/run_case.sh";
const std::string MODEL_ENV = std::string("VORLAX_RUNUP=") + VORLAX_RUNUP_EXE;

bool have_program(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1 || test -x /usr/sbin/" + name).c_str()) == 0;
}

// The folder after VORLAX_Batch has run its list.
void run_sequential(const fs::path& dir) {
  const Finished f = run_program({VORLAX_BATCH_EXE}, dir);
  ASSERT_EQ(f.status, 0) << f.err;
}

// The summary the tasks of a run merged (summary.csv) and the rows they left
// for it, taken out of the folder: rows of the summary, header first.
std::vector<std::string> take_summary(const fs::path& dir, const std::string& list = "infileList") {
  std::vector<std::string> rows;
  std::istringstream text(slurp(dir / "summary.csv"));
  for (std::string line; std::getline(text, line);) rows.push_back(line);
  fs::remove(dir / "summary.csv");
  fs::remove_all(dir / (".vorlax-rows-" + list));
  return rows;
}

// The fields of a summary row after the wall time (the storm values).
std::string values_of(const std::string& row) {
  std::size_t at = 0;
  for (int k = 0; k < 4 && at != std::string::npos; ++k) at = row.find(',', at + (k > 0 ? 1 : 0));
  return at == std::string::npos ? "" : row.substr(at + 1);
}

std::string no_private_folders(const fs::path& dir) {
  std::string left;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".vorlax-case-", 0) == 0) left += e.path().string() + "\n";
  return left;
}

TEST(RunCase, LineByLineGivesTheFilesOfVorlaxBatch) {
  Scratch sequential("vorlax_cluster_seq"), cases("vorlax_cluster_cases");
  write_dozen(sequential.path(), EXAMPLES_DIR, GOLDEN_DIR);
  write_dozen(cases.path(), EXAMPLES_DIR, GOLDEN_DIR);
  run_sequential(sequential.path());

  // lines 8 (stops on its angle) and 9 (missing file) do not complete
  const std::vector<int> want_status{0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= static_cast<int>(want_status.size()); ++i) {
    const Finished f = run_program({"/bin/bash", RUN_CASE, std::to_string(i), "infileList"}, cases.path(), {MODEL_ENV});
    EXPECT_EQ(f.status, want_status[i - 1]) << "line " << i << ": " << f.err;
  }
  // the last line's task merged every line's row, in list order
  const std::vector<std::string> rows = take_summary(cases.path());
  ASSERT_EQ(rows.size(), want_status.size() + 1);
  EXPECT_EQ(rows[0], "name,status,exit_status,wall_time_s");  // the plain model gives no storm values
  EXPECT_EQ(rows[1].rfind("pb_infile,completed,0,", 0), 0u) << rows[1];
  EXPECT_EQ(rows[8].rfind("angle_infile,stopped,1,", 0), 0u) << rows[8];
  EXPECT_EQ(rows[9], "gone_infile,failed,,");
  EXPECT_EQ(rows[16].rfind("long_name_be,completed,0,", 0), 0u) << rows[16];
  EXPECT_EQ(folder_differences(sequential.path(), cases.path()), "");
  EXPECT_EQ(no_private_folders(cases.path()), "");

  // past the end of the list there is nothing to do
  const Finished past = run_program({"/bin/bash", RUN_CASE, "17", "infileList"}, cases.path(), {MODEL_ENV});
  EXPECT_EQ(past.status, 0);
  EXPECT_NE(past.err.find("has no line 17"), std::string::npos) << past.err;
}

// Three case files with one prefix: each task would rename its file onto
// storm_infile. Every task refuses the list; every file stays.
TEST(RunCase, ListWithOnePrefixTwiceIsRefusedByEveryTask) {
  Scratch dir("vorlax_cluster_refused");
  spit(dir / "storm_1.txt", "run\none\n");
  spit(dir / "storm_2.txt", "run\ntwo\n");
  spit(dir / "other_x", "run\n");
  spit(dir / "infileList", "storm_1.txt\nother_x\nstorm_2.txt\n");
  const auto before = snapshot(dir.path());
  const std::string fake = std::string("VORLAX_RUNUP=") + FAKE_MODEL_EXE;
  for (const char* index : {"1", "2", "3", "--check"}) {
    SCOPED_TRACE(index);
    const Finished f = run_program({"/bin/bash", RUN_CASE, index, "infileList"}, dir.path(), {fake});
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.err, "run_case.sh: infileList: lines 1 (storm_1.txt) and 3 (storm_2.txt) would both use "
                     "storm_infile; each case needs a prefix of its own: nothing was run\n");
  }
  if (have_program("parallel")) {
    const Finished p = run_program({"/bin/bash", std::string(CLUSTER_DIR) + "/vorlax_parallel.sh", "infileList"},
                                   dir.path(), {fake});
    EXPECT_EQ(p.status, 2) << p.err;
  }
  EXPECT_EQ(snapshot(dir.path()), before);
  // the same case twice is a rerun and passes the check
  spit(dir / "infileList", "other_x\nstorm_1.txt\nother_x\n");
  EXPECT_EQ(run_program({"/bin/bash", RUN_CASE, "--check", "infileList"}, dir.path(), {fake}).status, 0);
}

TEST(RunCase, TakesTheLineItselfWithTheListForItsFolder) {
  Scratch dir("vorlax_cluster_line");
  spit(dir / "list", "");
  spit(dir / "ab_cd_efghij", "run\n");
  fs::create_directory(dir / "elsewhere");
  // a name longer than 12 columns is cut; the prefix ends at the first underscore
  const Finished f =
      run_program({"/bin/bash", RUN_CASE, "ab_cd_efghijklm", (dir / "list").string()}, dir / "elsewhere",
                  {std::string("VORLAX_RUNUP=") + FAKE_MODEL_EXE});
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(snapshot(dir.path()), (std::map<std::string, std::string>{{"list", ""},
                                                                      {"elsewhere", "<folder>"},
                                                                      {"ab_infile", "run\n"},
                                                                      {"ab_ODOC", "ODOC (half)\nODOC\nrun\n"},
                                                                      {"ab_OBPROF", "OBPROF\nrun\n"},
                                                                      {"ab_OSETUP", "OSETUP\nrun\n"}}));
}

TEST(RunCase, CrashOrBadArgumentsLeaveNothing) {
  Scratch dir("vorlax_cluster_crash");
  spit(dir / "c_infile", "crash\n");
  spit(dir / "infileList", "c_infile\n");
  const std::string fake = std::string("VORLAX_RUNUP=") + FAKE_MODEL_EXE;
  const Finished crash = run_program({"/bin/bash", RUN_CASE, "1", "infileList"}, dir.path(), {fake});
  EXPECT_EQ(crash.status, 1);
  EXPECT_NE(crash.err.find("line 1 (c_infile): VORLAX_Runup ended by signal"), std::string::npos) << crash.err;
  const std::vector<std::string> rows = take_summary(dir.path());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].rfind("c_infile,failed,134,", 0), 0u) << rows[1];  // SIGABRT
  EXPECT_EQ(snapshot(dir.path()),
            (std::map<std::string, std::string>{{"c_infile", "crash\n"}, {"infileList", "c_infile\n"}}));

  EXPECT_EQ(run_program({"/bin/bash", RUN_CASE, "1"}, dir.path(), {fake}).status, 2);
  EXPECT_EQ(run_program({"/bin/bash", RUN_CASE, "1", "noList"}, dir.path(), {fake}).status, 2);
  EXPECT_EQ(run_program({"/bin/bash", RUN_CASE, "10001", "infileList"}, dir.path(), {fake}).status, 2);
  const Finished no_model =
      run_program({"/bin/bash", RUN_CASE, "1", "infileList"}, dir.path(), {"VORLAX_RUNUP=/nonexistent"});
  EXPECT_EQ(no_model.status, 2);
  EXPECT_EQ(no_private_folders(dir.path()), "");
}

struct StopCase {
  const char* name;
  int sig;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RunCaseInterrupted : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunCaseInterrupted, EndsTheModelAndLeavesNothingHalfWritten) {
  Scratch dir("vorlax_cluster_stop"), pids("vorlax_cluster_pids");
  spit(dir / "h_infile", "hang\n");
  spit(dir / "infileList", "h_infile\n");
  Launched run({"/bin/bash", RUN_CASE, "1", "infileList"}, dir.path(),
               {std::string("VORLAX_RUNUP=") + FAKE_MODEL_EXE, "FAKE_PID_DIR=" + pids.path().string()});
  ASSERT_TRUE(wait_for_entries(pids.path(), 1, 10));
  ::kill(run.pid(), GetParam().sig);
  const Finished f = run.wait();
  EXPECT_EQ(f.status, 128 + GetParam().sig) << f.err;
  EXPECT_EQ(snapshot(dir.path()),
            (std::map<std::string, std::string>{{"h_infile", "hang\n"}, {"infileList", "h_infile\n"}}));
  for (const auto& e : fs::directory_iterator(pids.path())) {
    const pid_t pid = std::stoi(e.path().filename().string());
    EXPECT_EQ(::kill(pid, 0), -1) << "model " << pid << " still there";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, RunCaseInterrupted,
                         ::testing::Values(StopCase{"sigint", SIGINT}, StopCase{"sigterm", SIGTERM}),
                         [](const auto& p) { return std::string(p.param.name); });

// Three cases, one of which stops on an input check.
void write_three(const fs::path& dir) {
  spit(dir / "pb_infile", slurp(fs::path(EXAMPLES_DIR) / "plane_beach/infile"));
  spit(dir / "obl_infile", slurp(fs::path(EXAMPLES_DIR) / "oblique_roller_wind/infile"));
  spit(dir / "angle_infile", slurp(fs::path(GOLDEN_DIR) / "stops_on_angle/infile"));
  spit(dir / "infileList", "pb_infile\nobl_infile\nangle_infile\n");
}

TEST(GnuParallel, ThreeCasesGiveTheFilesOfVorlaxBatch) {
  if (!have_program("parallel")) GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  Scratch sequential("vorlax_cluster_seq"), cases("vorlax_cluster_par");
  write_three(sequential.path());
  write_three(cases.path());
  run_sequential(sequential.path());
  const Finished f = run_program({"/bin/bash", std::string(CLUSTER_DIR) + "/vorlax_parallel.sh", "infileList",
                                  "--jobs", "3"},
                                 cases.path(), {MODEL_ENV});
  EXPECT_EQ(f.status, 1) << "one case stops\n" << f.err;
  EXPECT_NE(f.out.find("Incident Wave Angle="), std::string::npos) << f.out;
  EXPECT_EQ(take_summary(cases.path()).size(), 4u);
  EXPECT_EQ(folder_differences(sequential.path(), cases.path()), "");
  EXPECT_EQ(no_private_folders(cases.path()), "");
}

#ifdef VORLAX_EXE
// In the companion program's engine the tasks give the files of VORLAX_Batch
// and the storm values of `vorlax batch`.
TEST(GnuParallel, EngineTasksGiveTheStormValuesOfVorlaxBatch) {
  if (!have_program("parallel")) GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  Scratch sequential("vorlax_cluster_seq"), cases("vorlax_cluster_par"), batch("vorlax_cluster_batch");
  // an overtopped dune and an eroding storm profile, beside the three
  for (const fs::path& dir : {sequential.path(), cases.path(), batch.path()}) {
    write_three(dir);
    spit(dir / "dune_infile", slurp(fs::path(GOLDEN_DIR) / "dune_overtop/infile"));
    spit(dir / "storm_infile", slurp(fs::path(GOLDEN_DIR) / "storm_profile/infile"));
    spit(dir / "infileList", "dune_infile\npb_infile\nstorm_infile\nangle_infile\n");
  }
  run_sequential(sequential.path());
  const Finished f = run_program({"/bin/bash", std::string(CLUSTER_DIR) + "/vorlax_parallel.sh", "infileList",
                                  "--jobs", "3"},
                                 cases.path(), {std::string("VORLAX=") + VORLAX_EXE});
  EXPECT_EQ(f.status, 1) << "one case stops\n" << f.err;
  const Finished b = run_program({VORLAX_EXE, "batch", "--jobs", "3", "infileList"}, batch.path());
  EXPECT_EQ(b.status, 1) << b.err;

  const std::vector<std::string> mine = take_summary(cases.path()), want = take_summary(batch.path());
  ASSERT_EQ(mine.size(), 5u);
  ASSERT_EQ(want.size(), 5u);
  EXPECT_EQ(mine[0], want[0]);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(mine[i].substr(0, mine[i].find(',', mine[i].find(',') + 1)),
              want[i].substr(0, want[i].find(',', want[i].find(',') + 1)));
    EXPECT_EQ(values_of(mine[i]), values_of(want[i])) << mine[i] << "\n" << want[i];
  }
  EXPECT_NE(values_of(mine[1]).substr(0, 1), ",") << "the overtopped dune has its runup";
  EXPECT_EQ(values_of(mine[3]).find(",,"), std::string::npos) << "the storm has every value";
  EXPECT_EQ(folder_differences(sequential.path(), cases.path()), "");
}
#endif

// A single-node Slurm for the suite: munged, slurmctld and slurmd with all
// their files in a scratch folder, stopped by their pid files at the end.
class SlurmArray : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::geteuid() != 0) {
      skip_ = "needs root to start slurmd";
      return;
    }
    for (const char* p : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "scontrol"})
      if (!have_program(p)) {
        skip_ = std::string(p) + " is not installed (Debian packages slurm-wlm and munge)";
        return;
      }
    daemons_ = new Scratch("vorlax_slurm");
    const Finished up = run_program({"/bin/bash", std::string(CLUSTER_DIR) + "/tests/single_node_slurm.sh",
                                     "start", daemons_->path().string()},
                                    daemons_->path());
    started_ = true;
    if (up.status != 0) failure_ = "single-node Slurm did not start: " + up.err;
    conf_ = "SLURM_CONF=" + (daemons_->path() / "slurm.conf").string();
  }
  static void TearDownTestSuite() {
    if (started_)
      run_program({"/bin/bash", std::string(CLUSTER_DIR) + "/tests/single_node_slurm.sh", "stop",
                   daemons_->path().string()},
                  daemons_->path());
    delete daemons_;
    daemons_ = nullptr;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_EQ(failure_, "");
  }
  static Finished slurm(const std::vector<std::string>& argv, const fs::path& cwd) {
    return run_program(argv, cwd, {conf_, MODEL_ENV, "PATH=/usr/sbin:/usr/bin:/bin"});
  }

  static inline Scratch* daemons_ = nullptr;
  static inline bool started_ = false;
  static inline std::string skip_, failure_, conf_;
};

TEST_F(SlurmArray, ThreeTasksGiveTheFilesOfVorlaxBatch) {
  Scratch sequential("vorlax_cluster_seq"), cases("vorlax_cluster_slurm"), logs("vorlax_cluster_logs");
  write_three(sequential.path());
  write_three(cases.path());
  run_sequential(sequential.path());

  const Finished sub = slurm({"/usr/bin/sbatch", "--parsable", "--array=1-3", "--output=" + logs.path().string() + "/%a.log",
                              std::string(CLUSTER_DIR) + "/vorlax_array.sbatch", "infileList"},
                             cases.path());
  ASSERT_EQ(sub.status, 0) << sub.err;
  const std::string job = sub.out.substr(0, sub.out.find_first_of(";\n"));

  // done when no task is pending or running any more
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string queued = "?";
  while (!queued.empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Finished q = slurm({"/usr/bin/squeue", "-h", "-j", job, "-t", "PD,CF,R,CG"}, cases.path());
    queued = q.status == 0 ? q.out : "?";
  }
  ASSERT_EQ(queued, "") << "the array did not end in time";

  const Finished states = slurm({"/usr/bin/scontrol", "-o", "show", "job", job}, cases.path());
  int completed = 0, failed = 0;
  for (std::size_t at = 0; (at = states.out.find("JobState=", at)) != std::string::npos; ++at) {
    completed += states.out.compare(at, 18, "JobState=COMPLETED") == 0 ? 1 : 0;
    failed += states.out.compare(at, 15, "JobState=FAILED") == 0 ? 1 : 0;
  }
  EXPECT_EQ(completed, 2) << states.out;
  EXPECT_EQ(failed, 1) << "the stopping case\n" << states.out;
  EXPECT_NE(slurp(logs / "3.log").find("Incident Wave Angle="), std::string::npos);
  const std::vector<std::string> rows = take_summary(cases.path());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].rfind("angle_infile,stopped,1,", 0), 0u) << rows[3];
  EXPECT_EQ(folder_differences(sequential.path(), cases.path()), "");
  EXPECT_EQ(no_private_folders(cases.path()), "");
}

}  // namespace
