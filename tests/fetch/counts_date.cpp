// The creation time in the `counts` member of an FCC download: exact UTC
// times for both Eastern zones, and every kind of odd line reported.
#include "fetch/counts_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tovalin::fetch {
namespace {

struct GoodCase {
  const char* text;
  int64_t utc;
  int day;
};

class CountsGood : public testing::TestWithParam<GoodCase> {};

TEST_P(CountsGood, GivesTheExactUtcTime) {
  FccCreationTime t;
  std::string error;
  ASSERT_TRUE(ParseCountsCreationTime(GetParam().text, &t, &error)) << error;
  EXPECT_EQ(t.utc_seconds, GetParam().utc);
  EXPECT_EQ(t.day, GetParam().day);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CountsGood,
    testing::Values(
        // Summer: EDT is UTC-4, the day padded with a blank.
        GoodCase{"File Creation Date: Wed Sep  2 08:00:10 EDT 2026\r\nmore\r\n", 1788350410, 2},
        // Winter: EST is UTC-5; a two-digit day; a lone LF ends the line.
        GoodCase{"File Creation Date: Wed Jan  7 08:30:00 EST 2026\n", 1767792600, 7},
        // Leap day; a time that crosses into the next UTC day.
        GoodCase{"File Creation Date: Thu Feb 29 00:00:00 EST 2024", 1709182800, 29},
        GoodCase{"File Creation Date: Sun Nov  1 01:59:59 EDT 2026", 1793512799, 1},
        GoodCase{"File Creation Date: Sun Nov  1 00:59:59 EST 2026", 1793512799, 1},
        // A zero-padded day, tabs, and a byte-order mark are taken as well.
        GoodCase{"\xEF\xBB\xBF"
                 "File Creation Date:\tWed Sep 02 08:00:10\tEDT 2026 \r\n",
                 1788350410, 2},
        GoodCase{"File Creation Date: Thu Jan  1 00:00:00 UTC 1970", 0, 1}));

class CountsBad : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CountsBad, IsReportedWithTheReason) {
  FccCreationTime t;
  t.utc_seconds = 42;
  std::string error;
  EXPECT_FALSE(ParseCountsCreationTime(GetParam().first, &t, &error));
  EXPECT_NE(error.find(GetParam().second), std::string::npos) << error;
  EXPECT_EQ(t.utc_seconds, 42);  // untouched
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CountsBad,
    testing::Values(
        std::pair{"", "not a \"File Creation Date:\" line"},
        std::pair{"EN.dat 1000\r\nFile Creation Date: Wed Sep  2 08:00:10 EDT 2026",
                  "not a \"File Creation Date:\" line"},
        std::pair{"File Creation Date: Wed Sep  2 08:00:10 EDT", "six parts"},
        std::pair{"File Creation Date: Wed Sep  2 08:00:10 EDT 2026 extra", "six parts"},
        std::pair{"File Creation Date: Xyz Sep  2 08:00:10 EDT 2026", "unknown weekday Xyz"},
        std::pair{"File Creation Date: Wed Sept 2 08:00:10 EDT 2026", "unknown month Sept"},
        std::pair{"File Creation Date: Fri Feb 29 08:00:10 EST 2026", "bad day of the month 29"},
        std::pair{"File Creation Date: Wed Sep  0 08:00:10 EDT 2026", "bad day"},
        std::pair{"File Creation Date: Wed Sep 2x 08:00:10 EDT 2026", "bad day"},
        std::pair{"File Creation Date: Wed Sep  2 24:00:10 EDT 2026", "bad time of day"},
        std::pair{"File Creation Date: Wed Sep  2 8:00:10 EDT 2026", "bad time of day"},
        std::pair{"File Creation Date: Wed Sep  2 08:60:10 EDT 2026", "bad time of day"},
        std::pair{"File Creation Date: Wed Sep  2 08:00:10 CET 2026", "unknown time zone CET"},
        std::pair{"File Creation Date: Wed Sep  2 08:00:10 EDT 26", "bad year 26"},
        std::pair{"File Creation Date: Wed Sep  2 08:00:10 EDT 99999", "bad year"},
        std::pair{"File Creation Date: Thu Sep  2 08:00:10 EDT 2026", "does not match the date"}));

TEST(CountsDate, DaysFromCivilAgreesWithTheCalendarAcrossCenturies) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DaysFromCivil(2100, 3, 1) - DaysFromCivil(2100, 2, 28), 1);  // 2100 is not
  EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
  // Day numbers increase by exactly one from day to day over 400 years.
  int64_t previous = DaysFromCivil(1999, 12, 31);
  for (int year = 2000; year < 2400; ++year) {
    for (int month = 1; month <= 12; ++month) {
      static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      int days = month == 2 && leap ? 29 : kDays[month - 1];
      for (int day = 1; day <= days; ++day) {
        int64_t n = DaysFromCivil(year, month, day);
        ASSERT_EQ(n, previous + 1) << year << "-" << month << "-" << day;
        previous = n;
      }
    }
  }
}

TEST(CountsDate, ShortDateIsTheLocalDateOfTheMoment) {
  // 12:00:10 UTC is still 2 September at any zone from UTC-11 to UTC+11.
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  std::string text = LocalShortDate(1788350410);
  EXPECT_NE(text.find("09"), std::string::npos) << text;
  EXPECT_NE(text.find("02"), std::string::npos) << text;
  // Just after midnight UTC is the evening before in New York.
  EXPECT_NE(LocalShortDate(1788307200 + 60), LocalShortDate(1788307200 + 6 * 3600)) << text;
}

}  // namespace
}  // namespace tovalin::fetch
