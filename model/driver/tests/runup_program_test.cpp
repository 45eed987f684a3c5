// The model program as a user runs it: how each kind of ending shows in the
// exit status, the console and the files, and what a run that is killed or
// cannot write keeps of its results.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "model/state/stop.h"
#include "model/state/tests/dev_full.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream t;
  t << in.rdbuf();
  return t.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Folder {
 public:
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_runup_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// VORLAX_Runup started in `dir`, its console in the files `stdout` and
// `stderr` there.
pid_t start_model(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int out = ::open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(VORLAX_RUNUP_EXE, "VORLAX_Runup", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int exit_code(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

std::string plane_beach() { return slurp(fs::path(SOURCE_DIR) / "examples/plane_beach/infile"); }

// The plane beach with its second record's still water level below the
// seaward boundary node: the input passes its checks, the march of record 2
// cannot start.
std::string dry_boundary_in_record_2() {
  std::string t = plane_beach();
  const std::string from = "     7200.0     8.0000     1.2000     0.0000     0.3000";
  const auto at = t.find(from);
  if (at == std::string::npos) throw std::runtime_error("the plane beach example has changed");
  return t.replace(at, from.size(), "     7200.0     8.0000     1.2000     0.0000    -5.0000");
}

struct EndingCase {
  const char* name;
  std::string infile;
  const char* full;        // output linked to /dev/full, or nullptr
  int status;
  const char* out_starts;  // start of standard output
  std::string err;         // the whole of standard error
  int blocks;              // computed blocks in ODOC (unless ODOC is the full one)
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class Endings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Endings, StatusConsoleAndReport) {
  const EndingCase& c = GetParam();
  if (c.full != nullptr && !have_dev_full()) GTEST_SKIP() << "no /dev/full on this system";
  Folder dir;
  spit(dir.path() / "infile", c.infile);
  if (c.full != nullptr) fs::create_symlink("/dev/full", dir.path() / c.full);
  int raw = 0;
  ::waitpid(start_model(dir.path()), &raw, 0);
  const std::string out = slurp(dir.path() / "stdout"), err = slurp(dir.path() / "stderr");
  EXPECT_EQ(exit_code(raw), c.status) << out << err;
  EXPECT_EQ(out.rfind(c.out_starts, 0), 0u) << out;
  EXPECT_EQ(err, c.err);
  if (c.full == nullptr || std::string(c.full) != "ODOC") {
    const std::string odoc = slurp(dir.path() / "ODOC");
    EXPECT_EQ(count(odoc, "COMPUTED CROSS-SHORE VARIATIONS"), static_cast<std::size_t>(c.blocks)) << odoc;
  }
}

const std::string NO_SPACE = std::strerror(ENOSPC);

// The plane beach has two records: a complete run writes two blocks; a write
// that fails ends the run at the first output time.
INSTANTIATE_TEST_SUITE_P(
    Runs, Endings,
    ::testing::Values(
        EndingCase{"completed", plane_beach(), nullptr, 0, "", "", 2},
        EndingCase{"input_check", slurp(fs::path(SOURCE_DIR) / "tests/golden/stops_on_angle/infile"), nullptr,
                   EXIT_STOPPED, "\nIncident Wave Angle=", "", 0},
        EndingCase{"unreadable_input", "  two\n", nullptr, EXIT_INPUT_ERROR, "",
                   "infile: line 1, columns 1-8: \"two\" is not an integer (NLINES)\n", 0},
        EndingCase{"stop_during_computation", dry_boundary_in_record_2(), nullptr, EXIT_COMPUTATION_STOPPED,
                   "LANDWARD_MARCH: the seaward boundary is not under water in record 2", "", 1},
        EndingCase{"ODOC_on_full_disk", plane_beach(), "ODOC", EXIT_WRITE_FAILED, "",
                   "ODOC: cannot be written: " + NO_SPACE + "\n", 0},
        EndingCase{"OBPROF_on_full_disk", plane_beach(), "OBPROF", EXIT_WRITE_FAILED, "",
                   "OBPROF: cannot be written: " + NO_SPACE + "\n", 1},
        EndingCase{"OSETUP_on_full_disk", plane_beach(), "OSETUP", EXIT_WRITE_FAILED, "",
                   "OSETUP: cannot be written: " + NO_SPACE + "\n", 1},
        EndingCase{"full_disk_before_a_stop", dry_boundary_in_record_2(), "OSETUP", EXIT_WRITE_FAILED, "",
                   "OSETUP: cannot be written: " + NO_SPACE + "\n", 1},
        // the comment lines already in ODOC's buffer cannot be written at the end
        EndingCase{"full_disk_and_an_input_check", slurp(fs::path(SOURCE_DIR) / "tests/golden/stops_on_angle/infile"),
                   "ODOC", EXIT_WRITE_FAILED, "\nIncident Wave Angle=", "ODOC: cannot be written: " + NO_SPACE + "\n",
                   0}),
    [](const auto& p) { return std::string(p.param.name); });

// Lines of `path` so far, and the node count of its first header line.
std::size_t lines_of(const fs::path& path, int& first_count) {
  std::ifstream in(path);
  std::string line;
  std::size_t n = 0;
  while (std::getline(in, line)) {
    if (n == 0 && line.size() >= 8) first_count = std::atoi(line.substr(0, 8).c_str());
    ++n;
  }
  return n;
}

// A long profile-change run killed with SIGTERM once its first output time
// is in OBPROF keeps in ODOC its comment lines, the input summary and the
// first block, each line whole.
TEST(Interrupted, KilledRunKeepsCommentsAndInputSummary) {
  Folder dir;
  const std::string infile = slurp(fs::path(SOURCE_DIR) / "bench/cases/storm_dune/infile");
  ASSERT_FALSE(infile.empty());
  spit(dir.path() / "infile", infile);
  const pid_t pid = start_model(dir.path());

  int raw = 0;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ended && std::chrono::steady_clock::now() < until) {
    int jmax = -1;
    const std::size_t n = lines_of(dir.path() / "OBPROF", jmax);
    if (jmax > 0 && n >= static_cast<std::size_t>(jmax) + 1) break;  // the first block is whole
    ended = ::waitpid(pid, &raw, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &raw, 0);
  }
  ASSERT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM)
      << "the run ended (status " << exit_code(raw) << ") before it could be interrupted";

  const std::string odoc = slurp(dir.path() / "ODOC");
  // the comment lines, each as 70 characters
  std::istringstream in(infile);
  std::string line;
  std::getline(in, line);
  const int nlines = std::atoi(line.c_str());
  ASSERT_GT(nlines, 0);
  std::string comments;
  for (int k = 0; k < nlines; ++k) {
    std::getline(in, line);
    line.resize(70, ' ');
    comments += line + "\n";
  }
  EXPECT_EQ(odoc.rfind(comments, 0), 0u) << odoc.substr(0, 400);
  for (const char* part : {"COMPUTATION OPTION IPROFL =  1", "INPUT WAVE AND WATER LEVEL:NTIME=",
                           "INPUT BEACH AND STRUCTURE GEOMETRY", "on bottom profile computed at TIME (s) =         0.0",
                           "LANDWARD WET COMPUTATION LIMIT"})
    EXPECT_NE(odoc.find(part), std::string::npos) << part;
  ASSERT_FALSE(odoc.empty());
  EXPECT_EQ(odoc.back(), '\n');
}

}  // namespace
