#pragma once
// A file written through a large buffer: records are appended to Buffer() and
// the buffer goes to the disk in big blocks.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tovalin::fccgen {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or empties the file. On failure *error names the file and the cause.
  bool Open(const std::filesystem::path& path, std::string* error);

  std::string& Buffer() { return buffer_; }

  // Writes the buffer out once it holds a block's worth.
  bool FlushIfFull(std::string* error) { return buffer_.size() < kBlock || Flush(error); }

  // Writes what is left and closes the file.
  bool Close(std::string* error);

  // The line feeds written so far (the `counts` member's line count).
  uint64_t LineFeeds() const { return line_feeds_; }

 private:
  static constexpr size_t kBlock = size_t(4) << 20;

  bool Flush(std::string* error);
  bool Fail(const char* what, std::string* error);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string buffer_;
  uint64_t line_feeds_ = 0;
};

}  // namespace tovalin::fccgen
