/*
 * Reads zip archives through libzip. ZipArchive opens a file or a memory buffer read-only with
 * consistency checks and lists each member's name, sizes and CRC. It refuses the archive when the
 * members break the given limits; Find and the read methods then stream a member through a sink
 * while holding it to the size its directory entry claims. CheckAllMembers reads every member of a
 * file on up to three threads to prove the data whole. ExtractMembers writes chosen members to
 * files on one thread each, checking free space first and removing all outputs when any job fails.
 */
#include "fetch/zip_archive.h"

#include <sys/statvfs.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "fetch/output_file.h"

namespace tovalin::fetch {

namespace {

// Large enough that a member streams in few calls; one block per thread.
constexpr size_t kBlockSize = size_t{1} << 20;

// Sorts libzip's code into three kinds: not a zip at all, a failure to read the file (I/O or
// memory), and everything else, which is reported as damage.
FetchFailure ArchiveFailure(const std::string& where, zip_error_t* error) {
  FetchFailure failure;
  const int code = zip_error_code_zip(error);
  if (code == ZIP_ER_NOZIP) {
    failure.kind = FetchError::kNotZip;
    failure.message = where + " is not a zip archive.";
  } else if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ ||
             code == ZIP_ER_SEEK || code == ZIP_ER_MEMORY || code == ZIP_ER_TELL) {
    failure.kind = FetchError::kFileError;
    failure.message = "Cannot read " + where + ": " + zip_error_strerror(error) + ".";
  } else {
    failure.kind = FetchError::kDamagedZip;
    failure.message = "The archive " + where + " is damaged: " + zip_error_strerror(error) + ".";
  }
  return failure;
}

FetchFailure MemberFailure(const std::string& where, const std::string& member,
                           zip_error_t* error) {
  FetchFailure failure;
  const int code = zip_error_code_zip(error);
  // Only I/O and memory codes count as reading failures; any other code is reported as damage to
  // the archive.
  if (code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_MEMORY) {
    failure.kind = FetchError::kFileError;
    failure.message =
        "Cannot read " + member + " in " + where + ": " + zip_error_strerror(error) + ".";
  } else {
    failure.kind = FetchError::kDamagedZip;
    failure.message =
        "The archive " + where + " is damaged: " + member + ": " + zip_error_strerror(error) + ".";
  }
  return failure;
}

// A size for messages: "812 MB", "4.3 GB" (decimal units), small ones in bytes.
std::string SizeText(uint64_t bytes) {
  char text[32];
  // Gigabytes keep one decimal and megabytes are truncated: 4300000000 gives "4.3 GB", 812999999
  // gives "812 MB" and 999999 gives "999999 bytes".
  if (bytes >= 1000000000) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else if (bytes >= 1000000) {
    std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(bytes / 1000000));
  } else {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  }
  return text;
}

// True for a member name that would lead out of the folder it is unpacked
// into: an absolute path, a drive, or a ".." step ('/' and '\\' both count).
bool LeavesTheFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  // The second character is checked for a drive colon whatever the first one is, so "C:x" leaves
  // the folder.
  if (name.size() >= 2 && name[1] == ':') return true;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("/\\", start);
    // Each component between separators is compared whole: "a/../b" and "a\.." leave, but "a..b"
    // and "..x" do not. At the last component end is npos, and substr then takes the rest.
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

FetchFailure Refused(const std::string& where, const std::string& why) {
  return {FetchError::kRefusedZip, "The archive " + where + " is refused: " + why + "."};
}

// The first way the members break the limits; empty when they keep them.
std::string BrokenLimit(const std::vector<ZipMember>& members, const ZipLimits& limits) {
  // Goes member by member in directory order and stops at the first member, and the first of its
  // checks, that fails, so only one reason is reported.
  for (const ZipMember& m : members) {
    if (LeavesTheFolder(m.name)) {
      return "its member \"" + m.name + "\" names a place outside the folder it is unpacked into";
    }
    if (m.size > limits.max_member_size) {
      return "its member " + m.name + " claims " + SizeText(m.size) + " unpacked, more than the " +
             SizeText(limits.max_member_size) + " an FCC file may have";
    }
    // Integer division, applied only above ratio_floor. If max_ratio were 100, a member of
    // 500000000 bytes packed into 1000000 gives 5000000 > 1000000 and is refused, reported as 500
    // times. The max in the message keeps a zero packed size from dividing by zero.
    if (m.size > limits.ratio_floor && m.size / limits.max_ratio > m.compressed_size) {
      const uint64_t ratio = m.size / std::max<uint64_t>(m.compressed_size, 1);
      return "its member " + m.name + " would unpack to " + std::to_string(ratio) +
             " times its packed size (" + SizeText(m.size) +
             "), which no FCC file does: a zip bomb";
    }
  }
  return {};
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Lowers ASCII letters only; every other byte must match exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() { Close(); }
// The moved-from object keeps no handle, so only one destructor discards it.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      where_(std::move(other.where_)),
      members_(std::move(other.members_)) {}
ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    Close();
    archive_ = std::exchange(other.archive_, nullptr);
    where_ = std::move(other.where_);
    members_ = std::move(other.members_);
  }
  return *this;
}

