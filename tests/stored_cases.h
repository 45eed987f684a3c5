// The stored cases of the whole-program tests: every folder under golden/
// holds the expected files of one case and, unless it is a bundled example
// (examples/<case>/infile), its infile. GOLDEN_DIR and EXAMPLES_DIR are set
// by the test's build.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace stored_cases {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

#ifdef GOLDEN_DIR
inline std::filesystem::path infile_of(const std::string& name) {
  const std::filesystem::path own = std::filesystem::path(GOLDEN_DIR) / name / "infile";
  if (std::filesystem::exists(own)) return own;
  return std::filesystem::path(EXAMPLES_DIR) / name / "infile";
}

// The plane beach example with its second record's still water level below
// the seaward boundary node: the input passes its checks, the march of
// record 2 cannot start (a stop during the computation).
inline std::string dry_boundary_in_record_2() {
  std::string t = slurp(std::filesystem::path(EXAMPLES_DIR) / "plane_beach/infile");
  const std::string from = "     7200.0     8.0000     1.2000     0.0000     0.3000";
  const auto at = t.find(from);
  if (at == std::string::npos) throw std::runtime_error("the plane beach example has changed");
  return t.replace(at, from.size(), "     7200.0     8.0000     1.2000     0.0000    -5.0000");
}

// The names of the stored cases, sorted.
inline std::vector<std::string> cases() {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(GOLDEN_DIR))
    if (e.is_directory()) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}
#endif

}  // namespace stored_cases
