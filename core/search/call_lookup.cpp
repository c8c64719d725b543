/*
 * Checks the call-box text, turns it into a LookupPattern and runs the lookup. RunLookup builds
 * the pattern with MakeLookupPattern and hands it to LookUp. For an exact call, LookUp prepares
 * the LookupIndex and either bisects a database whose calls ascend (SortedExactLookup) or scans
 * lines from the key's start offset. Wild cards scan the whole file through a LinePrefilter.
 * Afterwards RunLookup may add the index's warning to an exact miss.
 */
#include "core/search/call_lookup.h"

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/text.h"
#include "core/search/line_prefilter.h"
#include "core/search/line_scan.h"
#include "core/search/sorted_lookup.h"
#include "core/search/text_search.h"

namespace tovalin {
namespace {

constexpr char kWildCard = '*';
constexpr std::string_view kAnywhere = "**";
constexpr std::string_view kPlaceholder = "Call";
// With kLongestCall and at most one digit, this is the call shape: "W1AW" (4 characters, one
// digit) passes, while "W1A2" (two digits) and "W1" (too short) fail.
constexpr size_t kShortestCall = 4;
constexpr size_t kLongestCall = 6;
// The trimmed text's length counts the stars too, so "W*" (2) matches but adds no rows, while
// "W1*" (3) adds them.
constexpr size_t kShortestWildCardText = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitCount(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += IsDigit(c) ? 1 : 0;
  return n;
}

bool HasCallShape(std::string_view text) {
  return text.size() >= kShortestCall && text.size() <= kLongestCall && DigitCount(text) <= 1;
}

bool HasWildCard(std::string_view text) { return text.find(kWildCard) != std::string_view::npos; }

}  // namespace

LookupCheck CheckLookupText(std::string_view text) {
  if (Trim(text).empty()) return LookupCheck::kNothing;
  // The leading-star test looks at the untrimmed first character; trimming only decided emptiness
  // above.
  if (text.front() == kWildCard) return LookupCheck::kWildCardWarning;
  if (!HasWildCard(text)) {
    char first = ToLowerAscii(text.front());
    bool call_letter = first == 'a' || first == 'k' || first == 'n' || first == 'w';
    if (!HasCallShape(text) || !call_letter) return LookupCheck::kInvalidCallSign;
  }
  return LookupCheck::kProceed;
}

LookupCheck CheckCallBoxEnter(std::string_view text) {
  if (HasWildCard(text)) return LookupCheck::kProceed;
  if (text.empty() || text == kPlaceholder || !HasCallShape(text)) {
    return LookupCheck::kInvalidCallSign;
  }
  return LookupCheck::kProceed;
}

LookupPattern MakeLookupPattern(std::string_view text) {
  LookupPattern pattern;
  std::string_view t = Trim(text);
  pattern.text = std::string(t);
  // "**" must be looked for before "*", since "W1**" also holds a '*'; either way, p is only what
  // comes before the first star.
  if (size_t at = t.find(kAnywhere); at != std::string_view::npos) {
    pattern.mode = LookupMode::kLineContains;
    pattern.upper = ToUpper(t.substr(0, at));
  } else if (size_t star = t.find(kWildCard); star != std::string_view::npos) {
    pattern.mode = LookupMode::kCallContains;
    pattern.upper = ToUpper(t.substr(0, star));
  } else {
    pattern.mode = LookupMode::kExact;
    pattern.upper = ToUpper(t);
    // Only an exact pattern gets a key. A wild card's empty key makes LookUp's keep-reading test
    // StartsWithUpper(line, "") hold for every line.
    pattern.key = ToUpper(ExtractCallKey(t));
    return pattern;
  }
  pattern.adds_rows = t.size() >= kShortestWildCardText;
  return pattern;
}

bool MatchLookupLine(const LookupPattern& pattern, std::string_view line) {
  switch (pattern.mode) {
    case LookupMode::kLineContains:
      return ContainsUpper(line, pattern.upper);
    case LookupMode::kCallContains:
      return ContainsUpper(RecordCall(line), pattern.upper);
    case LookupMode::kExact:
      // The length test stops "W1AW" from matching a line whose call is "W1AWX", which also begins
      // with the text.
      return StartsWithUpper(line, pattern.upper) &&
             RecordCall(line).size() == pattern.upper.size();
  }
  return false;
}

namespace {

// The exact lookup of a database whose calls ascend: bisection, same answer.
ScanResult SortedExactLookup(LookupIndex& index, const LookupPattern& pattern,
                             const ScanHooks& hooks, const LineSink& sink) {
  ScanResult result;
  SortedLookup found;
  if (!FindInSortedDatabase(index.Database(), index.StartOffset(pattern.key), index.Map().end,
                            pattern.key, pattern.upper, &found, &result.message)) {
    result.end = ScanEnd::kReadError;
    return result;
  }
  result.lines_read = found.lines_read;
  // A key with no block in the sorted database is reported like a call that is absent, and
  // RunLookup may then add a warning.
  if (!found.key_block) {
    result.end = ScanEnd::kEndOfKeyBlock;
    return result;
  }
  // A bisected lookup calls yield only once, with every line it read, and a stop there discards
  // what was found.
  if (hooks.yield && hooks.yield(result.lines_read)) {
    result.end = ScanEnd::kStopped;
    return result;
  }
  if (!found.found) {
    result.end = ScanEnd::kEndOfKeyBlock;
    return result;
  }
  result.end = ScanEnd::kMatched;
  result.lines_accepted = 1;
  if (sink) sink(found.line);
  return result;
}

}  // namespace

namespace {

// The lookup itself (see RunLookup).
ScanResult LookUp(LookupIndex& index, const LookupPattern& pattern, const ScanHooks& hooks,
                  const LineSink& sink) {
  ScanResult result;
  const bool exact = pattern.mode == LookupMode::kExact;

  uint64_t start = 0;
  if (exact) {
    if (!index.Prepare(&result.message)) {
      result.end = ScanEnd::kReadError;
      return result;
    }
    // A sorted database is answered by bisection and returns before any reader is opened.
    if (index.Map().sorted) return SortedExactLookup(index, pattern, hooks, sink);
    start = index.StartOffset(pattern.key);
  }
  LineReader reader;
  if (!OpenScanSource(index.Database(), reader, &result)) return result;
  // A start offset that cannot be sought ends the scan as if the end of the file were reached,
  // with nothing accepted.
  if (start > 0 && !reader.Seek(start)) {
    FinishAtEnd(reader, &result);
    return result;
  }

  // a wild-card scan only tests the lines that hold its pattern
  LinePrefilter prefilter(exact ? std::string() : pattern.upper);
  // An exact lookup reads while the lines begin with the call key (a wild
  // card's key is empty: every line).
  ScanLines(
      reader, hooks, ScanSwitches(), sink,
      [&](std::string_view line) { return StartsWithUpper(line, pattern.key); },
      [&](const std::string_view& line, const ScanSwitches&) {
        if (!prefilter.MayMatch(reader, line) || !MatchLookupLine(pattern, line)) {
          return LineVerdict::Reject();
        }
        // A wild card hands on every matching line and keeps reading; an exact lookup ends at its
        // first match.
        if (!exact) return LineVerdict::AcceptIf(pattern.adds_rows);
        return pattern.adds_rows ? LineVerdict::AcceptAndEnd(ScanEnd::kMatched)
                                 : LineVerdict::End(ScanEnd::kMatched);
      },
      &result);
  return result;
}

}  // namespace

ScanResult RunLookup(LookupIndex& index, std::string_view text, const ScanHooks& hooks,
                     const LineSink& sink) {
  const LookupPattern pattern = MakeLookupPattern(text);
  ScanResult result = LookUp(index, pattern, hooks, sink);
  // A call that is not found says why when a damaged index or an unsorted
  // database may have hidden it.
  if (pattern.mode == LookupMode::kExact && !result.Found() &&
      (result.end == ScanEnd::kEndOfKeyBlock || result.end == ScanEnd::kEndOfFile)) {
    // Read errors and stopped scans get no warning; only a scan that ran out of its key block or
    // the file may have missed the call.
    result.warning = index.ProblemFor(pattern.key);
  }
  return result;
}

}  // namespace tovalin
