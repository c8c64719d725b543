/*
 * Writes through a POSIX file descriptor with an in-memory buffer that Write fills and Flush
 * empties, either once it holds 1 MiB (1 << 20 bytes) or at Close. The first error is stored in
 * error_; after it Write does nothing and Close returns it, so callers check only once, at the
 * end. A process-wide byte count lets a test make every writer fail with ENOSPC after a set total.
 * ReplaceFileAtomically and the sync helpers build on this: a temporary file, an fsync, a rename,
 * then an fsync of the folder.
 */
#include "core/base/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/base/text.h"

namespace tovalin {

namespace {
constexpr size_t kFlushSize = size_t{1} << 20;
// Shared by every FileWriter: the failure threshold and the bytes counted toward it, which
// FailWritesAfter resets together.
std::optional<uint64_t> g_fail_after;
uint64_t g_total_written = 0;

bool OpenFd(int* fd, const std::filesystem::path& path, int flags, std::string* error) {
  *fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
  if (*fd < 0) {
    if (error) *error = "Cannot create file " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The folder that holds a file: "." for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}
}  // namespace

void FileWriter::FailWritesAfter(std::optional<uint64_t> bytes) {
  g_fail_after = bytes;
  g_total_written = 0;
}

FileWriter::~FileWriter() { Abandon(); }

bool FileWriter::Open(const std::filesystem::path& path, std::string* error) {
  Abandon();
  path_ = path;
  error_.clear();
  written_ = 0;
  // Abandon first drops any earlier file along with its unwritten buffer; O_TRUNC empties an
  // existing file, and a new file gets mode 0644 before the umask.
  return OpenFd(&fd_, path, O_CREAT | O_TRUNC, error);
}

bool FileWriter::OpenAppend(const std::filesystem::path& path, std::string* error) {
  Abandon();
  path_ = path;
  error_.clear();
  written_ = 0;
  // Without O_CREAT, a missing file makes open fail.
  return OpenFd(&fd_, path, O_APPEND, error);
}

void FileWriter::Write(std::string_view text) {
  if (fd_ < 0 || !error_.empty()) return;
  buffer_.append(text);
  if (buffer_.size() >= kFlushSize) Flush();
}

void FileWriter::WriteLine(std::string_view text) {
  Write(text);
  Write(kCrLf);
}

bool FileWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size() && error_.empty()) {
    size_t want = buffer_.size() - done;
    if (g_fail_after) {
      // With a threshold of 100 and 90 bytes already written, room is 10: a 50-byte buffer writes
      // 10, and the next pass finds room 0 and records ENOSPC.
      uint64_t room = *g_fail_after > g_total_written ? *g_fail_after - g_total_written : 0;
      if (room == 0) {
        error_ = "Cannot write file " + path_.string() + ": " + std::strerror(ENOSPC);
        break;
      }
      if (want > room) want = static_cast<size_t>(room);
    }
    ssize_t n = ::write(fd_, buffer_.data() + done, want);
    // A write interrupted before any byte is retried; a zero-byte write counts as an I/O error, so
    // the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "Cannot write file " + path_.string() + ": " + std::strerror(n < 0 ? errno : EIO);
      break;
    }
    done += static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
    g_total_written += static_cast<uint64_t>(n);
  }
  // The buffer is dropped even after a failure; the stored error stops any later write anyway.
  buffer_.clear();
  return error_.empty();
}

bool FileWriter::Close(std::string* error, bool sync) {
  if (fd_ < 0) {
    if (error && !error_.empty()) *error = error_;
    return error_.empty();
  }
  Flush();
  if (error_.empty() && sync && ::fsync(fd_) != 0) {
    error_ = "Cannot write file " + path_.string() + ": " + std::strerror(errno);
  }
  // The descriptor is closed even after a failure, and a close error is kept only when no earlier
  // one was.
  if (::close(fd_) != 0 && error_.empty()) {
    error_ = "Cannot write file " + path_.string() + ": " + std::strerror(errno);
  }
  fd_ = -1;
  if (error && !error_.empty()) *error = error_;
  return error_.empty();
}

void FileWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view text,
                           std::string* error, bool sync) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  FileWriter writer;
  bool ok = writer.Open(temp, error);
  if (ok) {
    writer.Write(text);
    ok = writer.Close(error, sync);
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    if (ec && error) *error = "Cannot replace file " + path.string() + ": " + ec.message();
    ok = !ec;
  }
  if (!ok) {
    // Any failure removes the temporary file and leaves the old file as it was.
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::string sync_error;
  if (sync && !SyncFolder(FolderOf(path), &sync_error)) {
    // The new text is in place; only its durability is in doubt.
    if (error) *error = sync_error;
    return false;
  }
  return true;
}

bool SyncFile(const std::filesystem::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (!ok && error) *error = "Cannot write file " + path.string() + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return ok;
}

bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (!ok && error) {
    *error = "Cannot write folder " + folder.string() + ": " + std::strerror(errno);
  }
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace tovalin
