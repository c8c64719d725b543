#pragma once
// Eight bytes at a time in a 64-bit word: finding bytes in short texts (record
// fields, lines, FCC records) without a library call per field. Used on
// little-endian machines; elsewhere kEnabled is false and every user takes the
// byte loop written beside its use.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tovalin::byte_scan {

inline constexpr bool kEnabled = std::endian::native == std::endian::little;
inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighs = 0x8080808080808080ull;
inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline uint64_t Load(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline constexpr uint64_t Broadcast(unsigned char byte) { return kOnes * byte; }

// The high bit of every zero byte of v is set. The lowest set bit always marks
// a zero byte; a byte 0x01 just above a zero byte may be marked too, so callers
// check the bytes they find. Cheaper than EqualBytes where only the first hit
// counts or every hit is checked anyway.
inline uint64_t ZeroBytes(uint64_t v) { return (v - kOnes) & ~v & kHighs; }

// The high bit of every byte of v that equals `byte`, and no other bit: exact,
// for loops that take every marked byte as found.
constexpr uint64_t EqualBytes(uint64_t v, unsigned char byte) {
  uint64_t t = v ^ Broadcast(byte);
  return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// Index (0 to 7) of the byte that the lowest set bit of a mask marks.
inline unsigned LowestByte(uint64_t mask) {
  return static_cast<unsigned>(std::countr_zero(mask)) / 8;
}

// The first occurrence of `byte` in [p, end), or end.
inline const char* Find(const char* p, const char* end, unsigned char byte) {
  if constexpr (kEnabled) {
    const uint64_t pattern = Broadcast(byte);
    while (end - p >= 8) {
      uint64_t hits = ZeroBytes(Load(p) ^ pattern);
      if (hits) return p + LowestByte(hits);  // the lowest mark is exact
      p += 8;
    }
  }
  while (p != end && static_cast<unsigned char>(*p) != byte) ++p;
  return p;
}

}  // namespace tovalin::byte_scan
