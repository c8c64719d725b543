/*
 * Opens the database for a scan and sets how a scan ended when lines ran out; an open or read
 * failure becomes kReadError with the reader's error text.
 */
#include "core/search/line_scan.h"

namespace tovalin {

bool OpenScanSource(const std::filesystem::path& database, LineReader& reader, ScanResult* result) {
  std::string error;
  if (reader.Open(database, &error)) return true;
  result->end = ScanEnd::kReadError;
  result->message = std::move(error);
  return false;
}

void FinishAtEnd(const LineReader& reader, ScanResult* result) {
  if (reader.Failed()) {
    result->end = ScanEnd::kReadError;
    result->message = reader.Error();
  } else {
    result->end = ScanEnd::kEndOfFile;
  }
}

}  // namespace tovalin
