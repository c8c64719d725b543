// The whole daily update over a program folder: the files it makes (against
// the model), the lookups after its build, what it keeps and records, and
// what happens when it is stopped, fails or finds its files changed.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/base/file_writer.h"
#include "core/base/program_folder.h"
#include "core/search/call_lookup.h"
#include "fetch/daily_state.h"
#include "fetch/daily_update.h"
#include "fetch/output_file.h"
#include "tests/daily/daily_test_support.h"

namespace tovalin {
namespace {

using namespace fetch;
using namespace testing_support;

// A program folder whose FCCdatabase fccgen fills.
class Program {
 public:
  explicit Program(const std::string& fccgen_args) {
    fs::create_directories(fcc());
    RunFccgen(fccgen_args + " --out " + fcc().string());
  }
  fs::path fcc() const { return root_ / "FCCdatabase"; }
  fs::path operator/(const std::string& name) const { return fcc() / name; }

  DailyUpdateResult Update(bool stop_before_renames = false) const {
    DailyUpdateOptions options;
    options.fcc_folder = fcc();
    options.stop_before_renames = stop_before_renames;
    return RunDailyUpdate(options);
  }

  DailyTexts Loose() const {
    return {ReadFile(fcc() / "EN.dat"), ReadFile(fcc() / "AM.dat"), ReadFile(fcc() / "HD.dat")};
  }

