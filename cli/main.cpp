// tovalin-cli: builds the call database and searches it from a terminal.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>

#include "cli/commands.h"
#include "core/base/program_folder.h"

int main(int argc, char** argv) {
  using namespace tovalin::cli;
  CLI::App app{"Tovalin command-line tool: build the FCC amateur call database and search it.",
               "tovalin-cli"};
  app.require_subcommand(1);
  // Global options come before the command.
  app.prefix_command(false);

  GlobalOptions options;
  options.dir = tovalin::ExecutableFolder();
  std::string dir;
  bool raw = false;
  std::string format = "table";
  app.add_option("--dir", dir, "The program folder (default: the folder of this executable)");
  auto* raw_flag = app.add_flag("--raw", raw, "Print accepted database lines unchanged");
  app.add_option("--format", format, "Output format of found rows")
      ->check(CLI::IsMember({"table", "json"}))
      ->excludes(raw_flag);

  int exit_code = kExitOk;
  RegisterBuildCommand(app, options, &exit_code);
  RegisterDownloadCommands(app, options, &exit_code);
  RegisterSearchCommands(app, options, &exit_code);

  // The callbacks read the global options, which CLI11 fills during parsing,
  // so they are copied into `options` before any subcommand runs.
  app.parse_complete_callback([&] {
    if (!dir.empty()) options.dir = dir;
    options.format =
        raw ? OutputFormat::kRaw : (format == "json" ? OutputFormat::kJson : OutputFormat::kTable);
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  return exit_code;
}
