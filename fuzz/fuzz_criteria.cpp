// Fuzzes the criteria language: any field against any criterion text, the
// parsed form's invariants, and the allocation-free substring tests against a
// plain upper-case-and-find.
//
// Input: the first byte gives the length of the field (modulo the input's
// length); the field follows, the criterion is the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/text.h"
#include "core/search/criteria.h"
#include "core/search/text_search.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovalin;
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t field_length = static_cast<unsigned char>(input[0]) % size;
  std::string_view field = input.substr(1, field_length);
  std::string_view criterion = input.substr(1 + field_length);

  ParsedCriterion parsed = ParseCriterion(criterion);
  bool matched = MatchParsedCriterion(field, parsed);
  Check(matched == MatchCriterion(field, criterion));

  const std::string upper_field = ToUpper(field);
  bool reference = false;
  bool decided = false;
  for (const CriterionAlternative& alternative : parsed.alternatives) {
    Check(!alternative.terms.empty() || alternative.is_group);
    bool all = !alternative.terms.empty();
    for (const std::string& term : alternative.terms) {
      Check(term == ToUpper(term));
      Check(term.find('|') == std::string::npos);
      size_t at = term.empty() ? std::string::npos : upper_field.find(term);
      bool occurs = at != std::string::npos;
      Check(occurs == ContainsUpper(field, term));
      Check(at == FindUpper(field, term));
      all = all && occurs;
    }
    if (alternative.is_group) {
      reference = all;
      decided = true;
      break;
    }
    if (all) {
      reference = true;
      decided = true;
      break;
    }
  }
  (void)decided;
  Check(reference == matched);
  // the field as its own criterion (when it holds no separators)
  if (!field.empty() && field.find_first_of(";^|") == std::string_view::npos &&
      field.size() <= kCriterionPieceLimit) {
    Check(MatchCriterion(field, field));
  }
  return 0;
}
