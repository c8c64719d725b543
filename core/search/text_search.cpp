#include "core/search/text_search.h"

#include <cstring>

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
  const char first = upper_needle.front();
  const char first_lower = ToLowerAscii(first);
  const size_t last = haystack.size() - upper_needle.size();
  for (size_t i = 0; i <= last; ++i) {
    char c = haystack[i];
    if ((c == first || c == first_lower) && RestEquals(haystack.data() + i, upper_needle)) {
      return true;
    }
  }
  return false;
}

// Finds the candidates for the needle's first byte with memchr, once for each
// case of it, always taking the nearer of the two.
bool ContainsLong(std::string_view haystack, std::string_view upper_needle) {
  const char first = upper_needle.front();
  const char first_lower = ToLowerAscii(first);
  const char* begin = haystack.data();
  const char* last = begin + (haystack.size() - upper_needle.size());  // last possible start
  const size_t span = static_cast<size_t>(last - begin) + 1;
  auto find = [&](const char* from, char c) -> const char* {
    if (from > last) return nullptr;
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(last - from) + 1));
  };
  const char* upper_hit = static_cast<const char*>(std::memchr(begin, first, span));
  const char* lower_hit = first_lower != first ? find(begin, first_lower) : nullptr;
  while (upper_hit || lower_hit) {
    const char* at;
    if (upper_hit && (!lower_hit || upper_hit < lower_hit)) {
      at = upper_hit;
      upper_hit = find(at + 1, first);
    } else {
      at = lower_hit;
      lower_hit = find(at + 1, first_lower);
    }
    if (RestEquals(at, upper_needle)) return true;
  }
  return false;
}

}  // namespace

bool ContainsUpper(std::string_view haystack, std::string_view upper_needle) {
  if (upper_needle.empty() || upper_needle.size() > haystack.size()) return false;
  if (haystack.size() < kMemchrThreshold) return ContainsShort(haystack, upper_needle);
  return ContainsLong(haystack, upper_needle);
}

bool StartsWithUpper(std::string_view haystack, std::string_view upper_prefix) {
  if (upper_prefix.size() > haystack.size()) return false;
  for (size_t i = 0; i < upper_prefix.size(); ++i) {
    if (ToUpperAscii(haystack[i]) != upper_prefix[i]) return false;
  }
  return true;
}

}  // namespace tovalin
