#pragma once
// Runs tovalin-cli as a program for the command-line tests: every argument
// quoted for the shell, stdout and stderr captured in the files of a scratch
// folder of its own, the exit code as the shell saw it.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tovalin::testing_support {

struct CliRun {
  int exit_code = -1;
  std::string out, err;
};

inline std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `tovalin-cli --dir DIR ARGS...`. Its stdout goes to `stdout_path` when one
// is given (`out` then stays empty).
inline CliRun RunCli(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     const std::string& stdout_path = {}) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tovalin_cli_run_XXXXXX").string();
  const fs::path scratch = ::mkdtemp(pattern.data());
  const fs::path out = scratch / "out", err = scratch / "err";
  std::string command = ShellQuote(TOVALIN_CLI_PATH) + " --dir " + ShellQuote(dir.string());
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " >" + ShellQuote(stdout_path.empty() ? out.string() : stdout_path) + " 2>" +
             ShellQuote(err.string());
  const int status = std::system(command.c_str());
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  CliRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read(out);
  run.err = read(err);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return run;
}

}  // namespace tovalin::testing_support
