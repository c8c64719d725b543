#pragma once
// The merged records in memory: the header list (call records made from the
// CDtemp records, with Call and the padded identifier moved to the front), its
// sort, and the choice of one record per call sign.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

// The call record of a CDtemp record: Call, '^', the identifier right-aligned
// in 7 characters (a longer one whole), '^', the rest after Call.
void AppendSortHeader(std::string_view cdtemp_record, std::string* out);

// True for a record holding "^^^^" (three adjacent empty fields), which never
// reaches the database.
bool HasEmptyFieldRun(std::string_view record);

// True when identifier a (blank-padded decimal digits) is numerically greater
// than b. Identifiers that are not decimal numbers are never greater.
bool IdentifierGreater(std::string_view a, std::string_view b);

class HeaderList {
 public:
  void Reserve(size_t bytes, size_t records);
  // Appends the sort header of a CDtemp record; false when it holds "^^^^".
  bool Add(std::string_view cdtemp_record);

  // Ascending by the database's collation; lines that compare equal keep the
  // order in which they were added, so the result is always the same.
  void Sort();

  size_t Size() const { return entries_.size(); }
  std::string_view operator[](size_t i) const {
    return std::string_view(text_.data() + entries_[i].offset, entries_[i].length);
  }

  // For each run of entries with the same Call (exact comparison), the index
  // of the one to keep: the numerically greatest identifier, the last of them
  // when several share it. Calls fn(kept_index) once per run, in order, and
  // progress(i) once per entry before it is looked at.
  template <class Keep, class Progress>
  void ForEachKept(Keep&& fn, Progress&& progress) const;

  void Release();

 private:
  struct Entry {
    uint64_t key_high;  // collation ranks of the first 16 characters, 0 past the end
    uint64_t key_low;
    uint64_t offset;
    uint64_t length;
  };
  static bool Less(const Entry& a, const Entry& b, const char* text);
  static constexpr size_t kPrefetchDistance = 16;

  std::string text_;
  std::vector<Entry> entries_;
};

std::string_view HeaderCall(std::string_view header);
std::string_view HeaderIdentifier(std::string_view header);

template <class Keep, class Progress>
void HeaderList::ForEachKept(Keep&& fn, Progress&& progress) const {
  const size_t n = entries_.size();
  size_t best = 0;
  std::string_view previous_call;
  std::string_view call = n > 0 ? HeaderCall((*this)[0]) : std::string_view{};
  for (size_t i = 0; i < n; ++i) {
    progress(i);
    // After the sort the lines are visited in an order unlike the one they
    // lie in memory: ask for a line a little ahead before it is needed.
    if (i + kPrefetchDistance < n) {
      __builtin_prefetch(text_.data() + entries_[i + kPrefetchDistance].offset);
    }
    std::string_view next_call = i + 1 < n ? HeaderCall((*this)[i + 1]) : std::string_view{};
    if (i == 0 || call != previous_call) {
      best = i;
    } else if (!IdentifierGreater(HeaderIdentifier((*this)[best]), HeaderIdentifier((*this)[i]))) {
      best = i;
    }
    if (i + 1 == n || call != next_call) fn(best);
    previous_call = call;
    call = next_call;
  }
}

}  // namespace tovalin
