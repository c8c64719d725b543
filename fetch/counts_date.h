#pragma once
// The creation time of an FCC download, from the first line of its `counts`
// member: "File Creation Date: Wed Sep  2 08:00:10 EDT 2026" (the output of
// `date`: the day of the month padded with a blank, the zone EST = UTC-5 or
// EDT = UTC-4). Later steps order downloads by this time, so it is parsed
// exactly: every field is checked, the weekday must match the date, and an
// odd line is reported with what is wrong, never guessed at.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace tovalin::fetch {

// The member of l_amat.zip that holds the creation line.
inline constexpr const char* kCountsMember = "counts";

struct FccCreationTime {
  int64_t utc_seconds = 0;  // seconds since 1970-01-01 00:00:00 UTC
  // The fields as written, in the zone of the line.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int utc_offset_minutes = 0;  // -300 for EST, -240 for EDT
};

// Parses the first line of a `counts` text. On failure returns false and sets
// *error to what is wrong ("no File Creation Date line", "unknown time zone
// CET", ...).
bool ParseCountsCreationTime(std::string_view counts_text, FccCreationTime* time,
                             std::string* error);

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day);

// The moment as the user's short date in local time (the locale's date
// format), the form the build's confirmation shows.
std::string LocalShortDate(std::time_t when);

}  // namespace tovalin::fetch
