#include "fetch/daily_update.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "core/base/file_writer.h"
#include "core/base/program_folder.h"
#include "fetch/daily_state.h"
#include "fetch/output_file.h"

namespace tovalin::fetch {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kFccNames = {kEnFile, kAmFile, kHdFile};
constexpr const char* kCountsFile = "counts";
// The updated files are written under these names and renamed in.
constexpr const char* kUpdateSuffix = ".daily";
// A loose weekly moving into weekly/ passes through weekly.new/; the weekly
// it replaces waits in weekly.old/ until the new one is in place.
constexpr const char* kWeeklyNewFolder = "weekly.new";
constexpr const char* kWeeklyOldFolder = "weekly.old";

// The weekly files an update starts from.
struct Weekly {
  WeeklyBase base;
  StampedFile stamp;
  FccCreationTime created;
  struct timespec mtime {};  // of the zip, or the oldest of the loose files
  bool in_place = false;     // loose files in FCCdatabase/ itself, to be moved to weekly/
};

// The fields of a moment as seen in the zone `offset_minutes` east of UTC.
FccCreationTime FromUtc(int64_t utc, int offset_minutes) {
  FccCreationTime t;
  t.utc_seconds = utc;
  t.utc_offset_minutes = offset_minutes;
  int64_t local = utc + int64_t{offset_minutes} * 60;
  int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  int64_t seconds = local - days * 86400;
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  // The civil date of a day count (the inverse of DaysFromCivil).
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

StampedFile Stamp(const std::string& name, const FccCreationTime& created, uint64_t size) {
  return StampedFile{name, created.utc_seconds, created.utc_offset_minutes, size};
}

FccCreationTime Created(const StampedFile& f) {
  return FromUtc(f.created_utc, f.utc_offset_minutes);
}

bool Later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

std::optional<struct timespec> ModificationTime(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mtim;
}

// A moment from a file's time, in the local zone (when no `counts` says better).
FccCreationTime FromFileTime(const struct timespec& mtime) {
  std::tm local{};
  const std::time_t when = mtime.tv_sec;
  ::localtime_r(&when, &local);
  return FromUtc(mtime.tv_sec, static_cast<int>(local.tm_gmtoff / 60));
}

// l_amat.zip in the folder: its creation time from `counts`, else its
// modification time.
std::optional<Weekly> ZipWeekly(const fs::path& folder, std::vector<std::string>* notes) {
  const fs::path zip = folder / "l_amat.zip";
  const std::optional<struct timespec> mtime = ModificationTime(zip);
  const std::optional<FileIdentity> identity = IdentityOf(zip);
  if (!mtime || !identity) return std::nullopt;
  Weekly w;
  w.base = {WeeklyBase::Kind::kZip, zip};
  w.mtime = *mtime;
  std::string problem;
  if (!ReadZipCreationTime(zip, &w.created, &problem)) {
    w.created = FromFileTime(*mtime);
    notes->push_back("The creation time of l_amat.zip is taken from its file time (" + problem +
                     ").");
  }
  w.stamp = Stamp("l_amat.zip", w.created, identity->size);
  return w;
}

// EN.dat, AM.dat and HD.dat in `dir`, with `counts` beside them when there
// is one (else the modification time of EN.dat gives the creation time).
std::optional<Weekly> LooseWeekly(const fs::path& dir, bool in_place,
                                  std::vector<std::string>* notes) {
  Weekly w;
  uint64_t size = 0;
  bool first = true;
  for (const char* name : kFccNames) {
    const std::optional<struct timespec> t = ModificationTime(dir / name);
    const std::optional<FileIdentity> identity = IdentityOf(dir / name);
    if (!t || !identity) return std::nullopt;
    if (first || Later(w.mtime, *t)) w.mtime = *t;
    first = false;
    size += identity->size;
  }
  w.base = {WeeklyBase::Kind::kFolder, dir};
  w.in_place = in_place;
  std::string text, error;
  if (!ReadWholeFile(dir / kCountsFile, &text, &error) ||
      !ParseCountsCreationTime(text, &w.created, &error)) {
    w.created = FromFileTime(*ModificationTime(dir / kEnFile));
    notes->push_back(
        "The creation time of the weekly EN.dat, AM.dat and HD.dat is taken from "
        "the file time of EN.dat (no readable counts file beside them).");
  }
  // The same name in the folder and in weekly/: moving them changes nothing.
  w.stamp = Stamp("loose-files", w.created, size);
  return w;
}

bool AllWrittenByUpdate(const fs::path& folder, const DailyState& state) {
  for (const char* name : kFccNames) {
    if (!state.Wrote(name, IdentityOf(folder / name))) return false;
  }
  return true;
}

bool NoneWrittenByUpdate(const fs::path& folder, const DailyState& state) {
  for (const char* name : kFccNames) {
    if (state.Wrote(name, IdentityOf(folder / name))) return false;
  }
  return true;
}

// The weekly to start from: l_amat.zip, or loose weekly files: those in the
// folder itself when the update did not write them (a weekly unpacked by
// hand), else those in weekly/. Of a zip and loose files, the loose files only
// when their file time is later. Without a daily.state that knows what the
// update wrote, files in the folder replace weekly/ only when they are newer:
// the files the update writes carry the file time of their weekly, so they
// never pass for a newer weekly.
std::optional<Weekly> FindWeekly(const fs::path& folder, const DailyState& state,
                                 std::vector<std::string>* notes) {
  std::vector<std::string> zip_notes, in_place_notes, kept_notes;
  std::optional<Weekly> zip = ZipWeekly(folder, &zip_notes);
  std::optional<Weekly> in_place;
  if (NoneWrittenByUpdate(folder, state)) in_place = LooseWeekly(folder, true, &in_place_notes);
  std::optional<Weekly> kept = LooseWeekly(folder / kWeeklyFolder, false, &kept_notes);
  const bool use_in_place =
      in_place && (!kept || !state.written.empty() || Later(in_place->mtime, kept->mtime));
  std::optional<Weekly>& loose = use_in_place ? in_place : kept;
  const bool use_zip = zip && (!loose || !Later(loose->mtime, zip->mtime));
  const std::vector<std::string>& chosen_notes =
      use_zip ? zip_notes : (use_in_place ? in_place_notes : kept_notes);
  notes->insert(notes->end(), chosen_notes.begin(), chosen_notes.end());
  return use_zip ? zip : loose;
}

FetchFailure FileFailure(const fs::path& path, int error) {
  return {IsDiskFull(error) ? FetchError::kDiskFull : FetchError::kFileError,
          WriteErrorMessage(path, error)};
}

bool Rename(const fs::path& from, const fs::path& to, FetchFailure* failure) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *failure = {FetchError::kFileError, "Cannot rename " + from.string() + " to " + to.string() +
                                          ": " + std::strerror(errno) + "."};
  return false;
}

// Moves the loose weekly files of the folder (and their counts) into
// weekly/, replacing an older weekly there. Every step is a rename; a move
// that was cut short is finished by the next call (weekly.new/ holds it).
bool MoveWeeklyIntoFolder(const fs::path& folder, const DailyState& state, FetchFailure* failure) {
  const fs::path incoming = folder / kWeeklyNewFolder, old = folder / kWeeklyOldFolder,
                 weekly = folder / kWeeklyFolder;
  std::error_code ec;
  fs::create_directory(incoming, ec);
  if (ec) {
    *failure = FileFailure(incoming, ec.value());
    return false;
  }
  for (const char* name : {kEnFile, kAmFile, kHdFile, kCountsFile}) {
    const fs::path loose = folder / name;
    if (!fs::exists(loose, ec) || state.Wrote(name, IdentityOf(loose))) continue;
    if (!Rename(loose, incoming / name, failure)) return false;
  }
  fs::remove_all(old, ec);
  if (fs::exists(weekly, ec) && !Rename(weekly, old, failure)) return false;
  if (!Rename(incoming, weekly, failure)) return false;
  fs::remove_all(old, ec);
  return true;
}

// The build's report goes nowhere when the caller gave no callbacks.
class SilentBuild : public BuildCallbacks {};

std::string JoinUrl(const std::string& base, const char* name) {
  return base.empty() || base.back() == '/' ? base + name : base + "/" + name;
}

void Note(const DailyUpdateOptions& options, DailyUpdateResult* result, std::string text) {
  if (options.on_step) options.on_step(text);
  result->notes.push_back(std::move(text));
}

bool Cancelled(const DailyUpdateOptions& options) {
  return options.cancel != nullptr && options.cancel->load();
}

// Fetches the dailies the folder lacks, or holds only in a version the weekly
// already contains. A name the server does not have is skipped.
void DownloadDailies(const DailyUpdateOptions& options, int64_t weekly_utc,
                     DailyUpdateResult* result) {
  for (const char* name : kDailyZipNames) {
    if (Cancelled(options)) return;
    const fs::path path = options.fcc_folder / name;
    FccCreationTime created;
    std::string problem;
    if (ReadZipCreationTime(path, &created, &problem, kDailyZipLimits) &&
        created.utc_seconds > weekly_utc) {
      continue;
    }
    if (options.on_step) options.on_step(std::string("Downloading ") + name);
    const fs::path part = fs::path(path).concat(".part");
    std::error_code ec;
    fs::remove(part, ec);
    DownloadRequest request;
    request.url = JoinUrl(options.daily_url, name);
    request.part_file = part;
    request.cancel = options.cancel;
    request.limits = options.limits;
    if (options.on_download_progress) {
      request.on_progress = [&](const TransferProgress& p) {
        options.on_download_progress(name, p);
      };
    }
    const DownloadOutcome outcome = DownloadToPart(request);
    if (outcome.status != DownloadStatus::kDone) {
      fs::remove(part, ec);
      if (outcome.status == DownloadStatus::kCancelled) return;
      if (outcome.failure.kind == FetchError::kNotFound) {
        Note(options, result, std::string("The server has no ") + name + ".");
      } else {
        result->download_failures.push_back(std::string(name) + ": " + outcome.failure.message);
        Note(options, result,
             "Cannot download " + std::string(name) + ": " + outcome.failure.message);
      }
      continue;
    }
    if (!ReadZipCreationTime(part, &created, &problem, kDailyZipLimits)) {
      fs::remove(part, ec);
      result->download_failures.push_back(std::string(name) + ": " + problem);
      Note(options, result, "The downloaded " + std::string(name) + " is unusable: " + problem);
      continue;
    }
    FetchFailure failure;
    if (!Rename(part, path, &failure)) {
      fs::remove(part, ec);
      result->download_failures.push_back(failure.message);
      Note(options, result, failure.message);
      continue;
    }
    Note(options, result, std::string("Downloaded ") + name + ".");
  }
}

std::string DayText(const FccCreationTime& t) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int64_t days = DaysFromCivil(t.year, t.month, t.day);
  const int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01: Thursday
  char text[48];
  std::snprintf(text, sizeof text, "%s %d %s %d", kWeekdays[weekday], t.day,
                kMonths[(t.month - 1) % 12], t.year);
  return text;
}

