// The criteria language: first the parsed form (pieces, trimming, the cut of
// the last piece, the '|' end marker, AND groups), then matches as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/criteria.h"

namespace tovalin {
namespace {

// A plain alternative shows as its term, an AND group as &[T1,T2,...].
std::vector<std::string> Shape(const ParsedCriterion& parsed) {
  std::vector<std::string> out;
  for (const CriterionAlternative& a : parsed.alternatives) {
    if (!a.is_group) {
      EXPECT_EQ(a.terms.size(), 1u);
      out.push_back(a.terms.front());
      continue;
    }
    std::string group = "&[";
    for (size_t i = 0; i < a.terms.size(); ++i) group += (i ? "," : "") + a.terms[i];
    out.push_back(group + "]");
  }
  return out;
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct ParseCase {
  std::string criterion;
  std::vector<std::string> shape;
};

class ParsedForm : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsedForm, Alternatives) {
  EXPECT_EQ(Shape(ParseCriterion(GetParam().criterion)), GetParam().shape)
      << "criterion: " << GetParam().criterion;
}

const std::string k100A = std::string(100, 'A');
const std::string k150a = std::string(150, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsedForm,
    testing::Values(
        ParseCase{"TX;LA", {"TX", "LA"}},
        // the last piece keeps its leading blank; a piece ending at ';' is trimmed
        ParseCase{"TX; LA", {"TX", " LA"}}, ParseCase{"TX ;LA", {"TX", "LA"}},
        ParseCase{"\t tx\x01 ; la ", {"TX", " LA "}}, ParseCase{"b^z;c^z", {"&[B,Z]", "&[C,Z]"}},
        // inside a group: pieces ending at '^' trimmed, the last one not
        ParseCase{" ger ^ ville", {"&[GER, VILLE]"}}, ParseCase{"x;b^z;kb", {"X", "&[B,Z]", "KB"}},
        // empty pieces stay
        ParseCase{";;", {"", "", ""}}, ParseCase{"A;", {"A", ""}}, ParseCase{"", {""}},
        ParseCase{"a^^b", {"&[A,,B]"}},
        // '|' ends the list before the piece that holds it
        ParseCase{"A;B|C;D", {"A"}}, ParseCase{"|A", {}}, ParseCase{"A^B|C;D", {}},
        ParseCase{"A;B^C|", {"A"}},
        // only the text after the last separator is cut to 100 characters,
        // and the cut comes before the test for '|'
        ParseCase{"x;" + k150a, {"X", k100A}},
        ParseCase{k150a + ";x", {std::string(150, 'A'), "X"}}, ParseCase{k150a + "|", {k100A}},
        ParseCase{"x;" + std::string(99, 'a') + "|", {"X"}},
        ParseCase{"a^" + k150a, {"&[A," + std::string(98, 'A') + "]"}},
        ParseCase{"a^" + k150a + ";x", {"&[A," + k100A + "]", "X"}},
        ParseCase{k150a + "^b;c", {"&[" + std::string(150, 'A') + ",B]", "C"}},
        // only ASCII letters change case; other bytes pass unchanged
        ParseCase{"\xe9\xc9z;1-2", {"\xe9\xc9Z", "1-2"}}));

TEST(ParsedForm, AcceptsLongListsWithoutABound) {
  ParsedCriterion parsed = ParseCriterion(Repeat("a;", 499) + "a^" + Repeat("b^", 40) + "c");
  ASSERT_EQ(parsed.alternatives.size(), 500u);
  EXPECT_TRUE(parsed.alternatives.back().is_group);
  EXPECT_EQ(parsed.alternatives.back().terms.size(), 42u);
}

struct MatchCase {
  std::string field;
  std::string criterion;
  bool expected;
};

class Matches : public testing::TestWithParam<MatchCase> {};

TEST_P(Matches, AsWritten) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(MatchCriterion(c.field, c.criterion), c.expected)
      << "field '" << c.field << "' criterion '" << c.criterion << "'";
  EXPECT_EQ(MatchParsedCriterion(c.field, ParseCriterion(c.criterion)), c.expected);
}

std::string Alternatives(int count, const std::string& last) {
  std::string out;
  for (int i = 1; i < count; ++i) out += "Q" + std::to_string(i) + "Q;";
  return out + last;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Matches,
    testing::Values(MatchCase{"LA", "TX;LA", true}, MatchCase{"LA", "TX; LA", false},
                    MatchCase{"TX", "TX ;LA", true}, MatchCase{"TX", "TX ", false},
                    MatchCase{"SMITH, WILLIAM J", "Bill;William;Gill", true},
                    MatchCase{"smith, william j", "WILLIAM", true},
                    MatchCase{"PFLUGERVILLE", "ger^ville", true},
                    MatchCase{"GERMANTOWN", "ger^ville", false},
                    // the first AND group decides the whole criterion
                    MatchCase{"KC5AZ", "b^z;c^z", false}, MatchCase{"KB5AZ", "b^z;c^z", true},
                    MatchCase{"KB5AZ", "x;b^z", true}, MatchCase{"KB5", "x;b^z;kb", false},
                    MatchCase{"KB5", "kb;b^z", true},
                    // empty terms never occur
                    MatchCase{"ANYTHING", ";;;", false}, MatchCase{"", ";", false},
                    MatchCase{"", "A", false}, MatchCase{"XAX", "A;", true},
                    MatchCase{"XYZ", "A;", false}, MatchCase{"AB", "a^^b", false},
                    MatchCase{"AB", "a^b^", false}, MatchCase{"D", "A;B|C;D", false},
                    MatchCase{"A", "A;B|C;D", true}, MatchCase{"B|C", "B|C", false},
                    // 29 alternatives are all evaluated, and so are longer lists
                    MatchCase{"ZZ", Alternatives(29, "zz"), true},
                    MatchCase{"ZZ", Alternatives(500, "zz"), true},
                    MatchCase{"ZZ", Alternatives(500, "yy"), false},
                    // the last piece counts by its first 100 characters
                    MatchCase{k100A, k100A + "B", true}, MatchCase{k100A, "x;" + k100A + "B", true},
                    MatchCase{k100A, k100A + "B;x", false},
                    MatchCase{std::string(100, 'A'), std::string(10000, 'a'), true},
                    // ASCII case only; control characters are ordinary inside a term
                    MatchCase{"\xc9"
                              "COLE",
                              "\xc9", true},
                    MatchCase{"\xc9", "\xe9", false},
                    MatchCase{"A\x01"
                              "B",
                              "a\x01"
                              "b",
                              true},
                    MatchCase{"A",
                              "\x01"
                              "A",
                              false},
                    MatchCase{"A",
                              "\x01"
                              "A;",
                              true}));

}  // namespace
}  // namespace tovalin
