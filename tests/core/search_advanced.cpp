// The advanced search: box checks, the position pattern, the record test and
// the scan over the fixture database (tests/data/search).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include <string>
#include <vector>

#include "core/base/call_record.h"
#include "core/search/advanced_search.h"
#include "core/search/notices.h"

namespace tovalin {
namespace {

// The record test of the advanced search for one line, its boxes parsed anew.
bool MatchAdvancedRecord(std::string_view line, const AdvancedBoxes& boxes, bool first_letter) {
  // Builds a fresh RecordCriteria on every call, so each parameterised case sees only its own
  // boxes and no parsed state is carried from one case to the next.
  return RecordCriteria(boxes, true).Matches(line, first_letter);
}

// The fixture file that every RunScan without a path reads; the expected call lists and the count
// of 20 lines in the scan tests below depend on its contents.
const std::filesystem::path kDatabase =
    std::filesystem::path(TOVALIN_TEST_DATA) / "search" / "FCCdatabase" / "Tovalmaster.dat";

struct Scan {
  ScanResult result;
  std::vector<std::string> calls;
};

// The defaults give no switches, no hooks and the fixture database. Each accepted line is reduced
// to its call at once and stored as an owned string, so the list keeps nothing from the line view
// after the callback returns.
Scan RunScan(const AdvancedBoxes& boxes, const ScanSwitches& switches = {},
             const ScanHooks& hooks = {}, const std::filesystem::path& database = kDatabase) {
  Scan scan;
  scan.result = RunAdvancedScan(database, boxes, switches, hooks, [&](std::string_view line) {
    scan.calls.emplace_back(RecordCall(line));
  });
  return scan;
}

using Calls = std::vector<std::string>;

// Boxes holding only blanks or tabs count as empty, while a quote or star in any box is rejected
// even when another box holds ordinary text.
TEST(AdvancedChecks, EmptyBoxesAndSpecialCharacters) {
  EXPECT_EQ(CheckAdvancedBoxes({}), AdvancedCheck::kNothingToSearch);
  AdvancedBoxes blanks{" ", "\t", "  ", "", "", "", "", " "};
  EXPECT_EQ(CheckAdvancedBoxes(blanks), AdvancedCheck::kNothingToSearch);
  AdvancedBoxes quote;
  quote.name = "SMITH";
  quote.zip = "7'8";
  EXPECT_EQ(CheckAdvancedBoxes(quote), AdvancedCheck::kSpecialCharacters);
  AdvancedBoxes star;
  star.call = "W1*";
  EXPECT_EQ(CheckAdvancedBoxes(star), AdvancedCheck::kSpecialCharacters);
  // a special character counts even in a box that is otherwise blank
  AdvancedBoxes hidden;
  hidden.town = "X";
  hidden.licence_class = " * ";
  EXPECT_EQ(CheckAdvancedBoxes(hidden), AdvancedCheck::kSpecialCharacters);
  AdvancedBoxes fine;
  // ';' separates alternatives, so it is not one of the special characters.
  fine.state = "TX;LA";
  EXPECT_EQ(CheckAdvancedBoxes(fine), AdvancedCheck::kProceed);
}

struct PatternCase {
  std::string pattern;
  std::string call;
  bool matches;
};

class PositionPattern : public testing::TestWithParam<PatternCase> {};

// The call comes first and the pattern second, the reverse of the field order in PatternCase.
TEST_P(PositionPattern, OneMissedCharacter) {
  EXPECT_EQ(MatchPositionPattern(GetParam().call, GetParam().pattern), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().call;
}

// The '?' stands for exactly one character and the rest must match in full length, so WA5AZ (one
// short) and WA5XAZZ (one long) fail. In the ten-character cases, the pattern holds BCDEFGHIJKL
// after the '?'. The difference in its eleventh character (L against Z) is ignored, while the
// difference in its ninth (J against Z) fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionPattern,
    testing::Values(PatternCase{"WA5?AZ", "WA5XAZ", true}, PatternCase{"wa5?az", "WA5XAZ", true},
                    PatternCase{"WA5?AZ", "WA5XYZ", false}, PatternCase{"WA5?AZ", "WA5AZ", false},
                    PatternCase{"WA5?AZ", "WA5XAZZ", false}, PatternCase{"?A5XAZ", "WA5XAZ", true},
                    PatternCase{"WA5XA?", "WA5XAZ", true},
                    // a second '?' is an ordinary character
                    PatternCase{"W?5?AZ", "WA5XAZ", false},
                    // at most ten characters after the '?' are compared
                    PatternCase{"A?BCDEFGHIJKL", "AXBCDEFGHIJKZ", true},
                    PatternCase{"A?BCDEFGHIJKL", "AXBCDEFGHIZKL", false},
                    PatternCase{"?", "", false}, PatternCase{"?", "W", true}));

// IsPositionPattern only looks for a '?'. IsValidPositionPattern accepts letters of either case,
// digits and any number of '?', so W?5?AZ is valid even though it matches nothing later. A hyphen,
// a trailing blank or a byte above 127 makes the pattern invalid.
TEST(PositionPattern, OnlyLettersDigitsAndQuestionMarks) {
  EXPECT_TRUE(IsPositionPattern("WA5?AZ"));
  EXPECT_FALSE(IsPositionPattern("WA5XAZ"));
  EXPECT_TRUE(IsValidPositionPattern("wa5?az"));
  EXPECT_TRUE(IsValidPositionPattern("W?5?AZ"));
  EXPECT_FALSE(IsValidPositionPattern("WA5-?Z"));
  EXPECT_FALSE(IsValidPositionPattern("WA5?AZ "));
  EXPECT_FALSE(IsValidPositionPattern("WA5?\xc9Z"));
}

// The '^' fields are: 1 call, 2 padded number, 3 name, 4 padded address, 5 town, 6 state, 7 zip, 8
// PO box, 9 date, 10 previous call, 11 class.
const std::string kSmithLine =
    "K1ABC^    103^Smith, R John^  12 MAIN ST ^PFLUGERVILLE^TX^786600001^45^03/03/2029^WA1XYZ^EX";

struct RecordCase {
  AdvancedBoxes boxes;
  bool first_letter;
  bool matches;
};

// Aggregate initialisation follows the member order of AdvancedBoxes, so reordering those members
// would put these texts into the wrong boxes without any compile error.
AdvancedBoxes Boxes(std::string call, std::string name, std::string address, std::string po_box,
                    std::string town, std::string state, std::string zip, std::string cls) {
  return AdvancedBoxes{call, name, address, po_box, town, state, zip, cls};
}

class RecordTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordTest, EveryNonEmptyBoxMustPass) {
  EXPECT_EQ(MatchAdvancedRecord(kSmithLine, GetParam().boxes, GetParam().first_letter),
            GetParam().matches);
}

// Matching ignores case in the field as well as the box: "smith" finds "Smith". "LA; TX" fails
// because the last piece keeps its leading blank, giving " TX". With "LA;TX" and zip "7866", a
// substring of 786600001, every box passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTest,
    testing::Values(RecordCase{Boxes("k1", "", "", "", "", "", "", ""), false, true},
                    RecordCase{Boxes("k1", "JONES", "", "", "", "", "", ""), false, false},
                    RecordCase{Boxes(" ", "smith", "", "", "", "", "", ""), false, true},
                    // the address is trimmed before the test, the other fields are not
                    RecordCase{Boxes("", "", "12 main st", "", "", "", "", ""), false, true},
                    RecordCase{Boxes("", "", "; 12", "", "", "", "", ""), false, false},
                    RecordCase{Boxes("", "", "", "45", "", "", "", ""), false, true},
                    RecordCase{Boxes("", "", "", "", "ger^ville", "LA; TX", "", ""), false, false},
                    RecordCase{Boxes("", "", "", "", "ger^ville", "LA;TX", "7866", ""), false,
                               true},
                    // the class box sees only the first character of field 11
                    RecordCase{Boxes("", "", "", "", "", "", "", "E"), false, true},
                    RecordCase{Boxes("", "", "", "", "", "", "", "EX"), false, false},
                    // fields 2, 9 and 10 take no part
                    RecordCase{Boxes("WA1XYZ", "", "", "", "", "", "", ""), false, false},
                    // first-letter mode: the given name's letter; R is a lone initial here
                    RecordCase{Boxes("", "J", "", "", "", "", "", ""), true, true},
                    RecordCase{Boxes("", "R", "", "", "", "", "", ""), true, true},
                    RecordCase{Boxes("", "S", "", "", "", "", "", ""), true, false},
                    RecordCase{Boxes("", "S", "", "", "", "", "", ""), false, true}));

