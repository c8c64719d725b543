/*
 * Decides what the FCC database is built from and moves the weekly zip's contents into the FCC
 * folder. ChooseBuildSource compares the modification times of the zip and the loose EN.dat,
 * AM.dat and HD.dat. BuildFromSource then unpacks a zip through WeeklyUnpack, runs CreateDatabase,
 * and keeps or undoes the unpack depending on the result. WeeklyUnpack extracts to ".unzip" files,
 * links the old set into an aside folder and renames the new files in. Keep turns the aside folder
 * into the previous-week folder, while Undo, which the destructor also runs, puts the old set
 * back. InstallDownloadedZip checks a finished .part and renames it over the zip, flushing around
 * the rename.
 */
#include "fetch/weekly_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "core/base/file_writer.h"
#include "core/base/program_folder.h"
#include "fetch/counts_date.h"
#include "fetch/output_file.h"
#include "fetch/zip_archive.h"

namespace tovalin::fetch {

namespace {

constexpr std::array<const char*, 3> kFccNames = {kEnFile, kAmFile, kHdFile};
constexpr const char* kUnpackSuffix = ".unzip";
constexpr const char* kAsideFolder = "previous.new";
constexpr size_t kMaxCountsBytes = 64 * 1024;

// A missing file, a folder or a failed stat all give nullopt, so callers treat them alike as
// absent.
std::optional<struct timespec> ModificationTime(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mtim;
}

// Strictly later: {10 s, 5 ns} against {10 s, 3 ns} is true, while equal times give false.
bool Later(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The creation date in the zip's `counts` member, as a short date; empty with
// *problem set when there is none.
std::string CountsDateText(const std::filesystem::path& zip, std::string* problem) {
  ZipArchive archive;
  FetchFailure failure;
  if (!archive.Open(zip, &failure)) {
    *problem = failure.message;
    return {};
  }
  const ZipMember* counts = archive.Find(kCountsMember);
  if (counts == nullptr) {
    *problem = "l_amat.zip holds no counts member";
    return {};
  }
  std::string text;
  if (!archive.ReadSmallMember(*counts, kMaxCountsBytes, &text, &failure)) {
    *problem = failure.message;
    return {};
  }
  FccCreationTime time;
  std::string error;
  if (!ParseCountsCreationTime(text, &time, &error)) {
    *problem = "counts: " + error;
    return {};
  }
  // The counts member's UTC seconds are shown as a local date.
  return LocalShortDate(static_cast<std::time_t>(time.utc_seconds));
}

// ENOSPC and EDQUOT become kDiskFull; any other errno becomes kFileError.
FetchFailure FileFailure(const std::filesystem::path& path, int error) {
  return {IsDiskFull(error) ? FetchError::kDiskFull : FetchError::kFileError,
          WriteErrorMessage(path, error)};
}

// CRC-32 of a whole file (the zip's checksum); false when it cannot be read.
bool FileCrc(const std::filesystem::path& path, uint32_t* crc) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr size_t kBlock = size_t{1} << 20;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
  // crc32 with a null buffer yields the starting value. The file is then read in 1 MiB blocks; on
  // a read error the partial value is still stored, but false is returned.
  uLong value = crc32(0L, Z_NULL, 0);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer.get(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    value = crc32(value, buffer.get(), static_cast<uInt>(n));
  }
  ::close(fd);
  *crc = static_cast<uint32_t>(value);
  return ok;
}

// Opens a weekly zip and checks that EN.dat, AM.dat and HD.dat are in it;
// `what` begins the message for a missing one.
bool OpenWeeklyZip(const std::filesystem::path& zip, const std::string& what, ZipArchive* archive,
                   FetchFailure* failure) {
  // On success the archive stays open, so the caller can use its members.
  if (!archive->Open(zip, failure)) return false;
  for (const char* name : kFccNames) {
    if (archive->Find(name) == nullptr) {
      *failure = {FetchError::kMissingMember, what + " holds no " + name + "."};
      return false;
    }
  }
  return true;
}

}  // namespace

std::string BuildSource::Name() const {
  return kind == BuildSourceKind::kZip ? kWeeklyZipFile : "EN.dat, AM.dat and HD.dat";
}

BuildSource ChooseBuildSource(const std::filesystem::path& fcc_folder) {
  BuildSource source;
  source.folder = fcc_folder;
  source.zip = fcc_folder / kWeeklyZipFile;
  const std::optional<struct timespec> zip_time = ModificationTime(source.zip);
  source.zip_present = zip_time.has_value();
  std::optional<struct timespec> oldest;
  source.loose_present = true;
  for (const char* name : kFccNames) {
    std::optional<struct timespec> t = ModificationTime(fcc_folder / name);
    if (!t) {
      source.loose_present = false;
      break;
    }
    // Keeps the earliest of the three times, since the loose set is only as new as its oldest
    // file.
    if (!oldest || Later(*oldest, *t)) oldest = t;
  }
  // The zip wins when the loose set is incomplete or the zip is strictly newer than its oldest
  // file. Example: zip 12:00, EN 12:05, AM 11:50, HD 12:10 gives oldest 11:50, so the zip wins.
  // Equal times favour the loose files. With neither present the kind stays as constructed.
  if (source.zip_present && (!source.loose_present || Later(*zip_time, *oldest))) {
    source.kind = BuildSourceKind::kZip;
    source.date_text = CountsDateText(source.zip, &source.counts_problem);
    // When counts cannot be read, the zip's file date is used instead, and counts_problem keeps
    // the reason.
    if (source.date_text.empty()) source.date_text = GetFileDateText(source.zip);
  } else if (source.loose_present) {
    source.kind = BuildSourceKind::kLooseFiles;
    source.date_text = GetFileDateText(fcc_folder / kEnFile);
  }
  return source;
}

std::string SourceConfirmationText(const BuildSource& source) {
  switch (source.kind) {
    case BuildSourceKind::kNone:
      return {};
    case BuildSourceKind::kLooseFiles:
      if (!source.zip_present) return BuildConfirmationText(source.date_text);
      return "Create new FCC database using FCC files EN.dat, AM.dat and HD.dat (newer than " +
             std::string(kWeeklyZipFile) + ") dated " + source.date_text + " (+/- 3 minutes)?";
    case BuildSourceKind::kZip:
      break;
  }
  std::string text = "Create new FCC database using FCC file " + std::string(kWeeklyZipFile);
  if (source.loose_present) text += " (newer than EN.dat, AM.dat and HD.dat)";
  return text + " dated " + source.date_text + " (+/- 3 minutes)?";
}

bool DatabaseOlderThanSource(const BuildSource& source) {
  const std::filesystem::path database = source.folder / kTovalmasterFile;
  // A database that is not built always counts as older.
  if (!IsDatabaseBuilt(database)) return true;
  std::optional<struct timespec> built = ModificationTime(database);
  if (!built) return true;
  if (source.kind == BuildSourceKind::kZip) {
    std::optional<struct timespec> zip = ModificationTime(source.zip);
    // For a zip source only the zip's time counts; a zip that has disappeared gives false.
    return zip && Later(*zip, *built);
  }
  // Any one loose file newer than the database is enough, and a missing one is skipped.
  for (const char* name : kFccNames) {
    std::optional<struct timespec> t = ModificationTime(source.folder / name);
    if (t && Later(*t, *built)) return true;
  }
  return false;
}

WeeklyUnpack::WeeklyUnpack(std::filesystem::path fcc_folder)
    : folder_(std::move(fcc_folder)), aside_(folder_ / kAsideFolder) {}

// An unpack that was never kept is rolled back when the object leaves scope, as on an early
// return.
WeeklyUnpack::~WeeklyUnpack() { Undo(); }

// Errors are ignored here; both the .unzip files and the aside folder may be absent.
void WeeklyUnpack::RemoveTemporaries() {
  std::error_code ec;
  for (const char* name : kFccNames) {
    std::filesystem::remove(folder_ / (std::string(name) + kUnpackSuffix), ec);
  }
  std::filesystem::remove_all(aside_, ec);
}

bool WeeklyUnpack::SameAsLooseFiles(const ZipArchive& archive) {
  std::array<uint32_t, 3> expected{};
  for (size_t i = 0; i < kFccNames.size(); ++i) {
    const ZipMember* member = archive.Find(kFccNames[i]);
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(Path(kFccNames[i]), ec);
    // Sizes are compared first, so a mismatch is found without reading any file.
    if (ec || member == nullptr || size != member->size) return false;
    expected[i] = member->crc;
  }
  std::atomic<bool> same{true};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kFccNames.size(); ++i) {
    // The three CRCs are computed at once, one thread per file; an unreadable file counts as
    // different.
    threads.emplace_back([&, i] {
      uint32_t crc = 0;
      if (!FileCrc(Path(kFccNames[i]), &crc) || crc != expected[i]) same = false;
    });
  }
  for (std::thread& t : threads) t.join();
  return same;
}

