// The sorted database in memory: sort headers, the collation of
// Tovalmaster.dat, and the choice of one record per call sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/importer/collation.h"
#include "core/importer/header_list.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using testing_support::MakeSortHeader;

struct OrderCase {
  std::string before, after;
};

class Collation : public testing::TestWithParam<OrderCase> {};

// Both directions are checked, so each pair shows the order holds either way round.
TEST_P(Collation, SortsBefore) {
  EXPECT_LT(CompareCollated(GetParam().before, GetParam().after), 0);
  EXPECT_GT(CompareCollated(GetParam().after, GetParam().before), 0);
}

// The order shown: space, then '^', then '-' and digits, then letters with case ignored ("a"
// before "B"), then byte 0xC9 after 'Z'.
INSTANTIATE_TEST_SUITE_P(Cases, Collation,
                         testing::Values(OrderCase{" ", "^"}, OrderCase{"^", "0"},
                                         OrderCase{"-", "0"}, OrderCase{"9", "A"},
                                         OrderCase{"9", "a"}, OrderCase{"a", "B"},
                                         OrderCase{"Z", "\xC9"},
                                         // A line that is a prefix of another sorts first.
                                         OrderCase{"W1AW", "W1AWX"}, OrderCase{"", "A"},
                                         // The call ends at '^', so a shorter call sorts first.
                                         OrderCase{"K1A^   1^x", "K1AB^   1^x"},
                                         // Digits before letters: K0..K9 before KA..KZ.
                                         OrderCase{"K9ZZ^", "KA1A^"}, OrderCase{"1A2B^", "AA0A^"},
                                         // The blank padding orders identifiers of up to 7 digits.
                                         OrderCase{"K1A^ 999999^", "K1A^1000000^"},
                                         OrderCase{"K1A^      9^", "K1A^     10^"}));

// Lines that differ only in the case of their letters compare equal, the rest of the line
// included.
TEST(Collation, LettersCompareWithoutRegardToCase) {
  EXPECT_EQ(CompareCollated("k1abc^   1^x", "K1ABC^   1^X"), 0);
  EXPECT_EQ(CompareCollated("", ""), 0);
}

// The identifier and the call swap places; an identifier shorter than seven characters is
// right-aligned with blanks, a longer one is kept as is, and an empty one becomes seven blanks.
TEST(SortHeaders, CallFirstThenTheIdentifierPaddedToSeven) {
  EXPECT_EQ(MakeSortHeader("1^W1AW^N^A^T^S^Z^P^E^V^C"), "W1AW^      1^N^A^T^S^Z^P^E^V^C");
  EXPECT_EQ(MakeSortHeader("123456^K1A^rest"), "K1A^ 123456^rest");
  EXPECT_EQ(MakeSortHeader("1234567^K1A^rest"), "K1A^1234567^rest");
  EXPECT_EQ(MakeSortHeader("12345678^K1A^rest"), "K1A^12345678^rest");
  EXPECT_EQ(MakeSortHeader("^K1A^rest"), "K1A^       ^rest");
}

// Add refuses a record with three adjacent empty fields (four carets in a row) and returns false;
// accepted records are stored in header form.
TEST(SortHeaders, RecordsWithThreeAdjacentEmptyFieldsArePassedOver) {
  HeaderList headers;
  EXPECT_FALSE(headers.Add("1^K1A^N^^^^Z^P^E^V^C"));  // no address, town, state
  EXPECT_FALSE(headers.Add("2^K1B^N^A^T^S^Z^^^^C"));  // no PO box, Expdt, Previous
  EXPECT_TRUE(headers.Add("3^K1C^N^A^T^S^Z^^E^^C"));  // two adjacent empty fields are fine
  EXPECT_EQ(headers.Size(), 1u);
  EXPECT_EQ(headers[0], "K1C^      3^N^A^T^S^Z^^E^^C");
}

std::vector<std::string> Sorted(const std::vector<std::string>& cdtemp) {
  HeaderList headers;
  for (const std::string& r : cdtemp) headers.Add(r);
  headers.Sort();
  std::vector<std::string> out;
  for (size_t i = 0; i < headers.Size(); ++i) out.emplace_back(headers[i]);
  return out;
}

// Within the K1A calls, "k1a^      2" sorts first because its blank comes before the '9' of "
// 999999", and "1000000" comes before "12345678" because '0' sorts before '2'.
TEST(SortHeaders, SortOrdersCallsThenIdentifiers) {
  EXPECT_EQ(Sorted({"7^KA1A^x", "1000000^K1A^x", "5^K1AB^x", "999999^K1A^x", "3^1A2B^x", "2^k1a^y",
                    "12345678^K1A^x", "9^AA0A^x", "4^K9ZZ^x"}),
            (std::vector<std::string>{"1A2B^      3^x", "AA0A^      9^x", "k1a^      2^y",
                                      "K1A^ 999999^x", "K1A^1000000^x", "K1A^12345678^x",
                                      "K1AB^      5^x", "K9ZZ^      4^x", "KA1A^      7^x"}));
}

// Lines that compare equal keep their input order, whichever case comes first.
TEST(SortHeaders, LinesThatCompareEqualKeepTheirOrder) {
  EXPECT_EQ(Sorted({"1^k1abc^x", "1^K1ABC^x", "1^K1Abc^X"}),
            (std::vector<std::string>{"k1abc^      1^x", "K1ABC^      1^x", "K1Abc^      1^X"}));
  EXPECT_EQ(Sorted({"1^K1ABC^x", "1^k1abc^x"}),
            (std::vector<std::string>{"K1ABC^      1^x", "k1abc^      1^x"}));
}

