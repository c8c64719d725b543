// The switch from the old database pair to the new one, stopped after each of
// its steps as a killed build would stop there: the next start finds the whole
// old pair or the whole new pair, and its lookups answer as that pair does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/database_switch.h"
#include "core/base/offset_sidecar.h"
#include "core/importer/create_database.h"
#include "core/search/call_lookup.h"
#include "core/search/lookup_index.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

constexpr int kLicences = 600;

struct Pair {
  std::string master, recpos;
  bool operator==(const Pair&) const = default;
};

Pair ReadPair(const std::filesystem::path& folder) {
  return {ReadFile(folder / "Tovalmaster.dat"), ReadFile(folder / "Recpos.dat")};
}

// Every call of a database, the first field of each line.
std::vector<std::string> CallsOf(const std::string& master) {
  std::vector<std::string> calls;
  size_t start = 0;
  while (start < master.size()) {
    const size_t end = master.find("\r\n", start);
    const std::string line = master.substr(start, end - start);
    calls.push_back(line.substr(0, line.find('^')));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return calls;
}

// The answer of an exact lookup of each call, through the folder's own index.
std::vector<std::string> LookUp(const std::filesystem::path& folder,
                                const std::vector<std::string>& calls) {
  LookupIndex index(folder);
  EXPECT_TRUE(index.Load(nullptr));
  std::vector<std::string> answers;
  for (const std::string& call : calls) {
    std::string found;
    RunLookup(index, call, {}, [&found](std::string_view line) { found.assign(line); });
    answers.push_back(found);
  }
  return answers;
}

class StoppedSwitch : public testing::TestWithParam<SwitchStep> {};

TEST_P(StoppedSwitch, NextStartFindsAWholePairAndLooksUpInIt) {
  const SwitchStep stop_step = GetParam();
  BuildCallbacks quiet;
  TempFolder old_reference, new_reference, folder;
  WriteSyntheticDownload(old_reference.path(), kLicences, 31);
  WriteSyntheticDownload(new_reference.path(), kLicences, 32);
  ASSERT_TRUE(CreateDatabase(old_reference.path(), quiet, nullptr, nullptr).ok);
  ASSERT_TRUE(CreateDatabase(new_reference.path(), quiet, nullptr, nullptr).ok);
  const Pair old_pair = ReadPair(old_reference.path());
  const Pair new_pair = ReadPair(new_reference.path());
  ASSERT_NE(old_pair.master, new_pair.master);
  ASSERT_NE(old_pair.recpos, new_pair.recpos);

  // The folder holds the old database (with its offset cache) and the new download.
  WriteSyntheticDownload(folder.path(), kLicences, 31);
  ASSERT_TRUE(CreateDatabase(folder.path(), quiet, nullptr, nullptr).ok);
  WriteSyntheticDownload(folder.path(), kLicences, 32);
  BuildOptions options;
  options.stop_after_switch_step = [stop_step](SwitchStep step) { return step == stop_step; };
  ASSERT_FALSE(CreateDatabase(folder.path(), quiet, nullptr, nullptr, options).ok);

  // The next start.
  std::string error;
  ASSERT_TRUE(FinishPendingSwitch(folder.path(), &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kSwitchMarkerFile));
  const Pair now = ReadPair(folder.path());
  const bool marker_was_written = stop_step != SwitchStep::kNewFilesFlushed;
  EXPECT_TRUE(now == (marker_was_written ? new_pair : old_pair));

  // Lookups of the calls of both pairs answer as the whole pair does.
  std::vector<std::string> calls = CallsOf(old_pair.master);
  for (const std::string& call : CallsOf(new_pair.master)) calls.push_back(call);
  const std::filesystem::path& expected =
      marker_was_written ? new_reference.path() : old_reference.path();
  EXPECT_EQ(LookUp(folder.path(), calls), LookUp(expected, calls));

  // A later build completes as usual.
  ASSERT_TRUE(CreateDatabase(folder.path(), quiet, nullptr, nullptr).ok);
  EXPECT_TRUE(ReadPair(folder.path()) == new_pair);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoppedSwitch,
                         testing::Values(SwitchStep::kNewFilesFlushed, SwitchStep::kMarkerWritten,
                                         SwitchStep::kDatabaseRenamed, SwitchStep::kIndexRenamed,
                                         SwitchStep::kMarkerRemoved));

// A build that starts while a switch is pending finishes it before it writes
// new files of its own, so a kill of that build cannot spoil the marked pair.
TEST(PendingSwitch, ABuildFinishesItFirst) {
  BuildCallbacks quiet;
  TempFolder folder, reference;
  WriteSyntheticDownload(reference.path(), kLicences, 42);
  ASSERT_TRUE(CreateDatabase(reference.path(), quiet, nullptr, nullptr).ok);
  WriteSyntheticDownload(folder.path(), kLicences, 41);
  ASSERT_TRUE(CreateDatabase(folder.path(), quiet, nullptr, nullptr).ok);
  WriteSyntheticDownload(folder.path(), kLicences, 42);
  BuildOptions stop_at_marker;
  stop_at_marker.stop_after_switch_step = [](SwitchStep step) {
    return step == SwitchStep::kMarkerWritten;
  };
  ASSERT_FALSE(CreateDatabase(folder.path(), quiet, nullptr, nullptr, stop_at_marker).ok);

  // This build runs into a full stop of its own before its switch: the pair
  // it finds pending must be in place all the same.
  BuildOptions stop_before_marker;
  stop_before_marker.stop_after_switch_step = [](SwitchStep step) {
    return step == SwitchStep::kNewFilesFlushed;
  };
  WriteSyntheticDownload(folder.path(), kLicences, 43);
  ASSERT_FALSE(CreateDatabase(folder.path(), quiet, nullptr, nullptr, stop_before_marker).ok);
  std::string error;
  ASSERT_TRUE(FinishPendingSwitch(folder.path(), &error)) << error;
  EXPECT_TRUE(ReadPair(folder.path()) == ReadPair(reference.path()));
}

// A rename that fails after the marker leaves the switch pending, with the new
// files kept: once the cause is gone, the next start completes it.
TEST(PendingSwitch, ARenameThatFailsAfterTheMarkerKeepsTheNewFiles) {
  BuildCallbacks quiet;
  TempFolder folder, reference;
  WriteSyntheticDownload(reference.path(), kLicences, 52);
  ASSERT_TRUE(CreateDatabase(reference.path(), quiet, nullptr, nullptr).ok);
  WriteSyntheticDownload(folder.path(), kLicences, 51);
  ASSERT_TRUE(CreateDatabase(folder.path(), quiet, nullptr, nullptr).ok);
  WriteSyntheticDownload(folder.path(), kLicences, 52);
  // A folder where the index should be: the index's rename fails.
  std::filesystem::remove(folder.path() / "Recpos.dat");
  std::filesystem::create_directories(folder.path() / "Recpos.dat" / "inside");

  const BuildResult result = CreateDatabase(folder.path(), quiet, nullptr, nullptr);
  ASSERT_FALSE(result.ok);
  EXPECT_NE(result.message.find("Recpos.dat"), std::string::npos) << result.message;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / kSwitchMarkerFile));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / kNewRecposFile));
  std::string error;
  EXPECT_FALSE(FinishPendingSwitch(folder.path(), &error));

  std::filesystem::remove_all(folder.path() / "Recpos.dat");
  ASSERT_TRUE(FinishPendingSwitch(folder.path(), &error)) << error;
  EXPECT_TRUE(ReadPair(folder.path()) == ReadPair(reference.path()));
}

TEST(PendingSwitch, NoMarkerLeavesTheFolderAlone) {
  TempFolder folder;
  WriteFile(folder.path() / "Tovalmaster.dat", "OLD\r\n");
  WriteFile(folder.path() / kNewTovalmasterFile, "LEFT OVER\r\n");
  std::string error;
  ASSERT_TRUE(FinishPendingSwitch(folder.path(), &error)) << error;
  EXPECT_EQ(ReadFile(folder.path() / "Tovalmaster.dat"), "OLD\r\n");
}

TEST(PendingSwitch, AFolderThatCannotBeChangedIsReported) {
  TempFolder folder;
  WriteFile(folder.path() / kSwitchMarkerFile, "marker\r\n");
  // A folder in place of the old database: the rename over it fails, as in a
  // folder the user may not write.
  std::filesystem::create_directories(folder.path() / "Tovalmaster.dat" / "inside");
  WriteFile(folder.path() / kNewTovalmasterFile, "NEW\r\n");
  std::string error;
  EXPECT_FALSE(FinishPendingSwitch(folder.path(), &error));
  EXPECT_NE(error.find("could not be put in place of the old one"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / kSwitchMarkerFile));
}

}  // namespace
}  // namespace tovalin
