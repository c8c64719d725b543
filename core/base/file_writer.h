#pragma once
// Buffered writing of the program's 8-bit text files (lines end in CR LF).
// The first failure is kept with a message naming the file and the cause;
// later writes are ignored, and Close reports it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Creates the file or empties it. On failure returns false and sets *error to
  // "Cannot create file <path>: <cause>".
  bool Open(const std::filesystem::path& path, std::string* error);
  // Opens an existing file for appending; the file is never created here.
  bool OpenAppend(const std::filesystem::path& path, std::string* error);

  void Write(std::string_view text);
  void WriteLine(std::string_view text);

  // Flushes and closes (with fsync when asked). Returns false, with *error set,
  // when any write failed or the file could not be completed.
  bool Close(std::string* error, bool sync = false);
  // Closes without reporting (used when a failure elsewhere is already reported).
  void Abandon();

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  uint64_t BytesWritten() const { return written_; }

  // Test hook: every write through any FileWriter fails with "No space left on
  // device" once this many bytes in all have been written; nullopt switches it off.
  static void FailWritesAfter(std::optional<uint64_t> bytes);

 private:
  bool Flush();

  int fd_ = -1;
  std::filesystem::path path_;
  std::string buffer_;
  uint64_t written_ = 0;
  std::string error_;
};

// Flushes a written file to the disk. On failure returns false with *error set
// to "Cannot write file <path>: <cause>".
bool SyncFile(const std::filesystem::path& path, std::string* error);
// Flushes a folder's entries (the names created, renamed or removed in it) to
// the disk, so that a rename survives a power cut. On failure returns false
// with *error set to "Cannot write folder <path>: <cause>".
bool SyncFolder(const std::filesystem::path& folder, std::string* error);

// Writes a whole small file through "<path>.tmp" and a rename, so the old file
// stays whole when anything fails; the temporary file is then removed. Unless
// sync is false, the file is flushed to the disk before the rename and its
// folder after it, so that after a power cut the file holds the old text or
// the new one. On failure returns false with *error naming the cause.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view text,
                           std::string* error, bool sync = true);

}  // namespace tovalin
