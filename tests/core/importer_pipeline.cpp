// CreateDatabase end to end over small downloads: byte-exact output files, the
// callbacks with their texts and percentages, the two fatal stops, and inputs
// that cannot be read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/base/offset_sidecar.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/importer/create_database.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

// Collects only the bare names of the folder's direct entries, with no recursion and subfolders
// listed too, so that tests compare a folder's contents without caring about order or full paths.
std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A folder holding a previous database pair, so that failures can show it stays.
struct PreviousPair {
  // The member initializers of master and recpos run before this body, so WriteFile sees their
  // text; the files are overwritten, so this must come after any fixture copy and before the build
  // under test.
  explicit PreviousPair(const std::filesystem::path& folder) : folder(folder) {
    WriteFile(folder / "Tovalmaster.dat", master);
    WriteFile(folder / "Recpos.dat", recpos);
  }
  // Besides the unchanged bytes, neither ".new" file may remain, so a failed build must not leave
  // half-written replacements in the folder.
  void ExpectUnchanged() const {
    EXPECT_EQ(ReadFile(folder / "Tovalmaster.dat"), master);
    EXPECT_EQ(ReadFile(folder / "Recpos.dat"), recpos);
    EXPECT_FALSE(std::filesystem::exists(folder / "Tovalmaster.dat.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Recpos.dat.new"));
  }
  std::filesystem::path folder;
  std::string master = "W1OLD^   0001^OLD, ONE^1 ST^T^S^Z^^E^^T\r\n";
  std::string recpos = "W^1\r\n";
};

TEST(CreateDatabase, BasicDownloadGivesTheExpectedFilesByteForByte) {
  TempFolder temp;
  CopyFixture("basic", temp.path());
  RecordingCallbacks callbacks;
  // Starts at -1 so that the later check of 14 shows CreateDatabase wrote through the pointer.
  int32_t record_count = -1;
  PositionIndex index;
  BuildResult result = CreateDatabase(temp.path(), callbacks, &record_count, &index);
  ASSERT_TRUE(result.ok) << result.message;

  const auto expected = FixtureDir("basic");
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"), ReadFile(expected / "expected_Tovalmaster.dat"));
  EXPECT_EQ(ReadFile(temp / "Recpos.dat"), ReadFile(expected / "expected_Recpos.dat"));
  EXPECT_EQ(ReadFile(temp / "Errors.dat"), ReadFile(expected / "expected_Errors.dat"));
  // 14 sorted records (two with "^^^^" dropped), 10 calls after the duplicates.
  EXPECT_EQ(record_count, 14);
  EXPECT_EQ(result.record_count, 14);
  EXPECT_EQ(result.written_records, 10);
  // The index passed in is filled with the same lines that Recpos.dat holds, as SplitWholeText
  // splits them.
  EXPECT_EQ(index.Lines(), SplitWholeText(ReadFile(expected / "expected_Recpos.dat")));
  // The key is looked up in lower case, and the entry found must carry line_number 5.
  ASSERT_TRUE(index.Find("kb").has_value());
  EXPECT_EQ(index.Find("kb")->line_number, 5);

  // The three temporary files stay after a successful build, but each is emptied to zero bytes.
  for (const char* name : {"ENtemp.dat", "AMtemp.dat", "CDtemp.dat"}) {
    ASSERT_TRUE(std::filesystem::exists(temp / name)) << name;
    EXPECT_EQ(std::filesystem::file_size(temp / name), 0u) << name;
  }
  // An exact listing: any extra leftover, such as a ".new" file, fails the test.
  EXPECT_EQ(
      FileNames(temp.path()),
      (std::set<std::string>{"EN.dat", "AM.dat", "HD.dat", "Errors.dat", "ENtemp.dat", "AMtemp.dat",
                             "CDtemp.dat", "Tovalmaster.dat", "Recpos.dat", "Recpos.idx"}));
  // The lookup's byte offsets are written for the new database, stamped with it.
  FileStamp stamp;
  // The sidecar is checked against the stamp of the new master file, and the test expects it to be
  // accepted with its map marked sorted.
  ASSERT_TRUE(ReadFileStamp(temp / "Tovalmaster.dat", &stamp));
  DatabaseMap map;
  EXPECT_TRUE(ReadOffsetSidecar(temp / "Recpos.idx", stamp, &map));
  EXPECT_TRUE(map.sorted);

  // Ten milestones are expected. The count on process 6 is 16, which is the 14 sorted records plus
  // the two dropped, and process 8 starts with those 14.
  std::vector<std::string> milestones = callbacks.Milestones();
  ASSERT_EQ(milestones.size(), 10u);
  EXPECT_EQ(milestones[1], "notice 1 bad records in FCC database will be corrected.");
  EXPECT_EQ(milestones[6], "start 6 [Process 6 of 8] Add sort headers to records. 16");
  EXPECT_EQ(milestones[8], "start 8 [Process 8 of 8] Delete old invalid duplicate records. 14");
  EXPECT_EQ(milestones[9], "finished");
}

