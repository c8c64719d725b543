#pragma once
// Applies the daily rows of one record type to the weekly file of that type,
// writing the updated file: every identifier that a daily holds has all its
// weekly rows replaced by the daily's rows, identifiers new in the dailies are
// inserted in ascending order, everything else is copied byte for byte.
//
// The weekly files are sorted by identifier, so the merge streams: the weekly
// is fed in large blocks, runs of unchanged lines are written straight from
// the caller's block (no copy) and only the line starts are looked at. A
// weekly out of order is noticed (the identifiers go down) and then merged a
// second time from memory with its records sorted, so the result is in
// ascending order of identifier either way.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fetch/daily_records.h"

namespace tovalin::fetch {

// Decides which AM.dat identifiers are left out of the result: those with no
// EN.dat or no HD.dat row (the build cannot merge them). Asked in ascending
// order of identifier.
class MissingRowsFilter {
 public:
  // Both lists ascending, as RecordMerge::Keys gives them.
  MissingRowsFilter(const std::vector<uint64_t>& en_keys, const std::vector<uint64_t>& hd_keys)
      : en_(en_keys), hd_(hd_keys) {}

  bool Drops(uint64_t key) { return !Holds(en_, &en_pos_, key) || !Holds(hd_, &hd_pos_, key); }

 private:
  static bool Holds(const std::vector<uint64_t>& keys, size_t* pos, uint64_t key);

  const std::vector<uint64_t>& en_;
  const std::vector<uint64_t>& hd_;
  size_t en_pos_ = 0, hd_pos_ = 0;
};

// Where the merge writes: a file, or memory in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* data, size_t size) = 0;
};

struct MergeCounts {
  uint64_t replaced = 0;          // weekly identifiers whose rows a daily replaced
  uint64_t inserted = 0;          // identifiers only the dailies hold
  uint64_t written = 0;           // identifiers in the result
  std::vector<uint64_t> dropped;  // identifiers left out by the filter, ascending
};

class RecordMerge {
 public:
  // `daily`: the daily rows, one block per identifier, ascending. `filter` may
  // be null.
  RecordMerge(RecordType type, const std::vector<RecordBlock>& daily, ByteSink* out,
              MissingRowsFilter* filter);

  // Feeds the next bytes of the weekly file, which start at a line start.
  // Takes whole lines and returns the number of bytes taken; the rest (a line
  // not ended yet) must come again at the start of the next call. With `last`
  // everything is taken. The bytes taken may be reused once this returns.
  // Once in_order() is false the rest is ignored.
  size_t Feed(std::string_view data, bool last);
  bool in_order() const { return in_order_; }

  // Merges a whole weekly file held in memory, in whatever order its
  // identifiers come (records of one identifier keep their order).
  void FeedUnordered(std::string_view whole);

  // Writes the daily rows not written yet and flushes.
  void Finish();

  // The identifiers written, ascending; TakeKeys hands them over.
  const std::vector<uint64_t>& Keys() const { return keys_; }
  std::vector<uint64_t> TakeKeys() { return std::move(keys_); }
  // Room for the identifiers of a weekly file of this many bytes (the
  // shortest FCC rows are about 40 bytes).
  void ReserveFor(uint64_t weekly_bytes) { keys_.reserve(weekly_bytes / 32 + daily_.size()); }
  const MergeCounts& counts() const { return counts_; }

 private:
  void StartIdentifier(uint64_t key);
  void EmitDailyBelow(uint64_t key, bool all);
  void EnsureLineEnd();
  void Put(std::string_view bytes);
  void RetireRun();
  void FlushCopies();
  void Write(std::string_view bytes);
  void Scan(std::string_view data, size_t* taken, bool last);

  RecordType type_;
  std::string_view tag_;
  const std::vector<RecordBlock>& daily_;
  ByteSink* out_;
  MissingRowsFilter* filter_;
  size_t next_daily_ = 0;

  bool started_ = false;  // an identifier has been seen
  uint64_t key_ = 0;      // the current identifier
  bool keep_ = true;      // the current identifier's weekly rows are written
  bool in_order_ = true;

  // Pending output: a run of bytes still in the caller's block, and small
  // pieces copied into a buffer; together they keep the order of the output.
  const char* run_ = nullptr;
  size_t run_size_ = 0;
  std::string copies_;
  bool line_ended_ = true;  // the output so far ends with a line end (or is empty)
  bool last_cr_ = false;    // the output so far ends with a CR

  std::vector<uint64_t> keys_;
  MergeCounts counts_;
};

}  // namespace tovalin::fetch