 private:
  TempFolder root_;
};

DailyTexts ZipTexts(const fs::path& zip) {
  return {ReadZipMember(zip, "EN.dat"), ReadZipMember(zip, "AM.dat"), ReadZipMember(zip, "HD.dat")};
}

// The dailies of the folder in order of creation (what the generator wrote:
// l_am_sun.zip is the first day after a Sunday weekly).
std::vector<DailyTexts> GeneratedDailies(const Program& p) {
  std::vector<DailyTexts> dailies;
  for (const char* name : kDailyZipNames) {
    if (fs::exists(p / name)) dailies.push_back(ZipTexts(p / name));
  }
  return dailies;
}

void ExpectFiles(const DailyTexts& actual, const DailyTexts& expected) {
  EXPECT_TRUE(actual.en == expected.en) << "EN.dat differs";
  EXPECT_TRUE(actual.am == expected.am) << "AM.dat differs";
  EXPECT_TRUE(actual.hd == expected.hd) << "HD.dat differs";
}

void ExpectModel(const DailyTexts& actual, const ModelResult& model) {
  ExpectFiles(actual, DailyTexts{model.en, model.am, model.hd});
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0, end;
  while ((end = text.find(separator, start)) != std::string_view::npos) {
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// Which licence the build keeps for each call: active (HD status A), with
// EN, AM and HD rows, the greatest identifier; and its class.
struct Holder {
  uint64_t id = 0;
  std::string cls;
};

std::map<std::string, Holder> Holders(const DailyTexts& files) {
  std::map<uint64_t, std::string> call, cls, status;
  auto scan = [](const std::string& text, const char* tag, size_t field,
                 std::map<uint64_t, std::string>* out) {
    for (const std::string& line : Split(text, '\n')) {
      if (line.rfind(std::string(tag) + "|", 0) != 0) continue;
      const std::vector<std::string> f = Split(line, '|');
      if (f.size() > field) (*out)[std::stoull(f[1])] = f[field];
    }
  };
  scan(files.en, "EN", 4, &call);
  scan(files.am, "AM", 5, &cls);
  scan(files.hd, "HD", 5, &status);
  std::map<std::string, Holder> holders;
  for (const auto& [id, c] : call) {
    if (!cls.count(id) || !status.count(id) || status[id] != "A") continue;
    Holder& h = holders[c];
    if (id > h.id) h = Holder{id, cls[id]};
  }
  return holders;
}

// The database line a lookup of the call finds, or "" when none.
std::string LookupLine(const fs::path& fcc, const std::string& call) {
  LookupIndex index(fcc);
  std::string error, found;
  EXPECT_TRUE(index.Load(&error)) << error;
  RunLookup(index, call, {}, [&](std::string_view line) { found = line; });
  return found;
}

// The weekly as l_amat.zip with seven dailies: the updated files are the
// model's, the zip stays as it was, and lookups through the real build show
// every change.
TEST(DailyUpdate, FromTheZipFilesAreTheModelsAndLookupsShowTheChanges) {
  Program p("--licences 3000 --zip --dailies 7 --daily-licences 40 --seed 9");
  const std::string zip_before = ReadFile(p / "l_amat.zip");
  const DailyTexts weekly = ZipTexts(p / "l_amat.zip");
  const std::vector<DailyTexts> dailies = GeneratedDailies(p);

  const DailyUpdateResult r = p.Update();
  ASSERT_EQ(r.status, DailyUpdateStatus::kBuilt) << r.failure.message;
  ASSERT_TRUE(r.build.ok);
  EXPECT_EQ(r.applied.size(), 7u);  // the empty day too
  EXPECT_EQ(r.current_to, "FCC data of Sun 29 Jun 2025 + daily files to Sun 6 Jul 2025");
  EXPECT_EQ(DescribeDatabaseData(p.fcc()), r.current_to);
  EXPECT_FALSE(r.newer_weekly_needed);
  ExpectModel(p.Loose(), ModelUpdate(weekly, dailies));
  EXPECT_TRUE(ReadFile(p / "l_amat.zip") == zip_before);
  EXPECT_EQ(ReadFile(p / kDailyErrorsFile), " \r\n");
  // Renewals, expiries and upgrades carry only some of the three files.
  bool partial_reported = false;
  for (const std::string& note : r.notes) {
    partial_reported |= note.find("in only some of the three files") != std::string::npos;
  }
  EXPECT_TRUE(partial_reported);

  const std::map<std::string, Holder> before = Holders(weekly), after = Holders(p.Loose());
  std::set<std::string> reissued, cancelled, upgraded;
  for (const auto& [call, h] : before) {
    auto it = after.find(call);
    if (it == after.end()) {
      cancelled.insert(call);
    } else if (it->second.id != h.id) {
      reissued.insert(call);
    } else if (it->second.cls != h.cls) {
      upgraded.insert(call);
    }
  }
  ASSERT_FALSE(reissued.empty());
  ASSERT_FALSE(cancelled.empty());
  ASSERT_FALSE(upgraded.empty());
  for (const std::set<std::string>* calls : {&reissued, &cancelled, &upgraded}) {
    for (const std::string& call : *calls) {
      const std::string line = LookupLine(p.fcc(), call);
      auto it = after.find(call);
      if (it == after.end()) {
        EXPECT_EQ(line, "") << call << " was cancelled or expired";
        continue;
      }
      const std::vector<std::string> fields = Split(line, '^');
      ASSERT_EQ(fields.size(), 11u) << call;
      EXPECT_EQ(std::stoull(fields[1]), it->second.id) << call << ": the holder";
      EXPECT_EQ(fields[10], it->second.cls.empty() ? "?" : it->second.cls) << call << ": class";
    }
  }

  // Nothing new: the next run changes nothing.
  const std::optional<FileIdentity> database = IdentityOf(p / "Tovalmaster.dat");
  EXPECT_EQ(p.Update().status, DailyUpdateStatus::kUpToDate);
  EXPECT_EQ(IdentityOf(p / "Tovalmaster.dat"), database);
}

// Loose weekly files move once into weekly/ (unchanged) and the updated ones
// take their place; a weekly unpacked over them later becomes the new base.
TEST(DailyUpdate, LooseWeeklyFilesMoveIntoWeeklyAndANewOneReplacesThem) {
  Program p("--licences 2000 --dailies 4 --daily-licences 30 --seed 4");
  const DailyTexts weekly = p.Loose();
  const std::string counts = ReadFile(p / "counts");
  ASSERT_EQ(p.Update().status, DailyUpdateStatus::kBuilt);
  ExpectFiles(
      {ReadFile(p / "weekly/EN.dat"), ReadFile(p / "weekly/AM.dat"), ReadFile(p / "weekly/HD.dat")},
      weekly);
  EXPECT_EQ(ReadFile(p / "weekly/counts"), counts);
  ExpectModel(p.Loose(), ModelUpdate(weekly, GeneratedDailies(p)));
  EXPECT_EQ(p.Update().status, DailyUpdateStatus::kUpToDate);
  // Without daily.state the updated files still do not pass for a weekly.
  fs::remove(p / kDailyStateFile);
  EXPECT_EQ(p.Update().status, DailyUpdateStatus::kBuilt);
  EXPECT_TRUE(ReadFile(p / "weekly/EN.dat") == weekly.en);
  ExpectModel(p.Loose(), ModelUpdate(weekly, GeneratedDailies(p)));

  // The next week unpacked by hand: its own files and counts, all four
  // dailies older than it.
  TempFolder next;
  RunFccgen("--licences 2100 --dailies 1 --seed 5 --weekly-date 2025-07-06 --out " +
            next.path().string());
  for (const char* name : {"EN.dat", "AM.dat", "HD.dat", "counts"}) {
    fs::copy_file(next / name, p / name, fs::copy_options::overwrite_existing);
  }
  const DailyTexts next_weekly = p.Loose();
  const DailyUpdateResult r = p.Update();
  EXPECT_EQ(r.status, DailyUpdateStatus::kNoDailies);
  ExpectFiles(p.Loose(), next_weekly);
  // With its own daily it is applied on the new base, which moves in.
  fs::copy_file(next / "l_am_sun.zip", p / "l_am_sun.zip", fs::copy_options::overwrite_existing);
  ASSERT_EQ(p.Update().status, DailyUpdateStatus::kBuilt);
  ExpectFiles(
      {ReadFile(p / "weekly/EN.dat"), ReadFile(p / "weekly/AM.dat"), ReadFile(p / "weekly/HD.dat")},
      next_weekly);
  ExpectModel(p.Loose(), ModelUpdate(next_weekly, {ZipTexts(p / "l_am_sun.zip")}));
}

// A kill after the temporary files are written, before any rename: the old
// files and database stay; running again gives what an undisturbed run gives.
class KilledUpdate : public ::testing::TestWithParam<bool> {};

TEST_P(KilledUpdate, IsRepairedByRunningAgain) {
  const std::string args = std::string("--licences 2000 --dailies 3 --daily-licences 30 --seed 6") +
                           (GetParam() ? " --zip" : "");
  Program clean(args), p(args);
  ASSERT_EQ(clean.Update().status, DailyUpdateStatus::kBuilt);

  const auto files_before = Snapshot(p.fcc());
  EXPECT_EQ(p.Update(/*stop_before_renames=*/true).status, DailyUpdateStatus::kStopped);
  for (const auto& [name, text] : files_before) {
    EXPECT_TRUE(ReadFile(p / name) == text) << name << " changed before the renames";
  }
  EXPECT_TRUE(fs::exists(p / "EN.dat.daily"));

  ASSERT_EQ(p.Update().status, DailyUpdateStatus::kBuilt);
  for (const char* name : {"EN.dat", "AM.dat", "HD.dat", "Tovalmaster.dat", "Recpos.dat"}) {
    EXPECT_TRUE(ReadFile(p / name) == ReadFile(clean / name)) << name;
  }
  EXPECT_FALSE(fs::exists(p / "EN.dat.daily"));
}

INSTANTIATE_TEST_SUITE_P(ZipOrLoose, KilledUpdate, ::testing::Bool());

// Hand-made dailies around a generated weekly (Sun 29 Jun 2025 08:00:10 EDT).
class HandDailies : public ::testing::Test {
 protected:
  HandDailies() : p_("--licences 500 --zip --seed 3") {}

  // A daily of that weekday with the creation date text and EN, AM, HD rows.
  void Daily(const std::string& day, const std::string& date, const std::string& en,
             const std::string& am, const std::string& hd) {
    WriteDaily(p_ / ("l_am_" + day + ".zip"), date, en, am, hd);
  }

  Program p_;
};

TEST_F(HandDailies, OlderDuplicateAndAfterAGapAreNotApplied) {
  Daily("sat", "Sat Jun 28 08:00:00 EDT 2025", "EN|100|older\r\n", "", "");
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "EN|200|first\r\n", "", "");
  Daily("mon", "Mon Jun 30 08:10:00 EDT 2025", "EN|201|same time\r\n", "", "");
  Daily("wed", "Thu Jul  3 08:00:00 EDT 2025", "EN|300|after the gap\r\n", "", "");
  const DailyUpdateResult r = p_.Update();
  ASSERT_EQ(r.status, DailyUpdateStatus::kBuilt) << r.failure.message;
  EXPECT_EQ(r.applied, (std::vector<std::string>{"l_am_sun.zip"}));
  EXPECT_TRUE(r.newer_weekly_needed);
  EXPECT_EQ(r.current_to, "FCC data of Sun 29 Jun 2025 + daily files to Mon 30 Jun 2025");
  const std::string en = ReadFile(p_ / "EN.dat");
  EXPECT_NE(en.find("EN|200|first"), std::string::npos);
  for (const char* absent : {"older", "same time", "after the gap"}) {
    EXPECT_EQ(en.find(absent), std::string::npos) << absent;
  }
}

TEST_F(HandDailies, AmRowWithoutEnOrHdIsLeftOutAndListed) {
  const std::string weekly_am = ZipTexts(p_ / "l_amat.zip").am;
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "", "AM|99999991|||K1ZZZ|E|\r\n", "");
  const DailyUpdateResult r = p_.Update();
  ASSERT_EQ(r.status, DailyUpdateStatus::kBuilt) << r.failure.message;
  EXPECT_EQ(r.left_out, (std::vector<uint64_t>{99999991}));
  EXPECT_EQ(ReadFile(p_ / kDailyErrorsFile), "99999991\r\n \r\n");
  EXPECT_TRUE(ReadFile(p_ / "AM.dat") == weekly_am);
}

// Weekday files are overwritten a week later: when the dailies the database
// holds are gone, it keeps them rather than going back.
TEST_F(HandDailies, DailiesGoneFromTheFolderDoNotTakeTheDatabaseBack) {
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "EN|200|first\r\n", "", "");
  Daily("mon", "Tue Jul  1 08:10:00 EDT 2025", "EN|201|second\r\n", "", "");
  ASSERT_EQ(p_.Update().status, DailyUpdateStatus::kBuilt);
  const DailyTexts updated = p_.Loose();
  // A week later l_am_sun.zip is the next Sunday's: a gap after the weekly.
  Daily("sun", "Mon Jul  7 08:10:00 EDT 2025", "EN|400|next week\r\n", "", "");
  const DailyUpdateResult r = p_.Update();
  EXPECT_EQ(r.status, DailyUpdateStatus::kUpToDate);
  EXPECT_TRUE(r.newer_weekly_needed);
  EXPECT_EQ(r.current_to, "FCC data of Sun 29 Jun 2025 + daily files to Tue 1 Jul 2025");
  ExpectFiles(p_.Loose(), updated);

