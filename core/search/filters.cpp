/*
 * Pure predicates for the advanced search: the call-format filters compare a call's length and
 * 1-based first-digit position against the shapes in kCallFormatShapes, and first-letter mode
 * picks a letter from a name.
 */
#include "core/search/filters.h"

#include "core/base/text.h"

namespace tovalin {

size_t FirstDigitPosition(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The position is returned 1-based, so that 0 can mean no digit: "W1AW" gives 2.
    if (text[i] >= '0' && text[i] <= '9') return i + 1;
  }
  return 0;
}

std::optional<CallFormat> CallFormatFromCaption(std::string_view caption) {
  for (size_t i = 0; i < kCallFormatCount; ++i) {
    if (kCallFormatShapes[i].caption == caption) return static_cast<CallFormat>(i);
  }
  return std::nullopt;
}

bool CallFormatFilters::Any() const {
  for (bool on : ticked) {
    if (on) return true;
  }
  return false;
}

bool IsExcludedCallFormat(std::string_view call, const CallFormatFilters& filters) {
  if (!filters.Any()) return false;
  size_t digit = FirstDigitPosition(call);
  if (digit == 0) return false;
  for (size_t i = 0; i < kCallFormatCount; ++i) {
    // "W1AW" has length 4 and its first digit at 2, the 1x2 shape, so it is excluded only while
    // 1x2 is ticked.
    if (filters.ticked[i] && kCallFormatShapes[i].length == call.size() &&
        kCallFormatShapes[i].digit_position == digit) {
      return true;
    }
  }
  return false;
}

std::string_view FirstNameLetter(std::string_view name, std::string_view box) {
  size_t comma = name.find(kSurnameSeparator);
  if (comma == std::string_view::npos) return {};
  std::string_view given = name.substr(comma + kSurnameSeparator.size());
  if (given.size() >= 2 && given[1] == ' ') {
    // "SMITH, J ALAN" with box "a": the rest is "J ALAN", 'J' differs from 'A', so "J " goes and
    // the result is "A"; with box "j" it is "J".
    bool keeps_initial = !box.empty() && ToUpperAscii(given[0]) == ToUpperAscii(box[0]);
    if (!keeps_initial) given.remove_prefix(2);
  }
  return given.substr(0, 1);
}

}  // namespace tovalin
