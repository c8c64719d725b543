// Where a running program keeps its files: a program folder holds everything,
// an installed program (bin/ with share/tovalin/ beside it) keeps the user's
// files in the XDG data folder and reads names.dat and the help from share.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/program_folder.h"

namespace tovalin {
namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder under the system temporary folder, and TearDown removes it
// with everything the test made inside it.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovalin_folders_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so after the call pattern holds the path of the folder
    // it made; a null return stops the test before root_ is set.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // The error_code overload of remove_all reports a failure in ec instead of throwing from
    // TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

// One layout on disk, the three folder values handed to LocateProgramFolder, and what it must
// decide.
struct LayoutCase {
  const char* name;
  const char* executable_folder;  // under the test's folder
  const char* share_entry;        // made under the test's folder: a folder, or "file:" a file
  const char* xdg_data_home;      // "@" stands for the test's folder
  const char* home;
  bool installed;
  const char* data;  // the user's files, "@" for the test's folder
};

// Only the first three cases count as installed, each with a folder share/tovalin beside a folder
// named bin; a relative XDG value is passed over in favour of home/.local/share, as with an empty
// one.
const LayoutCase kLayouts[] = {
    {"installed_with_xdg", "usr/bin", "usr/share/tovalin", "@/xdg", "@/home", true,
     "@/xdg/tovalin"},
    {"installed_default_data_home", "usr/bin", "usr/share/tovalin", "", "@/home", true,
     "@/home/.local/share/tovalin"},
    {"relative_xdg_is_ignored", "usr/bin", "usr/share/tovalin", "xdg", "@/home", true,
     "@/home/.local/share/tovalin"},
    {"build_tree", "build/Tovalin", "", "@/xdg", "@/home", false, "@/build/Tovalin"},
    {"bin_without_share", "opt/bin", "opt/share/other", "@/xdg", "@/home", false, "@/opt/bin"},
    {"share_beside_a_folder_not_named_bin", "opt/Tovalin", "opt/share/tovalin", "@/xdg", "@/home",
     false, "@/opt/Tovalin"},
    {"share_entry_is_a_file", "usr/bin", "file:usr/share/tovalin", "@/xdg", "@/home", false,
     "@/usr/bin"},
};

class LayoutTest : public ProgramFolderTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // Expands a leading '@' to the test's folder, so "@/xdg" becomes root_ + "/xdg"; "" and the
  // relative "xdg" pass through unchanged.
  std::string At(const std::string& text) const {
    return text.starts_with("@") ? root_.string() + text.substr(1) : text;
  }
};

TEST_P(LayoutTest, InstalledOnlyWithShareBesideBin) {
  const LayoutCase& c = GetParam();
  const fs::path exe = root_ / c.executable_folder;
  fs::create_directories(exe);
  const std::string share = c.share_entry;
  // substr(5) drops the "file:" prefix; the parent folders are made first so the one-byte file can
  // be written where the share folder would be.
  if (share.starts_with("file:")) {
    fs::create_directories((root_ / share.substr(5)).parent_path());
    std::ofstream(root_ / share.substr(5)) << "x";
  } else if (!share.empty()) {
    fs::create_directories(root_ / share);
  }

  const ProgramFolder folder = LocateProgramFolder(exe, At(c.xdg_data_home), At(c.home));
  EXPECT_EQ(folder.IsInstalled(), c.installed);
  EXPECT_EQ(folder.Root(), fs::path(At(c.data)));
  EXPECT_EQ(folder.Database(), fs::path(At(c.data)) / "FCCdatabase" / "Tovalmaster.dat");
  EXPECT_EQ(folder.System(kParmFile), fs::path(At(c.data)) / "system" / "parm.dat");
  EXPECT_EQ(folder.SearchLog(), fs::path(At(c.data)) / "SearchData.txt");
  // Installed programs read from the share folder, and all others from the executable's own
  // folder.
  const fs::path read_only = c.installed ? root_ / c.share_entry : exe;
  EXPECT_EQ(folder.ReadOnlyRoot(), read_only);
  // names.dat sits directly in share when installed, but under system/ in a program folder.
  EXPECT_EQ(folder.NamesFile(),
            c.installed ? read_only / "names.dat" : exe / "system" / "names.dat");
  EXPECT_EQ(folder.HelpFile(), read_only / "Tovalin.chm");
  EXPECT_EQ(folder.HtmlHelp(), read_only / "help" / "contents.htm");
  // Locating creates nothing.
  if (c.installed) {
    // Only installed layouts are checked, because elsewhere Root() is the executable folder the
    // test itself made.
    EXPECT_FALSE(fs::exists(folder.Root()));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramFolderTest, CreateDataFoldersMakesTheWholePath) {
  // The data path is several levels deep and none of it exists yet, so CreateDataFolders must make
  // the parents as well.
  const ProgramFolder folder =
      ProgramFolder::Installed(root_ / "home" / ".local" / "share" / "tovalin", root_ / "share");
  std::string error;
  ASSERT_TRUE(folder.CreateDataFolders(&error)) << error;
  EXPECT_TRUE(fs::is_directory(folder.FccDir()));
  EXPECT_TRUE(fs::is_directory(folder.SystemDir()));
  // A second run finds them there.
  EXPECT_TRUE(folder.CreateDataFolders(&error)) << error;
}

TEST_F(ProgramFolderTest, CreateDataFoldersReportsAFileInTheWay) {
  // A program folder built from one path, as in the non-installed layouts.
  const ProgramFolder blocked(root_ / "data");
  fs::create_directories(blocked.Root());
  // A plain file takes the name FccDir() needs, so making that folder must fail.
  std::ofstream(blocked.FccDir()) << "x";
  std::string error;
  EXPECT_FALSE(blocked.CreateDataFolders(&error));
  // rfind with position 0 only matches at the start, so this checks the message begins with the
  // folder's path and a colon.
  EXPECT_EQ(error.rfind("Cannot create folder " + blocked.FccDir().string() + ": ", 0), 0u)
      << error;
}

}  // namespace
}  // namespace tovalin
