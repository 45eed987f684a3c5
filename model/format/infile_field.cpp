#include "model/format/infile_field.h"

#include <cmath>
#include <vector>

#include "model/format/fixed_field.h"
#include "model/format/fixed_format.h"

namespace infile_field {

namespace {

bool fits(const std::string& t) { return t.find('*') == std::string::npos; }

// A point with no digit before it (".5", "-.5") is valid but easy to misread.
bool bare_point(const std::string& t) {
  const auto first = t.find_first_not_of(" -");
  return first != std::string::npos && t[first] == '.';
}

}  // namespace

std::optional<std::string> real(double v, int width, int decimals, int implied) {
  if (!std::isfinite(v)) return std::nullopt;
  if (v == 0.0) v = 0.0;  // no "-0.0000"

  // Candidates of `w` columns, padded to the field; the first exact one wins.
  std::vector<std::string> tried;
  auto search = [&](int w) -> std::optional<std::string> {
    auto exact = [&](const std::string& t) {
      if (!fits(t) || bare_point(t)) return false;
      const std::string field = std::string(static_cast<std::size_t>(width - w), ' ') + t;
      const auto back = fixed_field::real(field, implied);
      if (back && *back == v) return true;
      tried.push_back(field);
      return false;
    };
    // fixed forms: the wanted decimals first, then more, then fewer
    for (int d = decimals; d <= w - 2; ++d)
      if (const std::string t = fixed_format::F(v, w, d); exact(t)) return std::string(width - w, ' ') + t;
    for (int d = decimals - 1; d >= 0; --d)
      if (const std::string t = fixed_format::F(v, w, d); exact(t)) return std::string(width - w, ' ') + t;
    // exponent forms for what fixed decimals cannot hold
    for (int d = 1; d <= w - 6; ++d)
      if (const std::string t = fixed_format::E(v, w, d); exact(t)) return std::string(width - w, ' ') + t;
    return std::nullopt;
  };
  auto nearest = [&](std::size_t from, std::size_t to) -> std::optional<std::string> {
    std::optional<std::string> best;
    double best_err = INFINITY;
    for (std::size_t i = from; i < to; ++i) {
      const double err = std::fabs(*fixed_field::real(tried[i], implied) - v);
      if (err < best_err) {
        best_err = err;
        best = tried[i];
      }
    }
    return best;
  };

  // a blank in front keeps the fields apart for the reader of the file;
  // the full width only when the value needs it
  if (auto t = search(width - 1)) return t;
  const std::size_t narrow = tried.size();
  if (auto t = search(width)) return t;
  if (narrow > 0) return nearest(0, narrow);
  return nearest(narrow, tried.size());
}

std::optional<std::string> integer(long long v, int width) {
  std::string t = fixed_format::I(v, width);
  if (!fits(t)) return std::nullopt;
  return t;
}

}  // namespace infile_field
