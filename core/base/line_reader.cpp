/*
 * Hands out the lines of a file or of a memory text, one view at a time, from a block that is
 * reused across Open calls. Next searches the unread bytes [pos_, end_) for a carriage return and,
 * when it finds none, calls Fill to move that tail to the front and read more behind it. Fill
 * advances base_ as it moves bytes, so base_ + pos_ is always the source offset of the next unread
 * byte. A carriage return only sets pending_lf_, and the following line feed is dropped by
 * SkipPendingLf at the start of the next Next, AtEnd or Position, so a line is handed out without
 * reading past its end.
 */
#include "core/base/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace tovalin {

namespace {
// The byte that ends the text wherever it appears: OpenMemory and Fill both cut end_ just before
// it.
constexpr char kEndOfFile = 26;
}

LineReader::~LineReader() { Close(); }

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  data_ = nullptr;
  pos_ = end_ = 0;
  base_ = line_start_ = 0;
  // With eof_ set and fd_ at -1, Fill reads nothing, so a closed reader yields no lines.
  eof_ = true;
  pending_lf_ = false;
  lines_read_ = 0;
  // A new text counts its lines from 1 again.
  line_numbers_ = true;
}

bool LineReader::Open(const std::filesystem::path& path, std::string* error) {
  Close();
  error_.clear();
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    if (error) *error = "Cannot open file " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  // A file smaller than a block gets a block of its own size (a lookup opens
  // the small index files often); the block grows if the file does. The block
  // is not zeroed: only the bytes read into it are ever looked at.
  size_t wanted = kBlockSize;
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<uint64_t>(info.st_size) < kBlockSize) {
    constexpr size_t kPage = 4096;
    // Rounds up to whole pages with at least one byte to spare: a 10000-byte file gets (2 + 1) *
    // 4096 = 12288 bytes and an empty one 4096, so reading the whole file never fills the block
    // and Fill need not grow it just to find the end.
    wanted = (static_cast<size_t>(info.st_size) / kPage + 1) * kPage;
  }
  // A block from an earlier Open is kept when it is large enough.
  if (!buffer_ || capacity_ < wanted) {
    buffer_ = std::make_unique_for_overwrite<char[]>(wanted);
    capacity_ = wanted;
  }
  data_ = buffer_.get();
  eof_ = false;
  return true;
}

void LineReader::OpenMemory(std::string_view text) {
  Close();
  error_.clear();
  // An empty view may carry a null pointer; "" keeps data_ non-null, which Seek takes to mean the
  // reader is open.
  data_ = text.data() != nullptr ? text.data() : "";
  end_ = text.size();
  if (const void* stop = std::memchr(data_, kEndOfFile, end_)) {
    end_ = static_cast<size_t>(static_cast<const char*>(stop) - data_);
  }
  // All of the text is already in place, so Fill never reads.
  eof_ = true;
}

bool LineReader::Fill() {
  if (eof_ || fd_ < 0) return false;
  // Keep the unread tail at the front of the buffer, then read behind it.
  size_t keep = end_ - pos_;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, keep);
    base_ += pos_;
    pos_ = 0;
    end_ = keep;
  }
  // The block is doubled only when the unread tail fills it, that is, when a line has not ended
  // within it.
  if (end_ == capacity_) {
    auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  data_ = buffer_.get();
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    // Sets error_ so that Failed() reports the read error, and eof_ so that no further read is
    // tried.
    if (n < 0) {
      error_ = "Cannot read file " + path_.string() + ": " + std::strerror(errno);
      eof_ = true;
      return false;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    const char* fresh = buffer_.get() + end_;
    // A byte 26 among the new bytes ends the text there; true is returned even if no byte came
    // before it, so callers must still compare pos_ with end_.
    if (const void* stop = std::memchr(fresh, kEndOfFile, static_cast<size_t>(n))) {
      end_ += static_cast<size_t>(static_cast<const char*>(stop) - fresh);
      eof_ = true;
      return true;
    }
    end_ += static_cast<size_t>(n);
    return true;
  }
}

