/*
 * Splits record files into lines and records. LineEnd finds line ends at CR, SortedRecords turns a
 * text into identifier spans with their continuation lines and sorts them, and GroupRecords joins
 * the spans of one identifier into the blocks that the dailies supply.
 */
#include "fetch/daily_records.h"

#include <algorithm>
#include <cstring>

namespace tovalin::fetch {

std::string_view RecordTag(RecordType type) {
  static constexpr std::array<std::string_view, 3> kTags = {"EN", "AM", "HD"};
  // Indexes by the enum's value, which runs from 0 to 2.
  return kTags[static_cast<size_t>(type)];
}

const char* RecordFileName(RecordType type) {
  static constexpr std::array<const char*, 3> kNames = {"EN.dat", "AM.dat", "HD.dat"};
  return kNames[static_cast<size_t>(type)];
}

size_t LineEnd(std::string_view text, size_t start) {
  const void* cr = std::memchr(text.data() + start, '\r', text.size() - start);
  if (cr == nullptr) return text.size();
  size_t end = static_cast<size_t>(static_cast<const char*>(cr) - text.data()) + 1;
  // With "A\r\nB" and start 0 the CR is at 1, so end is 2, and the LF makes it 3.
  if (end < text.size() && text[end] == '\n') ++end;
  return end;
}

bool EndsWithLineEnd(std::string_view text) {
  if (text.empty()) return false;
  if (text.back() == '\r') return true;
  return text.size() >= 2 && text.back() == '\n' && text[text.size() - 2] == '\r';
}

std::vector<RecordSpan> SortedRecords(std::string_view text, RecordType type, size_t* first) {
  const std::string_view tag = RecordTag(type);
  std::vector<RecordSpan> records;
  *first = text.size();
  for (size_t start = 0; start < text.size();) {
    const size_t end = LineEnd(text, start);
    uint64_t key = 0;
    if (RecordStartKey(text.substr(start, kRecordHeadBytes), tag, &key)) {
      if (records.empty()) *first = start;
      records.push_back(RecordSpan{key, start, end});
    } else if (!records.empty()) {
      records.back().end = end;
    }
    start = end;
  }
  // stable_sort keeps records of one identifier in their text order.
  std::stable_sort(records.begin(), records.end(),
                   [](const RecordSpan& a, const RecordSpan& b) { return a.key < b.key; });
  return records;
}

std::vector<RecordBlock> GroupRecords(std::string_view text, RecordType type,
                                      std::string* leading) {
  size_t first = 0;
  const std::vector<RecordSpan> records = SortedRecords(text, type, &first);
  if (leading != nullptr) leading->assign(text.substr(0, first));
  std::vector<RecordBlock> blocks;
  for (const RecordSpan& r : records) {
    // Spans of one identifier are adjacent after the sort, so each identifier gets exactly one
    // block.
    if (blocks.empty() || blocks.back().key != r.key) blocks.push_back(RecordBlock{r.key, {}, 0});
    RecordBlock& block = blocks.back();
    // A record moved after another one must not run into it.
    if (!block.bytes.empty() && !EndsWithLineEnd(block.bytes)) block.bytes.append("\r\n");
    block.bytes.append(text.substr(r.start, r.end - r.start));
    ++block.records;
  }
  for (RecordBlock& block : blocks) {
    // Each block ends with a line end, so it can be written directly before any following row.
    if (!EndsWithLineEnd(block.bytes)) block.bytes.append("\r\n");
  }
  return blocks;
}

}  // namespace tovalin::fetch
