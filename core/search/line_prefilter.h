#pragma once
// A quick first test of the lines of a full scan. When every line that a scan
// can accept must contain some text (the pattern of "W1*" or "SMITH**", the
// only term of a criterion box), the scan searches for that text ahead in the
// reader's large blocks instead of in every line: a line that lies before the
// next occurrence cannot be accepted and is passed over at the cost of two
// comparisons. The scan still reads every line, counts it and calls its hooks;
// only the line tests are spared, so its results are those of testing every
// line.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/line_reader.h"
#include "core/search/criteria.h"

namespace tovalin {

class LinePrefilter {
 public:
  // `upper_needle`: a text every accepted line contains (upper-cased); empty
  // for none, and then every line may match.
  explicit LinePrefilter(std::string upper_needle) : needle_(std::move(upper_needle)) {}

  // After reader.Next gave `line`: false when the line cannot contain the
  // needle. Lines must be asked about in the order they are read; lines not
  // asked about are simply not judged.
  bool MayMatch(const LineReader& reader, std::string_view line);

  const std::string& Needle() const { return needle_; }

 private:
  std::string needle_;
  bool known_ = false;
  uint64_t from_ = 0;  // no occurrence starts in [from_, next_) ...
  uint64_t next_ = 0;  // ... and one may start at next_
};

// A text that every field passing the criterion contains: the term of a
// criterion with a single plain alternative, or the longest term of a single
// AND group; empty when there is none.
std::string RequiredTerm(const ParsedCriterion& criterion);

}  // namespace tovalin
