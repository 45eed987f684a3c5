// VORLAX_Batch as a program: copied with a model program beside it into a
// temporary folder and run on lists of cases there. The list mechanics use the
// stand-in model fake_runup; the real model is used for whole runs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;  // exit status of VORLAX_Batch
  std::string out;  // its standard output (the model's output included)
  std::string err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void copy_program(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all, fs::perm_options::add);
}

// root/bin holds VORLAX_Batch (and usually the model), root/work is the
// working folder of the run.
class BatchProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "vorlax_batch_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directory(bin());
    fs::create_directory(work());
    copy_program(BATCH_EXE, bin() / "VORLAX_Batch");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path bin() const { return root_ / "bin"; }
  fs::path work() const { return root_ / "work"; }
  fs::path runs() const { return root_ / "runs"; }  // one line per fake model run

  void install_model(const char* program, const fs::path& dir) { copy_program(program, dir / "VORLAX_Runup"); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(work() / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return slurp(work() / name); }

  // The names in the working folder.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(work())) names.insert(e.path().filename().string());
    return names;
  }

  Result run(const std::string& path_env = "/nonexistent") {
    const fs::path out = root_ / "stdout", err = root_ / "stderr";
    const std::string exe = (bin() / "VORLAX_Batch").string();
    const std::string path_var = "PATH=" + path_env;
    const std::string log_var = "FAKE_RUNUP_LOG=" + runs().string();
    const std::string dir = work().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
      char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
      char* envp[] = {const_cast<char*>(path_var.c_str()), const_cast<char*>(log_var.c_str()), nullptr};
      ::execve(exe.c_str(), argv, envp);
      ::_exit(127);
    }
    Result r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }

  fs::path root_;
};

std::set<std::string> with_list(std::set<std::string> names) {
  names.insert("infileList");
  return names;
}

TEST_F(BatchProgram, ThreeCasesLeaveTwelvePrefixedFiles) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("a_infile", "A\n");
  write("b_infile", "B\n");
  write("c_infile", "C\n");
  write("a_OBPROF", "from an earlier run\n");  // an existing target is replaced
  write("infileList", "a_infile\nb_infile\nc_infile\n");

  const std::set<std::string> twelve = with_list({
      "a_infile", "a_ODOC", "a_OBPROF", "a_OSETUP", "b_infile", "b_ODOC", "b_OBPROF", "b_OSETUP",
      "c_infile", "c_ODOC", "c_OBPROF", "c_OSETUP"});
  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " fake: A\n fake: B\n fake: C\n Done!\n");  // the model shares the console
  EXPECT_EQ(files(), twelve);
  EXPECT_EQ(read("a_infile"), "A\n");
  EXPECT_EQ(read("a_ODOC"), "ODOC\nA\n");
  EXPECT_EQ(read("a_OBPROF"), "OBPROF\nA\n");
  EXPECT_EQ(read("b_OSETUP"), "OSETUP\nB\n");
  EXPECT_EQ(read("c_ODOC"), "ODOC\nC\n");

  // each input got its listed name back, so the list runs again
  const Result again = run();
  EXPECT_EQ(again.out, r.out);
  EXPECT_EQ(files(), twelve);
  EXPECT_EQ(slurp(runs()), "A\nB\nC\nA\nB\nC\n");
}

TEST_F(BatchProgram, EmptyListPrintsDoneAtOnce) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("infileList", "");
  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " Done!\n");
  EXPECT_FALSE(fs::exists(runs()));
  EXPECT_EQ(files(), with_list({}));
}

