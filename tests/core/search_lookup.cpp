// The call lookup: the checks of the call box, the three matching rules, and
// the scan through the position index. Every lookup through the byte offsets
// (computed, or read from the Recpos.idx sidecar) is compared with a reference
// that skips n - 1 lines, also on databases replaced by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/position_index.h"
#include "core/base/text.h"
#include "core/search/call_lookup.h"
#include "core/search/notices.h"

namespace tovalin {
namespace {

// The search fixtures sit under the directory given by the TOVALIN_TEST_DATA macro at build time.
const std::filesystem::path kFixture = std::filesystem::path(TOVALIN_TEST_DATA) / "search";

// Reads in binary mode so that "\r\n" line ends survive byte for byte. The byte offsets compared
// below depend on it.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates and writes in binary mode, so replaced databases keep exactly the line ends the test
// built.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Only the first occurrence is replaced. If the text is missing, the test records a failure and
// returns the text unchanged, so a fixture edit that no longer applies is reported rather than
// silently ignored.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A scratch FCCdatabase folder holding the given database and index.
class Folder {
 public:
  // The process id plus a static counter gives each Folder its own directory. Several folders in
  // one test, and parallel test processes, therefore never share files. remove_all first clears
  // any leftovers from an earlier run that had the same pid.
  Folder(const std::string& database, const std::string& index) {
    static int counter = 0;
    dir_ =
        std::filesystem::temp_directory_path() /
        ("tovalin_search_lookup_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    WriteFile(dir_ / "Tovalmaster.dat", database);
    WriteFile(dir_ / "Recpos.dat", index);
  }
  // Removes the whole directory, including any offset sidecar that lookups wrote into it.
  ~Folder() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Both fixture files are read once at static initialisation. Each damaged variant below is derived
// from these copies.
const std::string kDatabase = ReadFile(kFixture / "FCCdatabase" / "Tovalmaster.dat");
const std::string kIndex = ReadFile(kFixture / "FCCdatabase" / "Recpos.dat");

// The defaulted == compares the calls in order as well as the flag. Equality with ReferenceLookup
// therefore checks the order of the results too.
struct Outcome {
  std::vector<std::string> calls;
  bool found = false;
  bool operator==(const Outcome&) const = default;
};

// Lets gtest print an Outcome when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.found ? "found:" : "not found:");
  for (const auto& c : o.calls) out << " " << c;
  return out;
}

// Collects the call field of every line the scan hands to the callback. found comes from
// ScanResult::Found(), while the reference derives it from a non-empty list, so comparing the two
// also checks that Found() agrees.
Outcome Lookup(LookupIndex& index, const std::string& text, ScanResult* result = nullptr) {
  Outcome o;
  ScanResult r = RunLookup(index, text, {},
                           [&](std::string_view line) { o.calls.emplace_back(RecordCall(line)); });
  o.found = r.Found();
  if (result) *result = r;
  return o;
}

// Positioning by reading and discarding n - 1 lines, then the scan, the
// matching rules applied by hand.
Outcome ReferenceLookup(const std::string& database, const std::string& index_text,
                        const std::string& text) {
  // The text is trimmed as MakeLookupPattern trims it, so " kb2xyz " is looked up as "KB2XYZ".
  std::string t(Trim(text));
  PositionIndex index;
  index.LoadText(index_text);
  LineReader reader;
  reader.OpenMemory(database);
  std::string_view line;
  bool exact = t.find('*') == std::string::npos;
  std::string key = exact ? std::string(ExtractCallKey(t)) : std::string();
  if (exact) {
    if (auto entry = index.Find(key); entry && entry->line_number) {
      for (int64_t i = 1; i < *entry->line_number && reader.Next(&line); ++i) {
      }
    }
  }
  Outcome o;
  // The pattern is the text before the first '*'. For "**" it is the text before the first "**",
  // so a single '*' stays inside it: "SM*TH**" looks for "SM*TH".
  std::string p = ToUpper(t.substr(0, t.find('*')));
  if (size_t any = t.find("**"); any != std::string::npos) p = ToUpper(t.substr(0, any));
  // The scan ends at the first line that does not begin with the key, which is the end of the key
  // block.
  while (reader.Next(&line)) {
    if (!StartsWithNoCase(line, key)) break;
    std::string upper_line = ToUpper(line);
    std::string call = ToUpper(RecordCall(line));
    bool match;
    // There are three rules. "**" searches the whole upper-cased line, separators included. A
    // single '*' searches only the call field. Exact needs the line to start with the text and the
    // call to be the same length, so "K1AB" does not match "K1ABC".
    if (t.find("**") != std::string::npos) {
      match = !p.empty() && upper_line.find(p) != std::string::npos;
    } else if (!exact) {
      match = !p.empty() && call.find(p) != std::string::npos;
    } else {
      match = StartsWithNoCase(line, t) && RecordCall(line).size() == t.size();
    }
    // Wild-card hits are kept only when the trimmed text is longer than two characters, so "W*"
    // scans everything and adds nothing. An exact lookup stops at its first hit.
    if (match && (exact || t.size() > 2)) o.calls.emplace_back(RecordCall(line));
    if (match && exact) break;
  }
  o.found = !o.calls.empty();
  return o;
}

// ---------------------------------------------------------------- checks

struct CheckCase {
  // The text typed into the call box.
  std::string text;
  // The verdict of CheckLookupText, used when the search button is pressed.
  LookupCheck press;
  // The verdict of CheckCallBoxEnter, used for the Enter key.
  LookupCheck enter;
};

class Checks : public testing::TestWithParam<CheckCase> {};

TEST_P(Checks, SearchButtonAndEnterKey) {
  EXPECT_EQ(CheckLookupText(GetParam().text), GetParam().press) << "'" << GetParam().text << "'";
  EXPECT_EQ(CheckCallBoxEnter(GetParam().text), GetParam().enter) << "'" << GetParam().text << "'";
}

// Enter checks only the shape and length. The press also checks the letters, which is why "X1ABC"
// fails there. A leading '*' gets the wild-card warning on a press, but " *W1" starts with a blank
// and proceeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, Checks,
    testing::Values(
        CheckCase{"W1AW", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{"w1aw", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{"AA0A", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{"nabc", LookupCheck::kProceed, LookupCheck::kProceed},
        // six characters with a trailing blank pass and are looked up trimmed
        CheckCase{"W1ABC ", LookupCheck::kProceed, LookupCheck::kProceed},
        // Enter presses the button for any text of the right shape; the press tests the letter
        CheckCase{"X1ABC", LookupCheck::kInvalidCallSign, LookupCheck::kProceed},
        CheckCase{"W1A2B", LookupCheck::kInvalidCallSign, LookupCheck::kInvalidCallSign},
        CheckCase{"W1A", LookupCheck::kInvalidCallSign, LookupCheck::kInvalidCallSign},
        CheckCase{"W1ABCDE", LookupCheck::kInvalidCallSign, LookupCheck::kInvalidCallSign},
        CheckCase{" W1AW", LookupCheck::kInvalidCallSign, LookupCheck::kProceed},
        CheckCase{"", LookupCheck::kNothing, LookupCheck::kInvalidCallSign},
        CheckCase{"Call", LookupCheck::kInvalidCallSign, LookupCheck::kInvalidCallSign},
        // Enter presses the button for four blanks, and the press does nothing
        CheckCase{"    ", LookupCheck::kNothing, LookupCheck::kProceed},
        CheckCase{"  ", LookupCheck::kNothing, LookupCheck::kInvalidCallSign},
        CheckCase{"*W1", LookupCheck::kWildCardWarning, LookupCheck::kProceed},
        CheckCase{"**", LookupCheck::kWildCardWarning, LookupCheck::kProceed},
        // any text holding '*' skips the call tests
        CheckCase{"W1*", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{"X*", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{"SMITHSON**", LookupCheck::kProceed, LookupCheck::kProceed},
        CheckCase{" *W1", LookupCheck::kProceed, LookupCheck::kProceed}));

// ---------------------------------------------------------------- patterns

TEST(LookupPattern, ModesAndPatterns) {
  // The mode, upper-cased pattern, key and adds_rows that MakeLookupPattern must produce for a
  // text.
  struct Case {
    std::string text;
    LookupMode mode;
    std::string upper, key;
    bool adds_rows;
  };
  // The key is the call prefix before the digit ("W1AW" gives W, "KB2XYZ" gives KB) and is set
  // only in exact mode. adds_rows is false for the two-character "W*". " *W1" trims to "*W1",
  // which leaves an empty pattern.
  const Case cases[] = {
      {"w1aw", LookupMode::kExact, "W1AW", "W", true},
      {" kb2xyz ", LookupMode::kExact, "KB2XYZ", "KB", true},
      {"W1*", LookupMode::kCallContains, "W1", "", true},
      {"W*", LookupMode::kCallContains, "W", "", false},
      {"AB*CD", LookupMode::kCallContains, "AB", "", true},
      {"smith**", LookupMode::kLineContains, "SMITH", "", true},
      {"SM*TH**", LookupMode::kLineContains, "SM*TH", "", true},
      {" *W1", LookupMode::kCallContains, "", "", true},
  };
  for (const Case& c : cases) {
    LookupPattern p = MakeLookupPattern(c.text);
    EXPECT_EQ(p.mode, c.mode) << c.text;
    EXPECT_EQ(p.upper, c.upper) << c.text;
    EXPECT_EQ(p.key, c.key) << c.text;
    EXPECT_EQ(p.adds_rows, c.adds_rows) << c.text;
    // The pattern also keeps the trimmed text itself.
    EXPECT_EQ(p.text, std::string(Trim(c.text)));
  }
}

TEST(LookupPattern, LineMatching) {
  // A record line: fields separated by '^', with the call first.
  const std::string line = "KW1X^    108^JAYHAWK Radio CLUB^1 CLUB RD^TOPEKA^KS^66601^^^^?";
  EXPECT_TRUE(MatchLookupLine(MakeLookupPattern("kw1x"), line));
  EXPECT_FALSE(MatchLookupLine(MakeLookupPattern("KW1"), line));  // field 1 is longer
  EXPECT_FALSE(MatchLookupLine(MakeLookupPattern("KW1XY"), line));
  EXPECT_TRUE(MatchLookupLine(MakeLookupPattern("W1*"), line));      // anywhere in the call
  EXPECT_FALSE(MatchLookupLine(MakeLookupPattern("RADIO*"), line));  // only the call
  EXPECT_TRUE(MatchLookupLine(MakeLookupPattern("radio**"), line));
  EXPECT_TRUE(MatchLookupLine(MakeLookupPattern("X^ **"), line));  // separators count
  EXPECT_FALSE(MatchLookupLine(MakeLookupPattern(" *W1"), line));  // empty pattern
  EXPECT_FALSE(MatchLookupLine(MakeLookupPattern("**"), line));
  // A line with no '^' is all call, so the exact rule still compares lengths.
  EXPECT_TRUE(MatchLookupLine(MakeLookupPattern("KW1X"), "KW1X"));  // a line without '^'
}

// ---------------------------------------------------------------- the scan

TEST(Lookup, FixtureCases) {
  // Each test gets its own folder, so sidecars written by one test cannot affect another.
  Folder folder(kDatabase, kIndex);
  LookupIndex index(folder.Dir());
  ASSERT_TRUE(index.Load(nullptr));
  using Calls = std::vector<std::string>;
  ScanResult r;
  // An exact hit ends the scan with kMatched.
  EXPECT_EQ(Lookup(index, "w1aw", &r), (Outcome{{"W1AW"}, true}));
  EXPECT_EQ(r.end, ScanEnd::kMatched);
  // sorted means the mapped calls ascend, which lets exact lookups bisect rather than step through
  // the lines.
  EXPECT_TRUE(index.Map().sorted);  // the lookups below bisect
  EXPECT_EQ(Lookup(index, "W5KEB"), (Outcome{{"W5KEB"}, true}));
  EXPECT_EQ(Lookup(index, "WB5AZZ"), (Outcome{{"WB5AZZ"}, true}));
  EXPECT_EQ(Lookup(index, "AA5AZ"), (Outcome{{"AA5AZ"}, true}));
  // K1AB is not there although K1ABC is
  EXPECT_EQ(Lookup(index, "K1AB", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.end, ScanEnd::kEndOfKeyBlock);
  EXPECT_EQ(Lookup(index, "WB5AZY"), (Outcome{{}, false}));
  // a key without index line reads from the first line, which ends the block
  EXPECT_EQ(Lookup(index, "NA1X", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.end, ScanEnd::kEndOfKeyBlock);

  // A single-'*' lookup reads all 20 fixture lines and ends at the end of the file.
  EXPECT_EQ(Lookup(index, "W1*", &r), (Outcome{{"KW1X", "W1AW"}, true}));
  EXPECT_EQ(r.end, ScanEnd::kEndOfFile);
  EXPECT_EQ(r.lines_read, 20u);
  EXPECT_EQ(Lookup(index, "AB*CD").calls,
            (Calls{"3D2AB", "K1ABC", "K5ABC", "N5ABC", "W5AB", "W5ABC", "W5ABCD", "W6ABC"}));
  // "**" searches whole lines, so the name field matches here.
  EXPECT_EQ(Lookup(index, "Smith**").calls,
            (Calls{"K1ABC", "K5ABC", "KA5XYZ", "KB5AZ", "W5AB", "W5JCD", "WA5XAZ", "WB5AZZ"}));
  EXPECT_EQ(Lookup(index, "0801**").calls, (Calls{"KA5XYZ"}));  // any field
  // two characters or fewer: the whole file is read, nothing is added
  EXPECT_EQ(Lookup(index, "W*", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.lines_read, 20u);
  EXPECT_EQ(Lookup(index, " *W1", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.lines_read, 20u);
}

TEST(Lookup, LineByLineInADatabaseWhoseCallsDoNotAscend) {
  // Moving AA5AZ to the end shifts every later line up by one. The index keeps its old numbers,
  // and the calls no longer ascend.
  const std::string moved = "AA5AZ^    102^JONES, MARY^^DALLAS^TX^75201^45^02/02/2031^^G\r\n";
  const std::string unsorted = Replace(kDatabase, moved, "") + moved;
  Folder folder(unsorted, kIndex);
  LookupIndex index(folder.Dir());
  ASSERT_TRUE(index.Load(nullptr));
  ScanResult r;
  EXPECT_EQ(Lookup(index, "W5KEB", &r), (Outcome{{"W5KEB"}, true}));
  // The map notices the disorder, so lookups step line by line from the indexed line.
  EXPECT_FALSE(index.Map().sorted);
  EXPECT_EQ(r.lines_read, 5u);  // W^10 is now W5AB, four lines before W5KEB
  EXPECT_EQ(Lookup(index, "K1AB", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.lines_read, 6u);  // K^3 is now K5ABC; KW1X is the last K line, N5ABC ends
  EXPECT_EQ(Lookup(index, "AA5AZ", &r), (Outcome{{}, false}));  // AA^2 is now K1ABC
  EXPECT_EQ(Lookup(index, "WB5AZY", &r), (Outcome{{}, false}));
  EXPECT_EQ(r.end, ScanEnd::kEndOfKeyBlock);  // AA5AZ, last, does not begin with WB
}

// The yield hook gets the count of lines read, and returning true stops the scan. By six lines,
// three SMITH records have been handed over.
TEST(Lookup, StopsWhenTheHookSaysSo) {
  Folder folder(kDatabase, kIndex);
  LookupIndex index(folder.Dir());
  ASSERT_TRUE(index.Load(nullptr));
  ScanHooks hooks;
  hooks.yield = [](uint64_t lines) { return lines == 6; };
  std::vector<std::string> calls;
  ScanResult r = RunLookup(index, "SMITH**", hooks,
                           [&](std::string_view line) { calls.emplace_back(RecordCall(line)); });
  EXPECT_EQ(r.end, ScanEnd::kStopped);
  EXPECT_EQ(r.lines_read, 6u);
  EXPECT_EQ(calls, (std::vector<std::string>{"K1ABC", "K5ABC", "KA5XYZ"}));
}

// The database is deleted after Load. Both the exact and the wild-card path must then report
// kReadError and name the file in the message.
TEST(Lookup, MissingDatabaseIsAReadError) {
  Folder folder(kDatabase, kIndex);
  LookupIndex index(folder.Dir());
  ASSERT_TRUE(index.Load(nullptr));
  std::filesystem::remove(folder.Dir() / "Tovalmaster.dat");
  for (const char* text : {"W1AW", "W1*"}) {
    ScanResult r = RunLookup(index, text, {}, {});
    EXPECT_EQ(r.end, ScanEnd::kReadError) << text;
    EXPECT_NE(r.message.find("Tovalmaster.dat"), std::string::npos) << r.message;
  }
}

// ------------------------------------- offsets against skipping, bad databases

struct Damage {
  // Label shown by SCOPED_TRACE.
  const char* what;
  // The database text, possibly altered.
  std::string database;
  // The index text, possibly altered.
  std::string index;
};

// Each entry damages either the index numbers (non-decimal, empty, negative, zero, overflowing,
// past the end, on the wrong block), the line ends, or the record shapes. Every lookup must still
// agree with line skipping.
std::vector<Damage> Damages() {
  const std::string last_line =
      "WB5AZZ^    120^SMITH, JOHN^13 OAK ST^HOUSTON^TX^77002^^08/09/2033^^T\r\n";
  return {
      {"as built", kDatabase, kIndex},
      {"number not decimal", kDatabase, Replace(kIndex, "W^10", "W^1x")},
      {"empty number", kDatabase, Replace(kIndex, "W^10", "W^")},
      {"negative number", kDatabase, Replace(kIndex, "W^10", "W^-10")},
      {"number 0", kDatabase, Replace(kIndex, "W^10", "W^0")},
      {"number huge", kDatabase, Replace(kIndex, "W^10", "W^99999999999999999999")},
      {"index past the end", kDatabase, Replace(kIndex, "W^10", "W^999")},
      {"index on another block", kDatabase, Replace(kIndex, "W^10", "W^3")},
      {"index one line early", kDatabase, Replace(kIndex, "W^10", "W^9")},
      {"lower-case key, duplicate key", kDatabase, Replace(kIndex, "W^10", "w^10\r\nW^2")},
      {"no index", kDatabase, ""},
      {"index without line ends", kDatabase, "AA^2\nK^3\rW^10"},
      {"truncated last line", kDatabase.substr(0, kDatabase.size() - 30), kIndex},
      {"no final line end", kDatabase.substr(0, kDatabase.size() - 2), kIndex},
      {"fewer than ten '^'", Replace(kDatabase, "W5AB^", "W5AA\r\nW5AAB^short\r\n^\r\n\r\nW5AB^"),
       kIndex},
      {"byte 26 inside the W block", Replace(kDatabase, "W5JCD^", std::string("W5J\x1a") + "CD^"),
       kIndex},
      {"byte 26 before the W block", Replace(kDatabase, "KW1X^", std::string("\x1a") + "KW1X^"),
       kIndex},
      {"lone LF and lone CR", Replace(Replace(kDatabase, "BILL^", "BI\nLL^"), "BAKER", "BA\rKER"),
       kIndex},
      {"bare LF line ends", Replace(kDatabase, "\r\nW5ABC^", "\nW5ABC^"), kIndex},
      {"unsorted", Replace(kDatabase, last_line, "") + last_line, kIndex},
  };
}

// Present and absent calls, bare prefixes, lower case, a trailing blank, and wild cards. "ST^**"
// and "^**" can only match across separators.
const char* const kTexts[] = {
    "W1AW",   "w1aw",   "W5AB",  "W5ABC",   "W5ABCD", "W5JCD", "W5KEB",  "W6ABC",
    "WB5AZZ", "WA5XYZ", "K1ABC", "K1AB",    "KA5XYZ", "AA5AZ", "N5ABC",  "W9ZZZ",
    "W5AA",   "W5AAB",  "W5J",   "W5AZ",    "WABC",   "W1*",   "AB*CD",  "SMITH**",
    "ST^**",  "W*",     " *W1",  "BAKER**", "LL^**",  "^**",   "W5ABC ", "kw1x",
};

// Load's return value is not checked here. Only the agreement of each lookup with the reference is
// tested, on every damaged pair.
TEST(Lookup, OffsetsGiveTheResultsOfSkippingLinesEvenOnDamagedFiles) {
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.what);
    Folder folder(damage.database, damage.index);
    LookupIndex computed(folder.Dir());
    computed.Load(nullptr);
    for (const char* text : kTexts) {
      EXPECT_EQ(Lookup(computed, text), ReferenceLookup(damage.database, damage.index, text))
          << "text '" << text << "'";
    }
    // a second index reads the sidecar that the first one wrote
    LookupIndex from_sidecar(folder.Dir());
    // This load reads the sidecar left by the first index, so offsets read from the file are
    // checked against the same reference.
    from_sidecar.Load(nullptr);
    for (const char* text : kTexts) {
      EXPECT_EQ(Lookup(from_sidecar, text), ReferenceLookup(damage.database, damage.index, text))
          << "text '" << text << "' (sidecar)";
    }
  }
}

// A call that is not found says why when the index or the order of the
// database may have hidden it; the result itself stays that of skipping lines.
TEST(Lookup, ANotFoundCallSaysWhenADamagedIndexOrOrderMayHaveHiddenIt) {
  // W5JCD and W5KEB change places: the index still fits, the order does not.
  const std::string unsorted = Replace(
      Replace(Replace(kDatabase, "W5JCD^", "W5TMP^"), "W5KEB^", "W5JCD^"), "W5TMP^", "W5KEB^");
  // remove_index deletes Recpos.dat entirely, which differs from an empty index file. warning is a
  // substring to look for.
  struct Case {
    const char* what;
    std::string database, index;
    bool remove_index;
    const char* text;
    const char* warning;  // empty: none
  };
  // Only not-found results carry a warning. The present call in the unsorted database is still
  // found and gets none.
  const Case cases[] = {
      {"as built, absent call", kDatabase, kIndex, false, "W9ZZZ", ""},
      {"as built, present call", kDatabase, kIndex, false, "W5ABC", ""},
      {"no index file", kDatabase, kIndex, true, "W5ABC",
       "The index Recpos.dat of Tovalmaster.dat is missing or cannot be read, so a call is "
       "looked for only among the first calls of the database. Create the database again to "
       "make a new index."},
      {"empty index", kDatabase, "", false, "W5ABC", "Recpos.dat of Tovalmaster.dat is empty"},
      {"index past the end", kDatabase, Replace(kIndex, "W^10", "W^999"), false, "w5abc",
       "The index Recpos.dat places the calls beginning with W at line 999, past the end of "
       "Tovalmaster.dat. Create the database again to make a new index."},
      {"index on another block", kDatabase, Replace(kIndex, "W^10", "W^3"), false, "W5ABC",
       "places the calls beginning with W at line 3, where Tovalmaster.dat holds other calls"},
      {"index at line 1", kDatabase, Replace(kIndex, "W^10", "W^1"), false, "W5ABC",
       "at line 1, where Tovalmaster.dat holds other calls"},
      {"number not decimal", kDatabase, Replace(kIndex, "W^10", "W^1x"), false, "W5ABC",
       "holds no line number for the calls beginning with W"},
      {"unsorted, absent call", unsorted, kIndex, false, "W9ZZZ",
       "Tovalmaster.dat is not in call sign order"},
      {"unsorted, present call", unsorted, kIndex, false, "W5KEB", ""},
      {"wild card", kDatabase, "", false, "ZZZ*", ""},
  };
  // The outcome must equal line skipping, using an empty index text when the file was removed. A
  // warning is checked as a substring.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder(c.database, c.index);
    if (c.remove_index) std::filesystem::remove(folder.Dir() / "Recpos.dat");
    LookupIndex index(folder.Dir());
    index.Load(nullptr);
    ScanResult result;
    const Outcome outcome = Lookup(index, c.text, &result);
    EXPECT_EQ(outcome, ReferenceLookup(c.database, c.remove_index ? "" : c.index, c.text));
    // Whenever a warning is expected, the call must also be not found.
    if (std::string(c.warning).empty()) {
      EXPECT_EQ(result.warning, "");
    } else {
      EXPECT_FALSE(outcome.found);
      EXPECT_NE(result.warning.find(c.warning), std::string::npos) << result.warning;
    }
  }
}

// A database large enough for the bisection to run many rounds: ascending
// calls (some in lower case, some lines ending in a bare carriage return).
std::string LargeDatabase(std::string* index) {
  // The letter a steps by 3 (9 values) and b by 4 (7 values). With 9 prefixes and 10 digits that
  // makes 5670 calls, sorted so that keys ascend.
  std::vector<std::string> calls;
  for (std::string prefix : {"AA", "AB", "K", "KA", "KB", "N", "W", "WA", "WZ"}) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      for (char a = 'A'; a <= 'Z'; a += 3) {
        for (char b = 'A'; b <= 'Z'; b += 4) calls.push_back(prefix + digit + a + b);
      }
    }
  }
  std::sort(calls.begin(), calls.end());
  std::string db;
  std::string previous_key;
  index->clear();
  for (size_t i = 0; i < calls.size(); ++i) {
    // Every line with i % 17 == 5 is in lower case. The key is upper-cased, so the index stays
    // upper case.
    std::string call = i % 17 == 5 ? ToLower(calls[i]) : calls[i];
    std::string key = ToUpper(ExtractCallKey(call));
    // An index entry is written at the first line of each new key, numbered from 1.
    if (key != previous_key) *index += key + "^" + std::to_string(i + 1) + "\r\n";
    previous_key = key;
    // Lines with i % 11 == 3 end in a bare carriage return.
    db += call + "^ " + std::to_string(i) + "^NAME " + std::to_string(i % 97) +
          "^1 MAIN ST^TOWN^TX^75001^^01/01/2030^^E" + (i % 11 == 3 ? "\r" : "\r\n");
  }
  return db;
}

TEST(Lookup, BisectionGivesTheResultsOfReadingTheBlock) {
  std::string index;
  const std::string db = LargeDatabase(&index);
  std::vector<std::string> texts = {"AA0AA", "aa0aa", "WZ9YY", "WZ9YZ", "W9ZZ",  "K0A",
                                    "KA5MM", "K5DE",  "N1AA",  "AB9ZZ", "A1AA",  "ZZ1ZZ",
                                    "KB0",   "W0AA",  "WA0AA", "N9YY",  "N9YYY", "KA"};
  // Samples a call every 4099 bytes. Each sample adds the call, its lower-case form, and a form
  // with the last character raised by one.
  for (size_t i = 0; i < db.size(); i += 4099) {  // calls from all over the file
    size_t start = db.rfind('\r', i);
    // The line starts after the previous '\r', skipping the '\n' of a CRLF pair.
    start = start == std::string::npos ? 0 : start + 1 + (db[start + 1] == '\n');
    std::string call = db.substr(start, db.find('^', start) - start);
    texts.push_back(call);
    texts.push_back(ToLower(call));
    call.back() = static_cast<char>(call.back() + 1);  // mostly absent
    texts.push_back(call);
  }
  // The second variant puts byte 26 inside the second field of the line numbered 3000.
  for (const std::string& variant : {db, Replace(db, "^ 3000^",
                                                 "^ 30\x1a"
                                                 "00^")}) {
    Folder folder(variant, index);
    LookupIndex lookup(folder.Dir());
    ASSERT_TRUE(lookup.Load(nullptr));
    // Prepare must leave a sorted map, so these lookups bisect.
    ASSERT_TRUE(lookup.Prepare(nullptr));
    ASSERT_TRUE(lookup.Map().sorted);
    size_t found = 0;
    for (const std::string& text : texts) {
      Outcome got = Lookup(lookup, text);
      EXPECT_EQ(got, ReferenceLookup(variant, index, text)) << "text '" << text << "'";
      found += got.found;
    }
    // On the untouched database, more than half the texts must be found, so the comparison is not
    // passing only on absent calls.
    if (variant == db) {
      EXPECT_GT(found, texts.size() / 2);
    }
  }
}

// ---------------------------------------------------------------- the sidecar

TEST(Sidecar, WrittenOnceThenReadAndIgnoredWhenStale) {
  // Every step below shares this one folder.
  Folder folder(kDatabase, kIndex);
  const auto sidecar = folder.Dir() / kOffsetSidecarFile;
  {
    LookupIndex index(folder.Dir());
    // With refresh off, the computed map is used but no sidecar is written.
    index.SetRefreshSidecar(false);
    ASSERT_TRUE(index.Load(nullptr));
    EXPECT_EQ(Lookup(index, "W5ABC").calls.size(), 1u);
    EXPECT_EQ(index.LastSource(), LookupIndex::MapSource::kComputed);
    EXPECT_FALSE(std::filesystem::exists(sidecar));
  }
  std::string error;
  // The sidecar is written explicitly, then read back against the database's current stamp.
  ASSERT_TRUE(WriteOffsetSidecar(folder.Dir(), &error)) << error;
  ASSERT_TRUE(std::filesystem::exists(sidecar));
  FileStamp stamp;
  ASSERT_TRUE(ReadFileStamp(folder.Dir() / "Tovalmaster.dat", &stamp));
  DatabaseMap from_file, computed;
  ASSERT_TRUE(ReadOffsetSidecar(sidecar, stamp, &from_file));
  PositionIndex positions;
  positions.LoadText(kIndex);
  // The map read from the sidecar must equal one computed directly from the database and the
  // index's line numbers.
  ASSERT_TRUE(MapDatabase(folder.Dir() / "Tovalmaster.dat", IndexedLineNumbers(positions),
                          &computed, &error));
  EXPECT_EQ(from_file, computed);
  EXPECT_EQ(from_file.offsets.size(), 10u);
  EXPECT_TRUE(from_file.sorted);
  // end is the database's size in bytes.
  EXPECT_EQ(from_file.end, kDatabase.size());
  // line 10 (W1AW) begins right after the ninth line end
  size_t ninth = 0;
  for (int i = 0; i < 9; ++i) ninth = kDatabase.find("\r\n", ninth) + 2;
  EXPECT_EQ(from_file.offsets[7], (std::pair<int64_t, uint64_t>{10, ninth}));

  LookupIndex index(folder.Dir());
  ASSERT_TRUE(index.Load(nullptr));
  EXPECT_EQ(Lookup(index, "W5ABC").calls.size(), 1u);
  EXPECT_EQ(index.LastSource(), LookupIndex::MapSource::kSidecar);

  // the database is replaced: same index, one more line before the W block
  const std::string changed =
      Replace(kDatabase, "W1AW^", "W0XX^    200^A^B^C^D^E^F^G^H^I\r\nW1AW^");
  WriteFile(folder.Dir() / "Tovalmaster.dat", changed);
  EXPECT_EQ(Lookup(index, "W0XX").calls.size(), 1u);  // W^10 now points at W0XX
  // The stale sidecar is passed over and the map is computed again.
  EXPECT_EQ(index.LastSource(), LookupIndex::MapSource::kComputed);
  EXPECT_EQ(Lookup(index, "W1AW"), (Outcome{{"W1AW"}, true}));
  EXPECT_EQ(Lookup(index, "WB5AZZ"), ReferenceLookup(changed, kIndex, "WB5AZZ"));

  // a damaged sidecar is ignored
  for (const char* garbage : {"", "Tovalin line offsets 2\r\n", "nonsense\r\n1 2\r\n",
                              "Tovalin line offsets 2\r\n1 2 1 0\r\n10 999999999\r\n",
                              "Tovalin line offsets 1\r\n1 2\r\n10 99\r\n"}) {
    WriteFile(sidecar, garbage);
    LookupIndex fresh(folder.Dir());
    // Refresh is off so the garbage file is not rewritten before the next iteration.
    fresh.SetRefreshSidecar(false);
    ASSERT_TRUE(fresh.Load(nullptr));
    EXPECT_EQ(Lookup(fresh, "W5ABC"), ReferenceLookup(changed, kIndex, "W5ABC"));
    EXPECT_EQ(fresh.LastSource(), LookupIndex::MapSource::kComputed);
  }
}

// The write fails and names whichever of the index or the database is missing.
TEST(Sidecar, WriteReportsAMissingIndexOrDatabase) {
  Folder folder(kDatabase, kIndex);
  std::filesystem::remove(folder.Dir() / "Recpos.dat");
  std::string error;
  EXPECT_FALSE(WriteOffsetSidecar(folder.Dir(), &error));
  EXPECT_NE(error.find("Recpos.dat"), std::string::npos) << error;
  WriteFile(folder.Dir() / "Recpos.dat", kIndex);
  std::filesystem::remove(folder.Dir() / "Tovalmaster.dat");
  EXPECT_FALSE(WriteOffsetSidecar(folder.Dir(), &error));
  EXPECT_NE(error.find("Tovalmaster.dat"), std::string::npos) << error;
}

}  // namespace
}  // namespace tovalin
