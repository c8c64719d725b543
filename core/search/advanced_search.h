#pragma once
// The advanced search: the checks of the panel's boxes, the position pattern of
// the "Call:" box ("WA5?AZ"), and the scan of the whole database.

#include <filesystem>
#include <string_view>

#include "core/search/record_criteria.h"
#include "core/search/scan_hooks.h"

namespace tovalin {

enum class AdvancedCheck {
  kProceed,
  kNothingToSearch,    // all eight boxes are empty: nothing happens
  kSpecialCharacters,  // a box holds "'" or "*": kNoticeQuoteAndStar
};

// The checks made when "Search" is pressed, before anything else.
AdvancedCheck CheckAdvancedBoxes(const AdvancedBoxes& boxes);

// The "Call:" box holds a '?': the line is tested by the position pattern only.
bool IsPositionPattern(std::string_view call_box);
// A position pattern may hold letters, digits and '?' only; anything else ends
// the scan with kNoticePositionPattern.
bool IsValidPositionPattern(std::string_view call_box);

// The call (field 1, upper-cased) fits the pattern: its length equals the
// trimmed pattern's; the characters before the first '?' equal the call's
// first ones; at most 10 characters after the '?' equal the call's from the
// same position on. A second '?' is an ordinary character and never matches.
bool MatchPositionPattern(std::string_view call, std::string_view pattern);

// Scans every line of the database: lines whose call falls under a ticked
// call-format filter are skipped, the others are tested by the position pattern
// (when the "Call:" box holds a '?') or by every non-empty box. Expects boxes
// that passed CheckAdvancedBoxes.
ScanResult RunAdvancedScan(const std::filesystem::path& database, const AdvancedBoxes& boxes,
                           const ScanSwitches& switches, const ScanHooks& hooks,
                           const LineSink& sink);

}  // namespace tovalin
