#pragma once
// How the FCC's EN.dat, AM.dat and HD.dat divide into records when daily
// files are applied to the weekly ones. The files are 8-bit text with CR LF
// line ends; a line ends at a carriage return, a line feed directly after it
// belongs to that line end (a lone line feed is an ordinary character, as for
// the database build).
//
// A record begins at a line that starts with the file's record type, '|', an
// identifier and '|': "EN|4123456|...". The identifier is 1 to 18 decimal
// digits without a leading zero; identifiers compare as numbers. Every other
// line (the empty line and the rest of a record broken over two lines, a line
// without a record type) continues the record before it and stays with it,
// byte for byte. Text before the first record belongs to no identifier.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::fetch {

enum class RecordType { kEn = 0, kAm = 1, kHd = 2 };
inline constexpr std::array<RecordType, 3> kRecordTypes = {RecordType::kEn, RecordType::kAm,
                                                           RecordType::kHd};

// "EN", "AM", "HD": two letters each.
std::string_view RecordTag(RecordType type);
// "EN.dat", "AM.dat", "HD.dat".
const char* RecordFileName(RecordType type);

// The longest identifier a record may carry.
inline constexpr size_t kMaxIdentifierDigits = 18;
// The bytes RecordStartKey needs to see at most: type, '|', identifier, '|'.
inline constexpr size_t kRecordHeadBytes = 2 + 1 + kMaxIdentifierDigits + 1;

// True when the line (or at least its first kRecordHeadBytes bytes, or all of
// a shorter line) begins a record of the type; *key then holds its identifier.
// Inline: the merge asks it for every line of the weekly files.
inline bool RecordStartKey(std::string_view line, std::string_view tag, uint64_t* key) {
  if (line.size() < 5 || line[0] != tag[0] || line[1] != tag[1] || line[2] != '|' ||
      line[3] < '1' || line[3] > '9') {
    return false;
  }
  uint64_t value = 0;
  size_t i = 3;
  const size_t limit =
      line.size() < 3 + kMaxIdentifierDigits ? line.size() : 3 + kMaxIdentifierDigits;
  for (; i < limit && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
  }
  if (i >= line.size() || line[i] != '|') return false;
  *key = value;
  return true;
}

// The end of the line that starts at `start`: just past its CR (and the LF
// directly after it), or text.size() for a last line without a line end.
size_t LineEnd(std::string_view text, size_t start);

// True when the text ends with a line end (a CR, or CR LF).
bool EndsWithLineEnd(std::string_view text);

// One record of a text: its identifier and its bytes [start, end), the
// continuation lines included.
struct RecordSpan {
  uint64_t key = 0;
  size_t start = 0, end = 0;
};

// The records of the text in ascending order of identifier; the records of
// one identifier keep the order they have in the text. *first receives where
// the first record begins (the size of the text when it holds none).
std::vector<RecordSpan> SortedRecords(std::string_view text, RecordType type, size_t* first);

// All rows of one identifier, in the order of the file, each record with its
// continuation lines; the last one always ends with a line end (CR LF is
// added where the file ended without one).
struct RecordBlock {
  uint64_t key = 0;
  std::string bytes;
  uint32_t records = 0;
};

// The records of a daily file gathered by identifier, in ascending order of
// identifier. *leading receives the text before the first record (it belongs
// to no identifier and is not applied).
std::vector<RecordBlock> GroupRecords(std::string_view text, RecordType type, std::string* leading);

}  // namespace tovalin::fetch