std::string TargetText(const UpdateTarget& target) {
  const FccCreationTime weekly = Created(target.weekly);
  if (target.dailies.empty()) return CurrentToText(weekly, nullptr);
  const FccCreationTime last = Created(target.dailies.back());
  return CurrentToText(weekly, &last);
}

bool IsPrefix(const std::vector<StampedFile>& shorter, const std::vector<StampedFile>& longer) {
  return shorter.size() < longer.size() &&
         std::equal(shorter.begin(), shorter.end(), longer.begin());
}

void DescribeChoice(const DailyUpdateOptions& options, const DailyChoice& choice,
                    DailyUpdateResult* result) {
  for (const DailyFile& f : choice.unreadable) {
    Note(options, result, f.name + " is skipped: " + f.problem);
  }
  for (const DailyFile& f : choice.not_newer) {
    Note(options, result, f.name + " is skipped: the weekly file already holds it.");
  }
  for (const DailyFile& f : choice.duplicates) {
    Note(options, result, f.name + " is skipped: another daily file of the same time is applied.");
  }
  if (choice.gap) {
    result->newer_weekly_needed = true;
    std::string names;
    for (const DailyFile& f : choice.after_gap) names += (names.empty() ? "" : ", ") + f.name;
    Note(options, result,
         "A day is missing before " + names +
             ": these daily files cannot be applied; a newer weekly file is needed.");
  }
}

