#pragma once
// The criteria language of the advanced-search boxes: alternatives separated by
// ';' ("or"), inside an alternative terms separated by '^' ("and"); every term is
// a substring of the field, ignoring case. A criterion is parsed once per scan
// and the parsed form is matched against every line.
//
// Parsing: the text is cut at every ';'. A piece that ends at a ';' is trimmed
// (every code <= 32 at both ends); the piece after the last ';' is not trimmed
// but cut to its first 100 characters. Empty pieces stay. The list ends before
// the first piece that contains '|'. An alternative holding a '^' is an AND group,
// cut at '^' by the same rules.
//
// Matching: alternatives in order; a plain alternative that occurs makes the
// result true, one that does not moves on; the first AND group decides the whole
// criterion (true when all its terms occur) and nothing after it is looked at.
// An empty term never occurs. Lists of any length are accepted.

#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

// The text after the last separator of a list is cut to this many characters.
inline constexpr size_t kCriterionPieceLimit = 100;

struct CriterionAlternative {
  bool is_group = false;           // an AND group: its piece held a '^'
  std::vector<std::string> terms;  // upper-cased; a plain alternative has exactly one
};

struct ParsedCriterion {
  std::vector<CriterionAlternative> alternatives;
};

ParsedCriterion ParseCriterion(std::string_view criterion);

// The field as the caller prepared it; the matcher ignores its case itself.
bool MatchParsedCriterion(std::string_view field, const ParsedCriterion& parsed);

// Parses and matches in one call (for single tests; scans parse once).
bool MatchCriterion(std::string_view field, std::string_view criterion);

}  // namespace tovalin
