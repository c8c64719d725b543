// tovalin-cli lookup, search and similar, end to end on the fixture database
// (tests/data/search, copied to a scratch program folder): output formats,
// notices on stderr and exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"

namespace {

namespace fs = std::filesystem;

// A database that was built beforehand. SetUp copies it so that tests can change their copy.
const fs::path kFixture = fs::path(TOVALIN_TEST_DATA) / "search" / "FCCdatabase";

// Binary mode keeps CRLF as it is. A missing file reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

using tovalin::testing_support::CliRun;

// Each test gets a folder holding only the database pair, with no FCC download. Searches there
// must work from Tovalmaster.dat and Recpos.dat alone.
class SearchCli : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent test processes apart. remove_all clears anything
    // a crashed earlier run left behind.
    dir_ = fs::temp_directory_path() / ("tovalin_search_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "FCCdatabase");
    for (const char* name : {"Tovalmaster.dat", "Recpos.dat"}) {
      fs::copy_file(kFixture / name, dir_ / "FCCdatabase" / name);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // When stdout_path is set, stdout goes to that file and run.out stays empty.
  CliRun Cli(const std::vector<std::string>& args, const std::string& stdout_path = {}) {
    return tovalin::testing_support::RunCli(dir_, args, stdout_path);
  }

  fs::path dir_;
};

// The call may be typed in lower case. Each column is as wide as its widest cell or header, with
// two spaces between columns. A blank Previous still takes its width.
TEST_F(SearchCli, LookupPrintsTheGridCellsAsATable) {
  CliRun run = Cli({"lookup", "w1aw"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Call  Name                    Address      Town       State  Zip        Class  "
            "Previous  Expdt\n"
            "----  ----------------------  -----------  ---------  -----  ---------  -----  "
            "--------  ----------\n"
            "W1AW  ARRL HQ OPERATORS CLUB  225 MAIN ST  NEWINGTON  CT     061111400  ?      "
            "          10/10/2030\n");
  EXPECT_EQ(run.err, "");
  // a two-line address takes two lines of the table
  run = Cli({"lookup", "K1ABC"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("K1ABC  SMITH, JOHN A  12 MAIN ST  PFLUGERVILLE"), std::string::npos);
  EXPECT_NE(run.out.find("\n                      PO BOX 45\n"), std::string::npos) << run.out;
}

// Exit 0 means found, 1 not found, and 2 bad input. --raw prints the database line with its '^'
// separators and ends it with "\n" instead of CRLF.
TEST_F(SearchCli, LookupOutcomesAndExitCodes) {
  struct Case {
    std::string text;
    int code;
    std::string out, err;
  };
  const std::string w1aw =
      "W1AW^    110^ARRL HQ OPERATORS CLUB^225 MAIN ST^NEWINGTON^CT^061111400^^"
      "10/10/2030^^?\n";
  const std::string kw1x =
      "KW1X^    108^JAYHAWK RADIO CLUB^1 CLUB RD^TOPEKA^KS^66601^^"
      "08/08/2034^^?\n";
  // "W1*" returns two rows, KW1X before W1AW. " *W1" with a leading space is not found, while
  // "*W1" is refused as a misplaced wild card.
  const Case cases[] = {
      {"W1AW", 0, w1aw, ""},
      {"W1*", 0, kw1x + w1aw, ""},
      {"K1AB", 1, "", "Call not found\n"},
      {"W*", 1, "", "Call not found\n"},
      {" *W1", 1, "", "Call not found\n"},
      {"X1ABC", 2, "", "Invalid call sign\n"},
      {"W1A2B", 2, "", "Invalid call sign\n"},
      {"", 2, "", "Invalid call sign\n"},
      {"*W1", 2, "", "Wild card (* or **) must follow search criteria.\n"},
  };
  for (const Case& c : cases) {
    CliRun run = Cli({"--raw", "lookup", c.text});
    EXPECT_EQ(run.exit_code, c.code) << c.text;
    EXPECT_EQ(run.out, c.out) << c.text;
    EXPECT_EQ(run.err, c.err) << c.text;
  }
}

// A 9-byte Tovalmaster.dat counts as not built, just like a missing one. All three commands exit
// with 3 and print nothing on stdout.
TEST_F(SearchCli, DatabaseNotBuilt) {
  const std::string message =
      "Tovalmaster.dat has not been build yet.\nClick '?' in upper left corner of program "
      "interface.\n";
  WriteFile(dir_ / "FCCdatabase" / "Tovalmaster.dat", "123456789");
  for (std::vector<std::string> args : {std::vector<std::string>{"lookup", "W1AW"},
                                        {"search", "--name", "SMITH"},
                                        {"similar", "W5ABC"}}) {
    CliRun run = Cli(args);
    EXPECT_EQ(run.exit_code, 3) << args[0];
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
  fs::remove(dir_ / "FCCdatabase" / "Tovalmaster.dat");
  EXPECT_EQ(Cli({"lookup", "W1AW"}).exit_code, 3);
}

// The appended record holds Latin-1 bytes 0xDC and 0xD6 and an ESC sequence. The name criterion
// has two alternatives separated by ';'.
TEST_F(SearchCli, JsonKeysAreTheColumnHeadersAndLatin1BecomesUtf8) {
  std::string db = ReadFile(dir_ / "FCCdatabase" / "Tovalmaster.dat");
  db += "WB5ZZZ^    121^M\xdcLLER, J\x1b[2J^1 A ST^K\xd6LN^TX^1^^01/01/2030^^E\r\n";
  WriteFile(dir_ / "FCCdatabase" / "Tovalmaster.dat", db);

  CliRun run = Cli({"--format", "json", "search", "--state", "tx", "--name", "ller;smith, james"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // ordered_json keeps keys in the order they were written, so the comparison checks the column
  // order too.
  nlohmann::ordered_json rows = nlohmann::ordered_json::parse(run.out);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::string> headers = {"Call", "Name",  "Address",  "Town", "State",
                                            "Zip",  "Class", "Previous", "Expdt"};
  std::vector<std::string> keys;
  for (auto it = rows[1].begin(); it != rows[1].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, headers);
  EXPECT_EQ(rows[0]["Call"], "W5AB");
  EXPECT_EQ(rows[1]["Name"], "M\u00dcLLER, J\u001b[2J");
  EXPECT_EQ(rows[1]["Town"], "K\u00d6LN");
  EXPECT_EQ(rows[1]["Class"], "E");

  // the table keeps control characters away from the terminal; raw keeps the bytes
  run = Cli({"search", "--call", "WB5ZZZ"});
  // The table turns ESC into '?' but still prints the Latin-1 letters as UTF-8.
  EXPECT_NE(run.out.find("M\u00dcLLER, J?[2J"), std::string::npos) << run.out;
  run = Cli({"--raw", "search", "--call", "WB5ZZZ"});
  // Raw output keeps the Latin-1 bytes and ESC as they are, and only turns CRLF into "\n".
  EXPECT_EQ(run.out, "WB5ZZZ^    121^M\xdcLLER, J\x1b[2J^1 A ST^K\xd6LN^TX^1^^01/01/2030^^E\n");

  // a two-line address keeps its carriage return in JSON
  run = Cli({"--format", "json", "lookup", "K1ABC"});
  EXPECT_EQ(nlohmann::json::parse(run.out)[0]["Address"], "12 MAIN ST\rPO BOX 45");
  run = Cli({"--format", "json", "lookup", "K1AB"});
  EXPECT_EQ(run.exit_code, 1);
  // A lookup that finds nothing still prints an empty JSON array, with exit 1.
  EXPECT_EQ(run.out, "[]\n");
}

TEST_F(SearchCli, AdvancedSearch) {
  // Splits raw output into lines, each ending in "\n", and keeps the text before the first '^',
  // which is the call.
  auto calls = [](const std::string& raw) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < raw.size()) {
      size_t end = raw.find('\n', start);
      std::string line = raw.substr(start, end - start);
      out.push_back(line.substr(0, line.find('^')));
      start = end + 1;
    }
    return out;
  };
  using Calls = std::vector<std::string>;
  // A criterion list uses ';' with optional spaces around it.
  CliRun run = Cli({"--raw", "search", "--state", "CT; LA"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(calls(run.out), (Calls{"W1AW"}));
  // Each '?' stands for one character. Two rows come back even though --name asks for NOBODY.
  run = Cli({"--raw", "search", "--call", "wa5?az", "--name", "NOBODY"});
  EXPECT_EQ(calls(run.out), (Calls{"WA5BAZ", "WA5XAZ"}));
  run = Cli({"--raw", "search", "--name", "j", "--first-letter", "--exclude", "1x3, 2x1"});
  EXPECT_EQ(calls(run.out), (Calls{"KA5XYZ", "W5AB", "WA5XAZ", "WB5AZZ"}));
  run = Cli({"--raw", "search", "--class", "EX"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Call not found\n");

  struct Usage {
    std::vector<std::string> args;
    std::string err;
  };
  // Every usage error exits with 2, writes its own text on stderr and writes nothing to stdout.
  const Usage usage[] = {
      {{"search", "--call", "WA5-?Z"},
       "Special characters in addition to '?' not allowed in position look up.\n"},
      {{"search", "--name", "O'BRIEN"}, "Special characters ' and * not allowed.\n"},
      {{"search", "--zip", "7*"}, "Special characters ' and * not allowed.\n"},
      {{"search", "--exclude", "1x4", "--name", "A"},
       "Unknown call format '1x4' in --exclude (use 1x2, 2x1, 2x2, 1x3, 2x3)\n"},
  };
  for (const Usage& u : usage) {
    run = Cli(u.args);
    EXPECT_EQ(run.exit_code, 2) << u.args[1];
    EXPECT_EQ(run.err, u.err);
    EXPECT_EQ(run.out, "");
  }
  // A criterion made only of spaces counts as no criterion.
  run = Cli({"search", "--name", "  "});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("Nothing to search for"), std::string::npos);
}

TEST_F(SearchCli, SimilarSearch) {
  // Spaces around the call are dropped and lower case is accepted.
  CliRun run = Cli({"--raw", "similar", " w5abc ", "--name", "smith"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "W5JCD^    114^SMITH, ALICE^6 FOX LN^AUSTIN^TX^78703^^02/03/2034^^E\n");
  // nothing similar: no row and, as in the window, no message
  run = Cli({"similar", "W5AB", "--exclude", "1x2"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  run = Cli({"similar", "WA5"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "Invalid Call sign.\n");
  run = Cli({"similar", "W5A-C"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "Special characters not allowed in Call sign.\n");
}

// The first exact lookup writes Recpos.idx. A second lookup gets the same answer and leaves the
// file byte for byte as it was.
TEST_F(SearchCli, ExactLookupWritesAndReusesTheOffsetSidecar) {
  const fs::path sidecar = dir_ / "FCCdatabase" / "Recpos.idx";
  CliRun first = Cli({"--raw", "lookup", "WB5AZZ"});
  ASSERT_TRUE(fs::exists(sidecar));
  const std::string written = ReadFile(sidecar);
  CliRun second = Cli({"--raw", "lookup", "WB5AZZ"});
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(ReadFile(sidecar), written);
  // the database replaced by one whose lines are longer: the sidecar is stale
  // and its offsets would land inside a line
  std::string db = ReadFile(dir_ / "FCCdatabase" / "Tovalmaster.dat");
  // Inserting "LONGER " shifts every later line by 7 bytes. The answer still has to come out
  // right, and Recpos.idx has to be written again.
  db.insert(db.find("LEADING"), "LONGER ");
  WriteFile(dir_ / "FCCdatabase" / "Tovalmaster.dat", db);
  CliRun third = Cli({"--raw", "lookup", "WB5AZZ"});
  EXPECT_EQ(third.exit_code, 0) << third.err;
  EXPECT_EQ(third.out, first.out);
  EXPECT_NE(ReadFile(sidecar), written);  // refreshed for the new database
}

TEST_F(SearchCli, OutputFailureIsAnInputOutputError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Every write to /dev/full fails with ENOSPC. The tool must report it and exit with 4 instead of
  // ending quietly.
  CliRun run = Cli({"--raw", "lookup", "W1*"}, "/dev/full");
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err, "Cannot write the output: No space left on device\n");
}

}  // namespace
