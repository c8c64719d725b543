#pragma once
// The streaming line rule of every database and FCC file: a line ends at a
// carriage return; a line feed directly after it belongs to that line end; a
// line feed anywhere else is an ordinary character; a byte 26 ends the file.
// An empty line is a line of length 0. Reads in large blocks; the line handed
// out is a view into the reader's buffer, valid until the next call of Next,
// AtEnd or Seek.
//
// A line longer than the reader's limit (1 MiB unless set otherwise; real FCC
// and database lines are under 1 KB) is a read error that names the file and
// the line, so that a damaged or foreign file never makes the buffer grow with
// it: the buffer stays under twice the limit.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tovalin {

class LineReader {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 20;
  static constexpr size_t kMaxLineLength = size_t{1} << 20;

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens a file for reading. On failure returns false and sets *error to
  // "Cannot open file <path>: <cause>".
  bool Open(const std::filesystem::path& path, std::string* error);
  // Reads from memory instead of a file; the text must outlive the reader.
  void OpenMemory(std::string_view text);
  void Close();

  // The longest line Next hands out; a longer one fails the reader with
  // "Cannot read file <path>: line <n> is longer than <limit> bytes; ...".
  void SetMaxLineLength(size_t bytes) { max_line_ = bytes; }
  size_t MaxLineLength() const { return max_line_; }

  // The next line, or false at the end of the file (or on a read error, which
  // Failed() then reports).
  bool Next(std::string_view* line);
  // True when no further line can be read (the end of the file or a byte 26).
  bool AtEnd();

  // Byte offset of the first character of the line that Next returned last.
  uint64_t LineStart() const { return line_start_; }
  // Byte offset where the next line begins (after any pending line feed).
  uint64_t Position();
  // Continues reading at a byte offset that must be the start of a line.
  bool Seek(uint64_t offset);

  // The bytes already read that follow the carriage return of the line Next
  // returned last, up to the end of the buffer, so that a scan can search
  // ahead in large blocks; valid until the next call of Next, AtEnd or Seek.
  // BufferedStart is the byte offset of its first byte.
  std::string_view Buffered() const {
    return data_ ? std::string_view(data_ + pos_, end_ - pos_) : std::string_view();
  }
  uint64_t BufferedStart() const { return base_ + pos_; }

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  bool Fill();             // reads more data after keeping [pos_, end_); false at end
  void SkipPendingLf();    // drops the line feed that follows a carriage return
  bool FailLineTooLong();  // the line at pos_ passed the limit: a read error, no further lines

  int fd_ = -1;
  std::filesystem::path path_;
  std::unique_ptr<char[]> buffer_;  // the file's block, kept across Open calls
  size_t capacity_ = 0;
  const char* data_ = nullptr;  // buffer_.data() or the memory text
  size_t pos_ = 0;              // next unread byte in data_
  size_t end_ = 0;              // end of valid bytes in data_
  uint64_t base_ = 0;           // file offset of data_[0]
  uint64_t line_start_ = 0;
  size_t max_line_ = kMaxLineLength;
  uint64_t lines_read_ = 0;   // lines handed out since the start of the text
  bool line_numbers_ = true;  // false after a Seek: lines_read_ no longer numbers the lines
  bool eof_ = true;           // nothing more to read from the source
  bool pending_lf_ = false;   // last line ended at a CR that may be followed by LF
  std::string error_;
};

}  // namespace tovalin
