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

namespace {

// "00".."99": two decimal digits per table look-up.
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v backwards ending at p: exactly `count`
// digits (leading zeros) when count > 0, else as many as v has (at least one).
char* put_digits(char* p, unsigned long long v, int count) {
  int written = 0;
  while (v >= 100 || (count > 0 && count - written >= 2)) {
    const unsigned r = static_cast<unsigned>(v % 100);
    v /= 100;
    *--p = DIGIT_PAIRS[2 * r + 1];
    *--p = DIGIT_PAIRS[2 * r];
    written += 2;
    if (count > 0 && written == count) return p;
  }
  if (count > 0) {
    while (written < count) {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
      ++written;
    }
    return p;
  }
  if (v >= 10) {
    *--p = DIGIT_PAIRS[2 * v + 1];
    *--p = DIGIT_PAIRS[2 * v];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return p;
}

// n split at the decimal point of d decimals; the divisor is a constant for
// each d, so no hardware division is needed.
template <int D>
void split(unsigned long long n, unsigned long long& ip, unsigned long long& fp) {
  ip = n / IPOW10[D];
  fp = n % IPOW10[D];
}

void split_at(unsigned long long n, int d, unsigned long long& ip, unsigned long long& fp) {
  switch (d) {
    case 0: ip = n; fp = 0; return;
    case 1: split<1>(n, ip, fp); return;
    case 2: split<2>(n, ip, fp); return;
    case 3: split<3>(n, ip, fp); return;
    case 4: split<4>(n, ip, fp); return;
    case 5: split<5>(n, ip, fp); return;
    case 6: split<6>(n, ip, fp); return;
    case 7: split<7>(n, ip, fp); return;
    case 8: split<8>(n, ip, fp); return;
    case 9: split<9>(n, ip, fp); return;
    default: ip = n / IPOW10[d]; fp = n % IPOW10[d]; return;
  }
}

// The field of the rounded magnitude n / 10**d, laid out as layout_F does:
// sign, integer digits (a 0 only when there is room for it), point, decimals.
void put_scaled(std::string& out, bool neg, unsigned long long n, int w, int d) {
  unsigned long long ip, fp;
  split_at(n, d, ip, fp);
  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = d > 0 ? put_digits(end, fp, d) : end;
  *--p = '.';
  const bool zero_int = ip == 0;
  if (!zero_int) p = put_digits(p, ip, 0);
  int len = static_cast<int>(end - p) + (neg ? 1 : 0);
  bool with_zero = false;
  if (zero_int && len + 1 <= w) {
    with_zero = true;
    ++len;
  }
  if (len > w || (zero_int && d == 0 && !with_zero)) {
    stars(out, w);
    return;
  }
  if (with_zero) *--p = '0';
  if (neg) *--p = '-';
  out.append(static_cast<std::size_t>(w - len), ' ');
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace

void append_F(std::string& out, double v, int w, int d) {
  if (!std::isfinite(v) && special(out, v, w)) return;
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);

  unsigned long long n = 0;
  if (scaled_integer(a, d, n)) {
    put_scaled(out, neg, n, w, d);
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
