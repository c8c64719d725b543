#pragma once
// The call record: one line of Tovalmaster.dat, eleven fields separated by '^'
// (Call, Identifier, Name, Address, Town, State, Zip, PO box, Expdt, Previous,
// Class), and the call key that the index writer and its readers share.

#include <string_view>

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

// Field k (1 to 10) is the text after the (k-1)-th '^' up to the k-th '^' (up to
// the end of the line when there is no k-th '^'); field 11 is all text after the
// tenth '^'. A field beyond the line's separators is empty.
std::string_view RecordField(std::string_view line, int k);

// Field 1: the text before the first '^' (the whole line when it holds none).
std::string_view RecordCall(std::string_view line);

// The characters of a call sign before its first digit '0'..'9'. No change of
// case, no trimming: W1AW gives W, KB2XYZ gives KB, a text without a digit is
// its own key, a text that begins with a digit has the empty key.
std::string_view ExtractCallKey(std::string_view call);

}  // namespace tovalin
