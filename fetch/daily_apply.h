#pragma once
// Writes updated EN.dat, AM.dat and HD.dat from the weekly files and the rows
// of the daily files (RecordMerge per type). The weekly comes from l_amat.zip
// (its members are streamed, never unpacked to the disk) or from a folder of
// loose files (mapped and streamed). The three are merged at once on threads
// of their own. AM.dat rows are left out when no EN.dat or HD.dat row carries
// their identifier (the build stops on such a row); when the results show
// such rows, AM.dat is merged a second time without them.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "fetch/daily_merge.h"
#include "fetch/daily_records.h"
#include "fetch/fetch_error.h"

namespace tovalin::fetch {

// Where the weekly files are.
struct WeeklyBase {
  enum class Kind { kZip, kFolder };
  Kind kind = Kind::kFolder;
  std::filesystem::path path;  // l_amat.zip, or the folder holding EN.dat, AM.dat and HD.dat
};

// The rows to apply per record type (indexed by RecordType): one block per
// identifier, ascending, each from the latest daily that holds it.
using DailyRows = std::array<std::vector<RecordBlock>, 3>;

struct ApplyOutcome {
  bool ok = false;
  FetchFailure failure;
  std::array<MergeCounts, 3> counts;                      // per record type
  std::array<bool, 3> weekly_in_order{true, true, true};  // false: merged after a sort
};

// Writes the updated files to outputs[type] (created or emptied). On failure
// the outputs are removed. `on_progress` (optional) gets the weekly bytes read
// so far and in all, on the calling thread, now and then; `cancel` (optional)
// is polled between blocks and ends the work with FetchError::kCancelled.
ApplyOutcome ApplyDailyRows(const WeeklyBase& base, const DailyRows& rows,
                            const std::array<std::filesystem::path, 3>& outputs,
                            const std::function<void(uint64_t done, uint64_t total)>& on_progress,
                            const std::atomic<bool>* cancel);

}  // namespace tovalin::fetch