// The expected list applies Add's filter and header form by hand, then sorts with std::stable_sort
// and CompareCollated; the fixed seed 7 makes every run use the same lines.
TEST(SortHeaders, SortAgreesWithTheCollationOnRandomLines) {
  // Lines that share long prefixes exercise the comparison past the first 16 characters.
  std::mt19937 random(7);
  const std::string alphabet = " ^-09AZaz\xE9";
  std::vector<std::string> records;
  for (int i = 0; i < 3000; ++i) {
    std::string call = "K1ABCDEFGHIJ" + std::string(1, alphabet[random() % alphabet.size()]);
    std::string rest;
    for (size_t n = random() % 24; n > 0; --n) rest += alphabet[random() % alphabet.size()];
    records.push_back(std::to_string(random() % 50) + "^" + call + "^" + rest);
  }
  std::vector<std::string> expected;
  for (const std::string& r : records) {
    if (!HasEmptyFieldRun(r)) expected.push_back(MakeSortHeader(r));
  }
  std::stable_sort(
      expected.begin(), expected.end(),
      [](const std::string& a, const std::string& b) { return CompareCollated(a, b) < 0; });
  EXPECT_EQ(Sorted(records), expected);
}

struct KeepCase {
  const char* name;
  std::vector<std::string> cdtemp;
  std::vector<std::string> kept;  // the identifiers written, in order
};

class DuplicateRemoval : public testing::TestWithParam<KeepCase> {};

// ForEachKept calls the first callback once for each kept header and the second for every index
// from 0 to Size() - 1, in order.
TEST_P(DuplicateRemoval, KeepsTheGreatestIdentifierOfEachCall) {
  HeaderList headers;
  for (const std::string& r : GetParam().cdtemp) headers.Add(r);
  headers.Sort();
  std::vector<std::string> kept;
  std::vector<size_t> progress;
  headers.ForEachKept([&](size_t i) { kept.emplace_back(Trim(HeaderIdentifier(headers[i]))); },
                      [&](size_t i) { progress.push_back(i); });
  EXPECT_EQ(kept, GetParam().kept);
  ASSERT_EQ(progress.size(), headers.Size());
  for (size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i], i);
}

// "10000001" sorts before "9999999" as text, so the larger number must be chosen by value; "k1a"
// and "K1A" sort together yet count as two calls.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateRemoval,
    testing::Values(
        KeepCase{"DistinctCalls", {"1^K1A^x", "2^K1B^x"}, {"1", "2"}},
        KeepCase{"ThreeOfOneCall", {"3^N5T^c", "1^N5T^a", "2^N5T^b", "4^N5U^d"}, {"3", "4"}},
        KeepCase{"SixAndSevenDigits", {"1000010^K9D^new", "999998^K9D^old"}, {"1000010"}},
        // Beyond seven digits the text order is not the numeric order.
        KeepCase{"SevenAndEightDigits", {"9999999^W9B^old", "10000001^W9B^new"}, {"10000001"}},
        KeepCase{"EightDigitsFirstInRun",
                 {"10000001^W9B^a", "9999999^W9B^b", "2^W9B^c", "10000000^W9B^d"},
                 {"10000001"}},
        KeepCase{"SameIdentifierKeepsTheLast", {"5^K1A^first", "5^K1A^second"}, {"5"}},
        KeepCase{"CaseMattersForDuplicates", {"1^K1A^x", "2^k1a^x"}, {"1", "2"}},
        KeepCase{"LastEntryAlwaysWritten", {"1^K1A^x", "2^K1A^x", "1^W1Z^x"}, {"2", "1"}},
        KeepCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With equal identifiers, the record added later is the one kept.
TEST(DuplicateRemoval, SameIdentifierKeepsTheLaterRecord) {
  HeaderList headers;
  headers.Add("5^K1A^first");
  headers.Add("5^K1A^second");
  headers.Sort();
  std::string kept;
  headers.ForEachKept([&](size_t i) { kept = headers[i]; }, [](size_t) {});
  EXPECT_EQ(kept, "K1A^      5^second");
}

struct IdCase {
  const char* a;
  const char* b;
  bool greater;
};

// Identifiers compare as numbers with leading blanks and zeros ignored, so "0012" beats "11" and
// "12" equals "0012"; "1A" and an all-blank identifier are never greater, and nothing is greater
// than them.
TEST(DuplicateRemoval, NumericIdentifierComparison) {
  for (const IdCase& c : {IdCase{"1000010", " 999998", true}, IdCase{" 999998", "1000010", false},
                          IdCase{"10000001", "9999999", true}, IdCase{"9999999", "10000001", false},
                          IdCase{"      5", "      5", false}, IdCase{"0012", "     11", true},
                          IdCase{"12", "0012", false}, IdCase{"1A", "      1", false},
                          IdCase{"      2", "1A", false}, IdCase{"       ", "      1", false}}) {
    EXPECT_EQ(IdentifierGreater(c.a, c.b), c.greater) << c.a << " > " << c.b;
  }
}

}  // namespace
}  // namespace tovalin
