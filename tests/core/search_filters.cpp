// The call-format filters and first-letter name mode.
#include <gtest/gtest.h>

#include <string>

#include "core/search/criteria.h"
#include "core/search/filters.h"

namespace tovalin {
namespace {

// The first-letter name test as the advanced search makes it: the first
// name's letter against the box's first character as a criterion.
bool MatchFirstLetterName(std::string_view name, std::string_view box) {
  // FirstNameLetter picks the letter, which may be empty, and MatchCriterion compares it with the
  // box's first character only. For example, "SMITH, JAMES" with the box "john" gives "J" against
  // "j", and the cases expect that to pass. An empty box gives an empty criterion.
  return MatchCriterion(FirstNameLetter(name, box), box.substr(0, 1));
}

// Positions count from 1, and 0 means there is no digit. Only the first digit counts: in "WA5X9"
// the later 9 is ignored and the result is 3.
TEST(FirstDigitPosition, OneBasedOrZero) {
  EXPECT_EQ(FirstDigitPosition("W1AW"), 2u);
  EXPECT_EQ(FirstDigitPosition("WA5X9"), 3u);
  EXPECT_EQ(FirstDigitPosition("1AB"), 1u);
  EXPECT_EQ(FirstDigitPosition("ABC"), 0u);
  EXPECT_EQ(FirstDigitPosition(""), 0u);
}

// Builds a filter set with the listed formats ticked. The defaulted set ticks none, since
// CallFormatFilters{}.Any() is false.
CallFormatFilters Ticked(std::initializer_list<CallFormat> formats) {
  CallFormatFilters filters;
  for (CallFormat f : formats) filters.Set(f, true);
  return filters;
}

// One row: the ticked filters, the call, and whether IsExcludedCallFormat must report it.
struct ExcludeCase {
  CallFormatFilters filters;
  std::string call;
  bool excluded;
};

class Exclude : public testing::TestWithParam<ExcludeCase> {};

TEST_P(Exclude, ByLengthAndFirstDigit) {
  EXPECT_EQ(IsExcludedCallFormat(GetParam().call, GetParam().filters), GetParam().excluded)
      << GetParam().call;
}

// All five formats ticked, so any call left unexcluded here has a shape that no filter describes.
const CallFormatFilters kAll = Ticked(
    {CallFormat::k1x2, CallFormat::k2x1, CallFormat::k2x2, CallFormat::k1x3, CallFormat::k2x3});

// A format AxB excludes a call whose first digit is at position A+1 and whose length is A+1+B. For
// example, k2x3 takes "KA5ABC": the digit is at 3 and the length is 6. "KA5AB" is only 5 long and
// stays. The case does not matter, and a set with nothing ticked excludes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Exclude,
    testing::Values(ExcludeCase{Ticked({CallFormat::k1x2}), "W5AB", true},
                    ExcludeCase{Ticked({CallFormat::k1x2}), "w5ab", true},
                    ExcludeCase{Ticked({CallFormat::k1x2}), "WA5B", false},
                    ExcludeCase{Ticked({CallFormat::k1x2}), "W5ABC", false},
                    ExcludeCase{Ticked({CallFormat::k2x3}), "KA5ABC", true},
                    ExcludeCase{Ticked({CallFormat::k2x3}), "KA5AB", false},
                    ExcludeCase{Ticked({CallFormat::k2x1}), "WA5B", true},
                    ExcludeCase{Ticked({CallFormat::k2x2}), "WA5BC", true},
                    ExcludeCase{Ticked({CallFormat::k1x3}), "W5ABC", true},
                    ExcludeCase{Ticked({CallFormat::k1x3}), "WA5BC", false},
                    // shapes no filter describes, and calls without a digit
                    ExcludeCase{kAll, "W5ABCD", false}, ExcludeCase{kAll, "W5A", false},
                    ExcludeCase{kAll, "WABC", false}, ExcludeCase{kAll, "", false},
                    // only the length and the first digit's position count
                    ExcludeCase{kAll, "-5-?", true}, ExcludeCase{{}, "W5AB", false}));

// The static_cast relies on the enum's values following the caption order 0 to 4. Caption matching
// is case sensitive, and an unknown caption gives nullopt. Any() tells whether at least one format
// is ticked.
TEST(CallFormat, CaptionsInCheckBoxOrder) {
  const char* captions[] = {"1x2", "2x1", "2x2", "1x3", "2x3"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(CallFormatFromCaption(captions[i]), static_cast<CallFormat>(i));
  }
  EXPECT_EQ(CallFormatFromCaption("1X2"), std::nullopt);
  EXPECT_EQ(CallFormatFromCaption("3x3"), std::nullopt);
  EXPECT_FALSE(CallFormatFilters{}.Any());
  EXPECT_TRUE(Ticked({CallFormat::k2x3}).Any());
}

struct FirstLetterCase {
  std::string name;
  std::string box;
  std::string letter;
  bool passes;
};

class FirstLetter : public testing::TestWithParam<FirstLetterCase> {};

// Checks the letter that is picked and the full match built on it.
TEST_P(FirstLetter, OfTheGivenName) {
  const FirstLetterCase& c = GetParam();
  EXPECT_EQ(FirstNameLetter(c.name, c.box), c.letter) << c.name << " / " << c.box;
  EXPECT_EQ(MatchFirstLetterName(c.name, c.box), c.passes) << c.name << " / " << c.box;
}

// The letter comes from the text after the comma. A lone initial that matches the box, as in "J
// ROBERT", is kept, but a full first name always wins, as in "ROBERT J" giving R. "SMITH, R "
// leaves nothing after skipping R, and a name without a comma gives an empty letter. A box
// starting with ';', '^' or '|' fails even though the letter is J.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLetter,
    testing::Values(FirstLetterCase{"SMITH, JOHN A", "J", "J", true},
                    // a lone initial that differs from the box gives way to the next name
                    FirstLetterCase{"SMITH, R JOHN", "J", "J", true},
                    FirstLetterCase{"SMITH, J ROBERT", "J", "J", true},
                    FirstLetterCase{"SMITH, J ROBERT", "j", "J", true},
                    FirstLetterCase{"SMITH, ROBERT J", "J", "R", false},
                    FirstLetterCase{"SMITH, JAMES", "john", "J", true},
                    FirstLetterCase{"SMITH, JAMES", "K", "J", false},
                    // the surname takes no part
                    FirstLetterCase{"JONES, ROBERT", "J", "R", false},
                    // nothing left, or a box beginning with a separator
                    FirstLetterCase{"SMITH, ", "J", "", false},
                    FirstLetterCase{"SMITH, R ", "J", "", false},
                    FirstLetterCase{"SMITH, JOHN", ";J", "J", false},
                    FirstLetterCase{"SMITH, JOHN", "^J", "J", false},
                    FirstLetterCase{"SMITH, JOHN", "|J", "J", false},
                    FirstLetterCase{"NO COMMA HERE", "N", "", false}));

}  // namespace
}  // namespace tovalin
