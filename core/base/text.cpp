/*
 * Text helpers that map case for ASCII letters only, trim, compare without regard to case, and
 * split a whole text into lines. SplitWholeTextViews returns views into the text it is given,
 * which must outlive them; SplitWholeText copies the same lines into strings.
 */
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

// The second argument must already be upper case; only text is mapped. Bytes compare unsigned, so
// bytes above 127 sort after ASCII, and a prefix sorts first: ("ab", "AB") gives 0 and ("ab",
// "ABC") gives -1.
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

// The whole-file rule: the text stops at its first NUL, and a line ends at a CR, an LF or a CR LF
// pair. "A\r\nB\nC" gives A, B and C; "A\r\r" gives "A" and ""; a final line end adds no empty
// line.
std::vector<std::string_view> SplitWholeTextViews(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
  }
  const char* data = text.data();
  const size_t size = text.size();
  size_t start = 0;
  size_t cr = 0;  // the first CR at or after the line's start (or size), once looked for
  bool cr_known = false;
  while (start < size) {
    // The line ends at the first CR or LF. A text without CRs is searched for
    // them once, not once per line.
    if (!cr_known || cr < start) {
      // The CR position is searched again only once start has passed it; in a text with no CR it
      // is set to size after a single search.
      const void* found = std::memchr(data + start, '\r', size - start);
      cr = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
      cr_known = true;
    }
    size_t end = cr;
    // Only bytes before the CR are searched, so an earlier LF ends the line first.
    if (const void* lf = std::memchr(data + start, '\n', end - start)) {
      end = static_cast<size_t>(static_cast<const char*>(lf) - data);
    }
    lines.push_back(text.substr(start, end - start));
    // A CR directly followed by an LF is one line end.
    if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitWholeText(std::string_view text) {
  const std::vector<std::string_view> views = SplitWholeTextViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace tovalin
