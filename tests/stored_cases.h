// The stored cases of the whole-program tests: every folder under golden/
// holds the expected files of one case and, unless it is a bundled example
// (examples/<case>/infile), its infile. GOLDEN_DIR and EXAMPLES_DIR are set
// by the test's build.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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
