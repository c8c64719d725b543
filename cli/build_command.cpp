// tovalin-cli build: processes 1 to 8 over the FCC files in <dir>/FCCdatabase,
// with the processes and a percentage on stderr.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "core/base/position_index.h"
#include "core/base/program_folder.h"
#include "core/importer/create_database.h"

namespace tovalin::cli {

namespace {

// One line of text on stderr, written whole (a message may hold any byte).
void PrintLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

// Writes the build's progress to stderr. On a terminal one line per process
// is rewritten in place as the percentage changes; otherwise (a log, a pipe)
// each process gets one plain line, and the end its own line.
class ProgressPrinter : public BuildCallbacks {
 public:
  explicit ProgressPrinter(bool live) : live_(live) {}

  void OnProcessStarted(int, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    EndLiveLine();
    line_.assign(caption).append(" ").append(description);
    has_scale_ = scale.has_value();
    percent_ = -1;
    if (live_) {
      Draw(0);
    } else {
      PrintLine(line_);
    }
  }

  void OnProgress(int percent) override {
    if (!live_ || percent == percent_) return;
    Draw(percent);
  }

  void OnNotice(std::string_view text) override {
    EndLiveLine();
    PrintLine(text);
  }

  void OnFatalError(std::string_view message, BuildErrorKind) override {
    EndLiveLine();
    // The messages break their lines with a carriage return; a terminal would
    // overwrite the line with what follows it.
    std::string text(message);
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    PrintLine(text);
  }

  void OnFinished() override {
    EndLiveLine();
    PrintLine(kProcessingEndText);
  }

 private:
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
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
  }

  bool live_;
  bool has_scale_ = false;
  bool drawn_ = false;
  int percent_ = -1;
  std::string line_;
};

int RunBuild(const GlobalOptions& options) {
  ProgramFolder folder(options.dir);
  if (!FccFilesPresent(folder.FccDir())) {
    PrintLine(kFccFilesMissingMessage);
    return kExitFailure;
  }
  ProgressPrinter printer(::isatty(STDERR_FILENO) == 1);
  int32_t record_count = 0;
  PositionIndex index;
  BuildResult result = CreateDatabase(folder.FccDir(), printer, &record_count, &index);
  return result.ok ? kExitOk : kExitFailure;
}

}  // namespace

void RegisterBuildCommand(CLI::App& app, const GlobalOptions& options, int* exit_code) {
  app.add_subcommand("build", "Create the database from EN.dat, AM.dat and HD.dat")
      ->footer(
          "Reads the FCC files unzipped from l_amat.zip into FCCdatabase/ of the program\n"
          "folder and writes the database Tovalmaster.dat and its index Recpos.dat beside\n"
          "them; the progress goes to stderr.\n"
          "\n"
          "Examples:\n"
          "  tovalin-cli build\n"
          "  tovalin-cli --dir ~/tovalin build")
      ->callback([&options, exit_code] { *exit_code = RunBuild(options); });
}

}  // namespace tovalin::cli
