#include "core/search/text_search.h"

#include <array>
#include <cstring>

#include "core/base/byte_scan.h"
#include "core/base/text.h"

namespace tovalin {
namespace {

// Haystacks at least this long are searched with memchr for the first byte of
// the needle (in both cases); shorter ones, the usual record field, by a loop.
constexpr size_t kMemchrThreshold = 48;

bool RestEquals(const char* at, std::string_view upper_needle) {
  for (size_t i = 1; i < upper_needle.size(); ++i) {
    if (ToUpperAscii(at[i]) != upper_needle[i]) return false;
  }
  return true;
}

bool ContainsShort(std::string_view haystack, std::string_view upper_needle) {
  // A letter is found in both cases with one comparison: or-ing 0x20 maps
  // exactly 'S' and 's' to 's'. Any other byte must be equal.
  const unsigned char first = static_cast<unsigned char>(upper_needle.front());
  const unsigned char fold = (first >= 'A' && first <= 'Z') ? 0x20 : 0;
  const unsigned char target = first | fold;
  const size_t last = haystack.size() - upper_needle.size();  // last possible start
  const char* h = haystack.data();
  size_t i = 0;
  if constexpr (byte_scan::kEnabled) {
    const uint64_t fold_word = byte_scan::Broadcast(fold);
    const uint64_t pattern = byte_scan::Broadcast(target);
    for (; i + 8 <= haystack.size() && i <= last; i += 8) {
      uint64_t marks = byte_scan::ZeroBytes((byte_scan::Load(h + i) | fold_word) ^ pattern);
      while (marks) {
        size_t at = i + byte_scan::LowestByte(marks);
        marks &= marks - 1;
        if (at > last) break;
        if ((static_cast<unsigned char>(h[at]) | fold) == target &&
            RestEquals(h + at, upper_needle)) {
          return true;
        }
      }
    }
  }
  for (; i <= last; ++i) {
    if ((static_cast<unsigned char>(h[i]) | fold) == target && RestEquals(h + i, upper_needle)) {
      return true;
    }
  }
  return false;
}

// How common a byte is in the database, upper-cased (percent x 10, measured
// on generated call records; letters follow English names and addresses).
// Bytes not listed are rare.
constexpr std::array<unsigned char, 256> MakeFrequency() {
  std::array<unsigned char, 256> f{};
  struct Entry {
    char c;
    unsigned char per_mille;
  };
  constexpr Entry kCommon[] = {{'^', 114}, {' ', 50}, {'A', 40}, {'E', 36}, {'N', 35}, {'R', 33},
                               {'O', 29},  {'T', 29}, {'L', 27}, {'/', 23}, {'I', 23}, {'S', 22},
                               {'C', 16},  {'D', 16}, {'H', 15}, {'W', 14}, {'K', 13}, {'M', 13},
                               {'P', 12},  {'G', 11}, {',', 11}, {'Y', 11}, {'U', 10}, {'B', 9},
                               {'V', 8},   {'F', 6},  {'J', 6},  {'Z', 4},  {'X', 4},  {'Q', 2}};
  for (const Entry& e : kCommon) f[static_cast<unsigned char>(e.c)] = e.per_mille;
  for (char d = '0'; d <= '9'; ++d) f[static_cast<unsigned char>(d)] = 30;
  return f;
}
constexpr std::array<unsigned char, 256> kFrequency = MakeFrequency();

// Long texts (lines, blocks): memchr finds the candidates for the needle's
// rarest byte, once for each case of it, always taking the nearer of the two;
// each candidate is then compared whole. Candidates come in ascending order,
// so the first that compares equal is the first occurrence.
size_t FindLong(std::string_view haystack, std::string_view upper_needle) {
  size_t anchor = 0;
  for (size_t i = 1; i < upper_needle.size(); ++i) {
    if (kFrequency[static_cast<unsigned char>(upper_needle[i])] <
        kFrequency[static_cast<unsigned char>(upper_needle[anchor])]) {
      anchor = i;
    }
  }
  const char upper = upper_needle[anchor];
  const char lower = ToLowerAscii(upper);
  // the anchor of an occurrence lies in [first, last]
  const char* first = haystack.data() + anchor;
  const char* last = haystack.data() + (haystack.size() - upper_needle.size()) + anchor;
  auto find = [last](const char* from, char c) -> const char* {
    if (from > last) return nullptr;
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(last - from) + 1));
  };
  const char* upper_hit = find(first, upper);
  const char* lower_hit = lower != upper ? find(first, lower) : nullptr;
  while (upper_hit || lower_hit) {
    const char* at;
    if (upper_hit && (!lower_hit || upper_hit < lower_hit)) {
      at = upper_hit;
      upper_hit = find(at + 1, upper);
    } else {
      at = lower_hit;
      lower_hit = find(at + 1, lower);
    }
    const char* start = at - anchor;
    if (ToUpperAscii(start[0]) == upper_needle[0] && RestEquals(start, upper_needle)) {
      return static_cast<size_t>(start - haystack.data());
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool ContainsUpper(std::string_view haystack, std::string_view upper_needle) {
  if (upper_needle.empty() || upper_needle.size() > haystack.size()) return false;
  if (haystack.size() < kMemchrThreshold) return ContainsShort(haystack, upper_needle);
  return FindLong(haystack, upper_needle) != std::string_view::npos;
}

size_t FindUpper(std::string_view haystack, std::string_view upper_needle) {
  if (upper_needle.empty() || upper_needle.size() > haystack.size()) return std::string_view::npos;
  return FindLong(haystack, upper_needle);
}

bool StartsWithUpper(std::string_view haystack, std::string_view upper_prefix) {
  if (upper_prefix.size() > haystack.size()) return false;
  for (size_t i = 0; i < upper_prefix.size(); ++i) {
    if (ToUpperAscii(haystack[i]) != upper_prefix[i]) return false;
  }
  return true;
}

}  // namespace tovalin
