#pragma once
// The two small files of the program's system folder: parm.dat (line 1 the
// settings flags, whose first character is the "Expand" flag, line 2 the
// record count of the last build) and names.dat (the first-names list, one
// name a line). The window shows the texts of failures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tovalin {

struct ParmSettings {
  enum class Status {
    kOk,
    kCannotOpen,      // error "Cannot open file <path>"; defaults below
    kBadRecordCount,  // error "'<line 2>' is not a valid integer value"; flags read
  };
  Status status = Status::kOk;
  // Line 1 as read ("0" when the file is missing or has no first line); only
  // its first character means something, the rest is written back unchanged.
  std::string flags = "0";
  int32_t record_count = 0;  // 0 unless line 2 is a whole number
  std::string error;
};

// Reads parm.dat (lines split at CR LF, lone CR or lone LF). A missing second
// line counts as an empty one, which is not a valid integer.
ParmSettings LoadParmFile(const std::filesystem::path& path);

// True when the flags say "Expand" was down at the last close.
bool ExpandFlag(const std::string& flags);
// The flags with the first character set to "1" or "0" (empty flags become one character).
std::string WithExpandFlag(std::string flags, bool expand);

// Writes line 1 the flags and line 2 the record count, each ending in CR LF,
// replacing the file only once the new one is complete. On failure returns
// false with *error "Cannot create file <path>" and leaves the old file as it was.
bool SaveParmFile(const std::filesystem::path& path, const std::string& flags, int32_t record_count,
                  std::string* error);

// Reads names.dat into its lines. On failure returns false with *error
// "Cannot open file <path>".
bool LoadNamesFile(const std::filesystem::path& path, std::vector<std::string>* names,
                   std::string* error);

}  // namespace tovalin
