#pragma once
// A small sections-and-keys file ("[Section]" lines, then "key=value" lines),
// the format of the placement store Tovalin.ini. Sections and keys are matched
// without regard to ASCII letter case and the first occurrence wins; writing a
// key overwrites it in place and keeps every other line of the file (other
// keys, other sections, comments, blank lines) as it was, so a hand-edited
// store keeps its edits; a value read comes back with at most 2047 characters.
// Byte-safe: any input parses.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class IniFile {
 public:
  // A value is read through a buffer of 2048 characters: at most this many come back.
  static constexpr size_t kMaxValueLength = 2047;

  // Reads the file. A missing or unreadable file gives an empty store (every
  // read then returns its default) and false.
  bool Load(const std::filesystem::path& path);
  // Replaces the store by the parsed text. Lines end at CR LF, a lone CR or a lone LF.
  void Parse(std::string_view text);

  // The value of the key in the section, trimmed of blanks and tabs, with one
  // enclosing pair of double quotes removed, cut to kMaxValueLength characters;
  // def when the section or key is absent.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  // The value as a whole number (ParseInteger below); def when it is absent,
  // empty or not a whole number that fits 32 bits.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def = 0) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  // Sets the key: an existing key (the first one, in the first section of that
  // name) is rewritten in place; a new key goes after the last non-blank line of
  // the section; a new section goes at the end. Line breaks and byte 0 in the
  // value become blanks (a value is one line); a value with leading or trailing
  // blanks, or one that starts and ends with a double quote, is written inside
  // quotes so that it reads back unchanged. Returns false, changing nothing, for
  // a section or key name that cannot be stored (empty, blanks around it, a line
  // break or byte 0, "]" in a section name, "=" in a key or a key starting with
  // "[" or ";").
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Section names in file order (the first spelling of each), and the key names
  // of a section in file order.
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // The whole file as text, every line ending in CR LF.
  std::string Text() const;
  // Writes Text() to a temporary file beside path and renames it over path, so a
  // failed write leaves the previous file whole. On failure sets *error to
  // "Unable to write to <path>".
  bool Save(const std::filesystem::path& path, std::string* error) const;

  static bool IsValidSectionName(std::string_view name);
  static bool IsValidKeyName(std::string_view name);

 private:
  struct Line {
    std::string text;     // the line as it stands in the file
    std::string section;  // set for a "[section]" line
    std::string key;      // set for a "key=value" line
    size_t value_at = 0;  // offset of the value in text, for a key line
    bool is_section = false;
    bool is_key = false;
  };

  static Line ParseLine(std::string text);
  // Index of the "[section]" line of the first section of that name, or the end.
  std::optional<size_t> FindSection(std::string_view section) const;
  // Index of the first key line of that name inside the section starting at start.
  std::optional<size_t> FindKey(size_t section_line, std::string_view key) const;
  size_t SectionEnd(size_t section_line) const;

  std::vector<Line> lines_;
};

// Text to integer with the rules of the settings files: optional leading blanks
// and tabs, an optional sign, then decimal digits, or "$" or "0x" followed by
// hexadecimal digits; nothing after them; the value must fit 32 bits signed.
bool ParseInteger(std::string_view text, int32_t* value);

}  // namespace tovalin