  // Removing the dailies on purpose undoes the update: back to the weekly.
  fs::remove(p_ / "l_am_sun.zip");
  fs::remove(p_ / "l_am_mon.zip");
  const DailyUpdateResult undone = p_.Update();
  EXPECT_EQ(undone.status, DailyUpdateStatus::kBuilt);
  EXPECT_EQ(undone.current_to, "FCC data of Sun 29 Jun 2025");
  ExpectFiles(p_.Loose(), ZipTexts(p_ / "l_amat.zip"));
  EXPECT_EQ(p_.Update().status, DailyUpdateStatus::kUpToDate);
}

// What a window sees: the steps, the apply's progress up to the whole weekly
// and the build's processes, every call on the thread that runs the update.
TEST_F(HandDailies, ReportsOnTheCallingThread) {
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "EN|200|first\r\n", "", "");
  struct Recorder : BuildCallbacks {
    void OnProcessStarted(int number, std::string_view, std::string_view,
                          std::optional<uint64_t>) override {
      processes.push_back(number);
      same_thread &= std::this_thread::get_id() == caller;
    }
    void OnFinished() override { finished = true; }
    std::thread::id caller = std::this_thread::get_id();
    std::vector<int> processes;
    bool finished = false, same_thread = true;
  } build;
  std::vector<std::string> steps;
  uint64_t done = 0, total = 0;
  bool same_thread = true;
  DailyUpdateOptions options;
  options.fcc_folder = p_.fcc();
  options.build_callbacks = &build;
  options.on_step = [&](std::string_view text) {
    steps.emplace_back(text);
    same_thread &= std::this_thread::get_id() == build.caller;
  };
  options.on_apply_progress = [&](uint64_t d, uint64_t t) {
    done = d;
    total = t;
    same_thread &= std::this_thread::get_id() == build.caller;
  };
  ASSERT_EQ(RunDailyUpdate(options).status, DailyUpdateStatus::kBuilt);
  EXPECT_TRUE(same_thread && build.same_thread);
  EXPECT_GT(total, 0u);
  EXPECT_EQ(done, total);
  EXPECT_EQ(build.processes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(build.finished);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "Building the database.");
}

