// tovalin-cli download, update and build with l_amat.zip, run as the real
// executable against a local server: exit codes, the JSON summary, "already
// up to date", the address from the environment, and a failed update that
// leaves the folder as it was.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/base/program_folder.h"
#include "tests/fetch/fetch_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

// The CLI binary is found relative to the build's binary folder, so these tests need a built
// tovalin-cli beside it.
const std::string kCli = std::string(TOVALIN_BIN_DIR) + "/../Tovalin/tovalin-cli";

struct CliRun {
  int exit_code = -1;
  std::string out, err;
};

// Each test gets its own program folder, served folder and server, so state from one test never
// reaches another; the week's files come from fccgen with 300 licences and seed 7.
struct CliFixture : testing::Test {
  TempFolder program;
  TempFolder served;
  fs::path fcc = program / kFccFolder;
  std::unique_ptr<TestServer> server;
  std::map<std::string, std::string> week = GenerateDownload(300, 7);

  void SetUp() override {
    MakeWeeklyZip(served / "l_amat.zip", week);
    // bad.zip is written stored, not deflated, so flipping a byte of HD.dat's data changes the
    // checked bytes directly and unpacking fails its CRC check.
    MakeWeeklyZip(served / "bad.zip", week, kTestCounts, true);
    FlipByte(served / "bad.zip", MemberDataOffset(served / "bad.zip", "HD.dat") + 3);
    // The server starts only after both zips exist in the folder it serves.
    server = std::make_unique<TestServer>(served.path());
  }

  // environment is prepended to the shell command as "NAME=value", so the variable reaches only
  // this one child; stdin from /dev/null keeps the CLI from waiting on input.
  CliRun Run(const std::string& args, const std::string& environment = "") {
    TempFolder capture;
    std::string command = environment + " '" + kCli + "' --dir '" + program.path().string() + "' " +
                          args + " >'" + (capture / "out").string() + "' 2>'" +
                          (capture / "err").string() + "' </dev/null";
    int status = std::system(command.c_str());
    CliRun run;
    // A run ended by a signal gets -1, which no expected exit code matches.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(capture / "out");
    run.err = ReadFile(capture / "err");
    return run;
  }
};

// Runs update twice and then build: the first update downloads and builds, the second finds
// nothing new and leaves the database byte for byte the same.
TEST_F(CliFixture, UpdateBuildsThenSaysUpToDate) {
  const std::string url = server->Url("files/l_amat.zip");
  CliRun run = Run("--format json update --url " + url);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("Downloaded l_amat.zip"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Unpacking EN.dat, AM.dat and HD.dat from l_amat.zip dated "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Processing end."), std::string::npos) << run.err;
  // Progress goes to stderr; stdout holds only the JSON summary, on exactly one line.
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["status"], "built");
  EXPECT_EQ(summary["bytes"], fs::file_size(served / "l_amat.zip"));
  EXPECT_GT(summary["seconds"].get<double>(), 0.0);
  const int records = summary["records"];
  EXPECT_GT(records, 100);
  const std::string database = ReadFile(fcc / kTovalmasterFile);
  // The database holds one line per record, so its newline count must equal the summary's record
  // count.
  EXPECT_EQ(std::count(database.begin(), database.end(), '\n'), records);

  run = Run("--format json update --url " + url);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("l_amat.zip is already up to date.\nThe database is up to date.\n"),
            std::string::npos)
      << run.err;
  summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["status"], "up to date");
  EXPECT_EQ(summary["bytes"], 0);
  EXPECT_EQ(ReadFile(fcc / kTovalmasterFile), database);

  // The zip newer than the unpacked files again: build unpacks it first.
  SetTime(fcc / "EN.dat", 1000000000);
  // No --url is given: build works from the l_amat.zip already in the folder.
  run = Run("--format json build");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("(newer than the unpacked files)"), std::string::npos) << run.err;
  summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["source"], "l_amat.zip");
  EXPECT_EQ(summary["records"], records);
}

// Exit code 4 marks a failed fetch or a damaged zip, and 2 marks bad arguments; without --format
// json, stdout stays empty even on failure.
TEST_F(CliFixture, ExitCodesOfDownload) {
  struct Case {
    std::string args, environment;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {"download --url " + server->Url("status/404/l_amat.zip"), "", 4, "HTTP 404"},
      {"download --url " + server->Url("status/403/l_amat.zip"), "", 4, "refused"},
      {"download --url " + server->Url("redirect-html/l_amat.zip"), "", 4, "web page"},
      {"update --url " + server->Url("files/bad.zip"), "", 4, "CRC error"},
      {"download --url ftp://127.0.0.1/l_amat.zip", "", 2, "must begin with http://"},
      {"download --url", "", 2, "--url"},
      {"download", "TOVALIN_FCC_URL=" + server->Url("status/404/from-environment.zip"), 4,
       "from-environment.zip"},
      {"download", "TOVALIN_FCC_URL=" + server->Url("files/l_amat.zip"), 0,
       "Downloaded l_amat.zip"},
  };
  // SCOPED_TRACE names the failing case in gtest's output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.environment);
    CliRun run = Run(c.args, c.environment);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // With --format json a failure still prints a summary, with status "failed" and the error text.
  CliRun run = Run("--format json download --url " + server->Url("status/404/l_amat.zip"));
  EXPECT_EQ(run.exit_code, 4);
  nlohmann::json summary = nlohmann::json::parse(run.out);
  EXPECT_EQ(summary["status"], "failed");
  EXPECT_NE(summary["error"].get<std::string>().find("HTTP 404"), std::string::npos);
}

TEST_F(CliFixture, FailedUpdateLeavesTheFolderAsItWas) {
  ASSERT_EQ(Run("update --url " + server->Url("files/l_amat.zip")).exit_code, 0);
  // A parm file is added before the snapshot, so the failed update must leave it unchanged too.
  fs::create_directories(program / kSystemFolder);
  WriteFile(program / kSystemFolder / kParmFile, "True\r\n1234\r\n");
  const auto before = Snapshot(program.path());
  // The CRC error in bad.zip is only found while unpacking, after the download has been fetched.
  CliRun run = Run("update --url " + server->Url("files/bad.zip"));
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
  auto after = Snapshot(program.path());
  // The new address has its own state.
  after.erase(std::string(kFccFolder) + "/l_amat.zip.state");
  auto expected = before;
  expected.erase(std::string(kFccFolder) + "/l_amat.zip.state");
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace tovalin
