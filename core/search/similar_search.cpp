/*
 * Turns a call-sign criterion into a per-position code of letter groups and digits, then scans the
 * whole database for calls of the same shape. BuildSimilarityCode runs once per scan. Each line's
 * call is then checked against the call-format filters, against the criterion and code by
 * IsSimilarCall, and against the other panel boxes. Only a line passing all three is handed on.
 */
#include "core/search/similar_search.h"

#include "core/base/call_record.h"
#include "core/base/line_reader.h"
#include "core/base/text.h"
#include "core/search/filters.h"
#include "core/search/line_scan.h"

namespace tovalin {
namespace {

constexpr size_t kCodedPositions = 6;
constexpr size_t kMinimumCriterion = 4;
constexpr size_t kGroupKeepingFirst = 2;  // B, C, D, E, G, P, T, V, Z keep "0" at position 1

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The group number (1 to 6) of an ASCII letter in either case, 0 for none.
size_t GroupOf(char c) {
  char upper = ToUpperAscii(c);
  if (upper < 'A' || upper > 'Z') return 0;
  for (size_t g = 0; g < kLetterGroups.size(); ++g) {
    if (kLetterGroups[g].find(upper) != std::string_view::npos) return g + 1;
  }
  return 0;
}

}  // namespace

std::string BuildSimilarityCode(std::string_view criterion) {
  // Every position starts as '0', so positions past the sixth, and characters in no group, must
  // match exactly. Example: "K1ABC" gives "1n122".
  std::string code(criterion.size(), '0');
  for (size_t i = 0; i < criterion.size() && i < kCodedPositions; ++i) {
    char c = criterion[i];
    if (IsDigit(c)) {
      code[i] = 'n';
      continue;
    }
    size_t group = GroupOf(c);
    if (group == 0 || (group == kGroupKeepingFirst && i == 0)) continue;
    code[i] = static_cast<char>('0' + group);
  }
  return code;
}

bool IsSimilarCall(std::string_view criterion, std::string_view code, std::string_view candidate) {
  if (candidate.size() != criterion.size()) return false;
  size_t digit = FirstDigitPosition(criterion);
  if (digit != FirstDigitPosition(candidate)) return false;
  // When the first digit is not at the front, the character just before it must also be identical,
  // whatever group it has.
  if (digit != 0 && criterion[digit - 1] != candidate[digit - 1]) return false;
  for (size_t i = 0; i < candidate.size(); ++i) {
    char c = ToUpperAscii(candidate[i]);
    if (c == ToUpperAscii(criterion[i])) continue;
    char k = i < code.size() ? code[i] : '0';
    // A differing character under '0' or 'n' rejects the call. Example: criterion "K1ABC" with
    // code "1n122" accepts "K1ABD", since D shares group 2 with C.
    if (k < '1' || k > '6') return false;
    if (GroupOf(c) != static_cast<size_t>(k - '0')) return false;
  }
  return true;
}

SimilarCheck CheckSimilarCriterion(std::string_view call_box) {
  std::string_view text = Trim(call_box);
  if (text.empty()) return SimilarCheck::kNothingToSearch;
  // Four characters is the shortest criterion accepted; a trimmed box of three gives kTooShort.
  if (text.size() < kMinimumCriterion) return SimilarCheck::kTooShort;
  for (char c : text) {
    bool letter = ToUpperAscii(c) >= 'A' && ToUpperAscii(c) <= 'Z';
    if (!letter && !IsDigit(c)) return SimilarCheck::kSpecialCharacters;
  }
  return SimilarCheck::kProceed;
}

ScanResult RunSimilarScan(const std::filesystem::path& database, std::string_view criterion,
                          const AdvancedBoxes& boxes, const ScanSwitches& switches,
                          const ScanHooks& hooks, const LineSink& sink) {
  ScanResult result;
  LineReader reader;
  if (!OpenScanSource(database, reader, &result)) return result;

  const std::string code = BuildSimilarityCode(criterion);
  // with_call is false because the Call box is the similarity criterion here, not a
  // criterion-language box.
  const RecordCriteria narrowing(boxes, false);

  ScanLines(
      reader, hooks, switches, sink, EveryLine(),
      [&](const std::string_view& line, const ScanSwitches& now) {
        const std::string_view candidate = RecordCall(line);
        return LineVerdict::AcceptIf(!IsExcludedCallFormat(candidate, now.formats) &&
                                     IsSimilarCall(criterion, code, candidate) &&
                                     narrowing.Matches(line, false));
      },
      &result);
  return result;
}

}  // namespace tovalin