bool WeeklyUnpack::Unpack(const std::filesystem::path& zip,
                          const std::function<void(uint64_t, uint64_t)>& on_progress,
                          FetchFailure* failure) {
  // Rolls back any earlier unpack this object still holds before clearing leftovers.
  Undo();
  RemoveTemporaries();  // what a killed unpack may have left
  auto fail = [&](FetchFailure f) {
    RemoveTemporaries();
    if (failure) *failure = std::move(f);
    return false;
  };
  ZipArchive archive;
  FetchFailure f;
  if (!OpenWeeklyZip(zip, "The archive " + zip.string(), &archive, &f)) return fail(f);
  const std::optional<struct timespec> zip_time = ModificationTime(zip);
  if (!zip_time) return fail({FetchError::kFileError, "Cannot read " + zip.string() + "."});

  // The data is the same, so the files only get the zip's modification time. ChooseBuildSource and
  // DatabaseOlderThanSource then see them as new as the zip. replaced_ stays false, so Keep and
  // Undo do nothing.
  if (SameAsLooseFiles(archive)) {
    // The loose files already hold this data: they only become as new as the
    // zip, and previous/ keeps the week before.
    const struct timespec times[2] = {{0, UTIME_OMIT}, *zip_time};
    for (const char* name : kFccNames) {
      if (::utimensat(AT_FDCWD, Path(name).c_str(), times, 0) != 0) {
        return fail(FileFailure(Path(name), errno));
      }
    }
    return true;
  }

  std::vector<ExtractJob> jobs;
  for (const char* name : kFccNames) {
    jobs.push_back({name, folder_ / (std::string(name) + kUnpackSuffix)});
  }
  // Each member goes to "<name>.unzip" carrying the zip's modification time; the real files are
  // untouched until the renames below.
  if (!ExtractMembers(zip, jobs, *zip_time, on_progress, &f)) return fail(f);

  // The old three are linked aside (they stay in place until each is
  // replaced by one rename), so the folder always holds a whole set.
  std::error_code ec;
  std::filesystem::create_directory(aside_, ec);
  if (ec) return fail(FileFailure(aside_, ec.value()));
  for (size_t i = 0; i < kFccNames.size(); ++i) {
    const std::filesystem::path old = Path(kFccNames[i]);
    // had_old_ records which files existed, so Undo knows whether to restore a file or remove it;
    // an error from exists counts as absent.
    had_old_[i] = std::filesystem::exists(old, ec);
    if (!had_old_[i]) continue;
    const std::filesystem::path kept = aside_ / kFccNames[i];
    // A hard link keeps the old data without copying it; a copy is made only when linking fails.
    if (::link(old.c_str(), kept.c_str()) != 0) {
      std::filesystem::copy_file(old, kept, ec);
      if (ec) return fail(FileFailure(kept, ec.value()));
    }
  }
  for (size_t i = 0; i < kFccNames.size(); ++i) {
    if (::rename(jobs[i].destination.c_str(), Path(kFccNames[i]).c_str()) != 0) {
      const int error = errno;
      // When rename i fails, renames 0 to i-1 are reversed, and file i was never replaced. fail
      // then removes the aside folder.
      for (size_t j = 0; j < i; ++j) {
        if (had_old_[j]) {
          std::filesystem::rename(aside_ / kFccNames[j], Path(kFccNames[j]), ec);
        } else {
          std::filesystem::remove(Path(kFccNames[j]), ec);
        }
      }
      return fail(FileFailure(Path(kFccNames[i]), error));
    }
  }
  // Set only after all three renames, which is what arms Keep and Undo.
  replaced_ = true;
  // The renames reach the disk with the folder's entries.
  std::string sync_error;
  // A failed folder sync is ignored; the unpack still counts as done.
  SyncFolder(folder_, &sync_error);
  return true;
}

