#pragma once
// Text rules shared by every part of the program: ASCII-only case changes,
// trimming of every character with a code of 32 or less, and the two ways of
// splitting a file into lines (the whole-file rule lives here; the streaming
// rule is LineReader).

#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
void ToUpperInPlace(std::string& text);

// True for blanks and control characters: every byte whose code is 0 to 32.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Compares a text, upper-cased (ASCII letters only), with an upper-cased
// text, byte by byte as unsigned values; a prefix sorts first.
int CompareUpper(std::string_view text, std::string_view upper);

// Splits a whole text into lines at CR LF, at a lone CR and at a lone LF. No
// empty item is added for the end of the text; a byte 0 ends the text. The
// views point into `text`.
std::vector<std::string_view> SplitWholeTextViews(std::string_view text);
// The same lines as strings of their own.
std::vector<std::string> SplitWholeText(std::string_view text);

// The line end every file of the program is written with.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace tovalin
