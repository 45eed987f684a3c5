#include "model/format/fixed_field.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace fixed_field {

std::string_view columns(std::string_view line, int col, int width) {
  const auto start = static_cast<std::size_t>(col - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(width));
}

namespace {

std::string without_blanks(std::string_view field) {
  std::string t;
  for (char c : field)
    if (c != ' ' && c != '\t') t += c;
  return t;
}

}  // namespace

std::optional<double> real(std::string_view field, int implied) {
  const std::string t = without_blanks(field);
  if (t.empty()) return 0.0;
  std::size_t i = 0;
  std::string mant;  // sign and digits, decimal point placed explicitly below
  if (t[i] == '+' || t[i] == '-') mant += t[i++];
  std::string ip, fp;
  bool point = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ip += t[i++];
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) fp += t[i++];
  }
  if (ip.empty() && fp.empty()) return std::nullopt;
  long exp10 = 0;
  if (i < t.size()) {
    const char c = t[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;
    long e = 0;
    for (; i < t.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
      if (e < 100000) e = e * 10 + (t[i] - '0');
    }
    exp10 = neg ? -e : e;
  }
  if (!point) exp10 -= implied;  // implied decimals counted from the right
  // Let strtod do the one correctly rounded conversion of the exact decimal.
  std::string text = mant + (ip.empty() ? "0" : ip) + "." + fp + "e" + std::to_string(exp10);
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return v;
}

std::optional<int> integer(std::string_view field) {
  const std::string t = without_blanks(field);
  if (t.empty()) return 0;
  std::size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  if (i >= t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    v = v * 10 + (t[i] - '0');
    if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace fixed_field
