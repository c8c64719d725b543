#pragma once
// Where the program finds its files. A program folder (unpacked, or staged by
// the build) holds everything beside the executables. An installed program
// keeps the user's files in the user's data folder and reads names.dat and
// the help from share/tovalin. LocateProgramFolder holds the rule that tells
// the two apart; the window and tovalin-cli both go through it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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
inline constexpr const char* kHelpFile = "Tovalin.chm";
// The same help as HTML pages: help/contents.htm lists them all.
inline constexpr const char* kHtmlHelpFolder = "help";
inline constexpr const char* kHtmlHelpContents = "contents.htm";
// The installed program's folders: <prefix>/share/tovalin for the read-only
// files, <data home>/tovalin for the user's.
inline constexpr const char* kInstalledName = "tovalin";

// A database smaller than this many bytes counts as not built.
inline constexpr uintmax_t kMinDatabaseSize = 10;

class ProgramFolder {
 public:
  // A program folder: everything under root, names.dat in root/system.
  explicit ProgramFolder(std::filesystem::path root) : root_(std::move(root)), read_only_(root_) {}
  // An installed program: the user's files under data, names.dat and the help
  // directly in read_only.
  static ProgramFolder Installed(std::filesystem::path data, std::filesystem::path read_only);

  // The user's files: FCCdatabase/, Tovalin.ini, system/parm.dat, SearchData.txt.
  const std::filesystem::path& Root() const { return root_; }
  // The files that come with the program: names.dat and the help.
  const std::filesystem::path& ReadOnlyRoot() const { return read_only_; }
  bool IsInstalled() const { return installed_; }

  std::filesystem::path FccDir() const { return root_ / kFccFolder; }
  std::filesystem::path Fcc(const char* name) const { return FccDir() / name; }
  std::filesystem::path SystemDir() const { return root_ / kSystemFolder; }
  std::filesystem::path System(const char* name) const { return SystemDir() / name; }
  std::filesystem::path Database() const { return Fcc(kTovalmasterFile); }
  std::filesystem::path Index() const { return Fcc(kRecposFile); }
  std::filesystem::path SearchLog() const { return root_ / kSearchLogFile; }
  std::filesystem::path NamesFile() const {
    return installed_ ? read_only_ / kNamesFile : System(kNamesFile);
  }
  std::filesystem::path HelpFile() const { return read_only_ / kHelpFile; }
  std::filesystem::path HtmlHelp() const {
    return read_only_ / kHtmlHelpFolder / kHtmlHelpContents;
  }

  // Creates Root() with FCCdatabase/ and system/ in it, as far as they are
  // missing. On failure sets *error to "Cannot create folder <path>: <reason>".
  bool CreateDataFolders(std::string* error) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path read_only_;
  bool installed_ = false;
};

// The folders of a program whose executable lies in executable_folder. It is
// installed when that folder is named bin and has share/tovalin/ beside it,
// the layout of `cmake --install` and of the package; write permission plays
// no part (root may write anywhere). Installed, the user's files are in
// <data home>/tovalin, the data home being xdg_data_home when that is an
// absolute path and <home>/.local/share otherwise (the XDG base-directory
// rule), and the read-only files in share/tovalin. Otherwise executable_folder
// holds everything.
ProgramFolder LocateProgramFolder(const std::filesystem::path& executable_folder,
                                  std::string_view xdg_data_home, std::string_view home);

// LocateProgramFolder for the running executable, with the environment's
// XDG_DATA_HOME and HOME (the account's home folder when HOME is not set).
// Creates nothing.
ProgramFolder RunningProgramFolder();

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// False when the file is missing or holds fewer than 10 bytes.
bool IsDatabaseBuilt(const std::filesystem::path& database);

// Reads a whole file into *out. On failure sets *error to "Cannot open file <path>".
bool ReadWholeFile(const std::filesystem::path& path, std::string* out, std::string* error);

}  // namespace tovalin