// The folder already holds the first build's outputs, temporary files and Recpos.idx, so
// byte-equal results show that those leftovers do not change what a second build writes.
TEST(CreateDatabase, SecondBuildGivesTheSameFiles) {
  TempFolder temp;
  CopyFixture("basic", temp.path());
  BuildCallbacks quiet;
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  std::string master = ReadFile(temp / "Tovalmaster.dat");
  std::string recpos = ReadFile(temp / "Recpos.dat");
  std::string errors = ReadFile(temp / "Errors.dat");
  // A second build over the first gives the same files.
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"), master);
  EXPECT_EQ(ReadFile(temp / "Recpos.dat"), recpos);
  EXPECT_EQ(ReadFile(temp / "Errors.dat"), errors);
}

TEST(CreateDatabase, EveryCallbackInOrderWithItsPercentages) {
  // Two licences; the percentages follow the line lengths (line ends not
  // counted) against the file sizes, and the record counts.
  TempFolder temp;
  const std::string e1 = En("1", "K1A", "ANN", "1 ST", "T", "S", "Z", "");
  const std::string e2 = En("2", "K1B", "BOB", "2 ST", "T", "S", "Z", "");
  const std::string a1 = Am("1", "K1A", "T", ""), a2 = Am("2", "K1B", "", "N1X");
  WriteFile(temp / "EN.dat", CrLfLines({e1, e2}));
  WriteFile(temp / "AM.dat", CrLfLines({a1, a2}));
  WriteFile(temp / "HD.dat", CrLfLines({Hd("1", "A", "01/01/2030"), Hd("2", "A", "")}));
  // The +4 is the two CRLF line ends. The progress numerators leave them out, so the line-by-line
  // steps stay below 100 and a separate "progress 100" follows.
  const size_t en_size = e1.size() + e2.size() + 4, am_size = a1.size() + a2.size() + 4;
  // The ENtemp records are "1^K1A^ANN^1 ST^T^S^Z^^" and "2^K1B^BOB^2 ST^T^S^Z^^".
  const size_t en_temp_line = 22, en_temp_size = 2 * (en_temp_line + 2);
  // Integer division truncates, as the build's own percentages must for the strings to match.
  auto pct = [](size_t done, size_t size) {
    return "progress " + std::to_string(done * 100 / size);
  };

  RecordingCallbacks callbacks;
  ASSERT_TRUE(CreateDatabase(temp.path(), callbacks, nullptr, nullptr).ok);
  // Processes 5 and 7 report "none" and no progress. Processes 6 and 8 report per record before
  // each one, so 0/2 gives 0 and 1/2 gives 50, and then 100. Process 8 adds a second 100 before
  // "finished".
  const std::vector<std::string> expected = {
      "start 1 [Process 1 of 8] Checking FCC database for bad records " + std::to_string(en_size),
      pct(e1.size(), en_size),
      pct(e1.size() + e2.size(), en_size),
      "progress 100",
      "notice 0 bad records in FCC database will be corrected.",
      "start 2 [Process 2 of 8] Building call, name, and address database " +
          std::to_string(en_size),
      pct(e1.size(), en_size),
      pct(e1.size() + e2.size(), en_size),
      "progress 100",
      "start 3 [Process 3 of 8] Building temporary license class database " +
          std::to_string(am_size),
      pct(a1.size(), am_size),
      pct(a1.size() + a2.size(), am_size),
      "progress 100",
      "start 4 [Process 4 of 8] Add license class to call/name database " +
          std::to_string(en_temp_size),
      pct(en_temp_line, en_temp_size),
      pct(2 * en_temp_line, en_temp_size),
      "progress 100",
      "start 5 [Process 5 of 8] Read records into memory list (+/- 5 seconds). none",
      "start 6 [Process 6 of 8] Add sort headers to records. 2",
      "progress 0",
      "progress 50",
      "progress 100",
      "start 7 [Process 7 of 8] Sorting records (+/- 40 seconds). none",
      "start 8 [Process 8 of 8] Delete old invalid duplicate records. 2",
      "progress 0",
      "progress 50",
      "progress 100",
      "progress 100",
      "finished"};
  // The whole event list is compared, so any extra, missing or reordered callback fails.
  EXPECT_EQ(callbacks.events, expected);
  // The identifier is right-aligned in seven columns. An empty HD date leaves an empty field, and
  // an empty class becomes "?" after the previous call N1X.
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"),
            "K1A^      1^ANN^1 ST^T^S^Z^^01/01/2030^^T\r\n"
            "K1B^      2^BOB^2 ST^T^S^Z^^^N1X^?\r\n");
  EXPECT_EQ(ReadFile(temp / "Recpos.dat"), "K^1\r\n");
  // With no bad records, Errors.dat holds only the " " entry that FindBadRecords always puts last.
  EXPECT_EQ(ReadFile(temp / "Errors.dat"), " \r\n");
}

