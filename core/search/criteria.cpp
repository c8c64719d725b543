#include "core/search/criteria.h"

#include "core/base/text.h"
#include "core/search/text_search.h"

namespace tovalin {
namespace {

constexpr char kOrSeparator = ';';
constexpr char kAndSeparator = '^';
constexpr char kListEnd = '|';

// Cuts `text` at every `separator`: pieces that end at a separator are
// trimmed, the last piece is cut to the piece limit; the list ends before the
// first piece that contains the end marker.
std::vector<std::string_view> SplitList(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    size_t sep = text.find(separator);
    std::string_view piece;
    bool last = sep == std::string_view::npos;
    if (last) {
      piece = text.substr(0, kCriterionPieceLimit);
    } else {
      piece = Trim(text.substr(0, sep));
      text.remove_prefix(sep + 1);
    }
    if (piece.find(kListEnd) != std::string_view::npos) break;
    pieces.push_back(piece);
    if (last) break;
  }
  return pieces;
}

}  // namespace

ParsedCriterion ParseCriterion(std::string_view criterion) {
  ParsedCriterion parsed;
  for (std::string_view piece : SplitList(criterion, kOrSeparator)) {
    CriterionAlternative alternative;
    if (piece.find(kAndSeparator) == std::string_view::npos) {
      alternative.terms.push_back(ToUpper(piece));
    } else {
      alternative.is_group = true;
      for (std::string_view term : SplitList(piece, kAndSeparator)) {
        alternative.terms.push_back(ToUpper(term));
      }
    }
    parsed.alternatives.push_back(std::move(alternative));
  }
  return parsed;
}

bool MatchParsedCriterion(std::string_view field, const ParsedCriterion& parsed) {
  for (const CriterionAlternative& alternative : parsed.alternatives) {
    if (alternative.is_group) {
      // A group without terms cannot arise (its first term would have to hold
      // the end marker, which already ended the alternatives); it matches nothing.
      if (alternative.terms.empty()) return false;
      for (const std::string& term : alternative.terms) {
        if (!ContainsUpper(field, term)) return false;
      }
      return true;
    }
    if (ContainsUpper(field, alternative.terms.front())) return true;
  }
  return false;
}

bool MatchCriterion(std::string_view field, std::string_view criterion) {
  return MatchParsedCriterion(field, ParseCriterion(criterion));
}

}  // namespace tovalin
