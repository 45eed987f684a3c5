// Start times of a run as the user writes them, and the UTC reference of the
// time axis they give.
#include <gtest/gtest.h>

#include "companion/netcdf/start_time.h"

using companion::start_reference;
using companion::StartTimeError;

namespace {

struct StartCase {
  const char* name;
  const char* text;
  const char* want;  // nullptr: rejected
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartReference : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartReference, IsTheSameInstantInUtc) {
  const StartCase& c = GetParam();
  if (c.want == nullptr) {
    EXPECT_THROW(start_reference(c.text), StartTimeError);
  } else {
    EXPECT_EQ(start_reference(c.text), c.want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartReference,
    ::testing::Values(StartCase{"utc_minutes", "2013-12-05T18:00Z", "2013-12-05 18:00:00"},
                      StartCase{"seconds", "2013-12-05T18:00:30Z", "2013-12-05 18:00:30"},
                      StartCase{"no_zone_is_utc", "2013-12-05T18:00", "2013-12-05 18:00:00"},
                      StartCase{"blank_for_T", "2013-12-05 18:00", "2013-12-05 18:00:00"},
                      StartCase{"date_only", "2013-12-05", "2013-12-05 00:00:00"},
                      StartCase{"east_offset", "2013-12-05T18:00+01:00", "2013-12-05 17:00:00"},
                      StartCase{"west_offset_next_day", "2013-12-05T20:30-05:00", "2013-12-06 01:30:00"},
                      StartCase{"offset_without_colon", "2013-12-05T00:15+0130", "2013-12-04 22:45:00"},
                      StartCase{"offset_hours_only", "2014-01-01T00:00+02", "2013-12-31 22:00:00"},
                      StartCase{"leap_day", "2016-02-29T12:00Z", "2016-02-29 12:00:00"},
                      StartCase{"back_over_leap_day", "2016-03-01T00:30+01:00", "2016-02-29 23:30:00"},
                      StartCase{"no_leap_day", "2015-02-29T12:00Z", nullptr},
                      StartCase{"century_no_leap", "1900-02-29", nullptr},
                      StartCase{"month_13", "2013-13-05T18:00Z", nullptr},
                      StartCase{"hour_24", "2013-12-05T24:00Z", nullptr},
                      StartCase{"minute_60", "2013-12-05T18:60Z", nullptr},
                      StartCase{"short_year", "13-12-05T18:00Z", nullptr},
                      StartCase{"no_minutes", "2013-12-05T18Z", nullptr},
                      StartCase{"text_after", "2013-12-05T18:00Z now", nullptr},
                      StartCase{"unknown_zone", "2013-12-05T18:00 CET", nullptr},
                      StartCase{"empty", "", nullptr},
                      StartCase{"words", "yesterday", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartReferenceMessage, NamesTheTextAndTheForm) {
  try {
    start_reference("2013-02-30T10:00Z");
    FAIL() << "accepted";
  } catch (const StartTimeError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("2013-02-30T10:00Z"), std::string::npos) << m;
    EXPECT_NE(m.find("YYYY-MM-DDTHH:MM"), std::string::npos) << m;
  }
}

}  // namespace
