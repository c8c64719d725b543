// Which daily files apply on top of a weekly, and in what order: by their
// creation time, after the weekly, up to the first gap of more than a day; and
// the "current to" text.
#include <gtest/gtest.h>

#include "fetch/daily_files.h"
#include "fetch/daily_update.h"
#include "tests/daily/daily_test_support.h"

namespace tovalin {
namespace {

using namespace fetch;
using namespace testing_support;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kWeekly = 1'788'000'000;  // the weekly's creation, in 2026

// Builds a readable daily file with the given name and creation time in UTC seconds; nothing else
// is set.
DailyFile At(const std::string& name, int64_t utc) {
  DailyFile f;
  f.name = name;
  f.readable = true;
  f.created.utc_seconds = utc;
  return f;
}

std::vector<std::string> Names(const std::vector<DailyFile>& files) {
  std::vector<std::string> names;
  for (const DailyFile& f : files) names.push_back(f.name);
  return names;
}

// The four name lists and the gap flag that ChooseDailies returns, each compared in the order it
// gives.
struct ChoiceCase {
  const char* name;
  std::vector<DailyFile> files;
  std::vector<std::string> applied, not_newer, duplicates, after_gap;
  bool gap;
};

// gtest prints a parameter through this overload, so a failing case shows its name instead of its
// vectors.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// The steps in DaylightSavingHourAndJitterAreNoGap are 25 h after the weekly, then 23 h, then 27 h
// 50 min, and all are accepted. A 29 h step is a gap, and so is a first daily 48 h after the
// weekly. A file at exactly the weekly's time is not newer, and a second file at an earlier file's
// time is a duplicate.
const ChoiceCase kChoiceCases[] = {
    {"ByCreationTimeNotByName",
     {At("l_am_sat.zip", kWeekly + 1 * kDay), At("l_am_fri.zip", kWeekly + 2 * kDay),
      At("l_am_sun.zip", kWeekly + 3 * kDay)},
     {"l_am_sat.zip", "l_am_fri.zip", "l_am_sun.zip"},
     {},
     {},
     {},
     false},
    {"OlderThanOrAsOldAsTheWeeklyIsSkipped",
     {At("l_am_fri.zip", kWeekly - 2 * kDay), At("l_am_sat.zip", kWeekly),
      At("l_am_sun.zip", kWeekly + kDay)},
     {"l_am_sun.zip"},
     {"l_am_fri.zip", "l_am_sat.zip"},
     {},
     {},
     false},
    {"SameTimeTwiceIsAppliedOnce",
     {At("l_am_sun.zip", kWeekly + kDay), At("l_am_mon.zip", kWeekly + kDay)},
     {"l_am_sun.zip"},
     {},
     {"l_am_mon.zip"},
     {},
     false},
    {"StopsAtTheFirstGap",
     {At("l_am_sun.zip", kWeekly + kDay), At("l_am_mon.zip", kWeekly + 2 * kDay),
      At("l_am_wed.zip", kWeekly + 4 * kDay), At("l_am_thu.zip", kWeekly + 5 * kDay)},
     {"l_am_sun.zip", "l_am_mon.zip"},
     {},
     {},
     {"l_am_wed.zip", "l_am_thu.zip"},
     true},
    {"GapRightAfterTheWeekly",
     {At("l_am_mon.zip", kWeekly + 2 * kDay), At("l_am_tue.zip", kWeekly + 3 * kDay)},
     {},
     {},
     {},
     {"l_am_mon.zip", "l_am_tue.zip"},
     true},
    {"DaylightSavingHourAndJitterAreNoGap",
     {At("l_am_sun.zip", kWeekly + kDay + kHour), At("l_am_mon.zip", kWeekly + 2 * kDay),
      At("l_am_tue.zip", kWeekly + 3 * kDay + 3 * kHour + 50 * 60)},
     {"l_am_sun.zip", "l_am_mon.zip", "l_am_tue.zip"},
     {},
     {},
     {},
     false},
    {"TwentyNineHoursIsAGap",
     {At("l_am_sun.zip", kWeekly + kDay), At("l_am_mon.zip", kWeekly + 2 * kDay + 5 * kHour)},
     {"l_am_sun.zip"},
     {},
     {},
     {"l_am_mon.zip"},
     true},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FollowsTheRules) {
  const ChoiceCase& c = GetParam();
  // Every case passes its files already in time order, so the rules tested are the cut-offs;
  // ByCreationTimeNotByName shows the applied order follows times, not weekday names.
  const DailyChoice choice = ChooseDailies(kWeekly, c.files);
  EXPECT_EQ(Names(choice.applied), c.applied);
  EXPECT_EQ(Names(choice.not_newer), c.not_newer);
  EXPECT_EQ(Names(choice.duplicates), c.duplicates);
  EXPECT_EQ(Names(choice.after_gap), c.after_gap);
  EXPECT_EQ(choice.gap, c.gap);
}

// Each test is named after its case, so case names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dailies, Choice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The zips in a folder: their creation times from `counts`; one without a
// readable `counts` is reported and never applied.
TEST(DailyFiles, CreationTimesComeFromCounts) {
  TempFolder dir;
  WriteDaily(dir / "l_am_mon.zip", "Tue Mar 10 08:03:00 EDT 2026", "", "", "");
  WriteDaily(dir / "l_am_sun.zip", "Mon Mar  9 08:00:10 EDT 2026", "", "", "");
  // A zip with no counts member, so it has no creation time.
  MakeZip(dir / "l_am_tue.zip", {{"EN.dat", "EN|1|a\r\n"}});
  // A counts line whose time has no seconds; this file comes out unreadable, with a problem.
  MakeZip(dir / "l_am_wed.zip", {{"counts", "File Creation Date: Wed Mar 11 08:00 EDT 2026\r\n"}});
  WriteFile(dir / "l_am_thu.zip", "not a zip");
  // A zip bomb with a good `counts`: refused, never read.
  MakeZip(dir / "l_am_fri.zip", {{"counts", Counts("Fri Mar 13 08:00:10 EDT 2026")},
                                 {"EN.dat", std::string(size_t{40} << 20, 'E')}});
  std::vector<DailyFile> files = FindDailyFiles(dir.path());
  // The list comes back in Sunday-to-Friday name order, which is neither the order the files were
  // written nor alphabetical order.
  ASSERT_EQ(Names(files),
            (std::vector<std::string>{"l_am_sun.zip", "l_am_mon.zip", "l_am_tue.zip",
                                      "l_am_wed.zip", "l_am_thu.zip", "l_am_fri.zip"}));
  EXPECT_NE(files[5].problem.find("is refused: its member EN.dat would unpack to"),
            std::string::npos)
      << files[5].problem;
  EXPECT_TRUE(files[0].readable && files[1].readable);
  // Monday 9 March 2026, 08:00:10 EDT (UTC-4).
  EXPECT_EQ(files[0].created.utc_seconds, 1773057610);
  // Sunday's file is dated Mon 08:00:10 and Monday's is dated Tue 08:03:00, so they lie 86400 +
  // 170 seconds apart.
  EXPECT_EQ(files[1].created.utc_seconds - files[0].created.utc_seconds, kDay + 170);
  for (size_t i = 2; i < files.size(); ++i) {
    EXPECT_FALSE(files[i].readable) << files[i].name;
    EXPECT_FALSE(files[i].problem.empty()) << files[i].name;
  }
  // Putting the weekly one day before Sunday's file makes sun and mon newer with no gap between
  // them, and the four unreadable files are reported apart from the applied list.
  const DailyChoice choice = ChooseDailies(files[0].created.utc_seconds - kDay, files);
  EXPECT_EQ(Names(choice.applied), (std::vector<std::string>{"l_am_sun.zip", "l_am_mon.zip"}));
  EXPECT_EQ(choice.unreadable.size(), 4u);
}

TEST(CurrentTo, NamesTheWeeklyAndTheLastDailyAsTheFccDatedThem) {
  FccCreationTime weekly, daily;
  std::string error;
  ASSERT_TRUE(
      ParseCountsCreationTime("File Creation Date: Sun Dec  6 08:00:10 EST 2026", &weekly, &error));
  ASSERT_TRUE(
      ParseCountsCreationTime("File Creation Date: Thu Dec 10 23:59:59 EST 2026", &daily, &error));
  // The padded day "Dec  6" comes out as "6 Dec", and the daily's date is appended only when a
  // daily is given.
  EXPECT_EQ(CurrentToText(weekly, &daily),
            "FCC data of Sun 6 Dec 2026 + daily files to Thu 10 Dec 2026");
  EXPECT_EQ(CurrentToText(weekly, nullptr), "FCC data of Sun 6 Dec 2026");
}

}  // namespace
}  // namespace tovalin
