// The weekly data in a program folder: the choice between l_amat.zip and the
// unpacked files with the confirmation's text, the build from the zip with
// previous/ kept one generation, installing a download, the whole download
// and update against a local server, and every failure leaving the files of
// the folder as they were.
#include "fetch/weekly_data.h"

#include <gtest/gtest.h>

#include "core/base/program_folder.h"
#include "fetch/counts_date.h"
#include "fetch/output_file.h"
#include "fetch/weekly_download.h"
#include "tests/fetch/fetch_test_support.h"

namespace tovalin::fetch {
namespace {

using namespace testing_support;
using Files = std::map<std::string, std::string>;

// Generates each seed's files once and caches them in a function-local map. References stay valid
// because emplace into a std::map never moves existing elements.
const Files& Week(int seed) {
  static std::map<int, Files> weeks;
  auto it = weeks.find(seed);
  if (it == weeks.end()) it = weeks.emplace(seed, GenerateDownload(400, seed)).first;
  return it->second;
}

// File times matter: ChooseBuildSource compares the loose files' mtimes with the zip's.
void WriteLoose(const fs::path& folder, const Files& files, time_t mtime) {
  fs::create_directories(folder);
  for (const auto& [name, content] : files) {
    WriteFile(folder / name, content);
    SetTime(folder / name, mtime);
  }
}

Files ReadLoose(const fs::path& folder) {
  Files files;
  // Only the three data files are read, so the counts member, the database or other files never
  // affect comparisons.
  for (const char* name : {"AM.dat", "EN.dat", "HD.dat"}) files[name] = ReadFile(folder / name);
  return files;
}

// Builds the expected database for a set of files in a throwaway folder. A test comparing against
// it passes only if the database bytes depend on the data alone, not on the folder or file times.
std::string BuildDatabase(const Files& files) {
  TempFolder folder;
  WriteLoose(folder.path(), files, 1000000000);
  RecordingCallbacks callbacks;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(CreateDatabase(folder.path(), callbacks, nullptr, nullptr).ok);
  return ReadFile(folder / kTovalmasterFile);
}

struct FolderFixture : testing::Test {
  TempFolder program;
  fs::path fcc = program / kFccFolder;
  fs::path zip = fcc / kWeeklyZipFile;