void WriteLeftOut(const fs::path& folder, const std::vector<uint64_t>& left_out) {
  std::string text;
  for (uint64_t id : left_out) text += std::to_string(id) + "\r\n";
  text += " \r\n";
  int error = 0;
  ReplaceSmallFile(folder / kDailyErrorsFile, text, &error);
}

}  // namespace

std::string CurrentToText(const FccCreationTime& weekly, const FccCreationTime* last_daily) {
  std::string text = "FCC data of " + DayText(weekly);
  if (last_daily != nullptr) text += " + daily files to " + DayText(*last_daily);
  return text;
}

std::string DescribeDatabaseData(const fs::path& fcc_folder) {
  const DailyState state = ReadDailyState(fcc_folder);
  if (state.database && state.database_identity &&
      IdentityOf(fcc_folder / kTovalmasterFile) == state.database_identity) {
    return TargetText(*state.database);
  }
  std::vector<std::string> notes;
  const std::optional<Weekly> weekly = FindWeekly(fcc_folder, state, &notes);
  return weekly ? CurrentToText(weekly->created, nullptr) : std::string();
}

DailyUpdateResult RunDailyUpdate(const DailyUpdateOptions& options) {
  DailyUpdateResult result;
  const fs::path& folder = options.fcc_folder;
  auto fail = [&](FetchFailure failure) {
    result.status = failure.kind == FetchError::kCancelled ? DailyUpdateStatus::kCancelled
                                                           : DailyUpdateStatus::kFailed;
    result.failure = std::move(failure);
    return result;
  };
  DailyState state = ReadDailyState(folder);
  FetchFailure failure;
  // A move of the loose weekly into weekly/ that was cut short is finished first.
  std::error_code ec;
  if (fs::exists(folder / kWeeklyNewFolder, ec) && !MoveWeeklyIntoFolder(folder, state, &failure)) {
    return fail(failure);
  }

  std::optional<Weekly> weekly = FindWeekly(folder, state, &result.notes);
  if (!weekly) return fail({FetchError::kFileError, std::string(kFccFilesMissingMessage)});

  if (options.download) DownloadDailies(options, weekly->created.utc_seconds, &result);
  if (Cancelled(options)) return fail({FetchError::kCancelled, "The update was cancelled."});

  const DailyChoice choice = ChooseDailies(weekly->created.utc_seconds, FindDailyFiles(folder));
  DescribeChoice(options, choice, &result);
  UpdateTarget target{weekly->stamp, {}};
  for (const DailyFile& f : choice.applied) {
    std::error_code size_ec;
    target.dailies.push_back(Stamp(f.name, f.created, fs::file_size(f.path, size_ec)));
  }

  const bool derived_files = AllWrittenByUpdate(folder, state);
  const bool database_current =
      state.database_identity && IdentityOf(folder / kTovalmasterFile) == state.database_identity;
  // Files overwritten on the server a week later may be gone: never go back
  // from what the database already holds to less.
  if (choice.gap && derived_files && database_current && state.database &&
      state.database->weekly == target.weekly &&
      IsPrefix(target.dailies, state.database->dailies)) {
    result.status = DailyUpdateStatus::kUpToDate;
    result.current_to = TargetText(*state.database);
    for (const StampedFile& d : state.database->dailies) result.applied.push_back(d.name);
    Note(options, &result, "The database stays as it is: " + result.current_to + ".");
    return result;
  }
  if (target.dailies.empty() && !derived_files) {
    result.status = DailyUpdateStatus::kNoDailies;
    result.current_to = CurrentToText(weekly->created, nullptr);
    return result;
  }
  for (const DailyFile& f : choice.applied) result.applied.push_back(f.name);
  if (derived_files && database_current && state.files == target && state.database == target) {
    result.status = DailyUpdateStatus::kUpToDate;
    result.current_to = TargetText(target);
    Note(options, &result, "The database is up to date: " + result.current_to + ".");
    return result;
  }

  // The updated files, under temporary names.
  DailyRows rows;
  std::vector<DailyContents> contents;
  if (!LoadDailyRows(choice.applied, &rows, &contents, &failure)) return fail(failure);
  for (const DailyContents& c : contents) {
    std::string line = "Applying " + c.name + ": " + std::to_string(c.identifiers[0]) + " EN, " +
                       std::to_string(c.identifiers[1]) + " AM, " +
                       std::to_string(c.identifiers[2]) + " HD identifiers";
    if (c.partial > 0) {
      line += ", " + std::to_string(c.partial) + " of them in only some of the three files";
    }
    Note(options, &result, line + ".");
  }
  std::array<fs::path, 3> temporaries;
  for (size_t t = 0; t < 3; ++t)
    temporaries[t] = folder / (std::string(kFccNames[t]) + kUpdateSuffix);
  ApplyOutcome applied =
      ApplyDailyRows(weekly->base, rows, temporaries, options.on_apply_progress, options.cancel);
  if (!applied.ok) return fail(applied.failure);
  result.left_out = applied.counts[static_cast<size_t>(RecordType::kAm)].dropped;
  auto remove_temporaries = [&] {
    for (const fs::path& p : temporaries) fs::remove(p, ec);
  };
  {
    // As new as their weekly, like an unpacked copy: a newer zip or a newer
    // weekly unpacked over them is chosen over them.
    const struct timespec times[2] = {{0, UTIME_OMIT}, weekly->mtime};
    for (const fs::path& p : temporaries) ::utimensat(AT_FDCWD, p.c_str(), times, 0);
  }
  if (options.stop_before_renames) {
    result.status = DailyUpdateStatus::kStopped;
    return result;
  }
  if (Cancelled(options)) {
    remove_temporaries();
    return fail({FetchError::kCancelled, "The update was cancelled."});
  }

  // What is about to be in place is recorded before the renames, so that a
  // run cut short between them still knows the files as its own.
  DailyState next = state;
  next.files = target;
  for (size_t t = 0; t < 3; ++t) {
    if (std::optional<FileIdentity> id = IdentityOf(temporaries[t])) {
      next.written.emplace_back(kFccNames[t], *id);
    }
  }
  int error = 0;
  if (!WriteDailyState(folder, next, &error)) {
    remove_temporaries();
    return fail(FileFailure(folder / kDailyStateFile, error));
  }
  if (weekly->in_place && !MoveWeeklyIntoFolder(folder, state, &failure)) {
    remove_temporaries();
    return fail(failure);
  }
  for (size_t t = 0; t < 3; ++t) {
    if (!Rename(temporaries[t], folder / kFccNames[t], &failure)) return fail(failure);
  }
  std::string sync_error;
  SyncFolder(folder, &sync_error);  // the renames reach the disk with the folder's entries
  // Only the files now in place stay recorded.
  next.written.clear();
  for (const char* name : kFccNames) {
    if (std::optional<FileIdentity> id = IdentityOf(folder / name)) {
      next.written.emplace_back(name, *id);
    }
  }
  WriteDailyState(folder, next, &error);
  WriteLeftOut(folder, result.left_out);
  if (!result.left_out.empty()) {
    Note(options, &result,
         std::to_string(result.left_out.size()) +
             " AM.dat rows were left out: no EN.dat or HD.dat row has their identifier (listed "
             "in " +
             kDailyErrorsFile + ").");
  }

  Note(options, &result, "Building the database.");
  SilentBuild silent;
  BuildCallbacks& callbacks = options.build_callbacks ? *options.build_callbacks : silent;
  result.build = CreateDatabase(folder, callbacks, &result.record_count, &result.position_index,
                                options.build_options);
  if (!result.build.ok) {
    return fail({FetchError::kFileError, result.build.message});
  }
  next.database = target;
  next.database_identity = IdentityOf(folder / kTovalmasterFile);
  WriteDailyState(folder, next, &error);
  result.status = DailyUpdateStatus::kBuilt;
  result.current_to = TargetText(target);
  return result;
}

}  // namespace tovalin::fetch
