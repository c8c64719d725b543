#pragma once
// The call record: one line of Tovalmaster.dat, eleven fields separated by '^'
// (Call, Identifier, Name, Address, Town, State, Zip, PO box, Expdt, Previous,
// Class), and the call key that the index writer and its readers share.
//
// Field k (1 to 10) is the text after the (k-1)-th '^' up to the k-th '^' (up
// to the end of the line when there is no k-th '^'); field 11 is all text after
// the tenth '^'. A field beyond the line's separators is empty. Fields are
// short, so the separators are found eight bytes at a time rather than by a
// library call per field, and a scan reads only the fields its tests reach.

#include <string_view>

#include "core/base/byte_scan.h"

namespace tovalin {

inline constexpr char kFieldSeparator = '^';
inline constexpr int kRecordFieldCount = 11;

enum RecordFieldNumber : int {
  kFieldCall = 1,
  kFieldIdentifier = 2,
  kFieldName = 3,
  kFieldAddress = 4,
  kFieldTown = 5,
  kFieldState = 6,
  kFieldZip = 7,
  kFieldPoBox = 8,
  kFieldExpdt = 9,
  kFieldPrevious = 10,
  kFieldClass = 11,
};

// The first '^' in [p, end), or end.
inline const char* FindFieldSeparator(const char* p, const char* end) {
  return byte_scan::Find(p, end, static_cast<unsigned char>(kFieldSeparator));
}

// Field 1: the text before the first '^' (the whole line when it holds none).
inline std::string_view RecordCall(std::string_view line) {
  const char* end = line.data() + line.size();
  return std::string_view(line.data(),
                          static_cast<size_t>(FindFieldSeparator(line.data(), end) - line.data()));
}

// Reads the fields of one line from the front, in ascending order.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

  // Field k (1 to 11), for k not below the field asked for last.
  std::string_view Field(int k) {
    while (number_ < k) {
      if (!open_) return {};
      const char* sep = FindFieldSeparator(p_, end_);
      open_ = sep != end_;
      p_ = open_ ? sep + 1 : end_;
      ++number_;
    }
    if (!open_) return {};
    if (k == kRecordFieldCount) return std::string_view(p_, static_cast<size_t>(end_ - p_));
    return std::string_view(p_, static_cast<size_t>(FindFieldSeparator(p_, end_) - p_));
  }

 private:
  const char* p_;  // start of field number_
  const char* end_;
  int number_ = 1;    // the field that p_ begins
  bool open_ = true;  // field number_ exists (a separator opened it, or it is field 1)
};

// Field k of a line (1 to 11); empty for any other k.
std::string_view RecordField(std::string_view line, int k);

// The characters of a call sign before its first digit '0'..'9'. No change of
// case, no trimming: W1AW gives W, KB2XYZ gives KB, a text without a digit is
// its own key, a text that begins with a digit has the empty key.
std::string_view ExtractCallKey(std::string_view call);

}  // namespace tovalin
