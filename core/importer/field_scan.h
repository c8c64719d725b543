#pragma once
// Splitting an FCC record into its fields in one pass, eight bytes at a time
// (internal to core/build). The same pass notes whether the bytes it looked
// at hold any '^', line feed or byte 0, so that clean records (nearly all of
// them) are copied without a second look at each byte.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tovalin::field_scan {

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0x80 in each byte of x that equals c, 0 in every other byte.
constexpr uint64_t BytesEqual(uint64_t x, unsigned char c) {
  uint64_t t = x ^ (kOnes * c);
  return ~(((t & kLow7) + kLow7) | t | kLow7);
}

inline bool IsSpecial(char c) { return c == '^' || c == '\n' || c == '\0'; }

// Fields 2..last of a record whose record type is removed go to
// fields[2..last] (a field that no '|' follows is empty). Returns true when
// the bytes scanned may hold a '^', line feed or byte 0.
inline bool SplitFields(std::string_view record, int last, std::string_view* fields) {
  const char* p = record.data();
  const size_t size = record.size();
  size_t start = 0, i = 0;
  int n = 2;
  uint64_t special = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size && n <= last; i += 8) {
      uint64_t x;
      std::memcpy(&x, p + i, 8);
      special |= BytesEqual(x, '^') | BytesEqual(x, '\n') | BytesEqual(x, '\0');
      uint64_t seps = BytesEqual(x, '|');
      while (seps != 0 && n <= last) {
        size_t at = i + static_cast<size_t>(std::countr_zero(seps) >> 3);
        fields[n++] = std::string_view(p + start, at - start);
        start = at + 1;
        seps &= seps - 1;
      }
    }
  }
  bool dirty = special != 0;
  for (; i < size && n <= last; ++i) {
    char c = p[i];
    dirty |= IsSpecial(c);
    if (c == '|') {
      fields[n++] = std::string_view(p + start, i - start);
      start = i + 1;
    }
  }
  for (; n <= last; ++n) fields[n] = {};
  return dirty;
}

}  // namespace tovalin::field_scan
