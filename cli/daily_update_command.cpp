// tovalin-cli update --daily: the daily files applied over the weekly one,
// then the build, with the steps and the progress on stderr.
#include "cli/daily_update_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cli/output.h"
#include "core/base/program_folder.h"
#include "fetch/daily_update.h"

namespace tovalin::cli {

namespace {

// The folder of the daily files: --daily-url, else $TOVALIN_FCC_DAILY_URL,
// else the FCC's. Empty when the address is not http(s).
std::string ResolveDailyUrl(const std::string& flag) {
  // The variable is read on every call; a flag wins over it, and a variable that is set but empty
  // counts as unset.
  const char* variable = std::getenv(fetch::kDailyUrlVariable);
  std::string url =
      !flag.empty() ? flag : (variable != nullptr && *variable != '\0' ? variable : "");
  if (url.empty()) url = fetch::kFccDailyUrl;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return {};
  return url;
}

// kStopped and kCancelled share one text; kFailed breaks out to the text after the switch, which
// also covers any value the switch does not name.
const char* StatusText(fetch::DailyUpdateStatus status) {
  switch (status) {
    case fetch::DailyUpdateStatus::kBuilt:
      return "built";
    case fetch::DailyUpdateStatus::kUpToDate:
      return "up to date";
    case fetch::DailyUpdateStatus::kNoDailies:
      return "no daily files";
    case fetch::DailyUpdateStatus::kStopped:
    case fetch::DailyUpdateStatus::kCancelled:
      return "cancelled";
    case fetch::DailyUpdateStatus::kFailed:
      break;
  }
  return "failed";
}

// "Writing EN.dat, AM.dat and HD.dat  42%" rewritten in place on a terminal.
class ApplyPrinter {
 public:
  explicit ApplyPrinter(bool live) : live_(live) {}
  void Progress(uint64_t done, uint64_t total) {
    // Example: done 42 of total 100 gives 42; a total of 0 counts as finished (100) so nothing
    // divides by zero. Only a change of percent redraws, so many small reports print once each
    // percent.
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    // When not live, shown_ stays -1, so EndLine never writes a newline for a printer that drew
    // nothing.
    if (!live_ || percent == shown_) return;
    shown_ = percent;
    std::fprintf(stderr, "\rWriting EN.dat, AM.dat and HD.dat %3d%%", percent);
    std::fflush(stderr);
  }
  // Called before each step message and after the update, it ends a drawn progress line and resets
  // shown_, so a second call adds no blank line.
  void EndLine() {
    if (shown_ >= 0) std::fputc('\n', stderr);
    shown_ = -1;
  }

 private:
  bool live_;
  int shown_ = -1;
};

}  // namespace

void AddDailyUpdateOptions(CLI::App* update, DailyUpdateFlags* flags) {
  update->add_flag("--daily", flags->daily,
                   "Also download the FCC's daily files that are missing, apply them over the "
                   "weekly file and build");
  update->add_option("--daily-url", flags->daily_url,
                     "The folder of the daily files l_am_sun.zip ... l_am_sat.zip (default: $" +
                         std::string(fetch::kDailyUrlVariable) + ", else the FCC's)");
  // Runs after parsing and before the subcommand callback, so a bad address stops the command as a
  // CLI11 validation error, which main turns into kExitUsage, before any download starts.
  update->parse_complete_callback([flags] {
    if (!flags->daily) return;
    flags->url = ResolveDailyUrl(flags->daily_url);
    if (flags->url.empty()) {
      const char* variable = std::getenv(fetch::kDailyUrlVariable);
      throw CLI::ValidationError(
          "--daily-url", "invalid address \"" +
                             (flags->daily_url.empty() && variable ? variable : flags->daily_url) +
                             "\": it must begin with http:// or https://");
    }
  });
}

DailyStepOutcome RunDailyUpdateStep(const GlobalOptions& options, const DailyUpdateFlags& flags,
                                    nlohmann::ordered_json* summary) {
  DailyStepOutcome outcome;
  fetch::DailyUpdateOptions update;
  update.fcc_folder = ProgramFolder(options.dir).FccDir();
  // Without --daily nothing is downloaded and only the daily zips already in the folder are
  // applied; the address is then left unset.
  update.download = flags.daily;
  if (flags.daily) update.daily_url = flags.url;
  const bool live = ::isatty(STDERR_FILENO) == 1;
  ApplyPrinter apply(live);
  std::unique_ptr<BuildCallbacks> build = MakeBuildPrinter();
  // Both callbacks hold apply by reference; it stays alive because they are only called from
  // within RunDailyUpdate below.
  update.on_step = [&apply](std::string_view text) {
    apply.EndLine();
    PrintMessage(text);
  };
  update.on_apply_progress = [&apply](uint64_t done, uint64_t total) {
    apply.Progress(done, total);
  };
  // The printer is owned by the unique_ptr above, which outlives RunDailyUpdate.
  update.build_callbacks = build.get();
  if (flags.daily) PrintMessage("Daily files from " + update.daily_url);
  const fetch::DailyUpdateResult result = fetch::RunDailyUpdate(update);
  // Ends a progress line left by the last report before any later message.
  apply.EndLine();
  // Recorded before the kNoDailies return, so a failed fetch still makes RunUpdate fail even when
  // the weekly build runs instead.
  outcome.download_failed = !result.download_failures.empty();
  nlohmann::ordered_json daily;
  daily["status"] = StatusText(result.status);
  if (outcome.download_failed) daily["download_failures"] = result.download_failures;
  // handled stays false here, so RunUpdate goes on with its own weekly build; only with --daily is
  // this outcome printed and put in the summary.
  if (result.status == fetch::DailyUpdateStatus::kNoDailies) {
    // Without --daily and without daily files, update says what it always said.
    if (flags.daily) {
      PrintMessage("No daily file applies to the weekly file.");
      (*summary)["daily"] = daily;
    }
    return outcome;
  }
  outcome.handled = true;

  // kNoDailies has returned already, so stopped, cancelled and failed are the cases that exit with
  // kExitFailure.
  const bool ok = result.status == fetch::DailyUpdateStatus::kBuilt ||
                  result.status == fetch::DailyUpdateStatus::kUpToDate;
  // A failed build has shown its message through the printer already.
  if (!ok && !result.failure.message.empty() && result.build.message.empty()) {
    PrintMessage(result.failure.message);
  }
  if (!result.current_to.empty()) PrintMessage(result.current_to);
  outcome.exit_code = ok ? kExitOk : kExitFailure;
  daily["current_to"] = result.current_to;
  daily["applied"] = result.applied;
  daily["newer_weekly_needed"] = result.newer_weekly_needed;
  // Only the count of left-out files goes into the summary, not their names.
  daily["left_out"] = result.left_out.size();
  if (!ok) daily["error"] = result.failure.message;
  (*summary)["status"] = StatusText(result.status);
  if (result.build.ok) (*summary)["records"] = result.build.written_records;
  (*summary)["daily"] = daily;
  return outcome;
}

}  // namespace tovalin::cli
