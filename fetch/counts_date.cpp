/*
 * Turns the first line of a `counts` text into an FccCreationTime, checking each field as it goes.
 * A leading byte-order mark is dropped, the line must start with the "File Creation Date:" prefix,
 * and the rest is split at blanks into exactly six words. The year is parsed before the day,
 * because the day's upper bound depends on the month length. DaysFromCivil then gives a day count
 * that both confirms the weekday and yields the UTC seconds. Every failure goes through Fail,
 * which writes the message only when `error` is non-null.
 */
#include "fetch/counts_date.h"

#include <array>
#include <clocale>
#include <vector>

namespace tovalin::fetch {

namespace {

constexpr std::string_view kPrefix = "File Creation Date:";
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Zone {
  std::string_view name;
  int offset_minutes;
};
// The FCC writes Eastern time; UTC and GMT are taken as well.
constexpr std::array<Zone, 4> kZones = {{{"EST", -300}, {"EDT", -240}, {"UTC", 0}, {"GMT", 0}}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Runs of spaces or tabs separate words, so the blank-padded day in "Sep  2" gives the word "2",
// and leading or trailing blanks yield no empty words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// A whole number of 1 to `max_digits` decimal digits within [low, high].
bool Number(std::string_view text, size_t max_digits, int low, int high, int* value) {
  // The digit limit keeps `n` from overflowing before the range check; leading zeros are accepted,
  // so "08" gives 8.
  if (text.empty() || text.size() > max_digits) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view word) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == word) return static_cast<int>(i);
  }
  return -1;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12, which the caller guarantees by adding one to a found IndexOf result.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil: exact for every Gregorian date.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // For negative `y`, subtracting 399 makes the division round down. Worked example for
  // 1970-01-01: y=1969, era=4, yoe=369, mp=10, doy=306, doe=135080, and 4*146097+135080-719468
  // gives 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months are counted from March, so February's leap day falls at the end of the counted year.
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool ParseCountsCreationTime(std::string_view counts_text, FccCreationTime* time,
                             std::string* error) {
  if (counts_text.size() >= 3 && counts_text.substr(0, 3) == "\xEF\xBB\xBF") {
    counts_text.remove_prefix(3);  // a byte-order mark
  }
  std::string_view line = counts_text.substr(0, counts_text.find_first_of("\r\n"));
  if (line.substr(0, kPrefix.size()) != kPrefix) {
    return Fail(error, "the first line is not a \"File Creation Date:\" line");
  }
  const std::vector<std::string_view> words = Words(line.substr(kPrefix.size()));
  // Www Mmm d hh:mm:ss ZZZ yyyy
  if (words.size() != 6) {
    return Fail(error,
                "the creation date does not have the six parts of "
                "\"Wed Sep  2 08:00:10 EDT 2026\"");
  }
  FccCreationTime t;
  const int weekday = IndexOf(kWeekdays, words[0]);
  if (weekday < 0) return Fail(error, "unknown weekday " + std::string(words[0]));
  const int month = IndexOf(kMonths, words[1]);
  if (month < 0) return Fail(error, "unknown month " + std::string(words[1]));
  t.month = month + 1;
  if (!Number(words[5], 4, 1970, 9999, &t.year)) {
    return Fail(error, "bad year " + std::string(words[5]));
  }
  // The bound comes from the parsed year, so "29" is accepted in February 2028 but rejected in
  // February 2027.
  if (!Number(words[2], 2, 1, DaysInMonth(t.year, t.month), &t.day)) {
    return Fail(error, "bad day of the month " + std::string(words[2]));
  }
  const std::string_view clock = words[3];
  if (clock.size() != 8 || clock[2] != ':' || clock[5] != ':' ||
      !Number(clock.substr(0, 2), 2, 0, 23, &t.hour) ||
      !Number(clock.substr(3, 2), 2, 0, 59, &t.minute) ||
      !Number(clock.substr(6, 2), 2, 0, 60, &t.second)) {
    return Fail(error, "bad time of day " + std::string(clock));
  }
  const Zone* zone = nullptr;
  for (const Zone& z : kZones) {
    // The zone name must match exactly, so lower-case "edt" is rejected as unknown.
    if (z.name == words[4]) zone = &z;
  }
  if (zone == nullptr) return Fail(error, "unknown time zone " + std::string(words[4]));
  t.utc_offset_minutes = zone->offset_minutes;

  const int64_t days = DaysFromCivil(t.year, t.month, t.day);
  // 1970-01-01 was a Thursday (index 4).
  const int64_t actual_weekday = ((days % 7) + 7 + 4) % 7;
  if (actual_weekday != weekday) {
    return Fail(error, "the weekday " + std::string(words[0]) + " does not match the date");
  }
  // The offset is subtracted: 08:00:10 EDT has offset -240, so 14400 seconds are added, giving
  // 12:00:10 UTC on the same day.
  t.utc_seconds =
      days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - int64_t{t.utc_offset_minutes} * 60;
  *time = t;
  return true;
}

std::string LocalShortDate(std::time_t when) {
  // The same short date as the build's confirmation for loose files: the
  // locale's date format, the environment's LC_TIME taken up once.
  static const bool locale_ready = [] {
    // This changes LC_TIME for the whole process; the static initializer runs it only on the first
    // call.
    std::setlocale(LC_TIME, "");
    return true;
  }();
  (void)locale_ready;
  std::tm local{};
  // A time that localtime_r cannot convert gives an empty string.
  if (::localtime_r(&when, &local) == nullptr) return {};
  char text[64];
  // strftime returns 0 when the text does not fit in 64 bytes, which again yields an empty string.
  size_t n = std::strftime(text, sizeof text, "%x", &local);
  return std::string(text, n);
}

}  // namespace tovalin::fetch
