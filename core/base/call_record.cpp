#include "core/base/call_record.h"

namespace tovalin {

std::string_view RecordField(std::string_view line, int k) {
  if (k < 1 || k > kRecordFieldCount) return {};
  size_t start = 0;
  for (int i = 1; i < k; ++i) {
    size_t sep = line.find(kFieldSeparator, start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  if (k == kRecordFieldCount) return line.substr(start);
  size_t end = line.find(kFieldSeparator, start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view RecordCall(std::string_view line) {
  return line.substr(0, line.find(kFieldSeparator));
}

std::string_view ExtractCallKey(std::string_view call) {
  size_t i = 0;
  while (i < call.size() && !(call[i] >= '0' && call[i] <= '9')) ++i;
  return call.substr(0, i);
}

}  // namespace tovalin
