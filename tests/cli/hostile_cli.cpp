// tovalin-cli on inputs that are broken or hostile: each ends with a message
// that says what is wrong and where, the exit code of a failure, and the
// previous database and FCC files as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kSearchFixture = fs::path(TOVALIN_TEST_DATA) / "search" / "FCCdatabase";

// A program folder with a built database (the search fixture) and a
// generated FCC download beside it.
class HostileCli : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Fcc());
    for (const char* name : {"Tovalmaster.dat", "Recpos.dat"}) {
      fs::copy_file(kSearchFixture / name, Fcc() / name);
    }
    WriteSyntheticDownload(Fcc(), 3000, 5);
    before_ = Files();
  }

  fs::path Fcc() const { return program_ / "FCCdatabase"; }
  CliRun Cli(const std::vector<std::string>& args) { return RunCli(program_.path(), args); }

  // The database pair and the FCC files, as they are now (a file of a GB or
  // more, made sparse by a test, by its size: reading it would take a minute).
  std::vector<std::string> Files() const {
    std::vector<std::string> texts;
    for (const char* name : {"Tovalmaster.dat", "Recpos.dat", "EN.dat", "AM.dat", "HD.dat"}) {
      const fs::path path = Fcc() / name;
      if (!fs::exists(path)) {
        texts.push_back("(missing)");
      } else if (fs::file_size(path) >= (uint64_t{1} << 30)) {
        texts.push_back("(" + std::to_string(fs::file_size(path)) + " bytes)");
      } else {
        texts.push_back(ReadFile(path));
      }
    }
    return texts;
  }

  // A file of `size` bytes that holds nothing (a sparse file: no disk space).
  void MakeSparse(const fs::path& path, uint64_t size) {
    fs::remove(path);
    WriteFile(path, "");
    fs::resize_file(path, size);
  }

  TempFolder program_;
  std::vector<std::string> before_;
};

TEST_F(HostileCli, AnFccFileOfOneHugeLineStopsTheBuildAtTheLimit) {
  // 2 GB without a line end; only the first MiB is ever held.
  MakeSparse(Fcc() / "EN.dat", uint64_t{2} << 30);
  before_ = Files();
  CliRun run = Cli({"build"});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.err.find("Cannot read file " + (Fcc() / "EN.dat").string() +
                         ": line 1 is longer than 1048576 bytes; the file is damaged or of "
                         "another kind\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Processing end."), std::string::npos);
  EXPECT_EQ(Files(), before_);
}

// A file that is not the FCC's text file of its name is refused before the
// build writes anything.
TEST_F(HostileCli, AForeignFileAsAnFccFileEndsTheBuildWithNothingChanged) {
  // Random bytes without a byte 26 (which would end the text early).
  std::mt19937 random(7);
  std::string binary;
  while (binary.size() < (1 << 16)) {
    const char c = static_cast<char>(random() % 256);
    if (c != 26) binary += c;
  }
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"binary EN.dat", "EN.dat", binary,
       "its first line does not begin with \"EN|\", so it is no FCC EN.dat"},
      {"AM.dat as HD.dat", "HD.dat", ReadFile(Fcc() / "AM.dat"),
       "its first line does not begin with \"HD|\", so it is no FCC HD.dat"},
      {"a web page as AM.dat", "AM.dat", "<html><body>Not here</body></html>\r\n",
       "its first line does not begin with \"AM|\", so it is no FCC AM.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = ReadFile(Fcc() / c.file);
    WriteFile(Fcc() / c.file, c.text);
    before_ = Files();
    CliRun run = Cli({"build"});
    EXPECT_EQ(run.exit_code, 4) << run.err;
    EXPECT_EQ(run.err, "Cannot read file " + (Fcc() / c.file).string() + ": " + c.says +
                           " (EN.dat, AM.dat and HD.dat come from the FCC's l_amat.zip)\n");
    EXPECT_EQ(Files(), before_);
    EXPECT_FALSE(fs::exists(Fcc() / "Errors.dat"));
    WriteFile(Fcc() / c.file, original);
  }
}

TEST_F(HostileCli, ADatabaseOfOneHugeLineIsAReadErrorForEverySearch) {
  MakeSparse(Fcc() / "Tovalmaster.dat", uint64_t{2} << 30);
  before_ = Files();
  const std::string message = "Cannot read file " + (Fcc() / "Tovalmaster.dat").string() +
                              ": line 1 is longer than 1048576 bytes";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"lookup", "W1AW"},
                                               {"lookup", "SMITH**"},
                                               {"search", "--name", "smith"},
                                               {"similar", "W5ABC"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    CliRun run = Cli(args);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), before_);
}

// A damaged index or an unsorted database: the lookup answers as the index
// leads it, and says why the call may have been missed.
TEST_F(HostileCli, ADamagedIndexIsNamedWhenACallIsNotFound) {
  struct Case {
    const char* what;
    std::string recpos;
    const char* says;
  };
  const std::string index = ReadFile(Fcc() / "Recpos.dat");
  const Case cases[] = {
      {"empty Recpos.dat", "", "The index Recpos.dat of Tovalmaster.dat is empty"},
      {"Recpos.dat past the end", index.substr(0, index.find("W^10")) + "W^5000\r\n",
       "places the calls beginning with W at line 5000, past the end of Tovalmaster.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Fcc() / "Recpos.dat", c.recpos);
    fs::remove(Fcc() / "Recpos.idx");
    CliRun run = Cli({"lookup", "W5ABC"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind("Call not found\n", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Create the database again"), std::string::npos) << run.err;
    // The advanced search reads the whole file and still finds it.
    EXPECT_EQ(Cli({"search", "--call", "W5ABC"}).exit_code, 0);
  }
}

TEST_F(HostileCli, AFileSizeLimitIsReportedLikeAFullDisk) {
  // The disk "fills" at 64 KiB per file: ENtemp.dat passes it. The tool
  // reports the failed write instead of being ended by SIGXFSZ.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  CliRun run = Cli({"build"});
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(
      run.err.find("Cannot write file " + (Fcc() / "ENtemp.dat").string() + ": File too large\n"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Files(), before_);
  EXPECT_FALSE(fs::exists(Fcc() / "Tovalmaster.dat.new"));
}

TEST_F(HostileCli, AReadOnlyFolderStopsTheBuildBeforeItWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  fs::permissions(Fcc(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  CliRun run = Cli({"build"});
  fs::permissions(Fcc(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(
      run.err.find("Cannot create file " + (Fcc() / "Errors.dat").string() + ": Permission denied"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(Files(), before_);
}

TEST_F(HostileCli, ATenThousandCharacterCriterionIsSearched) {
  // Five thousand alternatives, one of them the name looked for.
  std::string criterion;
  for (int i = 0; criterion.size() < 10000; ++i) criterion += "Q" + std::to_string(i) + ";";
  CliRun run = Cli({"--raw", "search", "--name", criterion + "SMITH, ALICE"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("W5JCD^", 0), 0u) << run.out;
  run = Cli({"search", "--name", std::string(10000, 'x')});
  EXPECT_EQ(run.exit_code, 1) << run.err;
}

}  // namespace
}  // namespace tovalin
