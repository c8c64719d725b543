#pragma once
// The order of Tovalmaster.dat: whole lines compared character by character
// with the blank first, then '^', then every other character that is neither
// a digit nor a letter (in code order), then the digits, then the letters
// without regard to case, then the bytes above 127; a line that is a prefix of
// another sorts first.

#include <array>
#include <cstdint>
#include <string_view>

namespace tovalin {

namespace collation_detail {
constexpr std::array<uint8_t, 256> MakeRanks() {
  std::array<uint8_t, 256> rank{};
  // Rank 0 is kept free for "no character" (the end of a shorter line).
  uint8_t next = 1;
  rank[' '] = next++;
  rank['^'] = next++;
  for (int c = 0; c < 128; ++c) {
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!digit && !letter && c != ' ' && c != '^') rank[c] = next++;
  }
  for (int c = '0'; c <= '9'; ++c) rank[c] = next++;
  for (int c = 'A'; c <= 'Z'; ++c) {
    rank[c] = next;
    rank[c - 'A' + 'a'] = next++;
  }
  for (int c = 128; c < 256; ++c) rank[c] = next++;
  return rank;
}
}  // namespace collation_detail

inline constexpr std::array<uint8_t, 256> kCollationRank = collation_detail::MakeRanks();

constexpr uint8_t CollationRank(char c) { return kCollationRank[static_cast<unsigned char>(c)]; }

// Negative, zero or positive as a sorts before, with, or after b.
int CompareCollated(std::string_view a, std::string_view b);

}  // namespace tovalin
