#pragma once
// Writes a licence as the FCC's '|'-separated records: EN (30 fields), AM (18)
// and HD (59), each line ending in CR LF.

#include <string>

#include "tools/fccgen/licence.h"

namespace tovalin::fccgen {

inline constexpr int kEnFields = 30;
inline constexpr int kAmFields = 18;
inline constexpr int kHdFields = 59;

// A licence with Fault::kBrokenEn gets its EN record broken after field
// break_after_field: the line ends there, an empty line follows, and the next
// line holds the rest of the record from the '|' on.
void AppendEnRecord(const Licence& licence, std::string* out);
void AppendAmRecord(const Licence& licence, std::string* out);
void AppendHdRecord(const Licence& licence, std::string* out);

}  // namespace tovalin::fccgen
