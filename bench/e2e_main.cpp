// End-to-end runs of the bench cases (bench/cases/<case>/infile): each model
// program given is started as a child process in a fresh folder, in turn, a
// few times. Prints per case and program the wall time (best and median), the
// peak resident memory of the child (getrusage ru_maxrss) and the time per
// node-pass (node-passes: for each time step, the wet-zone end node JR times
// the passes of the overtopping-rate iteration, counted by an in-process run).
// With two or more programs it also checks that they wrote the same files.
//
//   vorlax_e2e [--exe LABEL=PATH]... [--case NAME]... [--repeat N]
//
// Without --exe the VORLAX_Runup built beside this program is run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/case_run.h"
#include "model/state/model_state.h"

namespace fs = std::filesystem;

namespace {

struct Program {
  std::string label;
  std::string path;
};

struct Sample {
  double seconds = 0.0;
  long maxrss_kb = 0;
  int status = 0;
};

// Runs exe in dir with stdout and stderr to dir/console; wall time and the
// child's peak resident set.
Sample run_child(const std::string& exe, const fs::path& dir) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int fd = open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) != pid) throw std::runtime_error("wait4 failed");
  const auto t1 = std::chrono::steady_clock::now();
  Sample s;
  s.seconds = std::chrono::duration<double>(t1 - t0).count();
  s.maxrss_kb = ru.ru_maxrss;
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return s;
}

// The work count of the case from an in-process run made in a child, so that
// this process stays small: a child started by fork begins with the resident
// pages of its parent, and ru_maxrss would count them.
bench::RunCount count_in_child(const std::string& name) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    bench::RunCount count;
    try {
      StatePtr s = new_state();
      count = bench::run_case(*s, name);
    } catch (...) {
      _exit(1);
    }
    const ssize_t n = write(fds[1], &count, sizeof count);
    _exit(n == static_cast<ssize_t>(sizeof count) ? 0 : 1);
  }
  close(fds[1]);
  bench::RunCount count;
  const ssize_t n = read(fds[0], &count, sizeof count);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n != static_cast<ssize_t>(sizeof count)) count = bench::RunCount{};
  return count;
}

// Resident memory of this process (MB): the floor of the children's peaks.
double own_resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Byte-for-byte comparison of two files, read in blocks.
bool same_file(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return !fa && !fb;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  while (true) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    const std::streamsize na = fa.gcount(), nb = fb.gcount();
    if (na != nb || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) != 0) return false;
    if (na == 0) return true;
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<std::string> all_cases() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(bench::cases_dir()))
    if (e.is_directory() && fs::exists(e.path() / "infile")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int usage() {
  std::fprintf(stderr, "usage: vorlax_e2e [--exe LABEL=PATH]... [--case NAME]... [--repeat N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Program> programs;
  std::vector<std::string> cases;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--exe" && i + 1 < argc) {
      const std::string v = argv[++i];
      const auto eq = v.find('=');
      if (eq == std::string::npos) programs.push_back({v, v});
      else programs.push_back({v.substr(0, eq), v.substr(eq + 1)});
    } else if (a == "--case" && i + 1 < argc) {
      cases.emplace_back(argv[++i]);
    } else if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      return usage();
    }
  }
  if (programs.empty()) programs.push_back({"VORLAX_Runup", (fs::path(VORLAX_BENCH_BIN) / "VORLAX_Runup").string()});
  for (Program& p : programs) p.path = fs::absolute(p.path).string();
  if (cases.empty()) cases = all_cases();

  std::printf("peak memory floor (resident memory of this launcher): %.1f MB\n", own_resident_mb());
  bool all_same = true;
  for (const std::string& name : cases) {
    const bench::RunCount count = count_in_child(name);
    std::printf("case %s: %ld time steps, %ld passes, %ld node-passes\n", name.c_str(), count.steps, count.passes,
                count.node_passes);
    std::printf("  %-14s %10s %10s %10s %14s %7s\n", "program", "best (s)", "median (s)", "peak (MB)",
                "ns/node-pass", "status");

    std::map<std::string, std::vector<Sample>> samples;
    std::vector<std::unique_ptr<bench::CaseFolder>> last;  // the folders of the last round, compared below
    for (int r = 0; r < repeat; ++r) {
      if (r == repeat - 1) last.clear();
      for (const Program& p : programs) {  // in turn, so drifts of the machine hit all alike
        auto folder = std::make_unique<bench::CaseFolder>(name);
        samples[p.label].push_back(run_child(p.path, folder->path()));
        if (r == repeat - 1) last.push_back(std::move(folder));
      }
    }
    for (const Program& p : programs) {
      const auto& v = samples[p.label];
      std::vector<double> t;
      long rss = 0;
      for (const Sample& s : v) {
        t.push_back(s.seconds);
        rss = std::max(rss, s.maxrss_kb);
      }
      const double best = *std::min_element(t.begin(), t.end());
      const double per = count.node_passes > 0 ? best / static_cast<double>(count.node_passes) * 1e9 : 0.0;
      std::printf("  %-14s %10.3f %10.3f %10.1f %14.1f %7d\n", p.label.c_str(), best, median(t), rss / 1024.0, per,
                  v.back().status);
    }
    if (programs.size() > 1) {
      bool same = true;
      for (std::size_t k = 1; k < programs.size(); ++k)
        for (const char* f : {"ODOC", "OBPROF", "OSETUP", "console"})
          if (!same_file(last[0]->path() / f, last[k]->path() / f)) {
            std::printf("  %s: %s differs from %s\n", f, programs[k].label.c_str(), programs[0].label.c_str());
            same = false;
          }
      if (same) std::printf("  outputs identical (ODOC, OBPROF, OSETUP, console)\n");
      all_same = all_same && same;
    }
  }
  return all_same ? 0 : 1;
}