TEST_F(BatchProgram, TargetNamesFollowThePrefixRules) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("case1", "NONE\n");
  write("a_b_infile", "AB\n");
  write("abcdefghij_i", "J\n");  // listed with more than 12 characters
  write("abcdefghijk_", "K\n");
  write("infileList", "case1\r\na_b_infile\nabcdefghij_infile\nabcdefghijk_infile  and more\n");

  const Result r = run();
  EXPECT_EQ(r.err,
            "VORLAX_Batch: infileList line 3: name longer than 12 columns: abcdefghij_infile, read as abcdefghij_i\n"
            "VORLAX_Batch: infileList line 4: name longer than 12 columns: abcdefghijk_infile, read as abcdefghijk_\n");
  EXPECT_EQ(r.out, " fake: NONE\n fake: AB\n fake: J\n fake: K\n Done!\n");
  EXPECT_EQ(files(), with_list({"_infile", "_ODOC", "_OBPROF", "_OSETUP",
                                "a_infile", "a_ODOC", "a_OBPROF", "a_OSETUP",
                                "abcdefghij_infil", "abcdefghij_ODOC", "abcdefghij_OBPRO", "abcdefghij_OSETU",
                                "abcdefghijk_infi", "abcdefghijk_ODOC", "abcdefghijk_OBPR", "abcdefghijk_OSET"}));
  EXPECT_EQ(read("_OSETUP"), "OSETUP\nNONE\n");
  EXPECT_EQ(read("a_infile"), "AB\n");
  EXPECT_EQ(read("abcdefghij_OBPRO"), "OBPROF\nJ\n");
  EXPECT_EQ(read("abcdefghijk_infi"), "K\n");
}

TEST_F(BatchProgram, MissingCaseFileDoesNotStopTheRunner) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("infile", "STALE\n");  // the model runs on whatever infile is present
  write("b_infile", "B\n");
  write("infileList", "x_missing\ny_missing\nb_infile\n");

  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " fake: STALE\n fake: B\n Done!\n");
  EXPECT_EQ(slurp(runs()), "STALE\n<no infile>\nB\n");
  EXPECT_EQ(files(), with_list({"x_infile", "x_ODOC", "x_OBPROF", "x_OSETUP",
                                "b_infile", "b_ODOC", "b_OBPROF", "b_OSETUP"}));
  EXPECT_EQ(read("x_ODOC"), "ODOC\nSTALE\n");
}

TEST_F(BatchProgram, StoppedRunStillHasItsODOCMoved) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("s_infile", "S\nSTOP\n");
  write("b_infile", "B\n");
  write("infileList", "s_infile\nb_infile\n");

  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " fake: S\n fake: B\n Done!\n");
  EXPECT_EQ(files(), with_list({"s_infile", "s_ODOC", "b_infile", "b_ODOC", "b_OBPROF", "b_OSETUP"}));
  EXPECT_EQ(read("s_ODOC"), "ODOC\nS\nSTOP\n");
}

TEST_F(BatchProgram, ModelIsFoundOnPathWhenNotBesideTheRunner) {
  fs::create_directory(root_ / "path");
  install_model(FAKE_RUNUP_EXE, root_ / "path");
  write("a_infile", "A\n");
  write("infileList", "a_infile\n");

  const Result r = run("/nonexistent:" + (root_ / "path").string());
  EXPECT_EQ(r.out, " fake: A\n Done!\n");
  EXPECT_EQ(read("a_ODOC"), "ODOC\nA\n");
}

// No model program anywhere: every run fails at once, which keeps 10001 cases
// fast. Line 10000 is the last case run; line 10001 is not read.
TEST_F(BatchProgram, MissingModelFailsEachRunAndAtMost10000CasesRun) {
  std::string list;
  for (int k = 1; k < 10000; ++k) {
    list += 'n';
    list += std::to_string(k);
    list += "_\n";  // a prefix of its own
  }
  list += "p_in\nq_in\n";
  write("infileList", list);
  write("p_in", "P\n");
  write("q_in", "Q\n");

  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " Done!\n");  // the notes go to standard error only
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 10000);  // one note per case
  EXPECT_EQ(files(), with_list({"p_infile", "q_in"}));
  EXPECT_EQ(read("p_infile"), "P\n");
}

