#pragma once
// The database build: its eight steps (shown to the user as processes 1 to 8)
// turn the FCC files EN.dat, AM.dat and HD.dat of a folder into
// Tovalmaster.dat (sorted call records, one per call sign) and its position
// index Recpos.dat, in the same folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/database_switch.h"
#include "core/base/position_index.h"
#include "core/importer/build_callbacks.h"

namespace tovalin {

struct BuildResult {
  bool ok = false;
  std::string message;  // the failure's message (the one handed to OnFatalError)
  BuildErrorKind kind = BuildErrorKind::kIoError;
  int32_t record_count = 0;     // RecordCount: sorted records, duplicates included
  int64_t written_records = 0;  // lines of the new Tovalmaster.dat
};

struct BuildOptions {
  // Test seam: stops the switch to the new pair after a step, leaving the
  // folder as a process killed at that instant would (see SwitchOptions).
  std::function<bool(SwitchStep)> stop_after_switch_step;
};

// Runs the build over the FCC files in `fcc_folder` (the program folder plus
// FCCdatabase), reporting through `callbacks`.
//
// A switch that a killed build left pending is finished first. The new
// Tovalmaster.dat and Recpos.dat are written beside the old ones under
// temporary names and put in place of the old pair as one, only when both are
// complete, flushed to the disk with their folder, so that neither a kill nor
// a power cut can leave one file of each pair (core/base/database_switch.h). On success
// *record_count and *position_index (either may be null) receive the new RecordCount and the
// reloaded index. On failure OnFatalError has been called, the result holds the same message and
// kind, *record_count and *position_index are unchanged, the previous pair is untouched and the
// temporary files are removed.
BuildResult CreateDatabase(const std::filesystem::path& fcc_folder, BuildCallbacks& callbacks,
                           int32_t* record_count, PositionIndex* position_index,
                           const BuildOptions& options = {});

// True when EN.dat, AM.dat and HD.dat all exist in the folder.
bool FccFilesPresent(const std::filesystem::path& fcc_folder);

// The date of the file's last modification, in local time, as the user's short
// date (the locale's date format); empty when the file cannot be examined.
std::string GetFileDateText(const std::filesystem::path& path);

// "Create new FCC database using FCC file dated <date> (+/- 3 minutes)?"
std::string BuildConfirmationText(std::string_view date_text);

}  // namespace tovalin
