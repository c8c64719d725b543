#include "core/search/sorted_lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/call_record.h"
#include "core/base/text.h"
#include "core/search/text_search.h"

namespace tovalin {
namespace {

constexpr size_t kChunk = 4096;
// Below this many bytes between the bounds, the lines are read one by one.
constexpr uint64_t kLinearSpan = 8192;

// Reads bytes of [0, end) of a file at any offset (no read beyond end).
class RandomReader {
 public:
  RandomReader(const std::filesystem::path& path, uint64_t end) : path_(path), end_(end) {}
  ~RandomReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  RandomReader(const RandomReader&) = delete;
  RandomReader& operator=(const RandomReader&) = delete;

  bool Open(std::string* error) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail(error, "Cannot open file ");
    return true;
  }

  // Appends up to `size` bytes from `offset` (fewer at the end) to *out.
  bool Append(uint64_t offset, size_t size, std::string* out, std::string* error) {
    if (offset >= end_) return true;
    if (size > end_ - offset) size = static_cast<size_t>(end_ - offset);
    size_t old = out->size();
    out->resize(old + size);
    size_t done = 0;
    while (done < size) {
      ssize_t n =
          ::pread(fd_, out->data() + old + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out->resize(old + done);
        return Fail(error, "Cannot read file ");
      }
      if (n == 0) break;  // the file became shorter: what is there is all there is
      done += static_cast<size_t>(n);
    }
    out->resize(old + done);
    return true;
  }

  // The line that begins at `offset`: up to its carriage return or the end.
  // *next: where the following line begins (after a line feed that directly
  // follows the carriage return).
  bool LineAt(uint64_t offset, std::string* line, uint64_t* next, std::string* error) {
    line->clear();
    uint64_t at = offset;
    for (;;) {
      size_t before = line->size();
      if (!Append(at, kChunk, line, error)) return false;
      size_t got = line->size() - before;
      if (const void* cr = std::memchr(line->data() + before, '\r', got)) {
        size_t length = static_cast<size_t>(static_cast<const char*>(cr) - line->data());
        uint64_t after = offset + length + 1;
        std::string peek;
        if (!Append(after, 1, &peek, error)) return false;
        *next = after + (peek == "\n" ? 1 : 0);
        line->resize(length);
        return true;
      }
      at += got;
      if (got < kChunk) {  // the end: the last line has no carriage return
        *next = at;
        return true;
      }
    }
  }

  // The start of the first line that begins after the first carriage return
  // at or after `offset`, or `limit` when there is none before `limit`.
  bool LineStartAfter(uint64_t offset, uint64_t limit, uint64_t* start, std::string* error) {
    std::string chunk;
    for (uint64_t at = offset; at < limit; at += chunk.size()) {
      chunk.clear();
      size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, limit - at));
      if (!Append(at, want, &chunk, error)) return false;
      if (chunk.empty()) break;
      if (const void* cr = std::memchr(chunk.data(), '\r', chunk.size())) {
        uint64_t after = at + static_cast<size_t>(static_cast<const char*>(cr) - chunk.data()) + 1;
        std::string peek;
        if (!Append(after, 1, &peek, error)) return false;
        *start = std::min(limit, after + (peek == "\n" ? 1 : 0));
        return true;
      }
    }
    *start = limit;
    return true;
  }

 private:
  bool Fail(std::string* error, const char* what) {
    if (error) *error = what + path_.string() + ": " + std::strerror(errno);
    return false;
  }

  std::filesystem::path path_;
  uint64_t end_;
  int fd_ = -1;
};

}  // namespace

bool FindInSortedDatabase(const std::filesystem::path& database, uint64_t start, uint64_t end,
                          std::string_view upper_key, std::string_view upper_call,
                          SortedLookup* out, std::string* error) {
  *out = SortedLookup();
  if (start >= end) return true;
  RandomReader file(database, end);
  if (!file.Open(error)) return false;

  std::string line;
  uint64_t next = 0;
  if (!file.LineAt(start, &line, &next, error)) return false;
  out->lines_read = 1;
  if (!StartsWithUpper(line, upper_key)) return true;
  out->key_block = true;
  int order = CompareUpper(RecordCall(line), upper_call);
  if (order >= 0) {
    out->found = order == 0;
    if (out->found) out->line = std::move(line);
    return true;
  }

  // lo: a line start whose call sorts before the one looked up; hi: a line
  // start whose call sorts at or after it, or the end.
  uint64_t lo = start, hi = end;
  while (hi - lo > kLinearSpan) {
    uint64_t probe = 0;
    if (!file.LineStartAfter(lo + (hi - lo) / 2, hi, &probe, error)) return false;
    if (probe >= hi) break;
    if (!file.LineAt(probe, &line, &next, error)) return false;
    ++out->lines_read;
    if (CompareUpper(RecordCall(line), upper_call) < 0) {
      lo = probe;
    } else {
      hi = probe;
    }
  }
  // Read on from lo until the call is reached or passed.
  for (uint64_t at = lo; at < end; at = next) {
    if (!file.LineAt(at, &line, &next, error)) return false;
    ++out->lines_read;
    int cmp = CompareUpper(RecordCall(line), upper_call);
    if (cmp == 0) {
      out->found = true;
      out->line = std::move(line);
      return true;
    }
    if (cmp > 0 || next <= at) break;
  }
  return true;
}

}  // namespace tovalin