  // Week 1 unpacked and built, a parm.dat, and a previous/ of an older week.
  void SetUpBuiltWeek() {
    // Week 1 loose files at one time and an older week 3 in previous/, so rotation tests can see
    // which week moved where.
    WriteLoose(fcc, Week(1), 1700000000);
    WriteLoose(fcc / kPreviousFolder, Week(3), 1690000000);
    RecordingCallbacks callbacks;
    ASSERT_TRUE(CreateDatabase(fcc, callbacks, nullptr, nullptr).ok);
    fs::create_directories(program / kSystemFolder);
    // A parm.dat in the system folder that the failure tests require to stay byte for byte.
    WriteFile(program / kSystemFolder / kParmFile, "True\r\n1234\r\n");
  }
  // The files a failure must leave byte for byte.
  Files Kept() const {
    Files kept;
    for (const auto& [name, content] : Snapshot(program.path())) {
      // Skips files a failing run may write or change (temp.dat, Errors.dat, .state files, the
      // server's request log). It matches substrings, so any path containing these names is left
      // out.
      if (name.find("temp.dat") == std::string::npos &&
          name.find("Errors.dat") == std::string::npos &&
          name.find(".state") == std::string::npos &&
          name.find("requests.log") == std::string::npos) {
        kept[name] = content;
      }
    }
    return kept;
  }
  // Passes unpack_failure through so a test can tell an unpack failure's kind from a build
  // failure, which leaves it kNone.
  BuildResult Build(FetchFailure* unpack_failure = nullptr) {
    RecordingCallbacks callbacks;
    return BuildFromSource(ChooseBuildSource(fcc), callbacks, nullptr, nullptr, {}, {},
                           unpack_failure);
  }
};

TEST_F(FolderFixture, ChoiceAndConfirmationText) {
  fs::create_directories(fcc);
  // An empty fcc folder gives no source and an empty confirmation text.
  EXPECT_EQ(ChooseBuildSource(fcc).kind, BuildSourceKind::kNone);
  EXPECT_EQ(SourceConfirmationText(ChooseBuildSource(fcc)), "");

  // Loose files only: the usual question with EN.dat's date.
  WriteLoose(fcc, Week(1), 1700000000);
  BuildSource s = ChooseBuildSource(fcc);
  EXPECT_EQ(s.kind, BuildSourceKind::kLooseFiles);
  EXPECT_EQ(s.date_text, GetFileDateText(fcc / "EN.dat"));
  // Loose files alone use the ordinary confirmation, dated by EN.dat.
  EXPECT_EQ(SourceConfirmationText(s), BuildConfirmationText(s.date_text));

  // A newer zip wins, with the date of its counts member.
  MakeWeeklyZip(zip, Week(2));
  // One second newer than the loose files is enough for the zip to win.
  SetTime(zip, 1700000001);
  s = ChooseBuildSource(fcc);
  EXPECT_EQ(s.kind, BuildSourceKind::kZip);
  // The shown date comes from the counts member inside the zip, not from the zip's mtime.
  EXPECT_EQ(s.date_text, LocalShortDate(1788350410));
  EXPECT_EQ(SourceConfirmationText(s),
            "Create new FCC database using FCC file l_amat.zip (newer than EN.dat, AM.dat and "
            "HD.dat) dated " +
                s.date_text + " (+/- 3 minutes)?");
  EXPECT_EQ(s.counts_problem, "");

  // As new as the unpacked files: those are used.
  SetTime(zip, 1700000000);
  s = ChooseBuildSource(fcc);
  EXPECT_EQ(s.kind, BuildSourceKind::kLooseFiles);
  EXPECT_EQ(SourceConfirmationText(s),
            "Create new FCC database using FCC files EN.dat, AM.dat and HD.dat (newer than "
            "l_amat.zip) dated " +
                s.date_text + " (+/- 3 minutes)?");

  // One unpacked file older than the zip (a half-replaced set): the zip.
  SetTime(fcc / "AM.dat", 1600000000);
  // A single loose file older than the zip makes the set incomplete, so the zip is chosen even
  // though EN.dat and HD.dat are as new.
  EXPECT_EQ(ChooseBuildSource(fcc).kind, BuildSourceKind::kZip);

  // No counts member, or an odd one: the zip's own date, and why.
  for (const char* counts : {static_cast<const char*>(nullptr), "File Creation Date: soon\n"}) {
    MakeWeeklyZip(zip, Week(2), counts);
    SetTime(zip, 1700000001);
    s = ChooseBuildSource(fcc);
    EXPECT_EQ(s.kind, BuildSourceKind::kZip);
    EXPECT_EQ(s.date_text, GetFileDateText(zip));
    EXPECT_NE(s.counts_problem.find("counts"), std::string::npos) << s.counts_problem;
  }

  // The zip alone.
  fs::remove(fcc / "HD.dat");
  s = ChooseBuildSource(fcc);
  EXPECT_EQ(s.kind, BuildSourceKind::kZip);
  EXPECT_EQ(SourceConfirmationText(s), "Create new FCC database using FCC file l_amat.zip dated " +
                                           s.date_text + " (+/- 3 minutes)?");
}

TEST_F(FolderFixture, BuildFromZipKeepsOnePreviousGeneration) {
  SetUpBuiltWeek();
  MakeWeeklyZip(zip, Week(2));
  SetTime(zip, 1710000000);
  ASSERT_TRUE(Build().ok);
  EXPECT_EQ(ReadLoose(fcc), Week(2));
  // The replaced week 1 moves to previous/, and week 3 is dropped: only one generation is kept.
  EXPECT_EQ(ReadLoose(fcc / kPreviousFolder), Week(1));
  EXPECT_EQ(ReadFile(fcc / kTovalmasterFile), BuildDatabase(Week(2)));
  // The unpacked files are as new as the zip: the next choice takes them.
  struct stat st {};
  ASSERT_EQ(::stat((fcc / "HD.dat").c_str(), &st), 0);
  // The unpacked files take the zip's mtime, so the next choice sees a tie and picks the loose
  // files instead of unpacking again.
  EXPECT_EQ(st.st_mtim.tv_sec, 1710000000);
  EXPECT_EQ(ChooseBuildSource(fcc).kind, BuildSourceKind::kLooseFiles);
  // No file of these names remains after a successful build.
  EXPECT_FALSE(fs::exists(fcc / "previous.new"));
  EXPECT_FALSE(fs::exists(fcc / "EN.dat.unzip"));

  // The next week: previous/ holds week 2 now, week 1 is gone.
  MakeWeeklyZip(zip, Week(4));
  SetTime(zip, 1720000000);
  ASSERT_TRUE(Build().ok);
  EXPECT_EQ(ReadLoose(fcc), Week(4));
  // A second build rotates again: week 2 moves into previous/, and week 1 is gone.
  EXPECT_EQ(ReadLoose(fcc / kPreviousFolder), Week(2));
}

TEST_F(FolderFixture, ZipOfTheSameDataReplacesNothing) {
  SetUpBuiltWeek();
  MakeWeeklyZip(zip, Week(1));
  SetTime(zip, 1710000000);
  WeeklyUnpack unpack(fcc);
  FetchFailure failure;
  ASSERT_TRUE(unpack.Unpack(zip, {}, &failure)) << failure.message;
  // The zip holds the same data, so Unpack succeeds but reports that nothing was replaced.
  EXPECT_FALSE(unpack.replaced());
  EXPECT_EQ(ReadLoose(fcc), Week(1));
  // Nothing was rotated, so previous/ still holds week 3 rather than a copy of week 1.
  EXPECT_EQ(ReadLoose(fcc / kPreviousFolder), Week(3));  // the week before stays
  // Even though the zip's mtime is later than the loose files were written with, the loose files
  // are chosen afterwards.
  EXPECT_EQ(ChooseBuildSource(fcc).kind, BuildSourceKind::kLooseFiles);
}

TEST_F(FolderFixture, EveryFailureLeavesTheFolderAsItWas) {
  SetUpBuiltWeek();
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make_zip;
    FetchError kind;  // kNone: the unpack succeeds and the build fails
    const char* message;
    // Bytes OutputFile may write before writes fail; nullopt means no limit.
    std::optional<uint64_t> disk_room;
  };
  const Case cases[] = {
      {"bad CRC",
       [](const fs::path& z) {
         MakeWeeklyZip(z, Week(2), kTestCounts, true);
         // One byte 100 into AM.dat's data is flipped, so its CRC no longer matches.
         FlipByte(z, MemberDataOffset(z, "AM.dat") + 100);
       },
       FetchError::kDamagedZip, "CRC error", std::nullopt},
      {"no HD.dat",
       [](const fs::path& z) {
         MakeZip(z, {{"EN.dat", Week(2).at("EN.dat")}, {"AM.dat", Week(2).at("AM.dat")}});
       },
       FetchError::kMissingMember, "holds no HD.dat", std::nullopt},
      {"not a zip", [](const fs::path& z) { WriteFile(z, "<html>moved</html>"); },
       FetchError::kNotZip, "is not a zip archive", std::nullopt},
      {"full disk while unpacking", [](const fs::path& z) { MakeWeeklyZip(z, Week(2)); },
       FetchError::kDiskFull, "The disk is full", 40000},
      {"the build fails",
       [](const fs::path& z) {
         Files misaligned;
         for (const char* name : {"EN.dat", "AM.dat", "HD.dat"}) {
           // These fixture files unpack fine but fail the build, so the failure kind stays kNone
           // and only the message tells.
           misaligned[name] = ReadFile(FixtureDir("misaligned") / name);
         }
         MakeWeeklyZip(z, misaligned);
       },
       FetchError::kNone, "Unrecoverable error in database", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make_zip(zip);
    SetTime(zip, 1710000000);
    // Taken after make_zip, because Kept includes the zip itself, which differs in each case.
    const Files before = Kept();
    OutputFile::FailWritesAfter(c.disk_room);
    FetchFailure failure;
    BuildResult result = Build(&failure);
    // Reset before the checks, so a failing expectation never leaves the write limit set for later
    // cases.
    OutputFile::FailWritesAfter(std::nullopt);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(failure.kind, c.kind) << failure.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // The loose files, previous/, database, zip and parm.dat must all be byte for byte as before.
    EXPECT_EQ(Kept(), before);
  }
}

TEST_F(FolderFixture, InstallChecksTheDownloadFirst) {
  fs::create_directories(fcc);
  const fs::path part = fcc / kWeeklyPartFile;
  MakeWeeklyZip(zip, Week(1));
  const std::string old_zip = ReadFile(zip);

  MakeWeeklyZip(part, Week(2), kTestCounts, true);
  FlipByte(part, MemberDataOffset(part, "HD.dat") + 10);
  FetchFailure failure;
  EXPECT_FALSE(InstallDownloadedZip(fcc, &failure));
  EXPECT_EQ(failure.kind, FetchError::kDamagedZip) << failure.message;
  EXPECT_FALSE(fs::exists(part));  // the next download starts from zero
  // A damaged download never replaces the installed zip.
  EXPECT_EQ(ReadFile(zip), old_zip);

  // Member contents do not matter here; the missing HD.dat alone must stop the install.
  MakeZip(part, {{"EN.dat", "x"}, {"AM.dat", "y"}});
  EXPECT_FALSE(InstallDownloadedZip(fcc, &failure));
  EXPECT_EQ(failure.kind, FetchError::kMissingMember);
  EXPECT_NE(failure.message.find("holds no HD.dat"), std::string::npos);
  EXPECT_EQ(ReadFile(zip), old_zip);

  MakeWeeklyZip(part, Week(2));
  const std::string new_zip = ReadFile(part);
  ASSERT_TRUE(InstallDownloadedZip(fcc, &failure)) << failure.message;
  EXPECT_EQ(ReadFile(zip), new_zip);
  // A valid download replaces the zip and its .part is removed.
  EXPECT_FALSE(fs::exists(part));
}

struct UpdateFixture : FolderFixture {
  TempFolder served;
  std::unique_ptr<TestServer> server;

