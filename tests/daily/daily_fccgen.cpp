// fccgen's weekly zip and daily files, run as a program: the zip holds what
// the loose files hold, the dailies follow the weekly a day apart (across a
// daylight-saving change too) and carry the changes and faults they promise,
// the same seed gives the same files, and the weekly is the same with or
// without dailies.
#include <gtest/gtest.h>

#include <set>

#include "fetch/counts_date.h"
#include "fetch/daily_files.h"
#include "tests/daily/daily_test_support.h"

namespace tovalin {
namespace {

using namespace fetch;
using namespace testing_support;

FccCreationTime CountsTime(const std::string& counts) {
  FccCreationTime t;
  std::string error;
  EXPECT_TRUE(ParseCountsCreationTime(counts, &t, &error)) << error << ": " << counts;
  return t;
}

std::set<uint64_t> Identifiers(const std::string& text, const std::string& tag) {
  std::set<uint64_t> ids;
  size_t at = 0;
  while ((at = text.find(tag + "|", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') ids.insert(std::stoull(text.substr(at + 3, 20)));
    at += 3;
  }
  return ids;
}

TEST(FccgenDailies, ZipAndDailiesOfAWeek) {
  TempFolder loose, zipped;
  RunFccgen("--licences 3000 --seed 8 --dailies 7 --daily-licences 40 --out " +
            loose.path().string());
  RunFccgen("--licences 3000 --seed 8 --dailies 7 --daily-licences 40 --zip --out " +
            zipped.path().string());
  EXPECT_FALSE(fs::exists(zipped / "EN.dat"));

  // The zip holds the loose files and a counts member with their line feeds.
  const std::string counts = ReadZipMember(zipped / "l_amat.zip", "counts");
  EXPECT_EQ(counts, ReadFile(loose / "counts"));
  EXPECT_EQ(counts.substr(0, counts.find('\r')),
            "File Creation Date: Sun Jun 29 08:00:10 EDT 2025");
  for (const char* name : {"EN.dat", "AM.dat", "HD.dat"}) {
    const std::string text = ReadZipMember(zipped / "l_amat.zip", name);
    EXPECT_TRUE(text == ReadFile(loose / name)) << name;
    const std::string line =
        " " + std::to_string(std::count(text.begin(), text.end(), '\n')) + " " + name + "\r\n";
    EXPECT_NE(counts.find(line), std::string::npos) << counts;
  }
  // The weekly is the one fccgen writes without dailies.
  TempFolder plain;
  RunFccgen("--licences 3000 --seed 8 --out " + plain.path().string());
  EXPECT_TRUE(ReadFile(plain / "EN.dat") == ReadFile(loose / "EN.dat"));
  EXPECT_TRUE(ReadFile(plain / "HD.dat") == ReadFile(loose / "HD.dat"));
  EXPECT_FALSE(fs::exists(plain / "counts"));

  const std::set<uint64_t> weekly_ids = Identifiers(ReadFile(loose / "EN.dat"), "EN");
  const uint64_t weekly_max = *weekly_ids.rbegin();
  int64_t previous = CountsTime(counts).utc_seconds;
  size_t new_above = 0, new_between = 0, changed = 0;
  for (size_t day = 0; day < kDailyZipNames.size(); ++day) {
    const fs::path zip = loose / kDailyZipNames[day];
    ASSERT_TRUE(fs::exists(zip)) << zip;
    // Same seed, same members.
    for (const char* member : {"counts", "EN.dat", "AM.dat", "HD.dat", "HS.dat"}) {
      EXPECT_EQ(ReadZipMember(zip, member), ReadZipMember(zipped / kDailyZipNames[day], member));
    }
    const int64_t created = CountsTime(ReadZipMember(zip, "counts")).utc_seconds;
    EXPECT_GT(created - previous, 23 * 3600);
    EXPECT_LT(created - previous, 26 * 3600);
    previous = created;
    const std::string en = ReadZipMember(zip, "EN.dat");
    if (day == 5) {  // the day before the last has no changes
      EXPECT_EQ(en, "");
      EXPECT_EQ(ReadZipMember(zip, "counts").find("total"), std::string::npos);
      continue;
    }
    EXPECT_NE(en.find("\r\n\r\n|"), std::string::npos) << "a record broken over two lines";
    EXPECT_NE(ReadZipMember(zip, "HD.dat").find("|C|"), std::string::npos) << "a cancellation";
    for (uint64_t id : Identifiers(en, "EN")) {
      if (weekly_ids.count(id)) {
        ++changed;
      } else {
        ++(id > weekly_max ? new_above : new_between);
      }
    }
  }
  EXPECT_GT(changed, 50u);
  EXPECT_GT(new_above, 20u);
  EXPECT_GT(new_between, 0u);
}

// The clock time stays 08:xx Eastern, so across a change of daylight-saving
// time two files are 23 or 25 hours apart.
TEST(FccgenDailies, DaylightSavingChangeBetweenTwoDays) {
  struct Case {
    const char* date;
    const char* first_zone;
    const char* second_zone;
    int64_t hours;
  };
  for (const Case& c :
       {Case{"2026-03-07", "EST", "EDT", 23}, Case{"2026-10-31", "EDT", "EST", 25}}) {
    TempFolder out;
    RunFccgen(std::string("--licences 200 --dailies 1 --daily-licences 5 --weekly-date ") + c.date +
              " --out " + out.path().string());
    const std::string weekly = ReadFile(out / "counts");
    const std::string daily = ReadZipMember(out / "l_am_sat.zip", "counts");
    EXPECT_NE(weekly.find(c.first_zone), std::string::npos) << weekly;
    EXPECT_NE(daily.find(c.second_zone), std::string::npos) << daily;
    const int64_t step = CountsTime(daily).utc_seconds - CountsTime(weekly).utc_seconds;
    EXPECT_GE(step, c.hours * 3600) << c.date;
    EXPECT_LT(step, c.hours * 3600 + 20 * 60) << c.date;
  }
}

TEST(FccgenDailies, BadOptionsAreRefused) {
  for (const char* args : {"--dailies 8", "--daily-licences 0", "--weekly-date 2025-02-30",
                           "--weekly-date 29/06/2025"}) {
    EXPECT_EQ(RunCommand(std::string(TOVALIN_BIN_DIR) + "/fccgen " + args + " 2>/dev/null"), 2)
        << args;
  }
}

}  // namespace
}  // namespace tovalin
