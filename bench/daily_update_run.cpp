// daily_update_run FCC_FOLDER: the daily update of a folder without the
// network (the daily zips already in it), as bench/daily_bench.sh times it.
// Prints the status and the time of the apply (up to the renames) and of the
// build on stderr; exit status 0 when the database was built or up to date.
#include <chrono>
#include <cstdio>
#include <string_view>

#include "fetch/daily_update.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  if (argc != 2) {
    std::fprintf(stderr, "Usage: daily_update_run FCC_FOLDER\n");
    return 2;
  }
  tovalin::fetch::DailyUpdateOptions options;
  options.fcc_folder = argv[1];
  const Clock::time_point start = Clock::now();
  Clock::time_point build_start = start;
  options.on_step = [&build_start](std::string_view text) {
    if (text == "Building the database.") build_start = Clock::now();
  };
  const tovalin::fetch::DailyUpdateResult result = tovalin::fetch::RunDailyUpdate(options);
  const Clock::time_point end = Clock::now();
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::fprintf(stderr, "%s: apply %.3f s, build %.3f s, %zu dailies, %s\n",
               result.status == tovalin::fetch::DailyUpdateStatus::kBuilt ? "built" : "not built",
               seconds(build_start - start), seconds(end - build_start), result.applied.size(),
               result.current_to.c_str());
  if (!result.failure.message.empty()) std::fprintf(stderr, "%s\n", result.failure.message.c_str());
  return result.status == tovalin::fetch::DailyUpdateStatus::kBuilt ||
                 result.status == tovalin::fetch::DailyUpdateStatus::kUpToDate
             ? 0
             : 1;
}