TEST(CreateDatabase, FccFilesAreReadByTheStreamingLineRule) {
  // A lone CR ends a line, a lone LF is a character of the field (a blank in
  // the database), a byte 26 ends the file.
  TempFolder temp;
  WriteFile(temp / "EN.dat", En("1", "K1A", "ANN\nLEE", "1 ST", "T", "S", "Z", "") + "\r" +
                                 En("2", "K1B", "BOB", "2 ST", "T", "S", "Z", "") + "\r\n\x1a" +
                                 En("3", "K1C", "CY", "3 ST", "T", "S", "Z", "") + "\r\n");
  WriteFile(temp / "AM.dat", CrLfLines({Am("1", "K1A", "T", ""), Am("2", "K1B", "G", "")}) +
                                 "\x1a" + Am("3", "K1C", "T", "") + "\r\n");
  // HD.dat has identifier 3, but K1C lies after the byte 26 in both EN.dat and AM.dat, so it never
  // reaches the database.
  WriteFile(temp / "HD.dat", CrLfLines({Hd("1", "A", "x"), Hd("2", "A", "y"), Hd("3", "A", "z")}));
  BuildCallbacks quiet;
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"),
            "K1A^      1^ANN LEE^1 ST^T^S^Z^^x^^T\r\nK1B^      2^BOB^2 ST^T^S^Z^^y^^G\r\n");
}

// Empty inputs succeed. The previous pair is replaced by empty files, record_count goes from 99 to
// 0, and the index given in is cleared.
TEST(CreateDatabase, EmptyDownloadGivesAnEmptyDatabase) {
  TempFolder temp;
  for (const char* name : {"EN.dat", "AM.dat", "HD.dat"}) WriteFile(temp / name, "");
  PreviousPair previous(temp.path());
  RecordingCallbacks callbacks;
  int32_t record_count = 99;
  PositionIndex index;
  index.SetLines({"OLD^1"});
  BuildResult result = CreateDatabase(temp.path(), callbacks, &record_count, &index);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(record_count, 0);
  EXPECT_TRUE(index.Empty());
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"), "");
  EXPECT_EQ(ReadFile(temp / "Recpos.dat"), "");
  EXPECT_EQ(ReadFile(temp / "Errors.dat"), " \r\n");
  EXPECT_EQ(callbacks.events.back(), "finished");
}

