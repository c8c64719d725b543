// The placement store's reader and writer on arbitrary bytes: parsing never
// fails, a written value reads back as written (line breaks and byte 0 made
// blanks), writing one key leaves every other key as it read before, and the
// text the store writes parses back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text.h"
#include "settings/ini_file.h"

using tovalin::EqualsNoCase;
using tovalin::IniFile;

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  int32_t number = 0;
  tovalin::ParseInteger(input.substr(0, 16), &number);

  IniFile ini;
  ini.Parse(input);
  std::string section = "Form1";
  std::string key = "Edit1.Text";
  std::vector<std::string> sections = ini.Sections();
  if (!sections.empty()) {
    section = sections[size % sections.size()];
    std::vector<std::string> keys = ini.Keys(section);
    if (!keys.empty()) key = keys[size % keys.size()];
  }

  // Every other key as it reads now (the first few, to keep a run short).
  struct Reading {
    std::string section, key, value;
  };
  std::vector<Reading> before;
  for (const std::string& s : sections) {
    for (const std::string& k : ini.Keys(s)) {
      if (before.size() < 64) before.push_back({s, k, ini.ReadString(s, k)});
      Check(ini.ReadString(s, k).size() <= IniFile::kMaxValueLength);
    }
  }

  std::string value(input.substr(size > 48 ? size - 48 : 0));
  std::string text_before = ini.Text();
  bool written = ini.WriteString(section, key, value);
  Check(written == (IniFile::IsValidSectionName(section) && IniFile::IsValidKeyName(key)));
  if (!written) Check(ini.Text() == text_before);

  IniFile again;
  again.Parse(ini.Text());
  Check(again.Text() == ini.Text());
  if (written) {
    std::string expected = value;
    for (char& c : expected) {
      if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    Check(again.ReadString(section, key, "<absent>") == expected);
  }
  for (const Reading& r : before) {
    if (written && EqualsNoCase(r.section, section) && EqualsNoCase(r.key, key)) continue;
    Check(again.ReadString(r.section, r.key, "<absent>") == r.value);
  }
  return 0;
}
