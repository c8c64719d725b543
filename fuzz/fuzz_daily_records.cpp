// Arbitrary bytes as the outside input of a daily update: a `counts` text, a
// daily member and a weekly file. The input is cut at its first two bytes 0
// into those three parts; its first byte also sets the block size the weekly
// is fed in.
//
// Checked: the creation line parses or is refused, never anything between;
// the daily's rows come out one block per identifier, ascending, each ending
// with a line end and beginning with a record of its identifier; and the
// streaming merge gives the same bytes in any block size as the merge of the
// whole file from memory (a weekly in order), with and without the filter
// that leaves out AM rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/counts_date.h"
#include "fetch/daily_merge.h"
#include "fetch/daily_records.h"

using namespace tovalin::fetch;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

class StringSink : public ByteSink {
 public:
  void Write(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

struct Merged {
  std::string text;
  bool in_order = true;
  std::vector<uint64_t> keys, dropped;
};

// The weekly fed in blocks of `block` bytes (0: whole), as ApplyDailyRows
// feeds a zip member: what the merge leaves comes again before the next block.
Merged Stream(RecordType type, const std::vector<RecordBlock>& daily, std::string_view weekly,
              size_t block, MissingRowsFilter* filter) {
  StringSink sink;
  RecordMerge merge(type, daily, &sink, filter);
  std::string buffer;
  size_t next = 0;
  do {
    const size_t n = block == 0 ? weekly.size() : std::min(block, weekly.size() - next);
    buffer.append(weekly.substr(next, n));
    next += n;
    const bool last = next == weekly.size();
    const size_t taken = merge.Feed(buffer, last);
    Check(taken <= buffer.size() && (!last || taken == buffer.size()));
    buffer.erase(0, taken);
  } while (next < weekly.size());
  merge.Finish();
  return {sink.text, merge.in_order(), merge.Keys(), merge.counts().dropped};
}

Merged Whole(RecordType type, const std::vector<RecordBlock>& daily, std::string_view weekly,
             MissingRowsFilter* filter) {
  StringSink sink;
  RecordMerge merge(type, daily, &sink, filter);
  merge.FeedUnordered(weekly);
  merge.Finish();
  return {sink.text, true, merge.Keys(), merge.counts().dropped};
}

bool Ascending(const std::vector<uint64_t>& keys) {
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i - 1] >= keys[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t block = input.empty() ? 0 : static_cast<uint8_t>(input[0]) % 48;
  const size_t cut1 = input.find('\0');
  const size_t cut2 = cut1 == std::string_view::npos ? cut1 : input.find('\0', cut1 + 1);
  const std::string_view counts = input.substr(0, cut1);
  const std::string_view daily_text =
      cut1 == std::string_view::npos ? std::string_view() : input.substr(cut1 + 1, cut2 - cut1 - 1);
  const std::string_view weekly =
      cut2 == std::string_view::npos ? std::string_view() : input.substr(cut2 + 1);

  FccCreationTime time;
  std::string error;
  if (ParseCountsCreationTime(counts, &time, &error)) {
    Check(time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 &&
          time.hour <= 23 && time.minute <= 59 && time.second <= 60);
  } else {
    Check(!error.empty());
  }

  for (RecordType type : {RecordType::kEn, RecordType::kAm}) {
    std::string leading;
    const std::vector<RecordBlock> daily = GroupRecords(daily_text, type, &leading);
    std::vector<uint64_t> daily_keys;
    for (const RecordBlock& b : daily) {
      uint64_t key = 0;
      Check(RecordStartKey(std::string_view(b.bytes).substr(0, kRecordHeadBytes), RecordTag(type),
                           &key) &&
            key == b.key);
      Check(EndsWithLineEnd(b.bytes) && b.records > 0);
      daily_keys.push_back(b.key);
    }
    Check(Ascending(daily_keys));

    const Merged whole = Whole(type, daily, weekly, nullptr);
    Check(Ascending(whole.keys));
    const Merged streamed = Stream(type, daily, weekly, block, nullptr);
    if (streamed.in_order) {
      Check(streamed.text == whole.text && streamed.keys == whole.keys);
      Check(Stream(type, daily, weekly, 0, nullptr).text == whole.text);
    }
    // AM rows left out when their identifier is not among the daily's.
    MissingRowsFilter stream_filter(daily_keys, daily_keys), whole_filter(daily_keys, daily_keys);
    const Merged filtered = Stream(type, daily, weekly, block, &stream_filter);
    const Merged filtered_whole = Whole(type, daily, weekly, &whole_filter);
    if (filtered.in_order) Check(filtered.text == filtered_whole.text);
    Check(filtered_whole.keys == daily_keys);
  }
  return 0;
}
