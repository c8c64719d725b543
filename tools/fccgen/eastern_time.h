#pragma once
// Calendar days and the FCC's creation times. The FCC stamps each download in
// US Eastern time, as `date` prints it: "Wed Sep  2 08:00:10 EDT 2026"; EDT
// (UTC-4) runs from the second Sunday of March to the first Sunday of
// November, EST (UTC-5) the rest of the year.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovalin::fccgen {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

// Days since 1970-01-01, and back.
int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(int64_t days);
// 0 for Sunday to 6 for Saturday.
int Weekday(const CivilDate& date);
// "sun" to "sat".
std::string_view WeekdayShortLower(int weekday);

// Parses "YYYY-MM-DD"; false for anything else or a day the month lacks.
bool ParseCivilDate(std::string_view text, CivilDate* date);

// True when 08:00 on that day falls in daylight-saving time.
bool IsEasternDaylightTime(const CivilDate& date);

// "File Creation Date: Wed Sep  2 08:00:10 EDT 2026" for the day and the
// clock time in Eastern time.
std::string CreationLine(const CivilDate& date, int hour, int minute, int second);

}  // namespace tovalin::fccgen