void LineReader::SkipPendingLf() {
  if (!pending_lf_) return;
  // A carriage return that was the last buffered byte needs one more read to see whether a line
  // feed follows it.
  if (pos_ == end_) Fill();
  if (pos_ < end_ && data_[pos_] == '\n') ++pos_;
  pending_lf_ = false;
}

bool LineReader::AtEnd() {
  SkipPendingLf();
  if (pos_ < end_) return false;
  // Fill can succeed without adding a byte (a byte 26 at the very start of a read), hence the
  // second test.
  return !Fill() || pos_ == end_;
}

uint64_t LineReader::Position() {
  SkipPendingLf();
  return base_ + pos_;
}

bool LineReader::FailLineTooLong() {
  const std::string where = line_numbers_ ? "line " + std::to_string(lines_read_ + 1)
                                          : "the line at byte " + std::to_string(base_ + pos_);
  error_ = "Cannot read file " + (path_.empty() ? std::string("(text)") : path_.string()) + ": " +
           where + " is longer than " + std::to_string(max_line_) +
           " bytes; the file is damaged or of another kind";
  // Emptying the buffer and setting eof_ makes every later Next and AtEnd report the end.
  pos_ = end_;
  eof_ = true;
  pending_lf_ = false;
  return false;
}

bool LineReader::Next(std::string_view* line) {
  SkipPendingLf();
  // Where the search for a carriage return resumes, so bytes searched before a Fill are not
  // searched again.
  size_t scanned = pos_;
  for (;;) {
    // Only the limit's worth of the line is searched for its end.
    const size_t window = std::min(end_, pos_ + max_line_ + 1);
    const void* cr =
        scanned < window ? std::memchr(data_ + scanned, '\r', window - scanned) : nullptr;
    if (cr) {
      size_t at = static_cast<size_t>(static_cast<const char*>(cr) - data_);
      if (at - pos_ > max_line_) return FailLineTooLong();
      line_start_ = base_ + pos_;
      *line = std::string_view(data_ + pos_, at - pos_);
      // The line feed that may follow is left for SkipPendingLf.
      pos_ = at + 1;
      pending_lf_ = true;
      ++lines_read_;
      return true;
    }
    // No carriage return yet and more than max_line_ bytes unread: the line is already over the
    // limit.
    if (end_ - pos_ > max_line_) return FailLineTooLong();
    // Kept relative to pos_ because Fill moves pos_ to 0: with pos_ 900 and end_ 1000, scanning
    // resumes at 0 + 100 after the Fill.
    size_t scanned_rel = end_ - pos_;
    // At the end of the source, unread bytes without a carriage return are the last line; with
    // none left there is no line.
    if (!Fill()) {
      if (pos_ == end_) return false;
      line_start_ = base_ + pos_;
      *line = std::string_view(data_ + pos_, end_ - pos_);
      pos_ = end_;
      ++lines_read_;
      return true;
    }
    scanned = pos_ + scanned_rel;
  }
}

bool LineReader::Seek(uint64_t offset) {
  pending_lf_ = false;
  // Line numbers in error messages are only right when reading starts at the top.
  line_numbers_ = offset == 0;
  lines_read_ = 0;
  if (fd_ < 0) {
    if (data_ == nullptr) return false;
    uint64_t limit = end_;
    // Memory text: pos_ is clamped to the end, and an offset past the end returns false.
    pos_ = static_cast<size_t>(offset < limit ? offset : limit);
    return offset <= limit;
  }
  // For a file the buffered bytes are dropped; base_ takes the offset so that Position and
  // LineStart stay file offsets.
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error_ = "Cannot read file " + path_.string() + ": " + std::strerror(errno);
    return false;
  }
  base_ = offset;
  pos_ = end_ = 0;
  eof_ = false;
  return true;
}

}  // namespace tovalin
