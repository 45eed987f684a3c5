#include "golden_compare.h"

#include <sstream>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& t) {
  std::vector<std::string> v;
  std::string line;
  std::istringstream in(t);
  while (std::getline(in, line)) v.push_back(line);
  return v;
}

}  // namespace

std::string compare_text(const std::string& want, const std::string& got, int max_lines) {
  if (want == got) return {};
  const auto w = lines_of(want);
  const auto g = lines_of(got);
  std::ostringstream out;
  int shown = 0;
  const std::size_t n = std::min(w.size(), g.size());
  for (std::size_t i = 0; i < n && shown < max_lines; ++i) {
    if (w[i] != g[i]) {
      out << "line " << i + 1 << ": want |" << w[i] << "| got |" << g[i] << "|\n";
      ++shown;
    }
  }
  if (w.size() != g.size())
    out << "want " << w.size() << " lines, got " << g.size() << " lines\n";
  else if (shown == 0)
    out << "texts differ in line ends or a final newline\n";
  return out.str();
}
