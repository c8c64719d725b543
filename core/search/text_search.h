#pragma once
// Case-insensitive substring tests of the searches, without allocation: the
// needle is upper-cased once by the caller (per scan), the haystack is folded
// byte by byte while it is searched. Only the ASCII letters have a case.

#include <string_view>

namespace tovalin {

// True when `upper_needle` (already upper-cased, ASCII only) occurs in
// `haystack` ignoring the case of ASCII letters. An empty needle never occurs.
bool ContainsUpper(std::string_view haystack, std::string_view upper_needle);

// The position of the first occurrence of `upper_needle` in `haystack`,
// ignoring ASCII case; npos when there is none or the needle is empty. Meant
// for long haystacks (a block of lines).
size_t FindUpper(std::string_view haystack, std::string_view upper_needle);

// True when `haystack` begins with `upper_prefix` ignoring ASCII case; the
// empty prefix begins every text.
bool StartsWithUpper(std::string_view haystack, std::string_view upper_prefix);

}  // namespace tovalin
