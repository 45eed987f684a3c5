#include "companion/case/csv_table.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "companion/case/case_error.h"

namespace case_toml {

namespace {

std::string trim(std::string_view t) {
  const auto b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  const auto e = t.find_last_not_of(" \t");
  std::string s(t.substr(b, e - b + 1));
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trim(std::string_view(s).substr(1, s.size() - 2));
  return s;
}

std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = line.find(',', start);
    out.push_back(trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<double> number(const std::string& t) {
  const char* b = t.data();
  const char* e = t.data() + t.size();
  if (b != e && *b == '+') ++b;
  double v = 0.0;
  const auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::size_t> CsvTable::column(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

CsvTable parse_csv(const std::string& text, const std::string& shown) {
  CsvTable t;
  t.shown = shown;
  std::istringstream in(text);
  std::string raw;
  int number_of_line = 0;
  while (std::getline(in, raw)) {
    ++number_of_line;
    std::string_view line(raw);
    if (number_of_line == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string bare = trim(line);
    if (bare.empty() || bare.front() == '#') continue;
    const std::string where = shown + ":" + std::to_string(number_of_line) + ": ";
    std::vector<std::string> fields = split(line);
    if (t.names.empty()) {
      std::set<std::string> seen;
      for (const std::string& n : fields) {
        if (n.empty()) throw CaseFileError(where + "a column of the header has no name");
        if (!seen.insert(n).second) throw CaseFileError(where + "column " + n + " is named twice");
      }
      t.names = std::move(fields);
      t.header_line = number_of_line;
      continue;
    }
    if (fields.size() != t.names.size()) {
      throw CaseFileError(where + std::to_string(fields.size()) + " fields, but the header (line " +
                          std::to_string(t.header_line) + ") names " + std::to_string(t.names.size()) + " columns");
    }
    std::vector<std::optional<double>> row;
    for (std::size_t c = 0; c < fields.size(); ++c) {
      if (fields[c].empty()) {
        row.emplace_back();
        continue;
      }
      const auto v = number(fields[c]);
      if (!v) throw CaseFileError(where + "column " + t.names[c] + ": \"" + fields[c] + "\" is not a number");
      if (!std::isfinite(*v))
        throw CaseFileError(where + "column " + t.names[c] + ": " + fields[c] + " is not a finite number");
      row.push_back(*v);
    }
    t.cells.push_back(std::move(row));
    t.line.push_back(number_of_line);
  }
  if (t.names.empty()) throw CaseFileError(shown + ": no header line naming the columns");
  return t;
}

CsvTable read_csv(const std::filesystem::path& path, const std::string& shown) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CaseFileError(shown + ": cannot be opened");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw CaseFileError(shown + ": cannot be read");
  return parse_csv(ss.str(), shown);
}

}  // namespace case_toml