// A weekly line that does not end within a block (a damaged or foreign
// EN.dat) stops the update with the file and the byte, before the merge holds
// more than a block of it; every file stays as it was.
TEST_F(HandDailies, AWeeklyLineLongerThanABlockStopsTheUpdate) {
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "EN|200|first\r\n", "", "");
  const fs::path zip = p_ / "l_amat.zip";
  DailyTexts weekly = ZipTexts(zip);
  const std::string counts = ReadZipMember(zip, "counts");
  const uint64_t line_start = weekly.en.size();
  weekly.en += std::string(size_t{9} << 20, 'x');
  MakeWeeklyZip(zip, {{"EN.dat", weekly.en}, {"AM.dat", weekly.am}, {"HD.dat", weekly.hd}},
                counts.c_str());
  const auto before = Snapshot(p_.fcc());
  const DailyUpdateResult r = p_.Update();
  EXPECT_EQ(r.status, DailyUpdateStatus::kFailed);
  EXPECT_EQ(
      r.failure.message.rfind("Cannot read file " + zip.string() + " (EN.dat): the line at byte " +
                                  std::to_string(line_start) + " is longer than 8388608 bytes",
                              0),
      0u)
      << r.failure.message;
  EXPECT_EQ(Snapshot(p_.fcc()), before);
}

// A full disk while the updated files are written, or a cancel: every file of
// the folder stays as it was.
TEST_F(HandDailies, FailureOrCancelLeavesEveryFileAsItWas) {
  Daily("sun", "Mon Jun 30 08:10:00 EDT 2025", "EN|200|first\r\n", "", "");
  const auto before = Snapshot(p_.fcc());
  OutputFile::FailWritesAfter(50000);
  const DailyUpdateResult full = p_.Update();
  OutputFile::FailWritesAfter(std::nullopt);
  EXPECT_EQ(full.status, DailyUpdateStatus::kFailed);
  EXPECT_EQ(full.failure.kind, FetchError::kDiskFull);
  EXPECT_EQ(Snapshot(p_.fcc()), before);

  std::atomic<bool> cancel{true};
  DailyUpdateOptions options;
  options.fcc_folder = p_.fcc();
  options.cancel = &cancel;
  EXPECT_EQ(RunDailyUpdate(options).status, DailyUpdateStatus::kCancelled);
  EXPECT_EQ(Snapshot(p_.fcc()), before);
}

}  // namespace
}  // namespace tovalin
