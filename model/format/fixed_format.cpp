#include "model/format/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Digits printed beyond the field's last one when the guard digits look like
// an exact half: enough for the whole exact expansion of any double (at most
// 767 significant digits, 1074 after the point).
constexpr int EXACT = 1100;

// Whether the digits kept are rounded up, from the digits dropped (`dropped`,
// up to the end of the digit run) and the last digit kept: above one half up,
// below down, an exact half to the even digit, as printf and Fortran write
// it. `exact` tells whether `dropped` is the whole expansion; when it is not
// and the digits look like an exact half, `expand` prints the whole one and
// returns its dropped digits.
template <class Expand>
bool rounds_up(const char* dropped, char last_kept, bool exact, Expand expand) {
  if (*dropped < '5') return false;
  for (const char* q = dropped + 1; *q >= '0' && *q <= '9'; ++q)
    if (*q != '0' || *dropped != '5') return true;
  if (*dropped != '5') return true;
  if (!exact) {
    const std::string full = expand();
    return rounds_up(full.c_str(), last_kept, true, expand);
  }
  return (last_kept - '0') % 2 == 1;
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
    const auto expand = [a, d] {
      std::string full(static_cast<std::size_t>(d + EXACT + 16), '\0');
      std::snprintf(full.data(), full.size(), "%.*e", d - 1 + EXACT, a);
      std::string dropped;  // significant digits from the (d+1)th on
      for (std::size_t i = static_cast<std::size_t>(d) + 1; full[i] >= '0' && full[i] <= '9'; ++i) dropped += full[i];
      return dropped;
    };
    if (rounds_up(all.c_str() + d, digits.back(), false, expand) && increment(digits)) {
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

// A count too long for its field keeps one blank in front of its digits, so
// that it stays apart from the text before it.
std::string I_wide(long long v, int w) {
  const std::string t = std::to_string(v);
  if (static_cast<int>(t.size()) > w) return " " + t;
  return I(v, w);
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
constexpr unsigned long long IPOW10[FAST_MAX_D + 1] = {
    1ULL,          10ULL,          100ULL,          1000ULL,          10000ULL,          100000ULL,
    1000000ULL,    10000000ULL,    100000000ULL,    1000000000ULL,    10000000000ULL,    100000000000ULL,
    1000000000000ULL, 10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL};
__extension__ typedef unsigned __int128 Wide;  // exact products of a 53-bit significand and 10**17

constexpr unsigned long long SCALED_LIMIT = 1ULL << 62;  // larger results take the printed expansion

// a (>= 0, finite) times 10**d rounded to the nearest integer, halves to even,
// decided on the exact binary value a = m * 2**e: the product m * 10**d is
// formed exactly in 128 bits and shifted with rounding. False when d is out
// of range or the result would be SCALED_LIMIT or more.
bool scaled_integer(double a, int d, unsigned long long& n) {
  if (d < 0 || d > FAST_MAX_D) return false;
  unsigned long long bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const unsigned long long frac = bits & ((1ULL << 52) - 1);
  const unsigned long long m = biased == 0 ? frac : frac | (1ULL << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  Wide M = static_cast<Wide>(m) * IPOW10[d];  // below 2**110
  if (e >= 0) {
    if (e > 12) return false;  // at least 2**64
    M <<= e;
  } else {
    const int shift = -e;
    if (shift > 111) {  // M / 2**shift is below one half
      n = 0;
      return true;
    }
    // to nearest, an exact half to the even integer
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    const Wide rest = M & ((static_cast<Wide>(1) << shift) - 1);
    M >>= shift;
    if (rest > half || (rest == half && (M & 1) != 0)) ++M;
  }
  if (M >= SCALED_LIMIT) return false;
  n = static_cast<unsigned long long>(M);
  return true;
}

}  // namespace

namespace {

// "00".."99": two decimal digits per table look-up.
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the COUNT lowest decimal digits of v (leading zeros included)
// backwards, ending at p; returns the first digit. Longer runs are split in
// halves of four digits whose conversions do not wait on each other.
template <int COUNT>
char* put_fixed_digits(char* p, unsigned long long v) {
  if constexpr (COUNT > 4) {
    put_fixed_digits<4>(p, v % 10000);
    return put_fixed_digits<COUNT - 4>(p - 4, v / 10000);
  } else {
    auto x = static_cast<unsigned>(v);  // below 10**4 from here on
    for (int k = 0; k + 2 <= COUNT; k += 2) {
      const unsigned r = x % 100;
      x /= 100;
      p -= 2;
      std::memcpy(p, DIGIT_PAIRS + 2 * r, 2);
    }
    if constexpr (COUNT % 2 == 1) *--p = static_cast<char>('0' + x % 10);
    return p;
  }
}

char* put_fixed_digits(char* p, unsigned long long v, int count) {
  for (; count >= 2; count -= 2) {
    const unsigned r = static_cast<unsigned>(v % 100);
    v /= 100;
    p -= 2;
    std::memcpy(p, DIGIT_PAIRS + 2 * r, 2);
  }
  if (count == 1) *--p = static_cast<char>('0' + v % 10);
  return p;
}

// Writes the decimal digits of v (> 0) backwards, ending at p.
char* put_digits(char* p, unsigned long long v) {
  while (v >= 100) {
    const unsigned r = static_cast<unsigned>(v % 100);
    v /= 100;
    p -= 2;
    std::memcpy(p, DIGIT_PAIRS + 2 * r, 2);
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, DIGIT_PAIRS + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return p;
}

// Number of decimal digits of v (> 0).
int digit_count(unsigned long long v) {
  int n = 1;
  for (; v >= 100; v /= 100) n += 2;
  return v >= 10 ? n + 1 : n;
}

// The field of the rounded magnitude n / 10**d (integer part ip, decimals
// fp), laid out as layout_F does: blanks, sign, integer digits (a 0 only when
// there is room for it), point, decimals. The characters are written straight
// into `out`, right to left.
template <int D>
void put_scaled(std::string& out, bool neg, unsigned long long ip, unsigned long long fp, int w, int d) {
  const bool zero_int = ip == 0;
  int len = (zero_int ? 0 : digit_count(ip)) + 1 + d + (neg ? 1 : 0);
  bool with_zero = false;
  if (zero_int && len + 1 <= w) {
    with_zero = true;
    ++len;
  }
  if (len > w || (zero_int && d == 0 && !with_zero)) {
    stars(out, w);
    return;
  }
  const std::size_t pos = out.size();
  out.resize(pos + static_cast<std::size_t>(w), ' ');
  char* p = out.data() + pos + w;
  if constexpr (D >= 0) p = put_fixed_digits<D>(p, fp);
  else p = put_fixed_digits(p, fp, d);
  *--p = '.';
  if (!zero_int) p = put_digits(p, ip);
  else if (with_zero) *--p = '0';
  if (neg) *--p = '-';
}

// Decimals 1..9 with constant divisors; other counts at run time (D = -1).
template <int D>
void put_scaled(std::string& out, bool neg, unsigned long long n, int w) {
  put_scaled<D>(out, neg, n / IPOW10[D], n % IPOW10[D], w, D);
}

void put_scaled(std::string& out, bool neg, unsigned long long n, int w, int d) {
  switch (d) {
    case 1: put_scaled<1>(out, neg, n, w); return;
    case 2: put_scaled<2>(out, neg, n, w); return;
    case 3: put_scaled<3>(out, neg, n, w); return;
    case 4: put_scaled<4>(out, neg, n, w); return;
    case 5: put_scaled<5>(out, neg, n, w); return;
    case 6: put_scaled<6>(out, neg, n, w); return;
    case 7: put_scaled<7>(out, neg, n, w); return;
    case 8: put_scaled<8>(out, neg, n, w); return;
    case 9: put_scaled<9>(out, neg, n, w); return;
    default: put_scaled<-1>(out, neg, n / IPOW10[d], n % IPOW10[d], w, d); return;
  }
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
  // Integer digits, then d decimals rounded on the guard digits.
  std::string ip, fp;
  const char* p = buf;
  while (*p != '.') ip += *p++;
  ++p;
  for (int k = 0; k < d; ++k) fp += p[k];
  const auto expand = [a, d] {
    const int len_full = std::snprintf(nullptr, 0, "%.*f", d + EXACT, a);
    std::string full(static_cast<std::size_t>(len_full) + 1, '\0');
    std::snprintf(full.data(), full.size(), "%.*f", d + EXACT, a);
    return full.substr(full.find('.') + 1 + static_cast<std::size_t>(d));
  };
  const char last = d > 0 ? fp.back() : ip.back();
  if (rounds_up(p + d, last, false, expand)) {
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
