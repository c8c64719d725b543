#pragma once
// The FCC's daily amateur transaction files, l_am_sun.zip ... l_am_sat.zip:
// one per day of the last seven, each with the EN, AM and HD rows (among other
// record types) of every licence new or changed that day and a `counts`
// member whose first line is the file's creation time. A day without changes
// gives a zip holding only `counts`. Weekday files are overwritten a week
// later, so the files are ordered by their creation time, never by name.
//
// Which of them apply on top of a weekly download: those created after the
// weekly (it already holds the older ones), in order of creation, up to the
// first gap of more than one day, where a newer weekly is needed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fetch/counts_date.h"
#include "fetch/daily_apply.h"
#include "fetch/fetch_error.h"
#include "fetch/zip_archive.h"

namespace tovalin::fetch {

inline constexpr std::array<const char*, 7> kDailyZipNames = {
    "l_am_sun.zip", "l_am_mon.zip", "l_am_tue.zip", "l_am_wed.zip",
    "l_am_thu.zip", "l_am_fri.zip", "l_am_sat.zip"};

// The FCC's folder of daily files.
inline constexpr const char* kFccDailyUrl = "https://data.fcc.gov/download/pub/uls/daily";

// The longest step between two files that still counts as the next day: a
// day, the hour of a daylight-saving change and three hours of jitter in the
// creation time.
inline constexpr int64_t kMaxDailyStepSeconds = (24 + 1 + 3) * 3600;

// What a daily zip may hold: a day's changes are a few MB, and its members are
// read whole into memory, so a member may unpack to at most 256 MiB.
inline constexpr ZipLimits kDailyZipLimits{64, uint64_t{256} << 20, 200, uint64_t{16} << 20};

// A daily zip in the FCCdatabase folder.
struct DailyFile {
  std::string name;  // "l_am_mon.zip"
  std::filesystem::path path;
  bool readable = false;  // its `counts` gave a creation time
  FccCreationTime created;
  std::string problem;  // why it is not readable
};

// The creation time in a zip's `counts` member; false with *problem set when
// the zip, the member or its first line cannot be read, or the zip breaks the
// limits.
bool ReadZipCreationTime(const std::filesystem::path& zip, FccCreationTime* created,
                         std::string* problem, const ZipLimits& limits = {});

// The daily zips present in the folder, in the order of kDailyZipNames.
std::vector<DailyFile> FindDailyFiles(const std::filesystem::path& folder);

struct DailyChoice {
  std::vector<DailyFile> applied;     // in order of creation
  std::vector<DailyFile> not_newer;   // created at or before the weekly: it holds them
  std::vector<DailyFile> duplicates;  // the same creation time as one applied
  std::vector<DailyFile> after_gap;   // after the first gap of more than a day
  std::vector<DailyFile> unreadable;
  // A gap (after the weekly or between two files): a newer weekly is needed
  // to get further.
  bool gap = false;
};

DailyChoice ChooseDailies(int64_t weekly_created_utc, const std::vector<DailyFile>& files);

// What one applied daily held.
struct DailyContents {
  std::string name;
  std::array<uint64_t, 3> identifiers{0, 0, 0};  // per record type
  // Identifiers in some but not all of the daily's EN.dat, AM.dat and HD.dat
  // (applied per type, as they come).
  uint64_t partial = 0;
  // Bytes before the first record of a member (they belong to no identifier
  // and are not applied).
  uint64_t ignored_bytes = 0;
};

// Reads the EN.dat, AM.dat and HD.dat rows of the dailies, oldest first, into
// one block per identifier and type: a later daily's rows replace an earlier
// one's. A member that is missing counts as empty.
bool LoadDailyRows(const std::vector<DailyFile>& applied, DailyRows* rows,
                   std::vector<DailyContents>* contents, FetchFailure* failure);

}  // namespace tovalin::fetch
