#pragma once
// The command groups of tovalin-cli. main() parses the global options, then
// each group adds its subcommands; the chosen subcommand's callback sets the
// exit code.

#include <filesystem>

namespace CLI {
class App;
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

// `build`: the database build over the FCC files in <dir>/FCCdatabase.
void RegisterBuildCommand(CLI::App& app, const GlobalOptions& options, int* exit_code);
// `lookup`, `search`, `similar`.
void RegisterSearchCommands(CLI::App& app, const GlobalOptions& options, int* exit_code);

}  // namespace tovalin::cli
