/*
 * Buffers a file's output in memory and writes it with fwrite once FlushIfFull finds a full block,
 * adding the buffer's line feeds to the count at each flush. Open must come first. Close flushes
 * what is left, closes the file and reports the first failure.
 */
#include "tools/fccgen/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tovalin::fccgen {

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OutputFile::Fail(const char* what, std::string* error) {
  // errno is read before the message is built, since building it could change errno; Open, Flush
  // and Close zero it beforehand so that an old code is not reported.
  const int code = errno;
  *error = std::string("cannot ") + what + " " + path_.string() + ": " +
           (code != 0 ? std::strerror(code) : "unknown error");
  return false;
}

bool OutputFile::Open(const std::filesystem::path& path, std::string* error) {
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return Fail("create", error);
  buffer_.reserve(kBlock + (size_t(64) << 10));
  return true;
}

bool OutputFile::Flush(std::string* error) {
  line_feeds_ += static_cast<uint64_t>(std::count(buffer_.begin(), buffer_.end(), '\n'));
  errno = 0;
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    return Fail("write", error);
  }
  buffer_.clear();
  return true;
}

bool OutputFile::Close(std::string* error) {
  if (file_ == nullptr) return true;
  const bool flushed = Flush(error);
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) return false;
  return closed || Fail("write", error);
}

}  // namespace tovalin::fccgen
