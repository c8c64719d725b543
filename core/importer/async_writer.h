#pragma once
// A file written on a second thread (internal to core/importer): the build
// fills one block while the previous one goes to the disk, so that copying
// into the system's file cache does not hold up the conversion of the next
// records.
// At most one AsyncFileWriter writes at a time, and no other FileWriter
// writes while it does.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/base/file_writer.h"
#include "core/base/text.h"

namespace tovalin {

class AsyncFileWriter {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 20;

  AsyncFileWriter() = default;
  ~AsyncFileWriter() { Abandon(); }
  AsyncFileWriter(const AsyncFileWriter&) = delete;
  AsyncFileWriter& operator=(const AsyncFileWriter&) = delete;

  // Creates the file or empties it ("Cannot create file <path>: <cause>").
  bool Open(const std::filesystem::path& path, std::string* error);

  // The block being filled: append a line's text to it, then call EndLine.
  std::string& Block() { return block_; }
  // Ends the line appended to Block() with CR LF; a full block goes to the
  // writing thread.
  void EndLine() {
    block_.append(kCrLf);
    if (block_.size() >= kBlockSize) HandOff();
  }
  void WriteLine(std::string_view text);

  // False once a write has failed; Close then reports the failure.
  bool Ok() const { return !failed_.load(std::memory_order_relaxed); }
  // Writes what is left, waits for the thread and closes the file.
  bool Close(std::string* error);
  // Stops the thread and closes the file without writing the rest.
  void Abandon();

 private:
  void HandOff();
  void Run();
  void Stop();

  FileWriter file_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string block_;    // filled by the building thread
  std::string pending_;  // being written by the writing thread while busy_
  bool busy_ = false;
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
};

}  // namespace tovalin