// The club name has no ", ", so first-letter mode falls back to a plain substring test: J is found
// in JAYHAWK and RADIO is found, but X is not.
TEST(RecordTest, FirstLetterModeNeedsCommaBlankInTheName) {
  const std::string club = "KW1X^    108^JAYHAWK RADIO CLUB^1 CLUB RD^TOPEKA^KS^66601^^^^?";
  EXPECT_TRUE(MatchAdvancedRecord(club, Boxes("", "J", "", "", "", "", "", ""), true));
  EXPECT_TRUE(MatchAdvancedRecord(club, Boxes("", "radio", "", "", "", "", "", ""), true));
  EXPECT_FALSE(MatchAdvancedRecord(club, Boxes("", "X", "", "", "", "", "", ""), true));
}

// Eight of the fixture's 20 lines hold SMITH in the name field, and all 20 are read because the
// scan runs to the end of the file.
TEST(AdvancedScan, NameBoxListsInFileOrder) {
  AdvancedBoxes boxes;
  boxes.name = "SMITH";
  Scan scan = RunScan(boxes);
  EXPECT_EQ(scan.calls,
            (Calls{"K1ABC", "K5ABC", "KA5XYZ", "KB5AZ", "W5AB", "W5JCD", "WA5XAZ", "WB5AZZ"}));
  EXPECT_EQ(scan.result.end, ScanEnd::kEndOfFile);
  EXPECT_EQ(scan.result.lines_read, 20u);
  EXPECT_EQ(scan.result.lines_accepted, 8u);
}

