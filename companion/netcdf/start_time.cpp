#include "companion/netcdf/start_time.h"

#include <cctype>
#include <cstdio>

namespace companion {

namespace {

bool leap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(long y, int m) {
  static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : DAYS[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long days_from_civil(long y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(long z, long& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Reads exactly n digits at pos.
bool digits(std::string_view t, std::size_t& pos, std::size_t n, long& value) {
  if (pos + n > t.size()) return false;
  value = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const char c = t[pos + k];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool expect(std::string_view t, std::size_t& pos, char c) {
  if (pos >= t.size() || t[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string start_reference(std::string_view text) {
  const auto bad = [&](const char* why) {
    return StartTimeError("vorlax: start time '" + std::string(text) + "': " + why +
                          " (write it as YYYY-MM-DDTHH:MM[:SS], optionally with Z or +HH:MM)");
  };
  std::size_t pos = 0;
  long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, day))
    throw bad("no date YYYY-MM-DD");
  if (month < 1 || month > 12) throw bad("no such month");
  if (day < 1 || day > days_in_month(year, static_cast<int>(month))) throw bad("no such day");
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
    ++pos;
    if (!digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute))
      throw bad("no time HH:MM after the date");
    if (pos < text.size() && text[pos] == ':' && !(++pos, digits(text, pos, 2, second)))
      throw bad("no seconds after HH:MM:");
    if (hour > 23 || minute > 59 || second > 59) throw bad("no such time of day");
  }
  long offset_minutes = 0;
  if (pos < text.size()) {
    const char c = text[pos++];
    if (c == 'Z' || c == 'z') {
    } else if (c == '+' || c == '-') {
      long oh = 0, om = 0;
      if (!digits(text, pos, 2, oh)) throw bad("no UTC offset HH after the sign");
      if (pos < text.size() && text[pos] == ':') ++pos;
      if (pos < text.size() && !digits(text, pos, 2, om)) throw bad("no offset minutes");
      if (oh > 23 || om > 59) throw bad("no such UTC offset");
      offset_minutes = (c == '+' ? 1 : -1) * (oh * 60 + om);
    } else {
      throw bad("unexpected text after the time");
    }
    if (pos != text.size()) throw bad("unexpected text after the UTC offset");
  }

  // The same instant in UTC: local time less the offset.
  long minutes = days_from_civil(year, static_cast<int>(month), static_cast<int>(day)) * 1440 + hour * 60 + minute -
                 offset_minutes;
  long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  minutes -= days * 1440;
  long y = 0;
  int m = 0, d = 0;
  civil_from_days(days, y, m, d);
  if (y < 1 || y > 9999) throw bad("year out of range");
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04ld-%02d-%02d %02ld:%02ld:%02ld", y, m, d, minutes / 60, minutes % 60, second);
  return buf;
}

}  // namespace companion
