// Applying daily rows to the weekly files, against the plain model of the
// rules in daily_test_support.h: generated weekly sets with a week of dailies
// (from l_amat.zip and from loose files), and small hand-made files for the
// edge cases of the row grouping and the order.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "fetch/daily_apply.h"
#include "fetch/daily_files.h"
#include "tests/daily/daily_test_support.h"

namespace tovalin {
namespace {

using namespace fetch;
using namespace testing_support;

// What one application returned, plus the three output texts read back from disk.
struct Applied {
  ApplyOutcome outcome;
  DailyTexts files;
};

// Applies the dailies (oldest first) to the base and reads the three results.
Applied Apply(const WeeklyBase& base, const std::vector<DailyFile>& dailies, const fs::path& out) {
  // LoadDailyRows fills both rows and contents from the dailies in the order given; that order is
  // the order they are applied in.
  DailyRows rows;
  std::vector<DailyContents> contents;
  FetchFailure failure;
  EXPECT_TRUE(LoadDailyRows(dailies, &rows, &contents, &failure)) << failure.message;
  // The output paths are in EN, AM, HD order, matching the order of DailyTexts and of
  // outcome.counts.
  std::array<fs::path, 3> outputs = {out / "EN.out", out / "AM.out", out / "HD.out"};
  Applied applied;
  applied.outcome = ApplyDailyRows(base, rows, outputs, {}, nullptr);
  EXPECT_TRUE(applied.outcome.ok) << applied.outcome.failure.message;
  applied.files = {ReadFile(outputs[0]), ReadFile(outputs[1]), ReadFile(outputs[2])};
  return applied;
}

DailyTexts ZipTexts(const fs::path& zip) {
  return {ReadZipMember(zip, "EN.dat"), ReadZipMember(zip, "AM.dat"), ReadZipMember(zip, "HD.dat")};
}

void ExpectSameAsModel(const Applied& applied, const ModelResult& model) {
  // Compared whole, but reported by file so that a difference is findable.
  EXPECT_TRUE(applied.files.en == model.en) << "EN.dat differs from the model";
  EXPECT_TRUE(applied.files.am == model.am) << "AM.dat differs from the model";
  EXPECT_TRUE(applied.files.hd == model.hd) << "HD.dat differs from the model";
  // Only the AM dropped list is compared; the model reports no other counts.
  EXPECT_EQ(applied.outcome.counts[size_t(RecordType::kAm)].dropped, model.dropped);
}

// A generated weekly set with seven dailies: new licences, cancellations,
// upgrades, reissued and vanity calls, a day without changes, broken records
// and '|' inside fields, with the faults of real downloads in the weekly.
class GeneratedWeek : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(GeneratedWeek, UpdatedFilesAreThoseOfTheModel) {
  // Combine yields three seeds, each run once from loose files and once from l_amat.zip.
  const auto [seed, zipped] = GetParam();
  TempFolder dir;
  RunFccgen("--licences 3000 --faults --dailies 7 --daily-licences 60 --seed " +
            std::to_string(seed) + (zipped ? " --zip" : "") + " --out " + dir.path().string());
  const WeeklyBase base = zipped ? WeeklyBase{WeeklyBase::Kind::kZip, dir / "l_amat.zip"}
                                 : WeeklyBase{WeeklyBase::Kind::kFolder, dir.path()};
  // The model starts from the same bytes the apply reads, taken from whichever base this run uses.
  const DailyTexts weekly = zipped ? ZipTexts(dir / "l_amat.zip")
                                   : DailyTexts{ReadFile(dir / "EN.dat"), ReadFile(dir / "AM.dat"),
                                                ReadFile(dir / "HD.dat")};
  FccCreationTime weekly_time;
  std::string problem;
  // Only a zipped run writes l_amat.zip; the || !zipped lets a loose run pass here, and it then
  // reads the loose counts file.
  ASSERT_TRUE(ReadZipCreationTime(dir / "l_amat.zip", &weekly_time, &problem) || !zipped);
  if (!zipped) {
    ASSERT_TRUE(ParseCountsCreationTime(ReadFile(dir / "counts"), &weekly_time, &problem));
  }
  // fccgen puts its dailies about a day apart, so all seven must be chosen with no gap.
  const DailyChoice choice = ChooseDailies(weekly_time.utc_seconds, FindDailyFiles(dir.path()));
  ASSERT_EQ(choice.applied.size(), 7u);
  ASSERT_FALSE(choice.gap);

