/*
 * Implements the streaming merge of one record type: Feed and Scan walk the weekly line by line.
 * At each new identifier, StartIdentifier decides whether the weekly rows are kept, replaced by
 * the daily block or dropped, and EmitDailyBelow first inserts the daily identifiers that sort
 * before it. All output goes through Put, which gathers adjacent bytes into a run pointing into
 * the caller's block, and RetireRun, which writes a long run directly or copies a short one into
 * copies_. Finish emits the remaining daily blocks and flushes.
 */
#include "fetch/daily_merge.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tovalin::fetch {

namespace {

// Runs shorter than this are copied into the buffer; longer ones are written
// from the caller's block.
constexpr size_t kDirectRun = size_t{64} << 10;
constexpr size_t kCopyBuffer = size_t{1} << 20;

}  // namespace

// Walks *pos forward through the ascending keys, and a key below the cursor falls back to a binary
// search. With keys {3, 5, 9}, asking 5 moves pos to 1 and finds it; asking 4 next sees 5 > 4 and
// searches without moving pos.
bool MissingRowsFilter::Holds(const std::vector<uint64_t>& keys, size_t* pos, uint64_t key) {
  if (*pos < keys.size() && keys[*pos] > key) {
    // Out of order: look the key up without moving the cursor back.
    return std::binary_search(keys.begin(), keys.end(), key);
  }
  while (*pos < keys.size() && keys[*pos] < key) ++*pos;
  return *pos < keys.size() && keys[*pos] == key;
}

RecordMerge::RecordMerge(RecordType type, const std::vector<RecordBlock>& daily, ByteSink* out,
                         MissingRowsFilter* filter)
    : type_(type), tag_(RecordTag(type)), daily_(daily), out_(out), filter_(filter) {}

void RecordMerge::Write(std::string_view bytes) {
  if (!bytes.empty()) out_->Write(bytes.data(), bytes.size());
}

void RecordMerge::FlushCopies() {
  Write(copies_);
  copies_.clear();
}

void RecordMerge::RetireRun() {
  if (run_size_ == 0) return;
  // Copies are flushed before a direct write so the output keeps its order.
  if (run_size_ >= kDirectRun) {
    FlushCopies();
    Write(std::string_view(run_, run_size_));
  } else {
    copies_.append(run_, run_size_);
    if (copies_.size() >= kCopyBuffer) FlushCopies();
  }
  run_ = nullptr;
  run_size_ = 0;
}

void RecordMerge::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  // Bytes that start where the pending run ends extend it, so consecutive kept lines of one block
  // become a single write.
  if (run_ != nullptr && bytes.data() == run_ + run_size_) {
    run_size_ += bytes.size();
  } else {
    RetireRun();
    run_ = bytes.data();
    run_size_ = bytes.size();
  }
  const char last = bytes.back();
  // A lone line feed is no line end: an LF ends the output only after a CR, which may have come
  // with the previous Put.
  line_ended_ = last == '\r' ||
                (last == '\n' && (bytes.size() >= 2 ? bytes[bytes.size() - 2] == '\r' : last_cr_));
  last_cr_ = last == '\r';
}

void RecordMerge::EnsureLineEnd() {
  // Only a last line without a line end (of the weekly, or of a record moved
  // by the sort) can leave the output without one.
  static constexpr char kCrLf[] = "\r\n";
  // The CR LF comes from static storage, so a run pointing at it stays valid until it is retired.
  if (!line_ended_) Put(std::string_view(kCrLf, 2));
}

void RecordMerge::EmitDailyBelow(uint64_t key, bool all) {
  while (next_daily_ < daily_.size() && (all || daily_[next_daily_].key < key)) {
    const RecordBlock& block = daily_[next_daily_++];
    if (filter_ != nullptr && filter_->Drops(block.key)) {
      counts_.dropped.push_back(block.key);
      continue;
    }
    EnsureLineEnd();
    Put(block.bytes);
    keys_.push_back(block.key);
    ++counts_.inserted;
    ++counts_.written;
  }
}

void RecordMerge::StartIdentifier(uint64_t key) {
  if (next_daily_ < daily_.size() && daily_[next_daily_].key < key) EmitDailyBelow(key, false);
  started_ = true;
  key_ = key;
  // A daily block with the same identifier takes the place of all weekly rows of that identifier;
  // keep_ then suppresses those rows until the next identifier starts.
  const bool replaced = next_daily_ < daily_.size() && daily_[next_daily_].key == key;
  const bool dropped = filter_ != nullptr && filter_->Drops(key);
  keep_ = !replaced && !dropped;
  if (replaced) {
    const RecordBlock& block = daily_[next_daily_++];
    ++counts_.replaced;
    if (!dropped) {
      EnsureLineEnd();
      Put(block.bytes);
    }
  }
  if (dropped) {
    counts_.dropped.push_back(key);
  } else {
    keys_.push_back(key);
    ++counts_.written;
  }
  if (keep_) EnsureLineEnd();
}

void RecordMerge::Scan(std::string_view data, size_t* taken, bool last) {
  size_t start = 0;
  while (start < data.size()) {
    const void* cr = std::memchr(data.data() + start, '\r', data.size() - start);
    size_t end;
    if (cr == nullptr) {
      if (!last) break;
      end = data.size();
    } else {
      end = static_cast<size_t>(static_cast<const char*>(cr) - data.data()) + 1;
      // Whether a line feed follows the CR is known only with the next byte.
      if (end == data.size() && !last) break;
      if (end < data.size() && data[end] == '\n') ++end;
    }
    uint64_t key = 0;
    // Only a record head with a new identifier starts one, so further rows of the current
    // identifier and continuation lines follow the current keep_. A lower identifier stops the
    // scan with in_order_ false, after which Feed ignores further input.
    if (RecordStartKey(data.substr(start, std::min(end - start, kRecordHeadBytes)), tag_, &key) &&
        (!started_ || key != key_)) {
      if (started_ && key < key_) {
        in_order_ = false;
        break;
      }
      StartIdentifier(key);
    }
    if (keep_) Put(data.substr(start, end - start));
    start = end;
  }
  *taken = start;
}

size_t RecordMerge::Feed(std::string_view data, bool last) {
  if (!in_order_) return data.size();
  size_t taken = 0;
  Scan(data, &taken, last);
  // The caller may reuse its block: what is still pending in it goes out now.
  RetireRun();
  // Once out of order, reporting everything as taken means no bytes have to come again.
  return in_order_ ? taken : data.size();
}

void RecordMerge::FeedUnordered(std::string_view whole) {
  size_t first = 0;
  const std::vector<RecordSpan> records = SortedRecords(whole, type_, &first);
  Put(whole.substr(0, first));
  for (const RecordSpan& r : records) {
    if (!started_ || r.key != key_) StartIdentifier(r.key);
    if (keep_) {
      // A record last in the text can lack a line end and may now be followed by another, so one
      // is ensured before each.
      EnsureLineEnd();
      Put(whole.substr(r.start, r.end - r.start));
    }
  }
  RetireRun();
}

void RecordMerge::Finish() {
  // Key 0 with all set writes every daily block not emitted yet.
  EmitDailyBelow(0, true);
  RetireRun();
  FlushCopies();
}

}  // namespace tovalin::fetch
