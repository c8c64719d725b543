/*
 * Reads and writes parm.dat and names.dat as whole texts, using the same line splitting and
 * integer rules as the settings store. Failures come back as a status or false plus a message text
 * for the caller to show.
 */
#include "settings/system_files.h"

#include "core/base/file_writer.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "settings/ini_file.h"

namespace tovalin {

ParmSettings LoadParmFile(const std::filesystem::path& path) {
  ParmSettings settings;
  std::string text;
  if (!ReadWholeFile(path, &text, nullptr)) {
    settings.status = ParmSettings::Status::kCannotOpen;
    settings.error = "Cannot open file " + path.string();
    return settings;
  }
  std::vector<std::string> lines = SplitWholeText(text);
  // A first line that is present but empty yields empty flags, which ExpandFlag reads as off.
  if (!lines.empty()) settings.flags = lines[0];
  std::string count = lines.size() > 1 ? lines[1] : std::string();
  int32_t value = 0;
  // A missing second line parses as empty and fails, giving kBadRecordCount with '' in the
  // message. Hex such as $10 is accepted and read as 16.
  if (!ParseInteger(count, &value)) {
    settings.status = ParmSettings::Status::kBadRecordCount;
    settings.error = "'" + count + "' is not a valid integer value";
    return settings;
  }
  settings.record_count = value;
  return settings;
}

// Only the character '1' means on; any other first character, or empty flags, means off.
bool ExpandFlag(const std::string& flags) { return !flags.empty() && flags[0] == '1'; }

std::string WithExpandFlag(std::string flags, bool expand) {
  char flag = expand ? '1' : '0';
  if (flags.empty()) return std::string(1, flag);
  // Only the first character changes: "0abc" becomes "1abc".
  flags[0] = flag;
  return flags;
}

bool SaveParmFile(const std::filesystem::path& path, const std::string& flags, int32_t record_count,
                  std::string* error) {
  // Example: flags 1 and count 42 give 1, CR LF, 42, CR LF.
  const std::string text = flags + "\r\n" + std::to_string(record_count) + "\r\n";
  if (ReplaceFileAtomically(path, text, nullptr)) return true;
  if (error) *error = "Cannot create file " + path.string();
  return false;
}

bool LoadNamesFile(const std::filesystem::path& path, std::vector<std::string>* names,
                   std::string* error) {
  std::string text;
  // The list is cleared first, so a failed read leaves it empty.
  names->clear();
  if (!ReadWholeFile(path, &text, nullptr)) {
    if (error) *error = "Cannot open file " + path.string();
    return false;
  }
  *names = SplitWholeText(text);
  return true;
}

}  // namespace tovalin
