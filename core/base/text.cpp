#include "core/base/text.h"

#include <algorithm>
#include <cstring>

namespace tovalin {

std::string ToUpper(std::string_view text) {
  std::string out(text);
  ToUpperInPlace(out);
  return out;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

void ToUpperInPlace(std::string& text) {
  for (char& c : text) c = ToUpperAscii(c);
}

std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsTrimmed(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsTrimmed(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int CompareUpper(std::string_view text, std::string_view upper) {
  size_t n = std::min(text.size(), upper.size());
  for (size_t i = 0; i < n; ++i) {
    auto a = static_cast<unsigned char>(ToUpperAscii(text[i]));
    auto b = static_cast<unsigned char>(upper[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (text.size() == upper.size()) return 0;
  return text.size() < upper.size() ? -1 : 1;
}

std::vector<std::string> SplitWholeText(std::string_view text) {
  // An empty view may have no data at all, which memchr must not be given.
  const void* zero = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
  if (zero) {
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
  }
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace tovalin
