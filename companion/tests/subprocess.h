// Runs a program through the shell in a given folder and keeps its exit
// status, standard output and standard error.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace companion_test {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A path in single quotes for the shell.
inline std::string quoted(const std::filesystem::path& p) {
  std::string q;
  q += '\'';
  q += p.string();
  q += '\'';
  return q;
}

struct Result {
  int status = -1;
  std::string out, err;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "vorlax-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `command` runs in `dir`; its output is captured in a private folder, so that
// tests running at the same time never share capture files.
inline Result run_in(const std::filesystem::path& dir, const std::string& command) {
  const TempDir capture;
  const std::filesystem::path out = capture.path() / "stdout", err = capture.path() / "stderr";
  const std::string line =
      "cd " + quoted(dir) + " && " + command + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
  const int raw = std::system(line.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

}  // namespace companion_test
