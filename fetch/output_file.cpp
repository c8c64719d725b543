/*
 * Implements OutputFile over a raw POSIX descriptor. Open creates or reopens the file for
 * truncating or appending, and Write loops until every byte is out. The first errno of any step is
 * kept in error_, so later calls refuse and Close reports it. Two process-wide atomics hold a byte
 * budget that lets tests make writes fail with ENOSPC. ReplaceSmallFile uses the class to write a
 * temp file, flush it, rename it over the target and flush the folder.
 */
#include "fetch/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovalin::fetch {

namespace {
// The hook's limit (UINT64_MAX: off) and the bytes written since it was set.
std::atomic<uint64_t> g_fail_after{UINT64_MAX};
std::atomic<uint64_t> g_written{0};
}  // namespace

// The counter is cleared before the limit is stored, so the new budget counts only bytes reserved
// after this call.
void OutputFile::FailWritesAfter(std::optional<uint64_t> bytes) {
  g_written.store(0);
  g_fail_after.store(bytes ? *bytes : UINT64_MAX);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::filesystem::path& path, Mode mode) {
  // Reopening closes any earlier descriptor and restarts the error and the count, so one object
  // can be reused.
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  error_ = 0;
  written_ = 0;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) error_ = errno;
  return fd_ >= 0;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || error_ != 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    size_t want = size;
    const uint64_t limit = g_fail_after.load(std::memory_order_relaxed);
    // Example: limit 100, 90 already reserved, 30 wanted. fetch_add gives before = 90, 20 over, so
    // 20 is handed back and only 10 are written. The next write sees before = 100 and fails with
    // ENOSPC.
    if (limit != UINT64_MAX) {
      // Reserve the bytes first, so that threads writing at once share the limit.
      uint64_t before = g_written.fetch_add(want);
      if (before >= limit) {
        g_written.fetch_sub(want);
        error_ = ENOSPC;
        return false;
      }
      if (before + want > limit) {
        g_written.fetch_sub(before + want - limit);
        want = static_cast<size_t>(limit - before);
      }
    }
    ssize_t n = ::write(fd_, bytes, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns zero is recorded as EIO, so the loop cannot spin without progress.
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  return true;
}

bool OutputFile::SetModificationTime(const struct timespec& when) {
  if (fd_ < 0 || error_ != 0) return false;
  // UTIME_OMIT leaves the access time as it is; only the modification time changes.
  struct timespec times[2] = {{0, UTIME_OMIT}, when};
  if (::futimens(fd_, times) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool OutputFile::Sync() {
  if (fd_ < 0 || error_ != 0) return false;
  if (::fsync(fd_) != 0) error_ = errno;
  return error_ == 0;
}

bool OutputFile::Close() {
  if (fd_ < 0) return error_ == 0;
  // A close failure is recorded only when nothing failed earlier, so error_ keeps the first
  // failure.
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_ == 0;
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::string WriteErrorMessage(const std::filesystem::path& path, int error) {
  if (IsDiskFull(error)) {
    return "The disk is full: cannot write " + path.string() + " (" + std::strerror(error) + ").";
  }
  return "Cannot write " + path.string() + ": " + std::strerror(error) + ".";
}

bool ReplaceSmallFile(const std::filesystem::path& path, const std::string& text, int* error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  OutputFile file;
  bool ok = file.Open(temp, OutputFile::Mode::kTruncate) && file.Write(text.data(), text.size()) &&
            file.Sync();
  // Close runs even after a failed step, so the descriptor is always released; ok needs both.
  ok = file.Close() && ok;
  int err = file.error();
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (error) *error = err;
    return false;
  }
  // The rename itself reaches the disk with the folder's entries.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new text is already in place here; false only means the folder entry may not have reached
  // the disk.
  const int sync_error = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  if (sync_error != 0 && error) *error = sync_error;
  return sync_error == 0;
}

}  // namespace tovalin::fetch
