#pragma once
// The reading of EN.dat for its conversion: every record, with each bad record
// (as the bad-record search listed it) joined to its continuation.
//
// A line whose identifier equals the bad-record list entry at the current
// position is a bad record: the empty line after it is skipped, and the next
// line that is not empty (the continuation) is appended to it directly. A
// continuation that begins with "EN" is itself a record, so the empty line was
// not inside a record and the build must halt.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/line_reader.h"

namespace tovalin {

class EnRepairReader {
 public:
  enum class Status { kRecord, kEnd, kHalt };

  // The reader and the list must outlive this object.
  EnRepairReader(LineReader& reader, const std::vector<std::string>& bad_records)
      : reader_(reader), bad_records_(bad_records) {}

  // Reads the next record (record type removed) into *record, valid until the
  // next call. `on_line` is called with the length of every line read,
  // including the lines read for a repair. kHalt: the repair failed and
  // HaltMessage() is the text to show; kEnd: no further line (or a read error,
  // which the LineReader reports).
  Status Next(std::string_view* record, const std::function<void(size_t)>& on_line);

  const std::string& HaltMessage() const { return halt_message_; }

 private:
  LineReader& reader_;
  const std::vector<std::string>& bad_records_;
  size_t position_ = 0;  // the bad-record list entry the next bad record must match
  std::string joined_;
  std::string halt_message_;
};

}  // namespace tovalin
