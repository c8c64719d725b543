#pragma once
// One file written with large unbuffered writes: the callers (the download's
// body, the archive's members) already hand over big blocks, so nothing is
// copied into a further buffer. The first failure is kept as an errno value.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace tovalin::fetch {

class OutputFile {
 public:
  enum class Mode { kTruncate, kAppend };

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::filesystem::path& path, Mode mode);
  bool Write(const void* data, size_t size);
  // Gives the open file this modification time (seconds and nanoseconds).
  bool SetModificationTime(const struct timespec& when);
  // Flushes what was written to the disk (before a rename puts the file in
  // place, so that a power cut cannot leave it short).
  bool Sync();
  // Closes the file; false when it or any earlier step failed.
  bool Close();

  bool is_open() const { return fd_ >= 0; }
  int error() const { return error_; }  // errno of the first failure, 0 when none
  uint64_t written() const { return written_; }
  const std::filesystem::path& path() const { return path_; }

  // Test hook: every write through any OutputFile fails with ENOSPC once this
  // many bytes in all have been written since the call; nullopt switches it off.
  // Safe to use while other threads write.
  static void FailWritesAfter(std::optional<uint64_t> bytes);

 private:
  int fd_ = -1;
  int error_ = 0;
  uint64_t written_ = 0;
  std::filesystem::path path_;
};

// The message for a failure to write `path` with errno `error`: a full disk
// (ENOSPC, EDQUOT) is named as such.
std::string WriteErrorMessage(const std::filesystem::path& path, int error);
// True for the errno values that mean the disk (or the user's quota) is full.
bool IsDiskFull(int error);

// Writes a whole small file through "<path>.tmp" and a rename, flushed to the
// disk with its folder, so the old file stays whole when anything fails.
bool ReplaceSmallFile(const std::filesystem::path& path, const std::string& text, int* error);

}  // namespace tovalin::fetch