// In "CT; LA" the second piece is " LA" with its blank, so the four LA records drop and only the
// CT record W1AW remains.
TEST(AdvancedScan, StateAlternatives) {
  AdvancedBoxes boxes;
  boxes.state = "LA;CT";
  EXPECT_EQ(RunScan(boxes).calls, (Calls{"KA5XYZ", "KB5AZ", "KC5AZ", "W1AW", "WA5XYZ"}));
  boxes.state = "CT; LA";
  EXPECT_EQ(RunScan(boxes).calls, (Calls{"W1AW"}));
}

// With a '?' in the call box, the name box NOBODY would otherwise reject every line. With two '?',
// the second one is literal, so nothing matches, yet the scan still reaches the end of the file.
TEST(AdvancedScan, PositionPatternIgnoresTheOtherBoxes) {
  AdvancedBoxes boxes;
  boxes.call = "wa5?az";
  boxes.name = "NOBODY";
  EXPECT_EQ(RunScan(boxes).calls, (Calls{"WA5BAZ", "WA5XAZ"}));
  boxes.call = "W?5?AZ";
  Scan none = RunScan(boxes);
  EXPECT_TRUE(none.calls.empty());
  EXPECT_EQ(none.result.end, ScanEnd::kEndOfFile);
}

// The scan ends with the position-pattern notice after reading one line and delivers no calls.
TEST(AdvancedScan, InvalidPositionPatternEndsWithItsNotice) {
  AdvancedBoxes boxes;
  boxes.call = "WA5-?Z";
  Scan scan = RunScan(boxes);
  EXPECT_EQ(scan.result.end, ScanEnd::kNotice);
  EXPECT_EQ(scan.result.message, kNoticePositionPattern);
  EXPECT_EQ(scan.result.lines_read, 1u);
  EXPECT_TRUE(scan.calls.empty());
}

TEST(AdvancedScan, CallFormatFiltersAndFirstLetterMode) {
  AdvancedBoxes boxes;
  boxes.name = "j";
  ScanSwitches switches;
  switches.first_letter = true;
  // A set format removes calls of that shape from the results, as the expected list shows.
  switches.formats.Set(CallFormat::k1x3, true);
  // given names J ROBERT, JAMES, JOHN, JOHN, and the club (no ", ") whose
  // name holds a J; the 1x3 calls K1ABC and K5ABC (JOHN A, R JOHN) are left out
  EXPECT_EQ(RunScan(boxes, switches).calls, (Calls{"KA5XYZ", "KW1X", "W5AB", "WA5XAZ", "WB5AZZ"}));
}

// The yield hook runs once per line with the count read so far, starting at 1. Returning true
// stops the scan, and the switches reached through hooks.switches are consulted between lines.
TEST(AdvancedScan, HooksStopAndChangeTheFiltersBetweenLines) {
  AdvancedBoxes boxes;
  boxes.state = "TX";
  ScanSwitches live;
  ScanHooks hooks;
  hooks.switches = &live;
  std::vector<uint64_t> seen;
  hooks.yield = [&](uint64_t lines) {
    seen.push_back(lines);
    live.formats.Set(CallFormat::k1x3, lines >= 3);  // ticked while line 3 is read
    return lines == 12;
  };
  Scan scan = RunScan(boxes, ScanSwitches{}, hooks);
  // TX before line 12: 3D2AB (a 1x3 shape, read before the tick), AA5AZ,
  // K1ABC and N5ABC (1x3, excluded from line 3 on), W5AB
  EXPECT_EQ(scan.calls, (Calls{"3D2AB", "AA5AZ", "W5AB"}));
  EXPECT_EQ(scan.result.end, ScanEnd::kStopped);
  EXPECT_EQ(scan.result.lines_read, 12u);
  // Twelve yields for twelve lines means the hook saw every line up to and including the one that
  // stopped the scan.
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen.front(), 1u);
}

