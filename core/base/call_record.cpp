/*
 * Checks that k is 1 to 11 before walking a FieldCursor, and cuts the call key at the first digit.
 */
#include "core/base/call_record.h"

namespace tovalin {

std::string_view RecordField(std::string_view line, int k) {
  if (k < 1 || k > kRecordFieldCount) return {};
  return FieldCursor(line).Field(k);
}

std::string_view ExtractCallKey(std::string_view call) {
  size_t i = 0;
  while (i < call.size() && !(call[i] >= '0' && call[i] <= '9')) ++i;
  return call.substr(0, i);
}

}  // namespace tovalin