void WeeklyUnpack::Keep() {
  if (!replaced_) return;
  replaced_ = false;
  std::error_code ec;
  // The aside folder replaces the previous-week folder only when at least one old file was kept;
  // otherwise the previous week stays.
  if (had_old_[0] || had_old_[1] || had_old_[2]) {
    const std::filesystem::path previous = Path(kPreviousFolder);
    std::filesystem::remove_all(previous, ec);
    std::filesystem::rename(aside_, previous, ec);
  }
  std::filesystem::remove_all(aside_, ec);
}

void WeeklyUnpack::Undo() {
  if (!replaced_) return;
  replaced_ = false;
  std::error_code ec;
  for (size_t i = 0; i < kFccNames.size(); ++i) {
    if (had_old_[i]) {
      // Old files come back from the aside folder over the new ones; files that had no predecessor
      // are removed.
      std::filesystem::rename(aside_ / kFccNames[i], Path(kFccNames[i]), ec);
    } else {
      std::filesystem::remove(Path(kFccNames[i]), ec);
    }
  }
  std::filesystem::remove_all(aside_, ec);
}

bool InstallDownloadedZip(const std::filesystem::path& fcc_folder, FetchFailure* failure) {
  const std::filesystem::path part = fcc_folder / kWeeklyPartFile;
  // Used only for content problems: an invalid .part is deleted so it is not resumed. Sync and
  // rename failures keep it.
  auto reject = [&](FetchFailure f) {
    std::error_code ec;
    std::filesystem::remove(part, ec);
    if (failure) *failure = std::move(f);
    return false;
  };
  FetchFailure f;
  {
    // The archive is closed by the braces before the members are checked and the file is renamed.
    ZipArchive archive;
    if (!OpenWeeklyZip(part, "The downloaded archive", &archive, &f)) return reject(f);
  }
  if (!CheckAllMembers(part, &f)) return reject(f);
  const std::filesystem::path zip = fcc_folder / kWeeklyZipFile;
  // Flushed before and after the rename: after a power cut the folder holds
  // the whole new zip or the previous one.
  std::string sync_error;
  if (!SyncFile(part, &sync_error)) {
    if (failure) *failure = {FetchError::kFileError, sync_error};
    return false;
  }
  if (::rename(part.c_str(), zip.c_str()) != 0) {
    if (failure) *failure = FileFailure(zip, errno);
    return false;
  }
  if (!SyncFolder(fcc_folder, &sync_error)) {
    if (failure) *failure = {FetchError::kFileError, sync_error};
    return false;
  }
  return true;
}

