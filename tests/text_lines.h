// Text as its lines and back, for the tests that compare outputs line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace text_lines {

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

}  // namespace text_lines
