#pragma once
// Where the program finds its files: everything is relative to the folder of
// the running executable (or the folder given to tovalin-cli --dir).

#include <cstdint>
#include <filesystem>
#include <string>

namespace tovalin {

inline constexpr const char* kFccFolder = "FCCdatabase";
inline constexpr const char* kSystemFolder = "system";
inline constexpr const char* kTovalmasterFile = "Tovalmaster.dat";
inline constexpr const char* kRecposFile = "Recpos.dat";
inline constexpr const char* kErrorsFile = "Errors.dat";
inline constexpr const char* kENtempFile = "ENtemp.dat";
inline constexpr const char* kAMtempFile = "AMtemp.dat";
inline constexpr const char* kCDtempFile = "CDtemp.dat";
inline constexpr const char* kEnFile = "EN.dat";
inline constexpr const char* kAmFile = "AM.dat";
inline constexpr const char* kHdFile = "HD.dat";
inline constexpr const char* kSearchLogFile = "SearchData.txt";
inline constexpr const char* kParmFile = "parm.dat";
inline constexpr const char* kNamesFile = "names.dat";

// A database smaller than this many bytes counts as not built.
inline constexpr uintmax_t kMinDatabaseSize = 10;

class ProgramFolder {
 public:
  explicit ProgramFolder(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path FccDir() const { return root_ / kFccFolder; }
  std::filesystem::path Fcc(const char* name) const { return FccDir() / name; }
  std::filesystem::path SystemDir() const { return root_ / kSystemFolder; }
  std::filesystem::path System(const char* name) const { return SystemDir() / name; }
  std::filesystem::path Database() const { return Fcc(kTovalmasterFile); }
  std::filesystem::path Index() const { return Fcc(kRecposFile); }
  std::filesystem::path SearchLog() const { return root_ / kSearchLogFile; }

 private:
  std::filesystem::path root_;
};

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// False when the file is missing or holds fewer than 10 bytes.
bool IsDatabaseBuilt(const std::filesystem::path& database);

// Reads a whole file into *out. On failure sets *error to "Cannot open file <path>".
bool ReadWholeFile(const std::filesystem::path& path, std::string* out, std::string* error);

}  // namespace tovalin
