#include "model/format/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fixed_format {

namespace {

// Extra digits printed beyond the field's last one; the rounding below looks
// at the first of them on the (nearly exact) expansion glibc gives.
constexpr int GUARD = 20;

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

bool special(std::string& out, double v, int w) {
  if (std::isnan(v)) {
    if (w < 3) stars(out, w);
    else out.append(static_cast<std::size_t>(w - 3), ' ').append("NaN");
    return true;
  }
  if (std::isinf(v)) {
    const std::string t = std::string(v < 0 ? "-" : (w > 8 ? "+" : "")) + (w >= 9 || (w >= 8 && v > 0) ? "Infinity" : "Inf");
    if (static_cast<int>(t.size()) > w) stars(out, w);
    else out.append(static_cast<std::size_t>(w) - t.size(), ' ').append(t);
    return true;
  }
  return false;
}

// Adds one to the decimal digit string, returning true when it grew a digit.
bool increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

void exponent_field(std::string& out, double v, int w, int d, char letter) {
  if (special(out, v, w)) return;
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  std::string digits;
  long e = 0;  // exponent of the 0.ddd form
  if (a == 0.0 || d <= 0) {
    digits.assign(static_cast<std::size_t>(d > 0 ? d : 0), '0');
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1 + GUARD, a);
    // buf: D.DDDD...e+XX
    std::string all;
    all += buf[0];
    const char* p = buf + 2;
    while (*p != 'e') all += *p++;
    e = std::strtol(p + 1, nullptr, 10) + 1;
    digits = all.substr(0, static_cast<std::size_t>(d));
    if (all[static_cast<std::size_t>(d)] >= '5' && increment(digits)) {
      digits.pop_back();
      ++e;
    }
  }
  std::string ex;
  const long ae = std::labs(e);
  char eb[8];
  if (ae <= 99) {
    std::snprintf(eb, sizeof eb, "%c%c%02ld", letter, e < 0 ? '-' : '+', ae);
  } else if (ae <= 999) {
    std::snprintf(eb, sizeof eb, "%c%03ld", e < 0 ? '-' : '+', ae);
  } else {
    stars(out, w);
    return;
  }
  ex = eb;
  const std::string sign = neg ? "-" : "";
  const std::string tail = "." + digits + ex;
  const int len = static_cast<int>(sign.size() + tail.size());
  if (len + 1 <= w) {
    out.append(static_cast<std::size_t>(w - len - 1), ' ').append(sign).append("0").append(tail);
  } else if (len <= w) {
    out.append(static_cast<std::size_t>(w - len), ' ').append(sign).append(tail);
  } else {
    stars(out, w);
  }
}

}  // namespace

std::string I(long long v, int w) {
  std::string t = std::to_string(v);
  if (static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*');
  return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

namespace {

// Right-justifies sign, integer digits ip ("0" when the magnitude is below
// one), the point and the decimals fp in w characters.
void layout_F(std::string& out, bool neg, std::string_view ip, std::string_view fp, int w, int d) {
  const bool zero_int = ip == "0";
  const int len_no_zero = (neg ? 1 : 0) + (zero_int ? 0 : static_cast<int>(ip.size())) + 1 + d;
  int len = len_no_zero;
  bool with_zero = false;
  if (zero_int && len_no_zero + 1 <= w) {
    with_zero = true;
    ++len;
  }
  if (len > w || (zero_int && d == 0 && !with_zero)) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) out += '-';
  if (!zero_int) out += ip;
  else if (with_zero) out += '0';
  out += '.';
  out += fp;
}

constexpr int FAST_MAX_D = 17;
constexpr double POW10[FAST_MAX_D + 1] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                          1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
constexpr unsigned long long IPOW10[FAST_MAX_D + 1] = {
    1ULL,          10ULL,          100ULL,          1000ULL,          10000ULL,          100000ULL,
    1000000ULL,    10000000ULL,    100000000ULL,    1000000000ULL,    10000000000ULL,    100000000000ULL,
    1000000000000ULL, 10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL};
constexpr double TWO52 = 4503599627370496.0;

// Error-free product a*b = p + e (Dekker), without fused multiply-add.
void two_product(double a, double b, double& p, double& e) {
  constexpr double SPLIT = 134217729.0;  // 2**27 + 1
  p = a * b;
  const double ca = SPLIT * a, cb = SPLIT * b;
  const double ah = ca - (ca - a), al = a - ah;
  const double bh = cb - (cb - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// a (>= 0) times 10**d rounded to the nearest integer, halves up, decided on
// the exact binary value. False when the result would not fit 52 bits.
bool scaled_integer(double a, int d, unsigned long long& n) {
  if (d < 0 || d > FAST_MAX_D) return false;
  double p, e;
  two_product(a, POW10[d], p, e);
  if (!(p < TWO52)) return false;
  if (p < 0.25) {  // the exact product is below one half
    n = 0;
    return true;
  }
  const double fl = std::floor(p);
  const double r = p - fl;          // exact
  const double t = (r - 0.5) + e;   // r - 0.5 exact where it matters; the sum keeps the sign
  n = static_cast<unsigned long long>(fl) + (t >= 0.0 ? 1ULL : 0ULL);
  return true;
}

}  // namespace

void append_F(std::string& out, double v, int w, int d) {
  if (special(out, v, w)) return;
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);

  unsigned long long n = 0;
  if (scaled_integer(a, d, n)) {
    char ibuf[24], fbuf[24];
    unsigned long long ipart = n / IPOW10[d], fpart = n % IPOW10[d];
    int ni = 0;
    do {
      ibuf[sizeof ibuf - 1 - ni++] = static_cast<char>('0' + ipart % 10);
      ipart /= 10;
    } while (ipart != 0);
    for (int k = d - 1; k >= 0; --k) {
      fbuf[k] = static_cast<char>('0' + fpart % 10);
      fpart /= 10;
    }
    layout_F(out, neg, std::string_view(ibuf + sizeof ibuf - ni, static_cast<std::size_t>(ni)),
             std::string_view(fbuf, static_cast<std::size_t>(d)), w, d);
    return;
  }

  // Large magnitudes or many decimals: round on the printed expansion.
  char small[128];
  std::string big;
  const char* buf = small;
  const int len = std::snprintf(small, sizeof small, "%.*f", d + GUARD, a);
  if (len >= static_cast<int>(sizeof small)) {
    big.resize(static_cast<std::size_t>(len) + 1);
    std::snprintf(big.data(), big.size(), "%.*f", d + GUARD, a);
    buf = big.c_str();
  }
  // Integer digits, then d decimals rounded on the first guard digit.
  std::string ip, fp;
  const char* p = buf;
  while (*p != '.') ip += *p++;
  ++p;
  for (int k = 0; k < d; ++k) fp += p[k];
  if (p[d] >= '5') {
    std::string all = ip + fp;
    increment(all);
    ip = all.substr(0, all.size() - fp.size());
    fp = all.substr(all.size() - fp.size());
  }
  layout_F(out, neg, ip, fp, w, d);
}

std::string F(double v, int w, int d) {
  std::string out;
  append_F(out, v, w, d);
  return out;
}

std::string E(double v, int w, int d) {
  std::string out;
  exponent_field(out, v, w, d, 'E');
  return out;
}

std::string D(double v, int w, int d) {
  std::string out;
  exponent_field(out, v, w, d, 'D');
  return out;
}

std::string A(std::string_view t, int w) {
  if (static_cast<int>(t.size()) >= w) return std::string(t.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + std::string(t);
}

}  // namespace fixed_format
