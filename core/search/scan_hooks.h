#pragma once
// What a scan of the database shares with its caller. The window drives a
// scan through the hooks (let pending events run, notice a stop press, change
// the call-format filters while it runs); the command-line tool passes none.
// Every accepted line goes to a LineSink; the scan returns how it ended.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/search/filters.h"

namespace tovalin {

// The panel's switches that stay enabled during a scan and take effect from
// the next line on.
struct ScanSwitches {
  CallFormatFilters formats;
  bool first_letter = false;  // first-letter name mode (advanced search only)
};

struct ScanHooks {
  // Called once for every line read (the lookup: for every line of its call
  // key's block), with the number of lines read so far. The window lets its
  // pending events run here and returns true when the user stopped the search.
  // Left empty, a scan pays one predictable branch per line.
  std::function<bool(uint64_t lines_read)> yield;
  // The switches as they are now; read for every line. Null: the switches the
  // scan was started with.
  const ScanSwitches* switches = nullptr;
};

// Receives every accepted database line, unchanged. The view is valid only
// during the call.
using LineSink = std::function<void(std::string_view line)>;

enum class ScanEnd {
  kEndOfFile,      // every line was read
  kEndOfKeyBlock,  // an exact lookup met the first line beyond its call key
  kMatched,        // an exact lookup found its call
  kStopped,        // the yield hook asked to stop
  kNotice,         // the scan ended with a notice (message holds its text)
  kReadError,      // the database could not be opened or read (message holds why)
};

struct ScanResult {
  ScanEnd end = ScanEnd::kEndOfFile;
  uint64_t lines_read = 0;  // lines read by the scan (lines skipped through the index not counted)
  uint64_t lines_accepted = 0;  // lines handed to the sink
  std::string message;          // the notice or the error text
  // Why an exact lookup that found nothing may have missed its call: the
  // index does not fit the database, or the database is out of order (empty
  // when neither; never set when the call was found).
  std::string warning;

  bool Found() const { return lines_accepted > 0; }
};

}  // namespace tovalin
