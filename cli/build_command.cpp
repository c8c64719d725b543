// tovalin-cli build: the database build over the FCC files in
// <dir>/FCCdatabase, with each step's caption and a percentage on stderr.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/base/position_index.h"
#include "core/base/program_folder.h"
#include "core/importer/create_database.h"
#include "fetch/weekly_data.h"

namespace tovalin::cli {

namespace {

// Writes the build's progress to stderr. On a terminal one line per step is
// rewritten in place as the percentage changes; otherwise (a log, a pipe)
// each step gets one plain line, and the end its own line.
class ProgressPrinter : public BuildCallbacks {
 public:
  // With live the step's line is rewritten in place after a carriage return; without it each step
  // prints one plain line and percentages are dropped.
  explicit ProgressPrinter(bool live) : live_(live) {}

  void OnProcessStarted(int, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    EndLiveLine();
    line_.assign(caption).append(" ").append(description);
    // A step without a scale shows its caption alone on the live line, with no percentage.
    has_scale_ = scale.has_value();
    percent_ = -1;
    if (live_) {
      Draw(0);
    } else {
      PrintMessage(line_);
    }
  }

  // Redraws only on a terminal and only when the percentage changes: after Draw(0) at the step's
  // start, progress 0, 41, 41, 42 draws twice.
  void OnProgress(int percent) override {
    if (!live_ || percent == percent_) return;
    Draw(percent);
  }

  void OnNotice(std::string_view text) override {
    // Ends a drawn progress line first so the notice does not land after the carriage return on
    // top of the percentage.
    EndLiveLine();
    PrintMessage(text);
  }

  void OnFatalError(std::string_view message, BuildErrorKind) override {
    EndLiveLine();
    PrintMessage(message);
  }

  void OnFinished() override {
    // The end text goes on its own line below the last step's progress.
    EndLiveLine();
    PrintMessage(kProcessingEndText);
  }

 private:
  // Within one step the line keeps its length, since %3d pads 9 and 100 alike to three places, so
  // each rewrite covers the one before.
  void Draw(int percent) {
    percent_ = percent;
    if (has_scale_) {
      std::fprintf(stderr, "\r%s %3d%%", line_.c_str(), percent);
    } else {
      std::fprintf(stderr, "\r%s", line_.c_str());
    }
    std::fflush(stderr);
    drawn_ = true;
  }
  void EndLiveLine() {
    // The newline is written once per drawn line; clearing drawn_ keeps a second call from adding
    // an empty line.
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

  bool live_;
  bool has_scale_ = false;
  bool drawn_ = false;
  int percent_ = -1;
  std::string line_;
};

// The unpacking of l_amat.zip before a build: one line, with a percentage
// rewritten in place on a terminal.
void PrintUnpackStart(const fetch::BuildSource& source) {
  std::string line =
      "Unpacking EN.dat, AM.dat and HD.dat from l_amat.zip dated " + source.date_text;
  // When unpacked files are also present, the line says the zip is newer than them.
  if (source.loose_present) line += " (newer than the unpacked files)";
  PrintMessage(line);
}

}  // namespace

std::unique_ptr<BuildCallbacks> MakeBuildPrinter() {
  // Live drawing only when stderr is a terminal, so logs and pipes get plain lines without
  // carriage returns.
  return std::make_unique<ProgressPrinter>(::isatty(STDERR_FILENO) == 1);
}

int RunBuild(const GlobalOptions& options, BuildSummary* summary) {
  // Timed from here, so the summary's seconds include choosing the source and unpacking as well as
  // the build.
  const auto start = std::chrono::steady_clock::now();
  ProgramFolder folder(options.dir);
  const fetch::BuildSource source = fetch::ChooseBuildSource(folder.FccDir());
  if (source.kind == fetch::BuildSourceKind::kNone) {
    // No FCC files to build from: failure exit, with the summary left as the caller made it.
    PrintMessage(kFccFilesMissingMessage);
    return kExitFailure;
  }
  const bool live = ::isatty(STDERR_FILENO) == 1;
  // The last unpack percentage printed, -1 until the first; it stays -1 off a terminal, where
  // on_unpack is left empty.
  int shown = -1;
  std::function<void(uint64_t, uint64_t)> on_unpack;
  if (source.kind == fetch::BuildSourceKind::kZip) {
    PrintUnpackStart(source);
    if (live) {
      on_unpack = [&shown](uint64_t done, uint64_t total) {
        // An empty total counts as done; otherwise integer division, e.g. 3 of 8 gives 300 / 8 =
        // 37.
        int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (percent == shown) return;
        shown = percent;
        // At 100 the line gets its newline here.
        std::fprintf(stderr, "\rUnpacking %3d%%%s", percent, percent == 100 ? "\n" : "");
        std::fflush(stderr);
      };
    }
  }
  ProgressPrinter printer(live);
  int32_t record_count = 0;
  PositionIndex index;
  BuildResult result =
      fetch::BuildFromSource(source, printer, &record_count, &index, {}, on_unpack);
  // An unpack line drawn but stopped below 100 still lacks its newline; it is ended before the
  // result is reported.
  if (shown >= 0 && shown < 100) std::fputc('\n', stderr);
  // Filled on success and failure alike; records is the count the build wrote.
  if (summary) {
    summary->source = source.Name();
    summary->records = result.written_records;
    summary->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return result.ok ? kExitOk : kExitFailure;
}

void RegisterBuildCommand(CLI::App& app, const GlobalOptions& options, int* exit_code) {
  app.add_subcommand("build",
                     "Create the database from EN.dat, AM.dat and HD.dat (unpacked first from "
                     "l_amat.zip when it is newer)")
      ->footer(
          "Reads the FCC files in FCCdatabase/ of the program folder (EN.dat, AM.dat and\n"
          "HD.dat, or l_amat.zip when that is newer: its three files are unpacked first)\n"
          "and writes the database Tovalmaster.dat and its index Recpos.dat beside them;\n"
          "the progress goes to stderr. With --format json a one-line summary goes to\n"
          "stdout.\n"
          "\n"
          "Examples:\n"
          "  tovalin-cli build\n"
          "  tovalin-cli --dir ~/tovalin --format json build")
      ->callback([&options, exit_code] {
        BuildSummary summary;
        *exit_code = RunBuild(options, &summary);
        // The JSON summary goes out with the exit code whether or not the build succeeded.
        if (options.format == OutputFormat::kJson) PrintBuildJson(*exit_code, summary);
      });
}

}  // namespace tovalin::cli
