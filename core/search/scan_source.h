#pragma once
// Opening the database for a scan, and the end of a scan by a read error: the
// parts every scan loop shares.

#include <filesystem>

#include "core/base/line_reader.h"
#include "core/search/scan_hooks.h"

namespace tovalin {

// Opens the database; on failure sets result->end to kReadError with the message.
bool OpenScanSource(const std::filesystem::path& database, LineReader& reader, ScanResult* result);

// Sets the end of a scan that ran out of lines: the end of the file, or a read error.
void FinishAtEnd(const LineReader& reader, ScanResult* result);

}  // namespace tovalin
