#pragma once
// The daily update: brings the database up to the FCC's latest daily files.
//
//   1. The weekly base is FCCdatabase/l_amat.zip or the loose weekly EN.dat,
//      AM.dat and HD.dat (kept in FCCdatabase/weekly/ once dailies have been
//      applied over them); the newer of the two when both are there.
//   2. Optionally the daily zips the folder lacks are downloaded
//      (<url>/l_am_sun.zip ... l_am_sat.zip; a name the server does not have
//      is skipped).
//   3. The dailies created after the weekly are taken in order of creation,
//      up to the first gap of more than a day.
//   4. EN.dat, AM.dat and HD.dat are made anew from the weekly and those
//      dailies, written under temporary names and renamed in only when all
//      three are complete; then the database is built from them.
//
// The weekly files stay as downloaded, and every run recomputes from them, so
// a run that was killed is repaired by running it again. FCCdatabase/
// daily.state records what was applied and built.
//
// Runs on the caller's thread (the window calls it from a worker thread);
// every callback is made on that thread. Prints nothing.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/position_index.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/create_database.h"
#include "fetch/counts_date.h"
#include "fetch/daily_files.h"
#include "fetch/fetch_error.h"
#include "fetch/http_download.h"

namespace tovalin::fetch {

// The folder that keeps the loose weekly files once dailies are applied.
inline constexpr const char* kWeeklyFolder = "weekly";
// The AM.dat identifiers an update left out (no EN.dat or HD.dat row), one
// per line, then a line holding one blank, like Errors.dat.
inline constexpr const char* kDailyErrorsFile = "DailyErrors.dat";
// The environment variable that changes the address of the dailies' folder.
inline constexpr const char* kDailyUrlVariable = "TOVALIN_FCC_DAILY_URL";

struct DailyUpdateOptions {
  std::filesystem::path fcc_folder;  // the program folder plus FCCdatabase
  bool download = false;             // fetch the dailies the folder lacks first
  std::string daily_url = kFccDailyUrl;
  DownloadLimits limits;
  const std::atomic<bool>* cancel = nullptr;  // polled; honoured until the build starts

  // A line for the user at each step ("Downloading l_am_mon.zip", ...).
  std::function<void(std::string_view text)> on_step;
  std::function<void(const std::string& name, const TransferProgress&)> on_download_progress;
  // Weekly bytes read so far and in all, while the updated files are written.
  std::function<void(uint64_t done, uint64_t total)> on_apply_progress;
  // The build's processes; none when null.
  BuildCallbacks* build_callbacks = nullptr;
  BuildOptions build_options;

  // Test seam: return once the updated files are complete under their
  // temporary names, before anything is renamed (where a kill may fall).
  bool stop_before_renames = false;
};

enum class DailyUpdateStatus {
  kNoDailies,  // no daily applies and EN.dat, AM.dat, HD.dat are the weekly's: nothing done
  kUpToDate,   // the database already holds the weekly and the applicable dailies
  kBuilt,      // the files were made anew and the database built from them
  kStopped,    // stop_before_renames: the temporary files are written
  kCancelled,  // cancel was set: every file as it was
  kFailed,     // failure: every file as it was (a failed build keeps the old database)
};

struct DailyUpdateResult {
  DailyUpdateStatus status = DailyUpdateStatus::kFailed;
  FetchFailure failure;  // for kFailed and kCancelled
  BuildResult build;     // when a build ran
  int32_t record_count = 0;
  PositionIndex position_index;  // the reloaded index after kBuilt

  // The report: one line each, in the order they happened.
  std::vector<std::string> notes;
  // "FCC data of Sun 6 Dec 2026 + daily files to Thu 10 Dec 2026" for what
  // the database holds after the run (empty when unknown).
  std::string current_to;
  // A gap in the dailies: only a newer weekly file brings the data further.
  bool newer_weekly_needed = false;
  std::vector<std::string> applied;            // the dailies the files hold
  std::vector<uint64_t> left_out;              // AM.dat identifiers without EN.dat or HD.dat
  std::vector<std::string> download_failures;  // one message per daily that could not be fetched
};

DailyUpdateResult RunDailyUpdate(const DailyUpdateOptions& options);

// "FCC data of Sun 6 Dec 2026", followed by " + daily files to Thu 10 Dec
// 2026" when a daily is given: the creation days as the FCC wrote them.
std::string CurrentToText(const FccCreationTime& weekly, const FccCreationTime* last_daily);

// The text above for what the folder's database holds, from daily.state and
// the weekly base; empty when it cannot be told.
std::string DescribeDatabaseData(const std::filesystem::path& fcc_folder);

}  // namespace tovalin::fetch