void ZipArchive::Close() {
  // zip_discard frees the handle without writing anything back. Clearing members_ invalidates the
  // pointers Find returned.
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  members_.clear();
}

bool ZipArchive::Open(const std::filesystem::path& path, FetchFailure* failure,
                      const ZipLimits& limits) {
  // Closing first lets one object be opened again; after a failed Open it holds nothing.
  Close();
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // zip_open keeps the errno of a failed open or read beside the code.
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) zip_error_set(&error, code, errno);
    if (failure) *failure = ArchiveFailure(path.string(), &error);
    zip_error_fini(&error);
    return false;
  }
  return Finish(archive, path.string(), limits, failure);
}

bool ZipArchive::OpenMemory(const void* data, size_t size, FetchFailure* failure,
                            const ZipLimits& limits) {
  Close();
  zip_error_t error;
  zip_error_init(&error);
  // libzip does not copy the buffer and is told not to free it, so the caller's data must stay
  // valid while the archive is open.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  zip_t* archive = nullptr;
  if (source != nullptr) {
    archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A source that zip_open_from_source did not take is still the caller's to free.
    if (archive == nullptr) zip_source_free(source);
  }
  bool ok = archive != nullptr;
  if (!ok && failure) *failure = ArchiveFailure("the archive", &error);
  zip_error_fini(&error);
  return ok && Finish(archive, "the archive", limits, failure);
}

bool ZipArchive::Finish(zip_t* archive, const std::string& where, const ZipLimits& limits,
                        FetchFailure* failure) {
  // The handle is owned from here on, so every refusal below goes through Close and leaves the
  // object empty.
  archive_ = archive;
  where_ = where;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // zip_get_num_entries gives -1 on an error, hence the count > 0 guard before the unsigned
  // comparison.
  if (count > 0 && static_cast<uint64_t>(count) > limits.max_members) {
    if (failure) {
      *failure = Refused(where_, "it holds " + std::to_string(count) + " members, more than the " +
                                     std::to_string(limits.max_members) + " an FCC file may hold");
    }
    Close();
    return false;
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      if (failure) *failure = ArchiveFailure(where_, zip_get_error(archive));
      Close();
      return false;
    }
    ZipMember member;
    member.index = static_cast<uint64_t>(i);
    if (st.valid & ZIP_STAT_NAME && st.name != nullptr) member.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) member.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) member.compressed_size = st.comp_size;
    if (st.valid & ZIP_STAT_CRC) member.crc = st.crc;
    members_.push_back(std::move(member));
  }
  if (std::string why = BrokenLimit(members_, limits); !why.empty()) {
    if (failure) *failure = Refused(where_, why);
    Close();
    return false;
  }
  return true;
}

// An exact name wins; only when there is none is a case-insensitive match taken, the first in
// directory order. The pointer lives until the next Open, Close or move.
const ZipMember* ZipArchive::Find(std::string_view name) const {
  for (const ZipMember& m : members_) {
    if (m.name == name) return &m;
  }
  for (const ZipMember& m : members_) {
    if (EqualNoCase(m.name, name)) return &m;
  }
  return nullptr;
}

namespace {

// Reads an open member to its end (or to `limit` bytes) through `buffer`.
// Returns 1 when done, 0 when the sink stopped, -1 on a read failure.
int ReadOpenMember(zip_file_t* file, char* buffer, size_t buffer_size, uint64_t limit,
                   const ZipArchive::Sink& sink) {
  uint64_t done = 0;
  // Ends at the limit or at a zero read. Both return 1, so the caller tells them apart by the
  // count it kept.
  while (done < limit) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_size, limit - done));
    zip_int64_t n = zip_fread(file, buffer, want);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
    if (!sink(buffer, static_cast<size_t>(n))) return 0;
  }
  return 1;
}

}  // namespace

