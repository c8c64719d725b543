#pragma once
// The command groups of tovalin-cli. main() parses the global options, then
// each group adds its subcommands; the chosen subcommand's callback sets the
// exit code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace tovalin {
class BuildCallbacks;
}

namespace tovalin::cli {

enum ExitCode : int {
  kExitOk = 0,        // found, or built
  kExitNotFound = 1,  // nothing found
  kExitUsage = 2,     // invalid input or usage (the notice text on stderr)
  kExitNotBuilt = 3,  // the database has not been built (its message on stderr)
  kExitFailure = 4,   // a build or input/output failure (its message on stderr)
};

enum class OutputFormat { kTable, kJson, kRaw };

struct GlobalOptions {
  std::filesystem::path dir;  // the program folder
  OutputFormat format = OutputFormat::kTable;
};

// `build`: the database build over the FCC files in <dir>/FCCdatabase, unpacked
// first from l_amat.zip when that is newer than EN.dat, AM.dat and HD.dat.
void RegisterBuildCommand(CLI::App& app, const GlobalOptions& options, int* exit_code);
// `download` (l_amat.zip only) and `update` (download, then build).
void RegisterDownloadCommands(CLI::App& app, const GlobalOptions& options, int* exit_code);

// What a build did, for the JSON summaries.
struct BuildSummary {
  // "l_amat.zip" or "EN.dat, AM.dat and HD.dat"
  std::string source;
  // Lines of the new Tovalmaster.dat.
  int64_t records = 0;
  double seconds = 0;
};
// The build of `build` and `update`, with its progress on stderr; an exit code.
int RunBuild(const GlobalOptions& options, BuildSummary* summary);
// The build's processes and percentage on stderr, as `build` shows them.
std::unique_ptr<BuildCallbacks> MakeBuildPrinter();
// `build --format json`: one line on stdout.
void PrintBuildJson(int exit_code, const BuildSummary& summary);
// `lookup`, `search`, `similar`.
void RegisterSearchCommands(CLI::App& app, const GlobalOptions& options, int* exit_code);

}  // namespace tovalin::cli