// Each box text must let the scan reach the end of the file with the expected row count. The 8
// rows for the 500 alternatives match the SMITH scan above. The 4 rows beside a blank name box are
// the LA records: the 5 found for "LA;CT" less W1AW.
TEST(AdvancedScan, HostileBoxTextsReachTheMatchersSafely) {
  std::string many;
  // NOBODY0 to NOBODY498 plus the final "smith" make 500 alternatives.
  for (int i = 0; i < 499; ++i) many += "NOBODY" + std::to_string(i) + ";";
  struct Case {
    const char* what;
    AdvancedBoxes boxes;
    size_t rows;
  };
  const Case cases[] = {
      {"10,000 characters", Boxes("", std::string(10000, 'x'), "", "", "", "", "", ""), 0},
      {"10,000 characters, cut to 100", Boxes("", "", "", "", "", "", "", std::string(10000, 'e')),
       0},
      {"500 alternatives", Boxes("", many + "smith", "", "", "", "", "", ""), 8},
      {"control characters", Boxes("", "\x01\x02\x1b[2J", "", "", "", "", "", ""), 0},
      {"bytes above 127", Boxes("", "\xff\xfe\xc9", "", "", "", "", "", ""), 0},
      {"blanks only beside a box", Boxes("", "   ", "", "", "", "la", "", ""), 4},
      {"position pattern of 10,000 '?'", Boxes(std::string(10000, '?'), "", "", "", "", "", "", ""),
       0},
      {"separators only", Boxes("", ";;^;|", "", "", "", "", "", ""), 0},
  };
  for (const Case& c : cases) {
    Scan scan = RunScan(c.boxes);
    EXPECT_EQ(scan.result.end, ScanEnd::kEndOfFile) << c.what;
    EXPECT_EQ(scan.calls.size(), c.rows) << c.what;
  }
}

// Seven lines are counted. The lone LF stays inside the W5AD line, and the bare CR ends it, so
// W5AE starts a line of its own and "HN" never becomes a call. The truncated last line is read,
// although it has no line end.
TEST(AdvancedScan, DatabaseEditedByHandIsReadAsFarAsItGoes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tovalin_search_advanced_" + std::to_string(::getpid()) + ".dat");
  {
    std::ofstream out(path, std::ios::binary);
    out << "W5AA\r\n"                                                // a call only
        << "\r\n"                                                    // an empty line
        << "W5AB^^SMITH\r\n"                                         // three fields
        << "W5AC^1^SMITH, J^2 ST^T^TX^7^^^^E^EXTRA^^\r\n"            // more than ten '^'
        << "W5AD^1^SMITH, JO\nHN^A\rW5AE^1^SMITH^A^T^TX^7^^^^T\r\n"  // lone LF, bare CR
        << "W5AF^1^SMITH^A^T^T";                                     // truncated, no line end
  }
  AdvancedBoxes boxes;
  boxes.name = "smith";
  Scan scan = RunScan(boxes, {}, {}, path);
  EXPECT_EQ(scan.calls, (Calls{"W5AB", "W5AC", "W5AD", "W5AE", "W5AF"}));
  EXPECT_EQ(scan.result.lines_read, 7u);
  // Only W5AC has an eleventh field starting with E.
  boxes.licence_class = "e";
  EXPECT_EQ(RunScan(boxes, {}, {}, path).calls, (Calls{"W5AC"}));
  boxes = AdvancedBoxes{};
  // W5AA has no name field, yet the position pattern tests only the call, so it is found here.
  boxes.call = "W5A?";
  EXPECT_EQ(RunScan(boxes, {}, {}, path).calls,
            (Calls{"W5AA", "W5AB", "W5AC", "W5AD", "W5AE", "W5AF"}));
  // EXPECT failures do not abort the test, so the temporary file is removed even when a check
  // above fails. The process id in its name keeps concurrent runs from sharing it.
  std::filesystem::remove(path);
}

// A database that cannot be opened ends the scan as a read error, and the message names the file.
TEST(AdvancedScan, MissingDatabaseIsAReadError) {
  AdvancedBoxes boxes;
  boxes.name = "SMITH";
  Scan scan = RunScan(boxes, {}, {}, kDatabase.parent_path() / "Absent.dat");
  EXPECT_EQ(scan.result.end, ScanEnd::kReadError);
  EXPECT_NE(scan.result.message.find("Absent.dat"), std::string::npos);
}

}  // namespace
}  // namespace tovalin