bool ZipArchive::ReadMember(const ZipMember& member, const Sink& sink, FetchFailure* failure) {
  // One buffer per call, so each thread reading its own member has its own.
  std::unique_ptr<char[]> buffer(new char[kBlockSize]);
  zip_file_t* file = zip_fopen_index(archive_, member.index, 0);
  if (file == nullptr) {
    if (failure) *failure = MemberFailure(where_, member.name, zip_get_error(archive_));
    return false;
  }
  uint64_t total = 0;
  bool overrun = false;
  // Nothing beyond the size the member claims is handed on: data that run
  // past it (a lying directory) end the read as damaged.
  int result = ReadOpenMember(file, buffer.get(), kBlockSize, UINT64_MAX,
                              [&](const char* data, size_t size) {
                                // total never exceeds member.size, so the subtraction cannot wrap.
                                // With 10 bytes claimed, 8 already passed and a 4-byte block, 4 >
                                // 2 marks an overrun, and nothing of that block reaches the sink.
                                if (size > member.size - total) {
                                  overrun = true;
                                  return false;
                                }
                                total += size;
                                return sink(data, size);
                              });
  if (result < 0 && failure) {
    *failure = MemberFailure(where_, member.name, zip_file_get_error(file));
  }
  zip_fclose(file);
  if (overrun) {
    if (failure) {
      *failure = {FetchError::kDamagedZip, "The archive " + where_ + " is damaged: " + member.name +
                                               " unpacks to more than the " +
                                               std::to_string(member.size) + " bytes it claims."};
    }
    return false;
  }
  // When the caller's sink stopped the read, result is 0 and false returns with failure untouched,
  // which tells a requested stop from a real failure.
  if (result == 1 && total != member.size) {
    // The data ended before (or ran past) the size the directory gives.
    if (failure) {
      failure->kind = FetchError::kDamagedZip;
      failure->message = "The archive " + where_ + " is damaged: " + member.name + ": " +
                         std::to_string(total) + " bytes instead of " +
                         std::to_string(member.size) + ".";
    }
    return false;
  }
  return result == 1;
}

bool ZipArchive::ReadSmallMember(const ZipMember& member, size_t max_bytes, std::string* text,
                                 FetchFailure* failure) {
  text->clear();
  zip_file_t* file = zip_fopen_index(archive_, member.index, 0);
  if (file == nullptr) {
    if (failure) *failure = MemberFailure(where_, member.name, zip_get_error(archive_));
    return false;
  }
  char buffer[4096];
  // Asking for one byte more than allowed tells a member that is just long
  // enough (read whole, CRC checked) from a longer one (cut short).
  int result = ReadOpenMember(file, buffer, sizeof buffer, uint64_t{max_bytes} + 1,
                              [text](const char* data, size_t size) {
                                text->append(data, size);
                                return true;
                              });
  if (result < 0 && failure)
    *failure = MemberFailure(where_, member.name, zip_file_get_error(file));
  zip_fclose(file);
  // With max_bytes 100 and a 150-byte member, 101 bytes are read, the read ends at the limit with
  // result 1, and the text is cut back to 100.
  if (text->size() > max_bytes) text->resize(max_bytes);
  return result == 1;
}

namespace {

// The first failure of several threads, and a flag that tells the others to stop.
class SharedFailure {
 public:
  void Set(FetchFailure failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first failure is kept, but every Set raises the stop flag, which readers poll
    // between blocks.
    if (!failure_.failed()) failure_ = std::move(failure);
    stop_.store(true);
  }
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }
  FetchFailure Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  FetchFailure failure_;
};

}  // namespace

bool CheckAllMembers(const std::filesystem::path& zip_path, FetchFailure* failure) {
  ZipArchive first;
  // Opened with the default limits, so a refused archive fails here before any thread starts.
  if (!first.Open(zip_path, failure)) return false;
  std::vector<ZipMember> members = first.Members();
  // The largest first, so that the threads finish close together.
  std::sort(members.begin(), members.end(), [](const ZipMember& a, const ZipMember& b) {
    return a.compressed_size > b.compressed_size;
  });
  SharedFailure shared;
  std::atomic<size_t> next{0};
  // Helpers open their own ZipArchive, and the calling thread reads through first. Members are
  // claimed one at a time through the atomic counter, so none is read twice.
  auto work = [&](ZipArchive* archive) {
    ZipArchive own;
    if (archive == nullptr) {
      FetchFailure open_failure;
      if (!own.Open(zip_path, &open_failure)) return shared.Set(open_failure);
      archive = &own;
    }
    for (size_t i = next++; i < members.size() && !shared.stopped(); i = next++) {
      FetchFailure read_failure;
      // The sink only drops the data: reading to the end is what checks sizes and CRCs. A read
      // stopped because another thread failed leaves read_failure empty and adds nothing.
      if (!archive->ReadMember(
              members[i], [&shared](const char*, size_t) { return !shared.stopped(); },
              &read_failure) &&
          read_failure.failed()) {
        shared.Set(read_failure);
      }
    }
  };
  // At most three threads, at least one even when hardware_concurrency gives 0, and never more
  // than the members: 8 cores and 2 members give 2. With no members the count is 0, no helper
  // starts, and the call returns true.
  const size_t threads =
      std::min<size_t>({3, std::max(1u, std::thread::hardware_concurrency()), members.size()});
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work, nullptr);
  work(&first);
  for (std::thread& t : helpers) t.join();
  FetchFailure result = shared.Take();
  if (result.failed() && failure) *failure = result;
  return !result.failed();
}

