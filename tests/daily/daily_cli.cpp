// tovalin-cli update --daily, run as the real executable against a local
// server holding a weekly l_amat.zip and its dailies: what it downloads and
// skips, the files and the "current to" line it leaves, its exit codes, and
// the address from the environment.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/program_folder.h"
#include "fetch/daily_update.h"
#include "tests/daily/daily_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

const std::string kCli = std::string(TOVALIN_BIN_DIR) + "/../Tovalin/tovalin-cli";

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

class DailyCli : public ::testing::Test {
 protected:
  // Five dailies, l_am_sun.zip to l_am_thu.zip (the fourth without changes);
  // the server has no l_am_fri.zip and no l_am_sat.zip.
  DailyCli() {
    RunFccgen("--licences 2000 --zip --dailies 5 --daily-licences 30 --seed 12 --out " +
              served_.path().string());
    server_ = std::make_unique<TestServer>(served_.path());
  }

  Outcome Update(const std::string& args, const std::string& environment = "") {
    TempFolder capture;
    Outcome o;
    o.exit_code =
        RunCommand(environment + " '" + kCli + "' --dir '" + program_.path().string() +
                       "' --format json update --url " + server_->Url("files/l_amat.zip") + " " +
                       args + " 2>'" + (capture / "err").string() + "' </dev/null",
                   &o.out);
    o.err = ReadFile(capture / "err");
    return o;
  }

  std::string Daily() const { return "--daily --daily-url " + server_->Url("files"); }
  fs::path Fcc(const std::string& name) const { return program_ / kFccFolder / name; }

  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const std::string& line : server_->Requests())
      n += line.rfind("GET " + path + " ", 0) == 0;
    return n;
  }

  TempFolder served_, program_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(DailyCli, DownloadsTheMissingDailiesAppliesThemAndBuilds) {
  const Outcome first = Update(Daily());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const nlohmann::json summary = nlohmann::json::parse(first.out);
  EXPECT_EQ(summary["status"], "built");
  EXPECT_GT(summary["records"].get<int>(), 100);
  const std::string current_to = "FCC data of Sun 29 Jun 2025 + daily files to Fri 4 Jul 2025";
  EXPECT_EQ(summary["daily"]["current_to"], current_to);
  EXPECT_EQ(summary["daily"]["applied"].size(), 5u);
  // The summary's last line says what the database is current to.
  EXPECT_NE(first.err.find("\n" + current_to + "\n"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.substr(first.err.size() - current_to.size() - 1), current_to + "\n");
  for (const char* missing : {"l_am_fri.zip", "l_am_sat.zip"}) {
    EXPECT_NE(first.err.find(std::string("The server has no ") + missing), std::string::npos);
    EXPECT_FALSE(fs::exists(Fcc(missing)));
  }
  std::vector<DailyTexts> dailies;
  for (const char* name :
       {"l_am_sun.zip", "l_am_mon.zip", "l_am_tue.zip", "l_am_wed.zip", "l_am_thu.zip"}) {
    ASSERT_EQ(ReadFile(Fcc(name)), ReadFile(served_ / name)) << name;
    dailies.push_back({ReadZipMember(Fcc(name), "EN.dat"), ReadZipMember(Fcc(name), "AM.dat"),
                       ReadZipMember(Fcc(name), "HD.dat")});
  }
  const fs::path zip = served_ / "l_amat.zip";
  const ModelResult model = ModelUpdate(
      {ReadZipMember(zip, "EN.dat"), ReadZipMember(zip, "AM.dat"), ReadZipMember(zip, "HD.dat")},
      dailies);
  EXPECT_TRUE(ReadFile(Fcc("EN.dat")) == model.en);
  EXPECT_TRUE(ReadFile(Fcc("AM.dat")) == model.am);
  EXPECT_TRUE(ReadFile(Fcc("HD.dat")) == model.hd);

  // Again: the dailies the folder holds are not fetched again.
  const std::string database = ReadFile(Fcc(kTovalmasterFile));
  const Outcome second = Update(Daily());
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(nlohmann::json::parse(second.out)["status"], "up to date");
  EXPECT_EQ(Requests("/files/l_am_sun.zip"), 1u);
  EXPECT_EQ(Requests("/files/l_am_fri.zip"), 2u);
  EXPECT_EQ(ReadFile(Fcc(kTovalmasterFile)), database);
}

TEST_F(DailyCli, AddressFromTheEnvironmentAndExitCodes) {
  // The folder's address from the environment; the flag goes before it.
  const std::string variable =
      std::string(fetch::kDailyUrlVariable) + "='" + server_->Url("files") + "'";
  Outcome run = Update("--daily", variable);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Requests("/files/l_am_sun.zip"), 1u);

  // A server that fails: the update goes on with what it has, and says so.
  fs::remove(Fcc("l_am_thu.zip"));
  run = Update("--daily --daily-url " + server_->Url("status/403"), variable);
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find("Cannot download l_am_thu.zip"), std::string::npos) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["daily"]["current_to"],
            "FCC data of Sun 29 Jun 2025 + daily files to Thu 3 Jul 2025");

  // An address that is no http(s) address: nothing happens.
  const size_t requests = server_->Requests().size();
  run = Update("--daily --daily-url ftp://example.com/daily");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(server_->Requests().size(), requests);
}

}  // namespace
}  // namespace tovalin
