/*
 * Keeps a settings file as a list of parsed lines, each holding its original text. Reads search
 * that list, and writes replace or insert single lines; Text then joins the lines back with CR LF.
 * ParseLine classifies each line as a section header, a key line or anything else. FindSection and
 * FindKey return the first case-insensitive match, with SectionEnd marking where the next header
 * starts. Load or Parse fills the store before any reads, and Save writes the whole text at once.
 */
#include "settings/ini_file.h"

#include "core/base/file_writer.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"

namespace tovalin {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs count as blanks; a CR, an LF or any other control byte stays in the text.
std::string_view TrimBlanks(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool HasLineBreakOrZero(std::string_view text) {
  // The explicit length 3 is needed so that the NUL byte is part of the searched set.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string ValueText(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  // A value with leading or trailing blanks, or one already wrapped in quotes, gets one more pair
  // of quotes. ReadString trims and then removes exactly one pair, so the value reads back as
  // given.
  if (!out.empty() && (IsBlank(out.front()) || IsBlank(out.back()) || IsQuoted(out))) {
    out.insert(out.begin(), '"');
    out.push_back('"');
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseInteger(std::string_view text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Empty text, or a sign or prefix with no digits after it, fails here. For example, "0x" alone
  // and "-" alone both fail, while "0" is read as decimal zero.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  // The magnitude stops at 0xFFFFFFFF, so a long run of digits fails instead of overflowing int64.
  // Trailing blanks and any other non-digit also fail.
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude > int64_t{0xFFFFFFFF}) return false;
  }
  int64_t result;
  if (hex) {
    // Up to eight hexadecimal digits give the 32-bit pattern, as colour numbers use it.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Hex example: -$1 gives the bits 0xFFFFFFFF, which read as -1. 0xFFFFFFFF with no sign is -1
    // as well.
    if (negative) bits = 0u - bits;
    result = static_cast<int32_t>(bits);
  } else {
    result = negative ? -magnitude : magnitude;
    // Decimal values must fit signed 32 bits: -2147483648 passes, 2147483648 fails.
    if (result < INT32_MIN || result > INT32_MAX) return false;
  }
  *value = static_cast<int32_t>(result);
  return true;
}

bool IniFile::IsValidSectionName(std::string_view name) {
  return !name.empty() && TrimBlanks(name).size() == name.size() && !HasLineBreakOrZero(name) &&
         name.find(']') == std::string_view::npos;
}

bool IniFile::IsValidKeyName(std::string_view name) {
  return !name.empty() && TrimBlanks(name).size() == name.size() && !HasLineBreakOrZero(name) &&
         name.find('=') == std::string_view::npos && name.front() != '[' && name.front() != ';';
}

IniFile::Line IniFile::ParseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  std::string_view body = TrimBlanks(line.text);
  // Blank lines and ';' comments stay plain lines, kept only for their text.
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    size_t close = body.find(']');
    body.remove_prefix(1);
    // Example: "[ Main ] x" finds close at 7, the name between the brackets trims to Main, and the
    // text after "]" is ignored. Without a "]", the rest of the line becomes the name.
    line.section = std::string(TrimBlanks(
        body.substr(0, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    line.is_section = true;
    return line;
  }
  // The '=' is searched for in the full text, so value_at is an offset into text. A line that
  // starts with '=' has an empty key and stays a plain line.
  size_t eq = line.text.find('=');
  if (eq == std::string::npos) return line;
  std::string_view key = TrimBlanks(std::string_view(line.text).substr(0, eq));
  if (key.empty()) return line;
  line.key = std::string(key);
  line.value_at = eq + 1;
  line.is_key = true;
  return line;
}

bool IniFile::Load(const std::filesystem::path& path) {
  std::string text;
  if (!ReadWholeFile(path, &text, nullptr)) {
    // A failed read empties the store, so earlier contents never linger.
    lines_.clear();
    return false;
  }
  Parse(text);
  return true;
}

void IniFile::Parse(std::string_view text) {
  lines_.clear();
  for (std::string& line : SplitWholeText(text)) lines_.push_back(ParseLine(std::move(line)));
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].is_section && EqualsNoCase(lines_[i].section, section)) return i;
  }
  return std::nullopt;
}

// Returns the index of the next section header, or lines_.size(). A later section with a repeated
// name is therefore never reached by FindKey.
size_t IniFile::SectionEnd(size_t section_line) const {
  size_t i = section_line + 1;
  while (i < lines_.size() && !lines_[i].is_section) ++i;
  return i;
}

std::optional<size_t> IniFile::FindKey(size_t section_line, std::string_view key) const {
  size_t end = SectionEnd(section_line);
  for (size_t i = section_line + 1; i < end; ++i) {
    if (lines_[i].is_key && EqualsNoCase(lines_[i].key, key)) return i;
  }
  return std::nullopt;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  auto s = FindSection(section);
  return s && FindKey(*s, key);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  std::string_view value = def;
  if (auto s = FindSection(section)) {
    if (auto k = FindKey(*s, key)) {
      const Line& line = lines_[*k];
      value = TrimBlanks(std::string_view(line.text).substr(line.value_at));
      // Only one enclosing pair of quotes is removed; a value of just two quotes reads as empty.
      if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
    }
  }
  // The default is cut to kMaxValueLength as well.
  return std::string(value.substr(0, kMaxValueLength));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  int32_t value = 0;
  // An absent key returns def directly; a present value that does not parse also gives def.
  if (!HasKey(section, key) || !ParseInteger(ReadString(section, key), &value)) return def;
  return value;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsValidSectionName(section) || !IsValidKeyName(key)) return false;
  // The new line goes through ParseLine, so its key and value_at are set the same way as for
  // loaded lines.
  Line line = ParseLine(std::string(key) + "=" + ValueText(value));
  auto s = FindSection(section);
  if (!s) {
    lines_.push_back(ParseLine("[" + std::string(section) + "]"));
    lines_.push_back(std::move(line));
    return true;
  }
  if (auto k = FindKey(*s, key)) {
    lines_[*k] = std::move(line);
    return true;
  }
  size_t at = *s + 1;
  size_t end = SectionEnd(*s);
  // Example: header at 0, a=1 at 1, a blank at 2 and [Next] at 3 give at = 2. The blank line thus
  // stays before the next section. Comment lines count as non-blank.
  for (size_t i = *s + 1; i < end; ++i) {
    if (!TrimBlanks(lines_[i].text).empty()) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (!line.is_section) continue;
    bool seen = false;
    // Names are deduplicated case-insensitively, keeping the first spelling seen.
    for (const std::string& name : names) seen = seen || EqualsNoCase(name, line.section);
    if (!seen) names.push_back(line.section);
  }
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  auto s = FindSection(section);
  if (!s) return keys;
  size_t end = SectionEnd(*s);
  for (size_t i = *s + 1; i < end; ++i) {
    if (lines_[i].is_key) keys.push_back(lines_[i].key);
  }
  return keys;
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    // Every line gets CR LF, the last one included; an empty store gives empty text.
    text += kCrLf;
  }
  return text;
}

bool IniFile::Save(const std::filesystem::path& path, std::string* error) const {
  // Only the path goes into the message; the cause is not kept.
  if (ReplaceFileAtomically(path, Text(), nullptr)) return true;
  if (error) *error = "Unable to write to " + path.string();
  return false;
}

}  // namespace tovalin
