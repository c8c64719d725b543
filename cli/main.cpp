// tovalin-cli: builds the call database and searches it from a terminal.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <map>
#include <string>

#include "cli/commands.h"
#include "core/base/program_folder.h"

int main(int argc, char** argv) {
  using namespace tovalin::cli;
  // Under a file-size limit (ulimit -f) a write past it then fails with "File
  // too large", which the build reports like a full disk, instead of the
  // signal ending the tool half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Tovalin command-line tool: build the FCC amateur call database and search it.",
               "tovalin-cli"};
  app.require_subcommand(1);
  // Global options come before the command.
  app.prefix_command(false);

  GlobalOptions options;
  // The folder of the user's files: beside this executable in a program
  // folder, the user's data folder when installed; --dir replaces it.
  const tovalin::ProgramFolder running = tovalin::RunningProgramFolder();
  options.dir = running.Root();
  std::string dir;
  bool raw = false;
  std::string format = "table";
  app.set_version_flag("--version", std::string("tovalin-cli ") + TOVALIN_VERSION,
                       "Print the version and exit");
  app.add_option("--dir", dir,
                 "The program folder, which holds FCCdatabase/ (default: the folder of this "
                 "executable; installed, ~/.local/share/tovalin or $XDG_DATA_HOME/tovalin), "
                 "e.g. --dir ~/tovalin");
  auto* raw_flag = app.add_flag(
      "--raw", raw, "Print the accepted database lines unchanged, e.g. --raw lookup W1AW");
  app.add_option("--format", format,
                 "Output format of found rows: table (aligned columns, the default) or json, "
                 "e.g. --format json")
      ->check(CLI::IsMember({"table", "json"}))
      ->excludes(raw_flag);
  app.footer(
      "Global options come before the command; 'tovalin-cli COMMAND --help' describes the\n"
      "options of a command.\n"
      "\n"
      "Examples:\n"
      "  tovalin-cli build                            Create the database from FCCdatabase/\n"
      "  tovalin-cli lookup W1AW                      Look up one call sign\n"
      "  tovalin-cli --format json search --name smith --state 'TX;LA'\n"
      "  tovalin-cli --raw similar W5ABC --exclude 1x2,2x1\n"
      "  tovalin-cli --dir ~/tovalin lookup k1abc     Use the program folder ~/tovalin\n"
      "\n"
      "Exit status:\n"
      "  0  Found, or built\n"
      "  1  Nothing found\n"
      "  2  Invalid input or usage\n"
      "  3  The database has not been built\n"
      "  4  A build or input/output failure");

  int exit_code = kExitOk;
  RegisterBuildCommand(app, options, &exit_code);
  RegisterDownloadCommands(app, options, &exit_code);
  RegisterSearchCommands(app, options, &exit_code);

  // The callbacks read the global options, which CLI11 fills during parsing,
  // so they are copied into `options` before any subcommand runs.
  app.parse_complete_callback([&] {
    if (!dir.empty()) {
      options.dir = dir;
    } else if (running.IsInstalled()) {
      // Made on first use, like the window does; a failure shows in the
      // command's own error about the folder.
      running.CreateDataFolders(nullptr);
    }
    options.format =
        raw ? OutputFormat::kRaw : (format == "json" ? OutputFormat::kJson : OutputFormat::kTable);
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  return exit_code;
}
