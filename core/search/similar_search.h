#pragma once
// The similar-call search: calls of the same length and digit whose letters
// differ from the criterion's only within fixed letter groups, narrowed by the
// panel's other boxes and the call-format filters.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/search/record_criteria.h"
#include "core/search/scan_hooks.h"

namespace tovalin {

// The six letter groups, numbered from 1; the letters of a group stand for
// each other. H, L, O, R and W belong to none.
inline constexpr std::array<std::string_view, 6> kLetterGroups = {"AJK", "BCDEGPTVZ", "IY",
                                                                  "MN",  "QU",        "FSX"};

// One code character per position of the criterion: "n" a digit (the same
// digit is needed), "1".."6" the letter's group (any letter of it passes), "0"
// the same character is needed. Group 2 keeps "0" at the first position; so do
// H, L, O, R, W, other characters, and every position after the sixth.
std::string BuildSimilarityCode(std::string_view criterion);

// The candidate (field 1, upper-cased) has the criterion's length and
// first-digit position (with the same digit there), and every position either
// equals the criterion's character (ignoring case) or is a letter of the
// group that the code names there.
bool IsSimilarCall(std::string_view criterion, std::string_view code, std::string_view candidate);

enum class SimilarCheck {
  kProceed,
  kNothingToSearch,    // the trimmed "Call:" box is empty: nothing happens
  kTooShort,           // fewer than 4 characters: kNoticeInvalidSimilarCall
  kSpecialCharacters,  // not only letters and digits: kNoticeSpecialInCall
};

// The checks of the "Similar" button on the "Call:" box (trimmed here; the
// window writes the trimmed text back into the box).
SimilarCheck CheckSimilarCriterion(std::string_view call_box);

// Scans every line: a line is accepted when its call is not excluded by a
// ticked call-format filter, is similar to the criterion (the trimmed "Call:"
// box, which passed CheckSimilarCriterion) and passes the boxes "Name:" to
// "Class:" (the "Name:" box always as a criterion, never in first-letter mode).
ScanResult RunSimilarScan(const std::filesystem::path& database, std::string_view criterion,
                          const AdvancedBoxes& boxes, const ScanSwitches& switches,
                          const ScanHooks& hooks, const LineSink& sink);

}  // namespace tovalin