bool ExtractMembers(const std::filesystem::path& zip_path, const std::vector<ExtractJob>& jobs,
                    const struct timespec& mtime,
                    const std::function<void(uint64_t done, uint64_t total)>& on_progress,
                    FetchFailure* failure) {
  ZipArchive first;
  if (!first.Open(zip_path, failure)) return false;
  uint64_t total = 0;
  // Every member is found and its unpacked size summed before anything is written, so a missing
  // member fails with no file touched.
  for (const ExtractJob& job : jobs) {
    const ZipMember* member = first.Find(job.member);
    if (member == nullptr) {
      if (failure) {
        failure->kind = FetchError::kMissingMember;
        failure->message = "The archive " + zip_path.string() + " holds no " + job.member + ".";
      }
      return false;
    }
    total += member->size;
  }
  // The members are unpacked beside their destinations: refused before the
  // first byte when they cannot fit, so that a large archive never fills the disk.
  struct statvfs disk {};
  // Only the first destination's folder is measured, and a failing statvfs skips the check.
  // f_bavail counts blocks free to unprivileged users: 1000000 blocks of 4096 bytes give
  // 4096000000 bytes.
  if (!jobs.empty() && ::statvfs(jobs.front().destination.parent_path().c_str(), &disk) == 0) {
    const uint64_t free_bytes = uint64_t{disk.f_bavail} * disk.f_frsize;
    if (free_bytes < total) {
      if (failure) {
        *failure = {FetchError::kDiskFull, "The disk is full: unpacking " +
                                               zip_path.filename().string() + " needs " +
                                               SizeText(total) + ", and " +
                                               jobs.front().destination.parent_path().string() +
                                               " has " + SizeText(free_bytes) + " free."};
      }
      return false;
    }
  }

  SharedFailure shared;
  std::atomic<uint64_t> done_bytes{0};
  std::mutex mutex;
  std::condition_variable all_done;
  size_t finished = 0;
  auto extract = [&](const ExtractJob& job) {
    ZipArchive archive;
    FetchFailure job_failure;
    OutputFile out;
    const ZipMember* member = nullptr;
    if (archive.Open(zip_path, &job_failure) && (member = archive.Find(job.member)) != nullptr) {
      if (!out.Open(job.destination, OutputFile::Mode::kTruncate)) {
        job_failure = {IsDiskFull(out.error()) ? FetchError::kDiskFull : FetchError::kFileError,
                       WriteErrorMessage(job.destination, out.error())};
      } else if (archive.ReadMember(
                     *member,
                     [&](const char* data, size_t size) {
                       // A failure in another job stops this one at its next block.
                       if (shared.stopped() || !out.Write(data, size)) return false;
                       done_bytes.fetch_add(size, std::memory_order_relaxed);
                       return true;
                     },
                     &job_failure) &&
                 out.SetModificationTime(mtime) && out.Sync() && out.Close()) {
        // complete
      } else if (!job_failure.failed() && out.error() != 0) {
        job_failure = {IsDiskFull(out.error()) ? FetchError::kDiskFull : FetchError::kFileError,
                       WriteErrorMessage(job.destination, out.error())};
      }
    } else if (!job_failure.failed()) {
      job_failure = {FetchError::kMissingMember, "The archive holds no " + job.member + "."};
    }
    // Closes the file on the paths that never reached the Close above.
    out.Close();
    if (job_failure.failed()) shared.Set(job_failure);
    // The counter is guarded by the mutex the waiting thread holds, so no notification is lost
    // between its check and its wait.
    std::lock_guard<std::mutex> lock(mutex);
    ++finished;
    all_done.notify_one();
  };

  std::vector<std::thread> threads;
  threads.reserve(jobs.size());
  for (const ExtractJob& job : jobs) threads.emplace_back(extract, std::cref(job));
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Wakes every 100 ms to report progress until all jobs have counted themselves finished. The
    // lock is dropped around the callback so jobs can finish meanwhile; a 3-second unpack gives
    // about 30 reports.
    while (!all_done.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return finished == jobs.size(); })) {
      if (on_progress) {
        lock.unlock();
        on_progress(done_bytes.load(), total);
        lock.lock();
      }
    }
  }
  for (std::thread& t : threads) t.join();

  FetchFailure result = shared.Take();
  if (result.failed()) {
    std::error_code ec;
    // Every destination is removed, the finished ones too, so a failure never leaves a partial set
    // of members.
    for (const ExtractJob& job : jobs) std::filesystem::remove(job.destination, ec);
    if (failure) *failure = result;
    return false;
  }
  // A last report at completion, given even when no wait timed out.
  if (on_progress) on_progress(total, total);
  return true;
}

}  // namespace tovalin::fetch
