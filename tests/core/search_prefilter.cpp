// The full scans pass over lines that cannot hold their required text by
// searching ahead in the reader's blocks. On a database of several blocks,
// with the text near block ends, split over line ends and in both cases, every
// scan must accept exactly the lines that the line tests accept one by one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/text.h"
#include "core/search/advanced_search.h"
#include "core/search/call_lookup.h"

namespace tovalin {
namespace {

namespace fs = std::filesystem;

// The record test of the advanced search for one line, its boxes parsed anew.
bool MatchAdvancedRecord(std::string_view line, const AdvancedBoxes& boxes, bool first_letter) {
  return RecordCriteria(boxes, true).Matches(line, first_letter);
}

// About 3 MB: three blocks of the line reader.
std::string MakeDatabase() {
  std::mt19937 random(7);
  const char* names[] = {"SMITH, JOHN",   "smith, anne", "JONES, MARY", "SMYTHE, ROB",
                         "BLACKSMITH",    "SMIT, H",     "LEE, KIM",    "Smith Club",
                         "GARCIA, ELENA", "KING, JAMES"};
  const char* towns[] = {"HOUSTON", "houston", "HOUSE", "AUSTIN", "SOUTH HOUSTON", "DALLAS"};
  const char* ends[] = {"\r\n", "\r\n", "\r\n", "\r", "\r\n\n"};
  std::string db;
  for (int i = 0; db.size() < 3'200'000; ++i) {
    std::string call = std::string(1, "KNW"[random() % 3]) + std::to_string(random() % 10) +
                       std::string(1 + random() % 3, static_cast<char>('A' + random() % 26));
    std::string line = call + "^" + std::to_string(i) + "^" + names[random() % std::size(names)] +
                       "^" + std::to_string(random() % 999) + " MAIN ST^" +
                       towns[random() % std::size(towns)] + "^TX^7" +
                       std::to_string(random() % 10000) + "^^01/01/2030^^E";
    if (random() % 50 == 0) line.insert(line.size() / 2, "\n");  // a lone line feed
    if (random() % 60 == 0) line = "SMI";                        // "SMI" + line end + "TH..."
    db += line + ends[random() % std::size(ends)];
  }
  return db;
}

class Prefilter : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = fs::temp_directory_path() / ("tovalin_prefilter_" + std::to_string(::getpid()));
    fs::create_directories(path_);
    std::ofstream(path_ / "Tovalmaster.dat", std::ios::binary) << MakeDatabase();
    std::ofstream(path_ / "Recpos.dat", std::ios::binary) << "";
  }
  static void TearDownTestSuite() { fs::remove_all(path_); }

  // Every line tested on its own, with the pure line tests.
  template <typename Test>
  static std::vector<std::string> Reference(Test test) {
    std::vector<std::string> lines;
    LineReader reader;
    EXPECT_TRUE(reader.Open(path_ / "Tovalmaster.dat", nullptr));
    std::string_view line;
    while (reader.Next(&line)) {
      if (test(line)) lines.emplace_back(line);
    }
    return lines;
  }

  static fs::path path_;
};

fs::path Prefilter::path_;

TEST_F(Prefilter, AdvancedScansAcceptWhatTheRecordTestAccepts) {
  AdvancedBoxes name, town, group, position, short_term;
  name.name = "smith";
  town.town = "houston";
  group.name = "mit^h, ";
  group.town = "hou";
  position.call = "W5?";
  short_term.state = "x";
  int seen = 0;
  for (const AdvancedBoxes& boxes : {name, town, group, position, short_term}) {
    std::vector<std::string> accepted;
    ScanResult result =
        RunAdvancedScan(path_ / "Tovalmaster.dat", boxes, {}, {},
                        [&](std::string_view line) { accepted.emplace_back(line); });
    EXPECT_EQ(result.end, ScanEnd::kEndOfFile);
    std::vector<std::string> expected = Reference([&](std::string_view line) {
      return IsPositionPattern(boxes.call)
                 ? MatchPositionPattern(ToUpper(RecordCall(line)), boxes.call)
                 : MatchAdvancedRecord(line, boxes, false);
    });
    EXPECT_EQ(accepted, expected) << "boxes #" << seen;
    EXPECT_EQ(result.lines_read, Reference([](std::string_view) { return true; }).size());
    ++seen;
  }
}

