#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"

namespace tovalin::cli {

void RegisterBuildCommand(CLI::App& app, const GlobalOptions&, int* exit_code) {
  app.add_subcommand("build", "Create the database from EN.dat, AM.dat and HD.dat")->callback([exit_code] {
    std::cerr << "build is not available yet\n";
    *exit_code = kExitFailure;
  });
}

}  // namespace tovalin::cli
