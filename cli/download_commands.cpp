// tovalin-cli download and update: fetch the FCC's weekly l_amat.zip into
// <dir>/FCCdatabase (a .part resumed or restarted, a conditional request, the
// archive checked before it replaces the old zip), and for update build the
// database from it. The transfer's progress goes to stderr like the build's.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/daily_update_command.h"
#include "cli/output.h"
#include "core/base/program_folder.h"
#include "fetch/weekly_data.h"
#include "fetch/weekly_download.h"

namespace tovalin::cli {

namespace {

// The environment variable that changes the download's address.
constexpr const char* kUrlVariable = "TOVALIN_FCC_URL";

// Set by the signal handler and read by the download through download.cancel; the lock-free
// assertion keeps the store in the handler valid in a signal context.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { g_interrupted.store(true); }

// While it lives, Ctrl-C (or a SIGTERM) stops the download instead of the
// process: the .part is kept for the next run, which resumes it.
class InterruptStopsDownload {
 public:
  // The flag is cleared first so an interrupt from an earlier download does not cancel this one;
  // sa_flags stays zero from the value-initialization.
  InterruptStopsDownload() {
    g_interrupted = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &old_int_);
    ::sigaction(SIGTERM, &action, &old_term_);
  }
  // Restores the actions saved by the constructor, so after the download a Ctrl-C acts as it did
  // before, for instance during the build.
  ~InterruptStopsDownload() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
  }
  // Copying is deleted because two copies would each restore the saved actions.
  InterruptStopsDownload(const InterruptStopsDownload&) = delete;
  InterruptStopsDownload& operator=(const InterruptStopsDownload&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// Decimal megabytes: 12345678 bytes gives "12.3 MB".
std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second: 80.4 gives "1:20", and 3725 gives "1:02:05" with the hours form.
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

// "Downloading l_amat.zip  12.3 MB of 180.0 MB (6%)  2.1 MB/s  1:20 left". On a
// terminal one line rewritten in place; otherwise a plain line at each tenth
// of the file (each 10 MB when its size is not known).
class DownloadPrinter {
 public:
  explicit DownloadPrinter(bool live) : live_(live) {}
  ~DownloadPrinter() { EndLine(); }

  void Progress(const fetch::TransferProgress& p) {
    // A report with no bytes and no known size has nothing to show.
    if (p.bytes == 0 && !p.total) return;  // nothing has arrived yet
    std::string line = "Downloading l_amat.zip  " + Megabytes(p.bytes);
    // Without a known size the step changes each 10 MB; with one it changes each tenth: 12.3 MB of
    // 180 MB is 6% (truncated), step 0, while 57% is step 5.
    uint64_t step = p.bytes / 10000000;
    // A total of 0 is treated as unknown, which keeps the division below from dividing by zero.
    if (p.total && *p.total > 0) {
      const uint64_t percent = p.bytes * 100 / *p.total;
      line += " of " + Megabytes(*p.total) + " (" + std::to_string(percent) + "%)";
      step = percent / 10;
    }
    if (p.bytes_per_second > 0) {
      char rate[32];
      std::snprintf(rate, sizeof rate, "  %.1f MB/s", p.bytes_per_second / 1e6);
      line += rate;
    }
    if (p.seconds_left) line += "  " + Duration(*p.seconds_left) + " left";
    if (live_) {
      // Blanks clear what a longer line before left behind.
      const size_t width = line.size();
      if (width < drawn_width_) line.append(drawn_width_ - width, ' ');
      std::fprintf(stderr, "\r%s", line.c_str());
      std::fflush(stderr);
      drawn_width_ = width;
    } else if (step != last_step_) {
      last_step_ = step;
      PrintMessage(line);
    }
  }
  // Only the live mode sets drawn_width_, so a non-terminal run gets no extra newline; the
  // destructor calls this too.
  void EndLine() {
    if (drawn_width_ > 0) std::fputc('\n', stderr);
    drawn_width_ = 0;
  }

 private:
  bool live_;
  size_t drawn_width_ = 0;
  uint64_t last_step_ = UINT64_MAX;
};

// The address: --url, else $TOVALIN_FCC_URL, else the FCC's.
bool ResolveUrl(const std::string& flag, std::string* url) {
  const char* variable = std::getenv(kUrlVariable);
  *url = !flag.empty() ? flag : (variable != nullptr && *variable != '\0' ? variable : "");
  if (url->empty()) *url = fetch::kFccWeeklyUrl;
  // Unlike the daily address, this one is checked when the callback runs, which then exits with
  // kExitUsage before any network access.
  if (url->rfind("http://", 0) != 0 && url->rfind("https://", 0) != 0) {
    PrintMessage("Invalid address \"" + *url + "\": it must begin with http:// or https://.");
    return false;
  }
  return true;
}

// kFailed and any value the switch does not name give "failed".
const char* StatusText(fetch::WeeklyDownloadStatus status) {
  switch (status) {
    case fetch::WeeklyDownloadStatus::kInstalled:
      return "downloaded";
    case fetch::WeeklyDownloadStatus::kUpToDate:
      return "up to date";
    case fetch::WeeklyDownloadStatus::kCancelled:
      return "cancelled";
    case fetch::WeeklyDownloadStatus::kFailed:
      break;
  }
  return "failed";
}

// One JSON line on stdout, flushed so it is written before the process exits.
void PrintJson(const nlohmann::ordered_json& summary) {
  std::string text = summary.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

nlohmann::ordered_json DownloadJson(const fetch::WeeklyDownloadResult& r) {
  nlohmann::ordered_json j;
  j["status"] = StatusText(r.status);
  j["bytes"] = r.bytes_received;
  j["seconds"] = r.seconds;
  // The error key appears only when the download reported a message.
  if (!r.failure.message.empty()) j["error"] = r.failure.message;
  return j;
}

int RunDownload(const GlobalOptions& options, const std::string& url,
                fetch::WeeklyDownloadResult* result) {
  ProgramFolder folder(options.dir);
  PrintMessage("Downloading " + url);
  DownloadPrinter printer(::isatty(STDERR_FILENO) == 1);
  fetch::WeeklyDownloadOptions download;
  download.url = url;
  // The download polls g_interrupted, which the handler below sets on Ctrl-C or SIGTERM.
  download.cancel = &g_interrupted;
  download.on_progress = [&printer](const fetch::TransferProgress& p) { printer.Progress(p); };
  // Ends the progress line so "Checking l_amat.zip" starts on a line of its own.
  download.on_checking = [&printer] {
    printer.EndLine();
    PrintMessage("Checking l_amat.zip");
  };
  {
    // The block limits the handlers to the transfer; they are restored before the result is
    // printed and before any build.
    InterruptStopsDownload interrupt;
    *result = fetch::DownloadWeeklyZip(folder.FccDir(), download);
  }
  printer.EndLine();
  PrintMessage(fetch::DescribeDownload(*result));
  // A cancelled download is a failure as well as a failed one.
  const bool ok = result->status == fetch::WeeklyDownloadStatus::kInstalled ||
                  result->status == fetch::WeeklyDownloadStatus::kUpToDate;
  return ok ? kExitOk : kExitFailure;
}

// Download first; the daily step runs only after a good download, and only when it did not handle
// the update does the weekly build run. When the download fails the default outcome leaves code at
// kExitFailure and nothing is built.
int RunUpdate(const GlobalOptions& options, const std::string& url, const DailyUpdateFlags& daily) {
  fetch::WeeklyDownloadResult download;
  int code = RunDownload(options, url, &download);
  nlohmann::ordered_json summary = DownloadJson(download);
  const DailyStepOutcome daily_step =
      code == kExitOk ? RunDailyUpdateStep(options, daily, &summary) : DailyStepOutcome{};
  if (daily_step.handled) {
    code = daily_step.exit_code;  // the daily files are applied and the database built
  } else if (code == kExitOk) {
    const fetch::BuildSource source = fetch::ChooseBuildSource(ProgramFolder(options.dir).FccDir());
    // Both tests are needed: a new zip always builds, and an unchanged zip still builds when the
    // database is older than the source ChooseBuildSource picked.
    if (download.status == fetch::WeeklyDownloadStatus::kUpToDate &&
        !fetch::DatabaseOlderThanSource(source)) {
      PrintMessage("The database is up to date.");
    } else {
      BuildSummary build;
      code = RunBuild(options, &build);
      summary["status"] = code == kExitOk ? "built" : "failed";
      // Replaces the download's seconds with download plus build time.
      summary["seconds"] = download.seconds + build.seconds;
      summary["records"] = build.records;
    }
  }
  // A daily file that could not be fetched fails the update even when the build succeeded.
  if (daily_step.download_failed) code = kExitFailure;
  // The summary is printed for failures too, so a JSON caller always gets one line.
  if (options.format == OutputFormat::kJson) PrintJson(summary);
  return code;
}

}  // namespace

void PrintBuildJson(int exit_code, const BuildSummary& summary) {
  nlohmann::ordered_json j;
  // ordered_json keeps the keys in insertion order: status, source, seconds, records.
  j["status"] = exit_code == kExitOk ? "built" : "failed";
  j["source"] = summary.source;
  j["seconds"] = summary.seconds;
  j["records"] = summary.records;
  PrintJson(j);
}

void RegisterDownloadCommands(CLI::App& app, const GlobalOptions& options, int* exit_code) {
  // Each command keeps its own --url (CLI11 fills it while parsing).
  static std::string download_url, update_url;
  static DailyUpdateFlags daily_flags;
  const std::string url_help = "The address of l_amat.zip (default: $" + std::string(kUrlVariable) +
                               ", else the FCC's weekly file)";
  auto* download = app.add_subcommand(
      "download", "Fetch the FCC's weekly l_amat.zip into FCCdatabase (resumed, checked)");
  download->add_option("--url", download_url, url_help);
  download->footer(
      "Fetches l_amat.zip into FCCdatabase/ of the program folder. A download that broke\n"
      "off (FCCdatabase/l_amat.zip.part) is resumed; a file that has not changed since the\n"
      "last download is not fetched again. The old l_amat.zip is replaced only by a\n"
      "complete download whose members check out. Nothing is built: see 'update'.\n"
      "\n"
      "Examples:\n"
      "  tovalin-cli download                         Fetch this week's l_amat.zip\n"
      "  tovalin-cli --format json download           The same, with a one-line summary\n"
      "  tovalin-cli download --url http://127.0.0.1:8000/l_amat.zip");
  // options and exit_code are main's and outlive parsing, so the callback may hold them by
  // reference.
  download->callback([&options, exit_code] {
    std::string url;
    if (!ResolveUrl(download_url, &url)) {
      *exit_code = kExitUsage;
      return;
    }
    fetch::WeeklyDownloadResult result;
    *exit_code = RunDownload(options, url, &result);
    if (options.format == OutputFormat::kJson) PrintJson(DownloadJson(result));
  });

  auto* update = app.add_subcommand(
      "update", "Fetch l_amat.zip, then build the database from it when it is new");
  update->add_option("--url", update_url, url_help);
  AddDailyUpdateOptions(update, &daily_flags);
  update->footer(
      "Downloads l_amat.zip as 'download' does, then builds the database unless it is\n"
      "already up to date; the daily zips already in FCCdatabase/ are applied over the\n"
      "weekly file first.\n"
      "\n"
      "Examples:\n"
      "  tovalin-cli update                           Fetch the weekly file and build\n"
      "  tovalin-cli update --daily                   Also fetch and apply the daily files\n"
      "  tovalin-cli --dir ~/tovalin update           Use the program folder ~/tovalin");
  update->callback([&options, exit_code] {
    std::string url;
    *exit_code = ResolveUrl(update_url, &url) ? RunUpdate(options, url, daily_flags) : kExitUsage;
  });
}

}  // namespace tovalin::cli