TEST_F(Prefilter, FirstLetterModeSwitchedDuringTheScan) {
  AdvancedBoxes boxes;
  boxes.name = "john";
  boxes.town = "hou";
  ScanSwitches live;
  ScanHooks hooks;
  hooks.switches = &live;
  hooks.yield = [&](uint64_t lines) {
    live.first_letter = (lines / 1000) % 2 == 1;  // on for lines 1000 to 1999, 3000 to 3999...
    return false;
  };
  std::vector<std::string> accepted;
  RunAdvancedScan(path_ / "Tovalmaster.dat", boxes, {}, hooks,
                  [&](std::string_view line) { accepted.emplace_back(line); });
  uint64_t n = 0;
  std::vector<std::string> expected = Reference([&](std::string_view line) {
    ++n;
    return MatchAdvancedRecord(line, boxes, (n / 1000) % 2 == 1);
  });
  EXPECT_EQ(accepted, expected);
  // both modes accepted lines
  boxes.town.clear();
  size_t by_letter = 0;
  n = 0;
  Reference([&](std::string_view line) {
    ++n;
    by_letter += (n / 1000) % 2 == 1 && MatchAdvancedRecord(line, boxes, true) &&
                 !MatchAdvancedRecord(line, boxes, false);
    return false;
  });
  EXPECT_GT(by_letter, 0u);
}

TEST_F(Prefilter, WildCardLookupsAcceptWhatTheLineTestAccepts) {
  LookupIndex index(path_);
  for (const char* text : {"SMITH**", "th, j**", "W5*", "N0A*", "HOUSTON**", "E^**", "^^e**"}) {
    std::vector<std::string> accepted;
    RunLookup(index, text, {}, [&](std::string_view line) { accepted.emplace_back(line); });
    LookupPattern pattern = MakeLookupPattern(text);
    EXPECT_EQ(accepted,
              Reference([&](std::string_view line) { return MatchLookupLine(pattern, line); }))
        << text;
    EXPECT_FALSE(accepted.empty()) << text;
  }
}

// The text at the very end of a line, and across the end of the reader's
// first block (1 MiB): both lines must still be tested.
TEST(PrefilterBlocks, TextAtLineEndAndAcrossTheFirstBlockEnd) {
  const std::string filler = "K1ABC^1^JONES, MARY^1 ELM^DALLAS^TX^75001^^^^E\r\n";
  std::string db = "W1AA^1^ANNE SMITH\r\n";
  const size_t block = size_t{1} << 20;
  while (db.size() + filler.size() < block - 40) db += filler;
  std::string across = "N2BB^2^JOHN SMITH";  // "SMITH" covers bytes block - 2 to block + 2
  db += std::string(block - 4 - db.size() - (across.size() - 5), 'x') + "\r\n";
  db += across + "\r\n";
  while (db.size() < 2 * block) db += filler;
  const auto path =
      fs::temp_directory_path() / ("tovalin_prefilter_blocks_" + std::to_string(::getpid()));
  fs::create_directories(path);
  std::ofstream(path / "Tovalmaster.dat", std::ios::binary) << db;
  ASSERT_EQ(db.find("SMITH", 100), block - 2);

  LookupIndex index(path);
  std::vector<std::string> calls;
  RunLookup(index, "smith**", {},
            [&](std::string_view line) { calls.emplace_back(RecordCall(line)); });
  EXPECT_EQ(calls, (std::vector<std::string>{"W1AA", "N2BB"}));
  calls.clear();
  AdvancedBoxes boxes;
  boxes.name = "SMITH";
  RunAdvancedScan(path / "Tovalmaster.dat", boxes, {}, {},
                  [&](std::string_view line) { calls.emplace_back(RecordCall(line)); });
  EXPECT_EQ(calls, (std::vector<std::string>{"W1AA", "N2BB"}));
  fs::remove_all(path);
}

}  // namespace
}  // namespace tovalin