// One stop per fixture, with the process number whose start milestone must come just before the
// fatal one.
struct FatalCase {
  const char* fixture;
  int process;  // the last process started
  BuildErrorKind kind;
  std::string message;
};

class FatalStops : public testing::TestWithParam<FatalCase> {};

// On either fatal kind, the outputs given by pointer stay untouched: record_count keeps 1234 and
// the index keeps its line, alongside the previous pair.
TEST_P(FatalStops, ReportOnceAndKeepThePreviousDatabase) {
  const FatalCase& c = GetParam();
  TempFolder temp;
  CopyFixture(c.fixture, temp.path());
  PreviousPair previous(temp.path());
  RecordingCallbacks callbacks;
  int32_t record_count = 1234;
  PositionIndex index;
  index.SetLines({"W^1"});
  BuildResult result = CreateDatabase(temp.path(), callbacks, &record_count, &index);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.kind, c.kind);
  EXPECT_EQ(result.message, c.message);
  std::vector<std::string> milestones = callbacks.Milestones();
  ASSERT_FALSE(milestones.empty());
  // The fatal milestone carries the enum's integer value, then the same message that the result
  // holds.
  EXPECT_EQ(milestones.back(),
            "fatal " + std::to_string(static_cast<int>(c.kind)) + " " + c.message);
  // "start " is 6 characters, then one digit and a space, which makes 8; this prefix check holds
  // only for processes 1 to 9.
  EXPECT_EQ(milestones[milestones.size() - 2].substr(0, 8),
            "start " + std::to_string(c.process) + " ");
  EXPECT_EQ(record_count, 1234);
  EXPECT_EQ(index.Lines(), std::vector<std::string>{"W^1"});
  previous.ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FatalStops,
    testing::Values(
        FatalCase{
            "halt", 2, BuildErrorKind::kWarning,
            "Halting due to major problem with record before: "
            "EN|3|||K1CC|L|L0000003|CHARLIE, CY||||||||3 C ST|BATH|ME|04530||||0000000003|I||||||"},
        // AM.dat's identifier 7 has no ENtemp or HD.dat record: both are read to their end.
        FatalCase{"misaligned", 4, BuildErrorKind::kPlain,
                  "Unrecoverable error in database:  ENt = 2^K1BB^BRAVO, BO^2 B ST^BATH^ME^04530^^"
                  " / AMt = 7^K1ZZ^^T\r, program terminated."}),
    [](const auto& info) { return std::string(info.param.fixture); });

// AM.dat has identifier 2, but HD.dat has only 1 and 3. A missing HD record for an AM record is a
// plain fatal stop, and the AMt text in the message keeps its trailing CR.
TEST(CreateDatabase, HdRecordMissingForAnAmRecordStopsTheMerge) {
  TempFolder temp;
  WriteFile(temp / "EN.dat", CrLfLines({En("1", "K1A", "A", "S", "T", "S", "Z", ""),
                                        En("2", "K1B", "B", "S", "T", "S", "Z", "")}));
  WriteFile(temp / "AM.dat", CrLfLines({Am("1", "K1A", "T", ""), Am("2", "K1B", "T", "")}));
  WriteFile(temp / "HD.dat", CrLfLines({Hd("1", "A", "x"), Hd("3", "A", "x")}));
  RecordingCallbacks callbacks;
  BuildResult result = CreateDatabase(temp.path(), callbacks, nullptr, nullptr);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.kind, BuildErrorKind::kPlain);
  EXPECT_EQ(result.message,
            "Unrecoverable error in database:  ENt = 2^K1B^B^S^T^S^Z^^ / AMt = 2^K1B^^T\r, "
            "program terminated.");
}