  void SetUp() override {
    SetUpBuiltWeek();
    MakeWeeklyZip(served / "l_amat.zip", Week(2));
    SetTime(served / "l_amat.zip", 1788350410);
    // The damaged and the incomplete download.
    MakeWeeklyZip(served / "bad.zip", Week(2), kTestCounts, true);
    // The flipped byte in EN.dat's data makes the served zip fail its CRC check after download.
    FlipByte(served / "bad.zip", MemberDataOffset(served / "bad.zip", "EN.dat") + 99);
    MakeZip(served / "nohd.zip", {{"EN.dat", "x"}, {"AM.dat", "y"}});
    // Big enough to arrive in many pieces (a stored member of varied bytes).
    std::map<std::string, std::string> big = Week(2);
    // A stored CO.dat of 400000 bytes makes the zip large enough that slow delivery spans many
    // progress reports. The multiplication binds before the shift, so each byte is (i * 7919) >> 3
    // truncated to char.
    big["CO.dat"].resize(400000);
    for (size_t i = 0; i < big["CO.dat"].size(); ++i) big["CO.dat"][i] = char(i * 7919 >> 3);
    MakeWeeklyZip(served / "big.zip", big, kTestCounts, true);
    server = std::make_unique<TestServer>(served.path());
  }
  // Uses the same short limits as the HTTP tests, so stalls and retries end within seconds.
  WeeklyDownloadResult Download(const std::string& path, const std::atomic<bool>* cancel = nullptr,
                                std::function<void(const TransferProgress&)> progress = {}) {
    WeeklyDownloadOptions options;
    options.url = server->Url(path);
    options.cancel = cancel;
    options.on_progress = std::move(progress);
    options.limits.connect_timeout = std::chrono::seconds(5);
    options.limits.stall_timeout = std::chrono::seconds(1);
    options.limits.retry_delay = std::chrono::milliseconds(20);
    return DownloadWeeklyZip(fcc, options);
  }
};

TEST_F(UpdateFixture, DownloadThenBuildThenAlreadyUpToDate) {
  WeeklyDownloadResult r = Download("files/l_amat.zip");
  ASSERT_EQ(r.status, WeeklyDownloadStatus::kInstalled) << r.failure.message;
  EXPECT_EQ(ReadFile(zip), ReadFile(served / "l_amat.zip"));
  EXPECT_EQ(r.zip_size, fs::file_size(zip));
  EXPECT_NE(DescribeDownload(r).find("Downloaded l_amat.zip"), std::string::npos);
  EXPECT_FALSE(fs::exists(fcc / kWeeklyPartFile));

  BuildSource source = ChooseBuildSource(fcc);
  EXPECT_EQ(source.kind, BuildSourceKind::kZip);
  // The freshly installed zip is newer than the database; after the build the check turns false.
  EXPECT_TRUE(DatabaseOlderThanSource(source));
  RecordingCallbacks callbacks;
  ASSERT_TRUE(BuildFromSource(source, callbacks, nullptr, nullptr).ok);
  EXPECT_EQ(ReadFile(fcc / kTovalmasterFile), BuildDatabase(Week(2)));
  EXPECT_EQ(ReadLoose(fcc / kPreviousFolder), Week(1));
  EXPECT_FALSE(DatabaseOlderThanSource(ChooseBuildSource(fcc)));

  // The same week again: a conditional request, no body.
  r = Download("files/l_amat.zip");
  EXPECT_EQ(r.status, WeeklyDownloadStatus::kUpToDate) << r.failure.message;
  EXPECT_EQ(r.bytes_received, 0u);
  EXPECT_EQ(DescribeDownload(r), "l_amat.zip is already up to date.");
  EXPECT_NE(server->Requests().back().find("if-none-match=\""), std::string::npos)
      << server->Requests().back();
}

TEST_F(UpdateFixture, FailedDownloadsLeaveTheFolderAsItWas) {
  // An earlier zip whose survival Kept then checks in each case.
  MakeWeeklyZip(zip, Week(1));  // an earlier zip, already unpacked
  SetTime(zip, 1700000000);
  struct Case {
    const char* path;
    FetchError kind;
    std::optional<uint64_t> disk_room;
    bool part_left;
  };
  // Damaged, incomplete, missing or HTML downloads leave no .part. A full disk and a stall keep
  // theirs for a later resume.
  const Case cases[] = {
      {"files/bad.zip", FetchError::kDamagedZip, std::nullopt, false},
      {"files/nohd.zip", FetchError::kMissingMember, std::nullopt, false},
      {"status/404/l_amat.zip", FetchError::kNotFound, std::nullopt, false},
      {"redirect-html/l_amat.zip", FetchError::kNotZip, std::nullopt, false},
      {"files/l_amat.zip", FetchError::kDiskFull, 3000, true},
      {"stall/l_amat.zip", FetchError::kStalled, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Removed before each case so one case's leftover .part is not resumed by the next.
    fs::remove(fcc / kWeeklyPartFile);
    const Files before = Kept();
    OutputFile::FailWritesAfter(c.disk_room);
    WeeklyDownloadResult r = Download(c.path);
    OutputFile::FailWritesAfter(std::nullopt);
    EXPECT_EQ(r.status, WeeklyDownloadStatus::kFailed);
    EXPECT_EQ(r.failure.kind, c.kind) << r.failure.message;
    EXPECT_EQ(fs::exists(fcc / kWeeklyPartFile), c.part_left);
    Files after = Kept();
    // The .part is left out of the comparison, since part_left cases may keep one; before never
    // has one because it was just removed.
    after.erase(std::string(kFccFolder) + "/" + kWeeklyPartFile);
    EXPECT_EQ(after, before);
  }

  // Cancelled half-way: the .part stays, and the next download resumes it.
  std::atomic<bool> cancel{false};
  WeeklyDownloadResult r = Download("slow/big.zip", &cancel, [&](const TransferProgress& p) {
    if (p.bytes > 0) cancel = true;
  });
  EXPECT_EQ(r.status, WeeklyDownloadStatus::kCancelled);
  ASSERT_TRUE(fs::exists(fcc / kWeeklyPartFile));
  cancel = false;
  // Without a progress callback nothing sets the flag, so the download runs on from the kept .part
  // and installs.
  r = Download("slow/big.zip", &cancel);
  ASSERT_EQ(r.status, WeeklyDownloadStatus::kInstalled) << r.failure.message;
  EXPECT_TRUE(r.resumed);
  EXPECT_EQ(ReadFile(zip), ReadFile(served / "big.zip"));
}

}  // namespace
}  // namespace tovalin::fetch
