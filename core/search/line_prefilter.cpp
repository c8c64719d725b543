#include "core/search/line_prefilter.h"

#include "core/search/text_search.h"

namespace tovalin {

bool LinePrefilter::MayMatch(const LineReader& reader, std::string_view line) {
  if (needle_.empty()) return true;
  const uint64_t start = reader.LineStart();
  if (known_ && start >= from_) {
    // an occurrence inside the line starts at most at start + size - needle size
    if (line.size() < needle_.size() || next_ > start + (line.size() - needle_.size())) {
      return false;
    }
    known_ = false;  // this line holds the next candidate; look further after it
    return true;
  }
  // Nothing known about this line: it is tested in full, and the bytes read
  // after it are searched for the next occurrence.
  std::string_view ahead = reader.Buffered();
  from_ = reader.BufferedStart();
  size_t at = FindUpper(ahead, needle_);
  if (at != std::string_view::npos) {
    next_ = from_ + at;
  } else {
    // none starts in the block; one may cross its end
    size_t room = ahead.size() >= needle_.size() ? ahead.size() - needle_.size() + 1 : 0;
    next_ = from_ + room;
  }
  known_ = true;
  return true;
}

std::string RequiredTerm(const ParsedCriterion& criterion) {
  if (criterion.alternatives.size() != 1) return {};
  const CriterionAlternative& only = criterion.alternatives.front();
  std::string best;
  for (const std::string& term : only.terms) {
    if (term.size() > best.size()) best = term;
  }
  return best;
}

}  // namespace tovalin