// EN identifier 2 has no AM record, so it is skipped without error and its HD record goes unused;
// unlike the case above, the build still succeeds.
TEST(CreateDatabase, RecordsWithoutAnAmRecordArePassedOver) {
  TempFolder temp;
  WriteFile(temp / "EN.dat", CrLfLines({En("1", "K1A", "A", "S", "T", "S", "Z", ""),
                                        En("2", "K1B", "B", "S", "T", "S", "Z", ""),
                                        En("3", "K1C", "C", "S", "T", "S", "Z", "")}));
  WriteFile(temp / "AM.dat", CrLfLines({Am("1", "K1A", "T", ""), Am("3", "K1C", "T", "")}));
  WriteFile(temp / "HD.dat", CrLfLines({Hd("1", "A", "x"), Hd("2", "A", "x"), Hd("3", "A", "x")}));
  BuildCallbacks quiet;
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  EXPECT_EQ(ReadFile(temp / "Tovalmaster.dat"),
            "K1A^      1^A^S^T^S^Z^^x^^T\r\nK1C^      3^C^S^T^S^Z^^x^^T\r\n");
}

TEST(CreateDatabase, MissingInputChangesNothing) {
  // A fresh folder for each missing input, so each case starts from the full fixture less that one
  // file.
  for (const char* missing : {"EN.dat", "AM.dat", "HD.dat"}) {
    TempFolder temp;
    CopyFixture("basic", temp.path());
    std::filesystem::remove(temp / missing);
    PreviousPair previous(temp.path());
    // A stale ENtemp.dat that must survive shows that all three inputs are checked before
    // ENtemp.dat is rewritten.
    WriteFile(temp / "ENtemp.dat", "left by an earlier build\r\n");
    const auto before = FileNames(temp.path());
    RecordingCallbacks callbacks;
    BuildResult result = CreateDatabase(temp.path(), callbacks, nullptr, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.kind, BuildErrorKind::kIoError);
    // The message ends with the system's error text for a missing file.
    EXPECT_EQ(result.message,
              "Cannot open file " + (temp / missing).string() + ": No such file or directory");
    EXPECT_EQ(callbacks.events.size(), 1u);  // the fatal error only, before any process
    EXPECT_EQ(FileNames(temp.path()), before);
    EXPECT_EQ(ReadFile(temp / "ENtemp.dat"), "left by an earlier build\r\n");
    previous.ExpectUnchanged();
    // Must report false for each of the three missing files.
    EXPECT_FALSE(FccFilesPresent(temp.path()));
  }
}

// Creating ENtemp.dat over a directory fails, and the I/O error names the path and the system's
// cause.
TEST(CreateDatabase, UnreadableFolderIsReportedWithItsCause) {
  TempFolder temp;
  CopyFixture("basic", temp.path());
  // A folder named like the file that the EN.dat conversion writes cannot be created as a file.
  std::filesystem::create_directory(temp / "ENtemp.dat");
  RecordingCallbacks callbacks;
  BuildResult result = CreateDatabase(temp.path(), callbacks, nullptr, nullptr);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.kind, BuildErrorKind::kIoError);
  EXPECT_EQ(result.message,
            "Cannot create file " + (temp / "ENtemp.dat").string() + ": Is a directory");
}

TEST(FileDate, ModificationDateInTheShortDateFormat) {
  TempFolder temp;
  WriteFile(temp / "EN.dat", "x");
  // 2021-03-04 12:00 local time: the date is the same in every time zone's noon.
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 mean 2021 and March.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 12;
  // -1 lets mktime decide whether daylight saving applies on that date.
  when.tm_isdst = -1;
  // Converted through system_clock to file_clock, so the file's time is the local noon built
  // above.
  std::time_t t = std::mktime(&when);
  std::filesystem::last_write_time(
      temp / "EN.dat",
      std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t)));
  std::string text = GetFileDateText(temp / "EN.dat");
  char expected[64];
  // The expected text uses the same "%x" locale format, so the test holds in any locale.
  size_t n = std::strftime(expected, sizeof expected, "%x", &when);
  EXPECT_EQ(text, std::string(expected, n));
  // "21" appears whether "%x" gives a two- or a four-digit year.
  EXPECT_NE(text.find("21"), std::string::npos);
  // A missing file gives an empty text, not an error.
  EXPECT_EQ(GetFileDateText(temp / "missing.dat"), "");
  EXPECT_EQ(BuildConfirmationText(text),
            "Create new FCC database using FCC file dated " + text + " (+/- 3 minutes)?");
}

}  // namespace
}  // namespace tovalin
