#pragma once
// The fields of a call record, read from the front of the line as a scan
// needs them. Same reading as RecordField: field k (1 to 10) is the text after
// the (k-1)-th '^' up to the k-th '^' (or the end of the line), field 11
// everything after the tenth '^'; a field beyond the line's separators is
// empty. Fields are short, so a byte loop beats a memchr call per field, and
// fields that no test reaches are never looked at.

#include <string_view>

#include "core/base/byte_scan.h"
#include "core/base/call_record.h"

namespace tovalin {

inline const char* FindSeparator(const char* p, const char* end) {
  return byte_scan::Find(p, end, static_cast<unsigned char>(kFieldSeparator));
}

// Field 1 (the call): the text before the first '^', or the whole line.
inline std::string_view CallOf(std::string_view line) {
  const char* end = line.data() + line.size();
  return std::string_view(line.data(),
                          static_cast<size_t>(FindSeparator(line.data(), end) - line.data()));
}

class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

  // Field k, for k not below the field asked for last.
  std::string_view Field(int k) {
    while (number_ < k) {
      if (!open_) return {};
      const char* sep = FindSeparator(p_, end_);
      open_ = sep != end_;
      p_ = open_ ? sep + 1 : end_;
      ++number_;
    }
    if (!open_) return {};
    if (k == kRecordFieldCount) return std::string_view(p_, static_cast<size_t>(end_ - p_));
    return std::string_view(p_, static_cast<size_t>(FindSeparator(p_, end_) - p_));
  }

 private:
  const char* p_;  // start of field number_
  const char* end_;
  int number_ = 1;    // the field that p_ begins
  bool open_ = true;  // field number_ exists (a separator opened it, or it is field 1)
};

}  // namespace tovalin