  TempFolder out;
  const Applied applied = Apply(base, choice.applied, out.path());
  std::vector<DailyTexts> dailies;
  // The model gets the members of the same chosen zips, in the same applied order.
  for (const DailyFile& f : choice.applied) dailies.push_back(ZipTexts(f.path));
  ExpectSameAsModel(applied, ModelUpdate(weekly, dailies));

  // The dailies changed existing licences and brought new ones, some of them
  // between the weekly's identifiers.
  for (const MergeCounts& counts : applied.outcome.counts) {
    EXPECT_GT(counts.replaced, 0u);
    EXPECT_GT(counts.inserted, 0u);
  }
  // fccgen writes sorted weekly files, so all three must be reported in order.
  EXPECT_EQ(applied.outcome.weekly_in_order, (std::array<bool, 3>{true, true, true}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedWeek,
                         ::testing::Combine(::testing::Values(1, 7, 42), ::testing::Bool()));

// Hand-made weekly files and dailies, each showing one rule.
struct EdgeCase {
  const char* name;
  DailyTexts weekly;
  std::vector<DailyTexts> dailies;
  // When empty, the case checks only the model and the dropped list.
  std::optional<std::string> expected_en;  // spelled out where it shows the rule best
  // The AM identifiers dropped, in the order the outcome lists them.
  std::vector<uint64_t> expected_dropped;
  // Compared only with the EN flag.
  bool weekly_in_order = true;
};

// Two licences, 10 and 20, with one row in each file.
const DailyTexts kSmallWeekly = {"EN|10|a\r\nEN|20|b\r\n", "AM|10|a\r\nAM|20|b\r\n",
                                 "HD|10|a\r\nHD|20|b\r\n"};

const EdgeCase kEdgeCases[] = {
    {"ReplacesAndInsertsInOrder",
     kSmallWeekly,
     {{"EN|20|B\r\nEN|15|n\r\nEN|30|z\r\nEN|5|f\r\n", "", ""}},
     "EN|5|f\r\nEN|10|a\r\nEN|15|n\r\nEN|20|B\r\nEN|30|z\r\n",
     {}},
    {"WeeklyOutOfOrderComesOutSorted",
     {"EN|30|c\r\nEN|10|a\r\nEN|20|b\r\nEN|10|a2\r\n", "AM|10|a\r\n", "HD|10|a\r\n"},
     {{"EN|20|B\r\nEN|15|n\r\n", "", ""}},
     "EN|10|a\r\nEN|10|a2\r\nEN|15|n\r\nEN|20|B\r\nEN|30|c\r\n",
     {},
     false},
    {"LastWeeklyLineWithoutLineEnd",
     {"EN|1|a\r\nEN|2|b", "AM|1|a\r\n", "HD|1|a\r\n"},
     {{"EN|3|c", "", ""}},
     "EN|1|a\r\nEN|2|b\r\nEN|3|c\r\n",
     {}},
    {"ContinuationLinesGoWithTheirRecord",
     {"EN|1|a\r\n\r\n|rest of a\r\nEN|2|b\r\n", "AM|1|a\r\n", "HD|1|a\r\n"},
     {{"EN|2|b1\r\n\r\n|b2\r\nEN|1|x\r\n", "", ""}},
     "EN|1|x\r\nEN|2|b1\r\n\r\n|b2\r\n",
     {}},
    {"TextBeforeTheFirstRecord",
     {"header\r\nEN|1|a\r\n", "AM|1|a\r\n", "HD|1|a\r\n"},
     {{"junk\r\nEN|1|z\r\n", "", ""}},
     "header\r\nEN|1|z\r\n",
     {}},
    {"OnlyCarriageReturnEndsALine",
     {"EN|1|a\nEN|9|in line 1\r\nEN|2|b\rEN|3|c\r\n", "AM|1|a\r\n", "HD|1|a\r\n"},
     {{"EN|9|new\r\nEN|2|B\r\n", "", ""}},
     "EN|1|a\nEN|9|in line 1\r\nEN|2|B\r\nEN|3|c\r\nEN|9|new\r\n",
     {}},
    {"OddIdentifiersContinueTheRecordBefore",
     {"EN|1|a\r\nEN|0012|x\r\nEN|1234567890123456789|y\r\nEN||z\r\nEN|2|b\r\n", "AM|1|a\r\n",
      "HD|1|a\r\n"},
     {{"EN|1|A\r\n", "", ""}},
     "EN|1|A\r\nEN|2|b\r\n",
     {}},
    {"AmRowsWithoutEnOrHdAreLeftOut",
     {"EN|1|a\r\nEN|2|b\r\n", "AM|1|a\r\nAM|2|b\r\nAM|7|weekly orphan\r\n", "HD|1|a\r\nHD|2|b\r\n"},
     {{"EN|4|d\r\nEN|5|e\r\n", "AM|3|c\r\nAM|4|d\r\nAM|5|e\r\nAM|6|f\r\n", "HD|5|e\r\nHD|6|f\r\n"}},
     std::nullopt,
     {3, 4, 6, 7}},
    {"AmRowOfAWeeklyLicenceNeedsNoEnOrHdInTheDaily",
     kSmallWeekly,
     {{"", "AM|20|upgraded\r\n", ""}},
     std::nullopt,
     {}},
    {"RowsOfOneIdentifierGatheredInTheirOrder",
     kSmallWeekly,
     {{"EN|20|x1\r\nEN|30|y\r\nEN|20|x2\r\n", "", ""}},
     "EN|10|a\r\nEN|20|x1\r\nEN|20|x2\r\nEN|30|y\r\n",
     {}},
    {"LaterDailyWinsPerType",
     kSmallWeekly,
     {{"EN|20|day1\r\n", "AM|20|day1\r\n", ""}, {"EN|20|day2\r\n", "", "HD|20|day2\r\n"}},
     "EN|10|a\r\nEN|20|day2\r\n",
     {}},
    {"EmptyWeeklyFile",
     {"", "", ""},
     {{"EN|2|b\r\nEN|1|a\r\n", "AM|1|a\r\n", "HD|1|a\r\n"}},
     "EN|1|a\r\nEN|2|b\r\n",
     {}},
};

// Found by argument-dependent lookup, so gtest names a failing case instead of printing its texts.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class EdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, UpdatedFilesFollowTheRules) {
  const EdgeCase& c = GetParam();
  TempFolder dir;
  WriteFile(dir / "EN.dat", c.weekly.en);
  WriteFile(dir / "AM.dat", c.weekly.am);
  WriteFile(dir / "HD.dat", c.weekly.hd);
  std::vector<DailyFile> dailies;
  // Every daily gets the same counts time because Apply uses the vector order and never calls
  // ChooseDailies.
  for (size_t i = 0; i < c.dailies.size(); ++i) {
    DailyFile f;
    f.name = "day" + std::to_string(i) + ".zip";
    f.path = dir / f.name;
    WriteDaily(f.path, "Mon Sep  7 08:00:10 EDT 2026", c.dailies[i].en, c.dailies[i].am,
               c.dailies[i].hd);
    dailies.push_back(f);
  }
  TempFolder out;
  const Applied applied = Apply({WeeklyBase::Kind::kFolder, dir.path()}, dailies, out.path());
  ExpectSameAsModel(applied, ModelUpdate(c.weekly, c.dailies));
  if (c.expected_en) {
    EXPECT_EQ(applied.files.en, *c.expected_en);
  }
  // In AmRowsWithoutEnOrHdAreLeftOut, only AM 5 has both EN and HD rows; 3, 4, 6 and the weekly's
  // 7 lack one or both and are dropped. An AM row for a weekly licence, as in the upgrade case,
  // needs no daily EN or HD.
  EXPECT_EQ(applied.outcome.counts[size_t(RecordType::kAm)].dropped, c.expected_dropped);
  // Only the EN file is out of order in any case, so only its flag is checked.
  EXPECT_EQ(applied.outcome.weekly_in_order[0], c.weekly_in_order);
}

INSTANTIATE_TEST_SUITE_P(Rules, EdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A weekly of many pages whose first licence comes last: noticed at its end,
// merged again from memory, sorted.
TEST(DailyMerge, LargeWeeklyOutOfOrderComesOutSorted) {
  TempFolder dir;
  RunFccgen("--licences 3000 --dailies 2 --daily-licences 40 --seed 2 --out " +
            dir.path().string());
  std::string en = ReadFile(dir / "EN.dat");
  // The end of the first record's line, just past its \r\n; moving that line to the end puts the
  // lowest identifier last.
  const size_t first_end = en.find("\r\n") + 2;
  en = en.substr(first_end) + en.substr(0, first_end);
  WriteFile(dir / "EN.dat", en);
  const DailyTexts weekly = {en, ReadFile(dir / "AM.dat"), ReadFile(dir / "HD.dat")};
  // fccgen's first two daily zips, applied Sunday first.
  std::vector<DailyFile> dailies(2);
  dailies[0].name = "l_am_sun.zip";
  dailies[1].name = "l_am_mon.zip";
  for (DailyFile& f : dailies) f.path = dir / f.name;
  TempFolder out;
  const Applied applied = Apply({WeeklyBase::Kind::kFolder, dir.path()}, dailies, out.path());
  ExpectSameAsModel(applied,
                    ModelUpdate(weekly, {ZipTexts(dailies[0].path), ZipTexts(dailies[1].path)}));
  // Only EN was reordered, so only its flag is false.
  EXPECT_EQ(applied.outcome.weekly_in_order, (std::array<bool, 3>{false, true, true}));
}

// Nothing to apply: the weekly comes out byte for byte, from either base.
TEST(DailyMerge, NoDailyRowsCopyTheWeeklyUnchanged) {
  TempFolder dir;
  // --faults makes the weekly hold faulty lines, and they too must pass through unchanged.
  RunFccgen("--licences 2000 --faults --zip --seed 5 --out " + dir.path().string());
  const DailyTexts weekly = ZipTexts(dir / "l_amat.zip");
  // Loose copies of the zip's members give the folder base the same bytes as the zip base.
  WriteFile(dir / "EN.dat", weekly.en);
  WriteFile(dir / "AM.dat", weekly.am);
  WriteFile(dir / "HD.dat", weekly.hd);
  for (const WeeklyBase& base : {WeeklyBase{WeeklyBase::Kind::kZip, dir / "l_amat.zip"},
                                 WeeklyBase{WeeklyBase::Kind::kFolder, dir.path()}}) {
    TempFolder out;
    // With no dailies there are no rows, so each output must equal its weekly file byte for byte.
    const Applied applied = Apply(base, {}, out.path());
    EXPECT_TRUE(applied.files.en == weekly.en);
    EXPECT_TRUE(applied.files.am == weekly.am);
    EXPECT_TRUE(applied.files.hd == weekly.hd);
  }
}

}  // namespace
}  // namespace tovalin