// Three case files with one prefix: before this check each was renamed onto
// storm_infile in turn and only the last one was left.
TEST_F(BatchProgram, ListWithOnePrefixTwiceIsRefusedAndNothingMoves) {
  install_model(FAKE_RUNUP_EXE, bin());
  write("storm_1.txt", "ONE\n");
  write("storm_2.txt", "TWO\n");
  write("storm_3.txt", "THREE\n");
  write("other_infile", "OTHER\n");
  write("infile", "STALE\n");
  write("infileList", "other_infile\nstorm_1.txt\nstorm_2.txt\nstorm_3.txt\n");
  const std::set<std::string> before = files();

  const Result r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "VORLAX_Batch: infileList: lines 2 (storm_1.txt) and 3 (storm_2.txt) would both use storm_infile; "
            "each case needs a prefix of its own: nothing was run\n");
  EXPECT_FALSE(fs::exists(runs()));  // no model ran
  EXPECT_EQ(files(), before);
  EXPECT_EQ(read("storm_1.txt"), "ONE\n");
  EXPECT_EQ(read("storm_2.txt"), "TWO\n");
  EXPECT_EQ(read("storm_3.txt"), "THREE\n");
  EXPECT_EQ(read("other_infile"), "OTHER\n");
  EXPECT_EQ(read("infile"), "STALE\n");
}

TEST_F(BatchProgram, ListThatCannotBeReadEndsWithAnError) {
  install_model(FAKE_RUNUP_EXE, bin());
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "infileList is a folder" : "no infileList");
    if (directory) fs::create_directory(work() / "infileList");
    const Result r = run();
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("infileList"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(runs()));
  }
}

#ifdef VORLAX_RUNUP_EXE

// infile lines in their fixed columns
std::string I(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%8d", v);
  return std::string(b) + '\n';
}
std::string V(std::initializer_list<double> vals) {
  std::string s;
  char b[16];
  for (double v : vals) s += (std::snprintf(b, sizeof b, "%11.4f", v), b);
  return s + '\n';
}
std::string S(double t, std::initializer_list<double> vals) {
  char b[16];
  std::snprintf(b, sizeof b, "%11.1f", t);
  return b + V(vals);
}
std::string C(const std::string& text) { return (text + std::string(70, ' ')).substr(0, 70) + '\n'; }

// A plane beach with a fixed bottom and one one-hour record of normally
// incident waves; `angle` above 80 degrees stops the run on its input check.
std::string plane_beach(const std::string& comment, double hrms, double angle) {
  return I(1) + C(comment) +
         I(0) + I(0) + I(0) + I(0) + I(0) + I(0) + I(0) +  // IPROFL IPRM IOVER IWCI IRLR IWND IDEDY
         V({1.0}) + V({0.7}) +                              // DX, GAMMA
         I(1) + I(1) + I(1) +                               // IJOINT NWAVE NSURG
         S(3600.0, {8.0, hrms, 0.0, 0.0, angle}) +
         I(2) + V({0.0, -4.0}) + V({100.0, 2.0, 0.002});
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(BatchProgram, RealModelRunsThreeCasesAndStoppedCaseKeepsItsODOC) {
  install_model(VORLAX_RUNUP_EXE, bin());
  write("a_infile", plane_beach("case a", 1.0, 0.0));
  write("b_infile", plane_beach("case b", 0.6, 0.0));
  write("c_infile", plane_beach("case c: angle out of range", 1.0, 85.0));
  write("infileList", "a_infile\nb_infile\nc_infile\n");

  const Result r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Incident Wave Angle="), std::string::npos) << r.out;
  ASSERT_GE(r.out.size(), 7u);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), " Done!\n") << r.out;

  const auto names = files();
  for (const char* name : {"a_infile", "a_ODOC", "a_OBPROF", "a_OSETUP", "b_infile", "b_ODOC",
                           "b_OBPROF", "b_OSETUP", "c_infile", "c_ODOC"})
    EXPECT_TRUE(names.count(name)) << name;
  for (const char* name : {"infile", "ODOC", "OBPROF", "OSETUP"}) EXPECT_FALSE(names.count(name)) << name;

  EXPECT_EQ(read("a_infile"), plane_beach("case a", 1.0, 0.0));
  EXPECT_EQ(first_line(read("a_ODOC")).rfind("case a", 0), 0u);
  EXPECT_EQ(first_line(read("b_ODOC")).rfind("case b", 0), 0u);
  EXPECT_EQ(first_line(read("c_ODOC")).rfind("case c", 0), 0u);
  EXPECT_FALSE(read("a_OBPROF").empty());
  EXPECT_FALSE(read("a_OSETUP").empty());
  EXPECT_NE(read("a_OSETUP"), read("b_OSETUP"));  // each case kept its own results
}

#endif

}  // namespace
