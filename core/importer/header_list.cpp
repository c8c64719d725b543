/*
 * Holds the sort headers of the CDtemp records in one text buffer, with each entry keeping an
 * offset and a length into it. Each entry also packs the collation ranks of its first 16
 * characters into two integers, so most comparisons never touch the text. Sorting compares those
 * keys first, then the collated rest of the header, then the offset. Release frees both buffers
 * once the list has been used.
 */
#include "core/importer/header_list.h"

#include <algorithm>
#include <cstring>

#include "core/importer/collation.h"

namespace tovalin {

namespace {
constexpr size_t kIdentifierWidth = 7;
constexpr size_t kKeyChars = 16;
}  // namespace

// Example: "a^^^^b" gives true and "a^^^b" gives false; any other character resets the run.
bool HasEmptyFieldRun(std::string_view record) {
  int run = 0;
  for (char c : record) {
    run = c == '^' ? run + 1 : 0;
    if (run == 4) return true;
  }
  return false;
}

// Example: "1234^W1AW^rest" becomes "W1AW^   1234^rest". With no '^' the whole record is the
// identifier, and Call and the rest are empty.
void AppendSortHeader(std::string_view cdtemp_record, std::string* out) {
  size_t first = cdtemp_record.find('^');
  std::string_view identifier = cdtemp_record.substr(0, first);
  std::string_view call, rest;
  if (first != std::string_view::npos) {
    size_t second = cdtemp_record.find('^', first + 1);
    call = cdtemp_record.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos) rest = cdtemp_record.substr(second + 1);
  }
  out->append(call);
  out->push_back('^');
  if (identifier.size() < kIdentifierWidth) out->append(kIdentifierWidth - identifier.size(), ' ');
  out->append(identifier);
  out->push_back('^');
  out->append(rest);
}

std::string_view HeaderCall(std::string_view header) { return header.substr(0, header.find('^')); }

std::string_view HeaderIdentifier(std::string_view header) {
  size_t first = header.find('^');
  if (first == std::string_view::npos) return {};
  size_t second = header.find('^', first + 1);
  return header.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

// Each identifier loses its leading blanks and then its leading zeros, keeping one digit. An
// all-blank identifier, or any other non-digit such as a trailing blank, gives false. Example: "
// 0120" against "99" compares "120" with "99"; the longer one wins, so the result is true.
bool IdentifierGreater(std::string_view a, std::string_view b) {
  auto digits = [](std::string_view id, std::string_view* out) {
    size_t i = 0;
    while (i < id.size() && id[i] == ' ') ++i;
    if (i == id.size()) return false;
    for (size_t j = i; j < id.size(); ++j) {
      if (id[j] < '0' || id[j] > '9') return false;
    }
    while (i + 1 < id.size() && id[i] == '0') ++i;
    *out = id.substr(i);
    return true;
  };
  std::string_view da, db;
  if (!digits(a, &da) || !digits(b, &db)) return false;
  if (da.size() != db.size()) return da.size() > db.size();
  return da > db;
}

void HeaderList::Reserve(size_t bytes, size_t records) {
  text_.reserve(bytes);
  entries_.reserve(records);
}

bool HeaderList::Add(std::string_view cdtemp_record) {
  // The check runs before anything is appended, so a rejected record adds no text.
  if (HasEmptyFieldRun(cdtemp_record)) return false;
  Entry e{};
  e.offset = text_.size();
  AppendSortHeader(cdtemp_record, &text_);
  e.length = text_.size() - e.offset;
  const char* p = text_.data() + e.offset;
  // Ranks are shifted in 8 bits at a time, the first eight characters into key_high and the next
  // eight into key_low. Positions past the end shift in 0.
  for (size_t i = 0; i < kKeyChars; ++i) {
    uint64_t r = i < e.length ? CollationRank(p[i]) : 0;
    if (i < 8) {
      e.key_high = (e.key_high << 8) | r;
    } else {
      e.key_low = (e.key_low << 8) | r;
    }
  }
  entries_.push_back(e);
  return true;
}

bool HeaderList::Less(const Entry& a, const Entry& b, const char* text) {
  if (a.key_high != b.key_high) return a.key_high < b.key_high;
  if (a.key_low != b.key_low) return a.key_low < b.key_low;
  // The first 16 characters agree (and so do the lengths when either is shorter).
  if (a.length > kKeyChars || b.length > kKeyChars) {
    std::string_view ta(text + a.offset, a.length), tb(text + b.offset, b.length);
    // std::min gives an empty tail for a header of 16 characters or fewer.
    int c = CompareCollated(ta.substr(std::min(a.length, uint64_t{kKeyChars})),
                            tb.substr(std::min(b.length, uint64_t{kKeyChars})));
    if (c != 0) return c < 0;
  }
  // Equal lines keep the order of the CDtemp records.
  return a.offset < b.offset;
}

void HeaderList::Sort() {
  const char* text = text_.data();
  std::sort(entries_.begin(), entries_.end(),
            [text](const Entry& a, const Entry& b) { return Less(a, b, text); });
}

// Swapping with empty objects gives the memory back; clear() would keep the capacity.
void HeaderList::Release() {
  std::string().swap(text_);
  std::vector<Entry>().swap(entries_);
}

}  // namespace tovalin
