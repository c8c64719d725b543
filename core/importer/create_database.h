#pragma once
// The database build: its eight steps (shown to the user as processes 1 to 8)
// turn the FCC files EN.dat, AM.dat and HD.dat of a folder into
// Tovalmaster.dat (sorted call records, one per call sign) and its position
// index Recpos.dat, in the same folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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
  // Flush the new Tovalmaster.dat and Recpos.dat to the disk before they
  // replace the old pair. Off by default: the rename alone keeps a killed or
  // failed build from touching the old pair, and ext4 (auto_da_alloc) writes a
  // file replaced by rename before the rename itself; the flush costs about a
  // fifth of a full-size build.
  bool sync_to_disk = false;
};

// Runs the build over the FCC files in `fcc_folder` (the program folder plus
// FCCdatabase), reporting through `callbacks`.
//
// The new Tovalmaster.dat and Recpos.dat are written beside the old ones under
// temporary names and renamed into place, one right after the other, only
// when both are complete. On success *record_count and *position_index (either
// may be null) receive the new RecordCount and the reloaded index. On failure
// OnFatalError has been called, the result holds the same message and kind,
// *record_count and *position_index are unchanged, the previous pair is
// untouched and the temporary files are removed.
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
