#pragma once
// The call-format filters and the first-letter name mode of the advanced-search
// panel: pure predicates over a call sign or a name field.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tovalin {

// The 1-based position of the first '0'..'9' of the text, 0 when it has none.
size_t FirstDigitPosition(std::string_view text);

// The five call shapes, in the order of their check boxes.
enum class CallFormat : int { k1x2 = 0, k2x1, k2x2, k1x3, k2x3 };
inline constexpr size_t kCallFormatCount = 5;

struct CallFormatShape {
  std::string_view caption;  // "1x2"
  size_t length;             // length of the call
  size_t digit_position;     // 1-based position of its first digit
};

inline constexpr std::array<CallFormatShape, kCallFormatCount> kCallFormatShapes = {{
    {"1x2", 4, 2},
    {"2x1", 4, 3},
    {"2x2", 5, 3},
    {"1x3", 5, 2},
    {"2x3", 6, 3},
}};

// The shape named by a check-box caption ("1x2"), nullopt for any other text.
std::optional<CallFormat> CallFormatFromCaption(std::string_view caption);

// Which call-format check boxes are ticked.
struct CallFormatFilters {
  std::array<bool, kCallFormatCount> ticked{};

  bool Any() const;
  bool IsTicked(CallFormat f) const { return ticked[static_cast<size_t>(f)]; }
  void Set(CallFormat f, bool on) { ticked[static_cast<size_t>(f)] = on; }
  bool operator==(const CallFormatFilters&) const = default;
};

// True when the call (field 1, upper-cased; the case does not matter) has the
// length and first-digit position of a ticked shape. A call without a digit is
// never excluded.
bool IsExcludedCallFormat(std::string_view call, const CallFormatFilters& filters);

// First-letter mode. `name` is the name field (field 3); `box` the "Name:" box
// text as typed. Drops everything up to and including the first ", "; when
// the rest's second character is a blank, its first is a lone initial, which
// is dropped with the blank unless it equals the box's first character
// (ignoring case). The result is the first character of what remains (a view
// into `name`), or empty. A name without ", " yields an empty text.
std::string_view FirstNameLetter(std::string_view name, std::string_view box);

// The separator that marks a name written surname first ("SMITH, JOHN A").
inline constexpr std::string_view kSurnameSeparator = ", ";

}  // namespace tovalin
