#pragma once
// The FCC's weekly download in the FCCdatabase folder: l_amat.zip beside the
// unpacked EN.dat, AM.dat and HD.dat. Which of them a build uses (the newer),
// with the date the confirmation shows; unpacking the three members safely,
// keeping the replaced files in previous/ (one generation); checking and
// installing a finished download; and the build from the chosen source, which
// leaves every file as it was when it fails.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/base/position_index.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/create_database.h"
#include "fetch/fetch_error.h"

namespace tovalin::fetch {

inline constexpr const char* kWeeklyZipFile = "l_amat.zip";
inline constexpr const char* kWeeklyPartFile = "l_amat.zip.part";
// The folder that keeps the EN.dat, AM.dat and HD.dat an unpack replaced.
inline constexpr const char* kPreviousFolder = "previous";

enum class BuildSourceKind { kNone, kLooseFiles, kZip };

struct BuildSource {
  BuildSourceKind kind = BuildSourceKind::kNone;
  bool zip_present = false;    // FCCdatabase/l_amat.zip exists
  bool loose_present = false;  // EN.dat, AM.dat and HD.dat all exist
  std::filesystem::path folder;
  std::filesystem::path zip;
  // The date of the data: for the zip the creation date in its `counts`
  // member, else the zip's modification date; for the loose files the
  // modification date of EN.dat. The user's short date, local time.
  std::string date_text;
  // Set when the zip's `counts` member was missing or unreadable (why its
  // modification date is shown instead).
  std::string counts_problem;

  // "l_amat.zip" or "EN.dat, AM.dat and HD.dat".
  std::string Name() const;
};

// Looks at the folder: the zip is used when it is newer than the oldest of
// the loose files, or when they are not all there; otherwise the loose files.
BuildSource ChooseBuildSource(const std::filesystem::path& fcc_folder);

// The question before a build: the loose files alone give the usual
// "Create new FCC database using FCC file dated <date> (+/- 3 minutes)?"; a
// zip is named, and when both are present the text says which one is newer.
std::string SourceConfirmationText(const BuildSource& source);

// True when Tovalmaster.dat is missing, not built, or older than the source.
bool DatabaseOlderThanSource(const BuildSource& source);

// Unpacking EN.dat, AM.dat and HD.dat from the zip into the folder. The
// members go to temporary names first (CRC checked, given the zip's
// modification time, so that the next choice sees them as new as the zip);
// then the old three are set aside and the new ones renamed into place. Keep()
// makes the old three the new previous/; Undo() puts them back. A failure of
// Unpack itself leaves every file as it was. When the loose files already
// hold the zip's data (same sizes and CRCs) nothing is replaced: they only
// take the zip's modification time.
class WeeklyUnpack {
 public:
  explicit WeeklyUnpack(std::filesystem::path fcc_folder);
  ~WeeklyUnpack();
  WeeklyUnpack(const WeeklyUnpack&) = delete;
  WeeklyUnpack& operator=(const WeeklyUnpack&) = delete;

  // `on_progress` (optional): unpacked bytes so far and in all.
  bool Unpack(const std::filesystem::path& zip,
              const std::function<void(uint64_t done, uint64_t total)>& on_progress,
              FetchFailure* failure);
  // Whether Unpack replaced the loose files.
  bool replaced() const { return replaced_; }
  void Keep();
  void Undo();

 private:
  std::filesystem::path Path(const char* name) const { return folder_ / name; }
  bool SameAsLooseFiles(const class ZipArchive& archive);
  void RemoveTemporaries();

  std::filesystem::path folder_;
  std::filesystem::path aside_;  // previous.new: the old three while undecided
  bool replaced_ = false;
  bool had_old_[3] = {false, false, false};
};

// Checks a finished download (a zip, every member's CRC, EN.dat, AM.dat and
// HD.dat present) and renames FCCdatabase/l_amat.zip.part to l_amat.zip. The
// old zip stays until the rename. A .part that fails the check is removed, so
// that the next download starts from zero. The zip keeps the time it arrived
// as its modification time (not the server's Last-Modified), so that it is
// newer than a database built before from older data.
bool InstallDownloadedZip(const std::filesystem::path& fcc_folder, FetchFailure* failure);

// Builds the database from the chosen source: unpacks the zip first when it
// is the source. When the unpack or the build fails, the loose files are put
// back as they were (the database is left alone by the build itself) and the
// failure is reported through `callbacks.OnFatalError` like a build's (an
// unpack failure as BuildErrorKind::kIoError; *unpack_failure, when given,
// then holds its kind). A source of kind kNone gives the build's message
// for missing files.
BuildResult BuildFromSource(const BuildSource& source, BuildCallbacks& callbacks,
                            int32_t* record_count, PositionIndex* position_index,
                            const BuildOptions& options = {},
                            const std::function<void(uint64_t, uint64_t)>& on_unpack = {},
                            FetchFailure* unpack_failure = nullptr);

}  // namespace tovalin::fetch
