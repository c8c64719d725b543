#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"

namespace tovalin::cli {

void RegisterSearchCommands(CLI::App&, const GlobalOptions&, int*) {}

}  // namespace tovalin::cli
