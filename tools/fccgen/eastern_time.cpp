/*
 * Converts between calendar dates and a count of days from 1970-01-01, derives weekdays and US
 * Eastern daylight time from it, and formats the FCC's creation line. DaysFromCivil and
 * CivilFromDays start each year in March so the leap day falls at its end; Weekday, NthSunday and
 * IsEasternDaylightTime build on DaysFromCivil.
 */
#include "tools/fccgen/eastern_time.h"

#include <array>
#include <cstdio>

namespace tovalin::fccgen {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kWeekdaysLower = {"sun", "mon", "tue", "wed",
                                                            "thu", "fri", "sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12; February has 29 days in 2024 and 2000 but not in 1900.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day of the month of the n-th (1-based) Sunday of the month.
int NthSunday(int year, int month, int n) {
  const int first = Weekday(CivilDate{year, month, 1});
  // Example: a month starting on a Wednesday (3) has its first Sunday on 1 + 4 = 5 and its second
  // on 12.
  return 1 + (7 - first) % 7 + 7 * (n - 1);
}

}  // namespace

int64_t DaysFromCivil(const CivilDate& date) {
  // The era arithmetic of the proleptic Gregorian calendar (400-year cycles).
  const int64_t y = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
  // Floors toward minus infinity so that negative years fall in the right era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  const int64_t shifted_month = (date.month + 9) % 12;  // March is 0
  const int64_t day_of_year = (153 * shifted_month + 2) / 5 + date.day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 146097 is 400 x 365 days plus 97 leap days. For 1970-01-01: y = 1969, era 4, year_of_era 369,
  // day_of_year 306, day_of_era 135080, and 4 x 146097 + 135080 = 719468, which the subtraction
  // turns into 0.
  return era * 146097 + day_of_era - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  return CivilDate{year, month, day};
}

int Weekday(const CivilDate& date) {
  const int64_t days = DaysFromCivil(date);  // 1970-01-01 was a Thursday
  // Day 0 gives 11 % 7 = 4, Thursday; the +11 keeps earlier days, whose % 7 is negative, in range,
  // so day -1 gives 3, Wednesday.
  return static_cast<int>(((days % 7) + 11) % 7);
}

std::string_view WeekdayShortLower(int weekday) {
  return kWeekdaysLower[static_cast<size_t>(weekday)];
}

bool ParseCivilDate(std::string_view text, CivilDate* date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return false;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  // Years before 1970 are refused.
  if (parts[0] < 1970 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
      parts[2] > DaysInMonth(parts[0], parts[1])) {
    return false;
  }
  *date = CivilDate{parts[0], parts[1], parts[2]};
  return true;
}

bool IsEasternDaylightTime(const CivilDate& date) {
  // Only 08:00 is judged, so each change-over Sunday counts as already switched: the second Sunday
  // of March is EDT and the first Sunday of November is EST.
  if (date.month < 3 || date.month > 11) return false;
  if (date.month > 3 && date.month < 11) return true;
  if (date.month == 3) return date.day >= NthSunday(date.year, 3, 2);
  return date.day < NthSunday(date.year, 11, 1);
}

std::string CreationLine(const CivilDate& date, int hour, int minute, int second) {
  char text[80];
  // %2d pads a one-digit day with a space, as in "Sep  2".
  std::snprintf(text, sizeof text, "File Creation Date: %s %s %2d %02d:%02d:%02d %s %04d",
                kWeekdays[static_cast<size_t>(Weekday(date))].data(),
                kMonths[static_cast<size_t>(date.month - 1)].data(), date.day, hour, minute, second,
                IsEasternDaylightTime(date) ? "EDT" : "EST", date.year);
  return text;
}

}  // namespace tovalin::fccgen
