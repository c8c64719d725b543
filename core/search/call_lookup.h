#pragma once
// The call lookup without its window: the validity tests of the call box, the
// three matching rules (an exact call, "pattern*" for calls containing the
// pattern, "pattern**" for lines containing it anywhere), and the scan, which
// for an exact call starts at its call key's block through the position index.

#include <string>
#include <string_view>

#include "core/search/lookup_index.h"
#include "core/search/scan_hooks.h"

namespace tovalin {

enum class LookupCheck {
  kProceed,
  kNothing,          // the text trimmed is empty: nothing happens
  kWildCardWarning,  // the text begins with '*': kWarningWildCard, then the call box is emptied
  kInvalidCallSign,  // kNoticeInvalidCallSign
};

// The tests of a press of the Search button, in their order: empty, a leading
// '*', and for a text without '*': 4 to 6 characters (untrimmed), at most one
// digit, first character a, k, n or w in either case.
LookupCheck CheckLookupText(std::string_view text);

// Enter in the call box: kProceed when the key presses the Search button (a
// text holding '*', or one that is not empty, not "Call", 4 to 6 characters
// long with at most one digit; the press then makes its own tests), otherwise
// kInvalidCallSign.
LookupCheck CheckCallBoxEnter(std::string_view text);

enum class LookupMode {
  kExact,         // the call itself
  kCallContains,  // "p*": field 1 contains p anywhere
  kLineContains,  // "p**": the whole line contains p anywhere
};

struct LookupPattern {
  LookupMode mode = LookupMode::kExact;
  std::string text;       // the call box text trimmed (what a "Not found" row shows)
  std::string upper;      // exact: the text upper-cased; otherwise p upper-cased
  std::string key;        // exact: the call key of the text, upper-cased; otherwise empty
  bool adds_rows = true;  // a wild-card text of 2 characters or fewer matches but adds nothing
};

// The matching rules of the text: "**" is looked for first, then "*"; what
// follows the first '*' is ignored, and an empty p matches nothing.
LookupPattern MakeLookupPattern(std::string_view text);

// Whether a database line matches (exact: the line begins with the text and
// its field 1 is exactly as long).
bool MatchLookupLine(const LookupPattern& pattern, std::string_view line);

// The lookup of a text that passed CheckLookupText, over the database of the
// index. Exact: reads from the first line of the call key's block (the file's
// first line when the key has no index entry) while lines begin with the key,
// and ends at the first match; in a database whose calls ascend, the block is
// bisected instead, with the same answer (sorted_lookup.h). Wild cards: reads
// the whole file and hands on every matching line. yield is called for every
// line that the scan tests (once for a bisected lookup). An exact lookup that
// finds nothing sets the result's warning when the index or the order of the
// database may have hidden the call (LookupIndex::ProblemFor).
ScanResult RunLookup(LookupIndex& index, std::string_view text, const ScanHooks& hooks,
                     const LineSink& sink);

}  // namespace tovalin
