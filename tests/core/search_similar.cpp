// The similar-call search: the similarity code, the candidate test, the checks
// of the "Call:" box and the scan over the fixture database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/call_record.h"
#include "core/search/similar_search.h"

namespace tovalin {
namespace {

// The fixture database that every scan below reads; RunScan expects exactly 20 lines from it.
const std::filesystem::path kDatabase =
    std::filesystem::path(TOVALIN_TEST_DATA) / "search" / "FCCdatabase" / "Tovalmaster.dat";

// Each input character gives one code character, chosen by both the character and its place. A
// digit in the first six places gives 'n', and one letter can code differently by place: B gives 2
// in W5ABC but 0 in BC5AZ. Case is ignored, so k5abc codes the same as K5ABC.
TEST(SimilarityCode, OneCharacterPerPosition) {
  EXPECT_EQ(BuildSimilarityCode("W5ABC"), "0n122");
  EXPECT_EQ(BuildSimilarityCode("KA5XYZ"), "11n632");
  EXPECT_EQ(BuildSimilarityCode("BC5AZ"), "02n12");
  EXPECT_EQ(BuildSimilarityCode("k5abc"), "1n122");
  EXPECT_EQ(BuildSimilarityCode("K1A2B"), "1n1n2");
  EXPECT_EQ(BuildSimilarityCode("HLORW1"), "00000n");
  EXPECT_EQ(BuildSimilarityCode("MQIF"), "4536");
  // beyond six characters every further position needs the same character
  EXPECT_EQ(BuildSimilarityCode("KABCDEFG9"), "112222000");
  EXPECT_EQ(BuildSimilarityCode(""), "");
}

struct SimilarCase {
  std::string criterion;
  std::string candidate;
  bool similar;
};

class Similar : public testing::TestWithParam<SimilarCase> {};

// The code is passed in beside the criterion, so it is built here from that same criterion. A
// candidate of another length, a changed digit, or a letter outside the group coded at its place
// is rejected.
TEST_P(Similar, WithinLetterGroups) {
  const SimilarCase& c = GetParam();
  EXPECT_EQ(IsSimilarCall(c.criterion, BuildSimilarityCode(c.criterion), c.candidate), c.similar)
      << c.criterion << " vs " << c.candidate;
}

// W5KEB passes for W5ABC because K, E and B each fall in the group coded at their place. K5ABC
// fails because the first place's code 0 does not cover K, and lower-case k5abc matches J5KEB like
// K5ABC does.
INSTANTIATE_TEST_SUITE_P(
    Cases, Similar,
    testing::Values(SimilarCase{"W5ABC", "W5JCD", true}, SimilarCase{"W5ABC", "W5KEB", true},
                    SimilarCase{"W5ABC", "W5ABC", true}, SimilarCase{"W5ABC", "K5ABC", false},
                    SimilarCase{"W5ABC", "W6ABC", false}, SimilarCase{"W5ABC", "W5ABCD", false},
                    SimilarCase{"W5ABC", "W5AB", false}, SimilarCase{"KA5XYZ", "AJ5SIB", true},
                    SimilarCase{"KA5XYZ", "KA5XYZ", true}, SimilarCase{"KA5XYZ", "KA5XYR", false},
                    SimilarCase{"BC5AZ", "PC5AZ", false}, SimilarCase{"BC5AZ", "BD5AZ", true},
                    SimilarCase{"k5abc", "J5KEB", true}, SimilarCase{"K5ABC", "J5KEB", true},
                    SimilarCase{"K1A2B", "K1A3B", false}, SimilarCase{"K1A2B", "K1J2B", true},
                    // the digit must sit at the same place
                    SimilarCase{"KA5XYZ", "K5AXYZ", false}, SimilarCase{"WABC", "WABC", true},
                    SimilarCase{"WABC", "W5BC", false},
                    // a group letter passes only for a letter of that group
                    SimilarCase{"W5ABC", "W51BC", false}, SimilarCase{"W5ABC", "W5?BC", false},
                    // beyond six characters: the same character is needed
                    SimilarCase{"KABCDEF1", "JABCDEF1", true},
                    SimilarCase{"KABCDEF1", "KABCDES1", false},
                    SimilarCase{"KABCDEFG1", "KABCDEFT1", false}));

// Whitespace is trimmed before the length test, so "  WA5  " still counts three characters and is
// too short. Inner spaces, punctuation and non-ASCII bytes are special characters.
TEST(SimilarChecks, TrimmedLengthAndCharacters) {
  EXPECT_EQ(CheckSimilarCriterion(""), SimilarCheck::kNothingToSearch);
  EXPECT_EQ(CheckSimilarCriterion(" \t "), SimilarCheck::kNothingToSearch);
  EXPECT_EQ(CheckSimilarCriterion("WA5"), SimilarCheck::kTooShort);
  EXPECT_EQ(CheckSimilarCriterion("  WA5  "), SimilarCheck::kTooShort);
  EXPECT_EQ(CheckSimilarCriterion("W5A-C"), SimilarCheck::kSpecialCharacters);
  EXPECT_EQ(CheckSimilarCriterion("W5 AC"), SimilarCheck::kSpecialCharacters);
  // The literal is split because a hex escape takes every following hex digit, and C is one;
  // unsplit, it would be a single escape instead of the byte 0xC9 followed by C.
  EXPECT_EQ(CheckSimilarCriterion("W5\xc9"
                                  "C"),
            SimilarCheck::kSpecialCharacters);
  EXPECT_EQ(CheckSimilarCriterion(" w5abc "), SimilarCheck::kProceed);
}

// Collects the call of every line the scan reports, and checks that the scan reached end of file
// after all 20 fixture lines, so every case also proves a full pass.
std::vector<std::string> RunScan(const std::string& criterion, const AdvancedBoxes& boxes = {},
                                 const ScanSwitches& switches = {}) {
  std::vector<std::string> calls;
  ScanResult result =
      RunSimilarScan(kDatabase, criterion, boxes, switches, {},
                     [&](std::string_view line) { calls.emplace_back(RecordCall(line)); });
  EXPECT_EQ(result.end, ScanEnd::kEndOfFile);
  EXPECT_EQ(result.lines_read, 20u);
  return calls;
}

using Calls = std::vector<std::string>;

TEST(SimilarScan, ListsSimilarCallsNarrowedByTheBoxes) {
  EXPECT_EQ(RunScan("W5ABC"), (Calls{"W5ABC", "W5JCD", "W5KEB"}));
  EXPECT_EQ(RunScan("w5abc"), (Calls{"W5ABC", "W5JCD", "W5KEB"}));
  AdvancedBoxes boxes;
  boxes.name = "smith";
  // The name box narrows the three similar calls to W5JCD alone.
  EXPECT_EQ(RunScan("W5ABC", boxes), (Calls{"W5JCD"}));
  // the "Call:" box is the criterion, not a box of the language; first-letter
  // mode does not apply
  boxes.call = "NOTHING";
  boxes.name = "A";
  ScanSwitches switches;
  switches.first_letter = true;
  // All three calls still come back, though the call box names no fixture call and first-letter
  // mode is on.
  EXPECT_EQ(RunScan("W5ABC", boxes, switches), (Calls{"W5ABC", "W5JCD", "W5KEB"}));
}

TEST(SimilarScan, LongCriterionFindsNothing) {
  // Even 10000 characters end in a full 20-line read with no match, so an overlong criterion
  // neither stops the scan nor matches anything.
  EXPECT_TRUE(RunScan(std::string(10000, 'W')).empty());
  EXPECT_TRUE(RunScan("W5" + std::string(9998, 'a')).empty());
}

TEST(SimilarScan, CallFormatFilters) {
  EXPECT_EQ(RunScan("W5AB"), (Calls{"W5AB"}));
  ScanSwitches switches;
  // With only the 1x2 format switch set, W5AB no longer comes back, so the format switches also
  // act on the similar scan.
  switches.formats.Set(CallFormat::k1x2, true);
  EXPECT_TRUE(RunScan("W5AB", {}, switches).empty());
}

}  // namespace
}  // namespace tovalin
