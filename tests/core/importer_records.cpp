// The per-record rules of the FCC files: fields, the ENtemp, AMtemp and CDtemp
// records, finding bad records and the repair read loop of the EN.dat conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/line_reader.h"
#include "core/importer/en_repair_reader.h"
#include "core/importer/fcc_records.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using std::string_literals::operator""s;
using namespace testing_support;

// Field 1 is the record type that RemoveRecordType strips, so field 2 is the first one after it. A
// field counts only when a '|' follows it, so a trailing field and any field past the end are
// empty.
TEST(FccFields, FieldsCountFromTheRecordTypeAndNeedAFollowingSeparator) {
  std::string_view record = RemoveRecordType("EN|12|a||b|c");
  EXPECT_EQ(record, "12|a||b|c");
  EXPECT_EQ(FccField(record, 2), "12");
  EXPECT_EQ(FccField(record, 3), "a");
  EXPECT_EQ(FccField(record, 4), "");
  EXPECT_EQ(FccField(record, 5), "b");
  EXPECT_EQ(FccField(record, 6), "");  // "c" has no '|' after it
  EXPECT_EQ(FccField(record, 9), "");
  // With no '|', RemoveRecordType returns the input unchanged.
  EXPECT_EQ(RemoveRecordType("no separator"), "no separator");
  EXPECT_EQ(FccField("no separator", 2), "");
}

struct EnCase {
  const char* name;
  std::string line;
  std::string en_temp;
};

class ENtempRecords : public testing::TestWithParam<EnCase> {};

TEST_P(ENtempRecords, Build) {
  EXPECT_EQ(BuildENtempRecord(RemoveRecordType(GetParam().line)), GetParam().en_temp);
}

// When the street is empty, the address becomes "PO BOX " plus the raw box field, and the box slot
// gets the trimmed value. Carets, LF and NUL become blanks first. The box field's emptiness is
// tested before trimming, so a box of blanks still makes an address. Short or empty lines still
// give all 8 carets.
INSTANTIATE_TEST_SUITE_P(
    Cases, ENtempRecords,
    testing::Values(
        EnCase{"Street", En("1001", "W1AW", "CLUB", "225 MAIN ST", "NEWINGTON", "CT", "06111", ""),
               "1001^W1AW^CLUB^225 MAIN ST^NEWINGTON^CT^06111^^"},
        EnCase{"PoBoxWithoutStreet",
               En("7", "K1ABC", "SMITH, J", "", "BOSTON", "MA", "02101", "123"),
               "7^K1ABC^SMITH, J^PO BOX 123^BOSTON^MA^02101^123^"},
        EnCase{"PoBoxUntrimmedInAddressTrimmedInField8",
               En("7", "K1ABC", "N", "", "T", "MA", "1", " 123 "),
               "7^K1ABC^N^PO BOX  123 ^T^MA^1^123^"},
        EnCase{"StreetWinsOverPoBox", En("7", "K1ABC", "N", "1 ELM", "T", "MA", "1", "55"),
               "7^K1ABC^N^1 ELM^T^MA^1^55^"},
        EnCase{"BlankPoBoxStillMakesAnAddress", En("7", "K1ABC", "N", "", "T", "MA", "1", "  "),
               "7^K1ABC^N^PO BOX   ^T^MA^1^^"},
        EnCase{"CaretLineFeedAndZeroBecomeBlanks",
               En("7", "K1^B", "O^BRIEN", "1\nELM", "TO"s + '\0' + "WN", "MA", "1", "\n9^"),
               "7^K1 B^O BRIEN^1 ELM^TO WN^MA^1^9^"},
        EnCase{"PoBoxCleanedBeforeTrimming", En("7", "K1A", "N", "", "T", "S", "1", "^5\n"),
               "7^K1A^N^PO BOX  5 ^T^S^1^5^"},
        EnCase{"ShortRecord", "EN|77|||K1X", "77^^^^^^^^"}, EnCase{"EmptyLine", "", "^^^^^^^^"}),
    [](const auto& info) { return std::string(info.param.name); });

// The output order puts the previous call before the class, though Am takes the class first.
TEST(AMtempRecords, IdentifierCallPreviousAndClass) {
  EXPECT_EQ(BuildAMtempRecord(RemoveRecordType(Am("1001", "W1AW", "E", "WA1OLD"))),
            "1001^W1AW^WA1OLD^E");
  // An empty class leaves the record ending in '^'.
  EXPECT_EQ(BuildAMtempRecord(RemoveRecordType(Am("1001", "W1AW", "", ""))), "1001^W1AW^^");
  // A caret becomes a blank in every field, so a class of "^" gives a record ending in " ".
  EXPECT_EQ(BuildAMtempRecord(RemoveRecordType(Am("1", "W1AW", "^", "K^1"))), "1^W1AW^K 1^ ");
  EXPECT_EQ(BuildAMtempRecord(""), "^^^");
}