BuildResult BuildFromSource(const BuildSource& source, BuildCallbacks& callbacks,
                            int32_t* record_count, PositionIndex* position_index,
                            const BuildOptions& options,
                            const std::function<void(uint64_t, uint64_t)>& on_unpack,
                            FetchFailure* unpack_failure) {
  BuildResult result;
  if (source.kind == BuildSourceKind::kNone) {
    result.message = std::string(kFccFilesMissingMessage);
    return result;
  }
  // The unpack lives across CreateDatabase, so a failed build can restore the old files. For a
  // loose-files source nothing is unpacked, and Keep and Undo do nothing.
  WeeklyUnpack unpack(source.folder);
  if (source.kind == BuildSourceKind::kZip) {
    FetchFailure failure;
    // A failed unpack is reported through OnFatalError as an I/O error, and the old files are
    // still in place.
    if (!unpack.Unpack(source.zip, on_unpack, &failure)) {
      result.message = failure.message;
      result.kind = BuildErrorKind::kIoError;
      if (unpack_failure) *unpack_failure = failure;
      callbacks.OnFatalError(result.message, result.kind);
      return result;
    }
  }
  result = CreateDatabase(source.folder, callbacks, record_count, position_index, options);
  if (result.ok) {
    unpack.Keep();
  } else {
    unpack.Undo();
  }
  return result;
}

}  // namespace tovalin::fetch
