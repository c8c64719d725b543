// Fuzzes the call patterns: the position pattern of the advanced search, the
// similarity code and test, the lookup's line matching, and the reading of
// record fields, each against a plain reading of its rule.
//
// Input: three texts separated by the byte 0 (pattern, call, line); missing
// parts are empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/call_record.h"
#include "core/base/text.h"
#include "core/search/advanced_search.h"
#include "core/search/call_lookup.h"
#include "core/search/similar_search.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Field k of a call record: the text after the (k-1)-th '^' up to the next
// one; field 11 is everything after the tenth; empty beyond the separators.
std::string_view PlainField(std::string_view line, int k) {
  if (k < 1 || k > tovalin::kRecordFieldCount) return {};
  for (int i = 1; i < k; ++i) {
    size_t sep = line.find('^');
    if (sep == std::string_view::npos) return {};
    line.remove_prefix(sep + 1);
  }
  return k == tovalin::kRecordFieldCount ? line : line.substr(0, line.find('^'));
}

std::string_view Next(std::string_view& rest) {
  size_t zero = rest.find('\0');
  std::string_view part = rest.substr(0, zero);
  rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovalin;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view pattern = Next(rest);
  std::string_view call = Next(rest);
  std::string_view line = Next(rest);

  // Position pattern: a call always fits itself with one character replaced by '?'.
  MatchPositionPattern(call, pattern);
  IsValidPositionPattern(pattern);
  if (!call.empty() && call.find('?') == std::string_view::npos &&
      Trim(call).size() == call.size()) {
    std::string with_any(call);
    with_any[with_any.size() / 2] = '?';
    Check(MatchPositionPattern(call, with_any));
    Check(MatchPositionPattern(ToUpper(call), ToLower(with_any)) ==
          MatchPositionPattern(ToUpper(call), with_any));
  }

  // Similar calls: the code has one character per position; a call is similar to itself.
  std::string code = BuildSimilarityCode(pattern);
  Check(code.size() == pattern.size());
  IsSimilarCall(pattern, code, call);
  Check(IsSimilarCall(pattern, code, pattern));
  Check(IsSimilarCall(pattern, code, ToUpper(pattern)) == IsSimilarCall(pattern, code, pattern));
  CheckSimilarCriterion(pattern);

  // Lookup line matching, against the rules read plainly.
  CheckLookupText(pattern);
  CheckCallBoxEnter(pattern);
  LookupPattern lookup = MakeLookupPattern(pattern);
  bool matched = MatchLookupLine(lookup, line);
  const std::string upper_line = ToUpper(line);
  const std::string upper_call = ToUpper(RecordCall(line));
  switch (lookup.mode) {
    case LookupMode::kLineContains:
      Check(matched ==
            (!lookup.upper.empty() && upper_line.find(lookup.upper) != std::string::npos));
      break;
    case LookupMode::kCallContains:
      Check(matched ==
            (!lookup.upper.empty() && upper_call.find(lookup.upper) != std::string::npos));
      break;
    case LookupMode::kExact:
      Check(matched == (upper_line.rfind(lookup.upper, 0) == 0 &&
                        RecordCall(line).size() == lookup.upper.size()));
      Check(!matched || CompareUpper(RecordCall(line), lookup.upper) == 0);
      break;
  }

  // Record fields, read from the front, against the fields cut out plainly.
  FieldCursor cursor(line);
  for (int k = 1; k <= kRecordFieldCount; k += 1 + static_cast<int>(size % 3)) {
    Check(cursor.Field(k) == PlainField(line, k));
  }
  for (int k = 0; k <= kRecordFieldCount + 1; ++k)
    Check(RecordField(line, k) == PlainField(line, k));
  Check(RecordCall(line) == line.substr(0, line.find('^')));
  return 0;
}