// Both functions run on the same inputs.
struct CdCase {
  const char* name;
  std::string en_temp, am_temp, hd;
  std::string cd_temp;  // empty: no record
};

class CDtempRecords : public testing::TestWithParam<CdCase> {};

// Append and Build must agree. Append adds to the existing text only when it returns true and
// leaves "kept" alone otherwise.
TEST_P(CDtempRecords, Build) {
  const CdCase& c = GetParam();
  std::string out = "kept";
  bool made = AppendCDtempRecord(c.en_temp, c.am_temp, RemoveRecordType(c.hd), &out);
  EXPECT_EQ(made, !c.cd_temp.empty());
  EXPECT_EQ(out, "kept" + c.cd_temp);
  EXPECT_EQ(BuildCDtempRecord(c.en_temp, c.am_temp, RemoveRecordType(c.hd)), c.cd_temp);
}

// An ENtemp record with an empty box slot, ending in its eighth caret.
const std::string kE = "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^";

// A record is made only when the HD status begins with 'A' or 'a'. It is the trimmed ENtemp
// record, then the cleaned expiry date, '^', the previous call, '^' and the last character of the
// AM class, or "?" when that class is empty. For example, kE plus "01/15/2030" plus "^WA1OLD^E".
INSTANTIATE_TEST_SUITE_P(
    Cases, CDtempRecords,
    testing::Values(CdCase{"Active", kE, "1^W1AW^WA1OLD^E", Hd("1", "A", "01/15/2030"),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^01/15/2030^WA1OLD^E"},
                    CdCase{"LowerCaseActive", kE, "1^W1AW^^G", Hd("1", "a", "x"),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^x^^G"},
                    CdCase{"StatusWordBeginningWithA", kE, "1^W1AW^^G", Hd("1", "Active", ""),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^^^G"},
                    CdCase{"Cancelled", kE, "1^W1AW^^G", Hd("1", "C", "x"), ""},
                    CdCase{"Expired", kE, "1^W1AW^^G", Hd("1", "E", "x"), ""},
                    CdCase{"Terminated", kE, "1^W1AW^^G", Hd("1", "T", "x"), ""},
                    CdCase{"OtherStatus", kE, "1^W1AW^^G", Hd("1", "X", "x"), ""},
                    CdCase{"EmptyStatus", kE, "1^W1AW^^G", Hd("1", "", "x"), ""},
                    CdCase{"EmptyClassIsQuestionMark", kE, "1^W1AW^^", Hd("1", "A", "x"),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^x^^?"},
                    CdCase{"OnlyTheLastClassCharacter", kE, "1^W1AW^^GE", Hd("1", "A", "x"),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^x^^E"},
                    CdCase{"ExpdtWithoutFollowingSeparatorIsEmpty", kE, "1^W1AW^^G",
                           "HD|1|||K|A|HA||9", "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^^^G"},
                    CdCase{"LeadingBlanksOfTheRecordTrimmed", " \t" + kE, "1^W1AW^^G",
                           Hd("1", "A", "x"), "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^x^^G"},
                    CdCase{"ExpdtCleaned", kE, "1^W1AW^^G", Hd("1", "A", "1^2\n3"),
                           "1^W1AW^CLUB^1 ST^TOWN^CT^06111^^1 2 3^^G"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string text;
  std::vector<std::string> list;
};

class BadRecords : public testing::TestWithParam<BadCase> {};

// The list holds the identifiers of records followed by an empty line, in file order, and always
// ends with " ".
TEST_P(BadRecords, Find) { EXPECT_EQ(FindBadRecords(GetParam().text), GetParam().list); }

// An empty line with no record before it is not counted, a run of empty lines counts once, and a
// lone LF does not end a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecords,
    testing::Values(
        BadCase{"NoEmptyLine", "EN|1|a|\r\nEN|2|b|\r\n", {" "}},
        BadCase{"OneBreak", "EN|1|a|\r\nEN|2|b\r\n\r\nrest|\r\nEN|3|c|\r\n", {"2", " "}},
        BadCase{
            "TwoBreaksInFileOrder", "EN|9|a\r\n\r\nx|\r\nEN|4|b\r\n\r\ny|\r\n", {"9", "4", " "}},
        BadCase{"EmptyLineAtTheEnd", "EN|1|a|\r\n\r\n", {"1", " "}},
        // Not provided for by the FCC layout: counted once, or not at all.
        BadCase{"EmptyLineAtTheStart", "\r\nEN|1|a|\r\n", {" "}},
        BadCase{"RunOfEmptyLines", "EN|1|a\r\n\r\n\r\nrest|\r\n", {"1", " "}},
        BadCase{"RecordBrokenTwice",
                "EN|1|a\r\n\r\nb\r\n\r\nc|\r\nEN|2|d\r\n\r\ne|\r\n",
                {"1", "2", " "}},
        // The identifier is the text between the first and second '|'.
        BadCase{"NoSecondSeparator", "EN|5\r\n\r\nrest\r\n", {"", " "}},
        BadCase{"LoneLineFeedIsNoLineEnd", "EN|1|a\n\r\nEN|2|b|\r\n", {" "}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RepairResult {
  std::vector<std::string> records;
  std::string halt;
  size_t bytes = 0;
};

// Runs the conversion read loop: the bad list comes from the whole text first, then EnRepairReader
// yields records without their type until kEnd or kHalt, adding each line's length to bytes.
RepairResult Repair(const std::string& text) {
  std::vector<std::string> list = FindBadRecords(text);
  LineReader reader;
  reader.OpenMemory(text);
  EnRepairReader records(reader, list);
  RepairResult result;
  std::string_view record;
  for (;;) {
    auto status = records.Next(&record, [&](size_t n) { result.bytes += n; });
    if (status == EnRepairReader::Status::kEnd) break;
    if (status == EnRepairReader::Status::kHalt) {
      result.halt = records.HaltMessage();
      break;
    }
    result.records.emplace_back(record);
  }
  return result;
}

TEST(RepairReadLoop, JoinsTheContinuationDirectlyAndCountsEveryLine) {
  // Five lines hold 15 bytes of text before their CRLFs are removed.
  std::string text = "EN|1|a|\r\nEN|2|BROKEN, BR\r\n\r\nIAN|x|\r\nEN|3|c|\r\n";
  RepairResult r = Repair(text);
  EXPECT_EQ(r.records, (std::vector<std::string>{"1|a|", "2|BROKEN, BRIAN|x|", "3|c|"}));
  EXPECT_EQ(r.halt, "");
  // Every line's length counts, line ends excluded: the progress reaches the size less the ends.
  EXPECT_EQ(r.bytes, text.size() - 2 * 5);
}

// A continuation line beginning with "EN|" stops the read. Record 2 is never yielded, and the
// message quotes that line.
TEST(RepairReadLoop, HaltsWhenTheContinuationIsARecord) {
  RepairResult r = Repair("EN|1|a|\r\nEN|2|b\r\n\r\nEN|3|c|\r\nEN|4|d|\r\n");
  EXPECT_EQ(r.records, (std::vector<std::string>{"1|a|"}));
  EXPECT_EQ(r.halt, "Halting due to major problem with record before: EN|3|c|");
}

TEST(RepairReadLoop, OnlyTheCapitalPairHalts) {
  // A lower-case "en|" is joined as ordinary text.
  RepairResult r = Repair("EN|2|b\r\n\r\nen|3|c|\r\n");
  EXPECT_EQ(r.records, (std::vector<std::string>{"2|ben|3|c|"}));
  EXPECT_EQ(r.halt, "");
}

TEST(RepairReadLoop, UnprovidedLayoutsLoseNoLaterRepair) {
  // A run of empty lines inside a record, a record broken twice, then an
  // ordinary bad record: each listed record is still joined.
  RepairResult r = Repair(
      "EN|1|a\r\n\r\n\r\nb|\r\n"
      "EN|2|c\r\n\r\nd\r\n\r\ne|f\r\n"
      "EN|3|f\r\n\r\ng|\r\n");
  // The run of empty lines still joins "1|a" and "b|". After record 2's second break, the empty
  // line comes out as an empty record and "e|f" as "f", yet record 3 is joined.
  EXPECT_EQ(r.records, (std::vector<std::string>{"1|ab|", "2|cd", "", "f", "3|fg|"}));
  EXPECT_EQ(r.halt, "");
}

TEST(RepairReadLoop, BadRecordAtTheEndOfTheFile) {
  // A listed record whose empty line is the file's last line comes out whole, without joining
  // anything after it.
  RepairResult r = Repair("EN|1|a|\r\nEN|2|b|\r\n\r\n");
  EXPECT_EQ(r.records, (std::vector<std::string>{"1|a|", "2|b|"}));
}

}  // namespace
}  // namespace tovalin
