#pragma once
// The texts that the searches show the user: notices of one second over the
// call box, and warnings in a message box. The window shows them; the
// command-line tool writes them to stderr.

#include <string_view>

namespace tovalin {

// Call lookup (the call box, the Search button and Enter).
inline constexpr std::string_view kNoticeInvalidCallSign = "Invalid call sign";
inline constexpr std::string_view kNoticeCallNotFound = "Call not found";
inline constexpr std::string_view kWarningWildCard =
    "Wild card (* or **) must follow search criteria.";

// Every search: the database is missing or holds fewer than 10 bytes. The
// line break is a carriage return, as in the message box.
inline constexpr std::string_view kWarningNotBuilt =
    "Tovalmaster.dat has not been build yet.\rClick '?' in upper left corner of program "
    "interface.";

// Advanced search.
inline constexpr std::string_view kNoticeQuoteAndStar = "Special characters ' and * not allowed.";
inline constexpr std::string_view kNoticePositionPattern =
    "Special characters in addition to '?' not allowed in position look up.";

// Similar-call search.
inline constexpr std::string_view kNoticeInvalidSimilarCall = "Invalid Call sign.";
inline constexpr std::string_view kNoticeSpecialInCall =
    "Special characters not allowed in Call sign.";

}  // namespace tovalin
