// tovalin-cli build, run as the real executable on fixture downloads: exit
// codes, the texts on stderr, and the files it writes.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/cli/cli_runner.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

// Only the pseudo-terminal test uses this. RunCli reads TOVALIN_CLI_PATH itself.
const std::string kCli = TOVALIN_CLI_PATH;

// stderr goes to a file here, not a terminal. Each process line is written once, with no
// percentage, and stdout stays empty. The "basic" fixture holds one bad record, and both written
// files must match the fixture's expected copies byte for byte.
TEST(CliBuild, BuildsAndShowsOneLinePerProcess) {
  TempFolder program;
  CopyFixture("basic", program / "FCCdatabase");
  CliRun run = RunCli(program.path(), {"build"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "[Process 1 of 8] Checking FCC database for bad records\n"
            "1 bad records in FCC database will be corrected.\n"
            "[Process 2 of 8] Building call, name, and address database\n"
            "[Process 3 of 8] Building temporary license class database\n"
            "[Process 4 of 8] Add license class to call/name database\n"
            "[Process 5 of 8] Read records into memory list (+/- 5 seconds).\n"
            "[Process 6 of 8] Add sort headers to records.\n"
            "[Process 7 of 8] Sorting records (+/- 40 seconds).\n"
            "[Process 8 of 8] Delete old invalid duplicate records.\n"
            "Processing end.\n");
  EXPECT_EQ(ReadFile(program / "FCCdatabase" / "Tovalmaster.dat"),
            ReadFile(FixtureDir("basic") / "expected_Tovalmaster.dat"));
  EXPECT_EQ(ReadFile(program / "FCCdatabase" / "Recpos.dat"),
            ReadFile(FixtureDir("basic") / "expected_Recpos.dat"));
}

// HD.dat is missing. The build exits with 4 and leaves the folder with only its 2 entries, so
// nothing was written, not even an error file.
TEST(CliBuild, MissingFccFilesChangeNothing) {
  TempFolder program;
  std::filesystem::create_directory(program / "FCCdatabase");
  WriteFile(program / "FCCdatabase" / "EN.dat", "EN|1|\r\n");
  WriteFile(program / "FCCdatabase" / "AM.dat", "AM|1|\r\n");
  CliRun run = RunCli(program.path(), {"build"});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err,
            "FCC files EN.dat, AM.dat, and/or HD.dat not found.  Click on upper left question "
            "mark.\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program / "FCCdatabase"),
                          std::filesystem::directory_iterator()),
            2);

  // A folder with no FCCdatabase at all gives the same exit code.
  TempFolder empty;  // no FCCdatabase folder at all
  EXPECT_EQ(RunCli(empty.path(), {"build"}).exit_code, 4);
}

// The "halt" fixture stops the build in process 2. The message quotes the start of the record
// before the fault. There is no closing line, and no Tovalmaster.dat is left behind.
TEST(CliBuild, FatalStopsExitWithTheirMessage) {
  TempFolder program;
  CopyFixture("halt", program / "FCCdatabase");
  CliRun run = RunCli(program.path(), {"build"});
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.err.find("[Process 2 of 8] Building call, name, and address database\n"
                         "Halting due to major problem with record before: EN|3|||K1CC|"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Processing end."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(program / "FCCdatabase" / "Tovalmaster.dat"));

  // The "misaligned" fixture pairs an EN record with an AM record that do not match. The message
  // shows both, with '^' between their fields.
  TempFolder other;
  CopyFixture("misaligned", other / "FCCdatabase");
  run = RunCli(other.path(), {"build"});
  EXPECT_EQ(run.exit_code, 4);
  // The message's carriage return becomes a line break on the terminal.
  EXPECT_NE(run.err.find("Unrecoverable error in database:  ENt = 2^K1BB^BRAVO, BO^2 B "
                         "ST^BATH^ME^04530^^ / AMt = 7^K1ZZ^^T\n, program terminated.\n"),
            std::string::npos)
      << run.err;
}

// On a terminal, the tool redraws each process line after a "\r". Some lines carry a percentage
// ("100%" for process 1, "0%" for process 8), and process 7's line does not.
TEST(CliBuild, LiveProgressLineOnATerminal) {
  TempFolder program;
  CopyFixture("basic", program / "FCCdatabase");
  int master = -1;
  // forkpty gives the child a new pseudo-terminal as its stdin, stdout and stderr. The parent
  // reads everything the child writes from master.
  pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  // The child becomes the tool through execl. _exit(127) runs only when exec fails, so the child
  // never goes on into the test code.
  if (child == 0) {
    std::string dir = program.path().string();
    ::execl(kCli.c_str(), kCli.c_str(), "--dir", dir.c_str(), "build", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string text;
  char buffer[4096];
  // The output is drained before waitpid. Otherwise a child writing more than the terminal buffers
  // could block and never exit.
  for (;;) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed the terminal
    text.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  // Waiting comes after reading, so the exit status is checked once all the captured text is at
  // hand for the failure message.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  // The terminal turns each "\n" into "\r\n".
  EXPECT_NE(text.find("\r[Process 1 of 8] Checking FCC database for bad records 100%\r\n"),
            std::string::npos)
      << text;
  // The "0%" redraw of process 8 may be followed by further redraws, so the test does not expect
  // CRLF after it.
  EXPECT_NE(text.find("\r[Process 8 of 8] Delete old invalid duplicate records.   0%"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r[Process 7 of 8] Sorting records (+/- 40 seconds).\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Processing end.\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace tovalin
