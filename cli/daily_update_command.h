#pragma once
// The daily part of `tovalin-cli update`: after the weekly step, the FCC's
// daily files are applied over the weekly (downloaded first with --daily)
// and the database is built from the result. Without daily files to apply
// `update` goes on as before.

#include <nlohmann/json.hpp>
#include <string>

#include "cli/commands.h"

namespace tovalin::cli {

struct DailyUpdateFlags {
  bool daily = false;     // --daily: download the daily files the folder lacks
  std::string daily_url;  // --daily-url BASE
  std::string url;        // the address used: the flag, $TOVALIN_FCC_DAILY_URL or the FCC's
};

// Adds --daily and --daily-url to the update command; an address that is not
// http(s) is a usage error before anything runs.
void AddDailyUpdateOptions(CLI::App* update, DailyUpdateFlags* flags);

struct DailyStepOutcome {
  // The step applied the daily files (or found them applied) and built; when
  // false, no daily file applies and EN.dat, AM.dat and HD.dat are the
  // weekly's, so the caller builds as before.
  bool handled = false;
  int exit_code = kExitOk;  // when handled
  // A daily file could not be fetched: the update's exit code is a failure
  // whatever else it did.
  bool download_failed = false;
};

// The daily step. Its summary goes into (*summary)["daily"] (and
// (*summary)["status"] when handled).
DailyStepOutcome RunDailyUpdateStep(const GlobalOptions& options, const DailyUpdateFlags& flags,
                                    nlohmann::ordered_json* summary);

}  // namespace tovalin::cli
