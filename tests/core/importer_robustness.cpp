// A build that runs out of disk space or is killed leaves the previous
// Tovalmaster.dat and Recpos.dat byte for byte as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/base/database_switch.h"
#include "core/base/file_writer.h"
#include "core/importer/create_database.h"
#include "tests/core/importer_test_support.h"

namespace tovalin {
namespace {

using namespace testing_support;

struct Pair {
  std::string master, recpos;
  bool operator==(const Pair&) const = default;
};

Pair ReadPair(const std::filesystem::path& folder) {
  return {ReadFile(folder / "Tovalmaster.dat"), ReadFile(folder / "Recpos.dat")};
}

// Builds download `seed` into a fresh folder and returns its database pair.
Pair BuildOnce(const std::filesystem::path& folder, int licences, uint32_t seed) {
  WriteSyntheticDownload(folder, licences, seed);
  BuildCallbacks quiet;
  BuildResult result = CreateDatabase(folder, quiet, nullptr, nullptr);
  EXPECT_TRUE(result.ok) << result.message;
  return ReadPair(folder);
}

class FullDisk : public testing::Test {
 protected:
  void TearDown() override { FileWriter::FailWritesAfter(std::nullopt); }
};

TEST_F(FullDisk, EveryFailingWriteKeepsThePreviousPair) {
  TempFolder temp;
  const Pair old_pair = BuildOnce(temp.path(), 150, 1);
  TempFolder reference;
  const Pair new_pair = BuildOnce(reference.path(), 150, 2);
  ASSERT_NE(old_pair, new_pair);
  WriteSyntheticDownload(temp.path(), 150, 2);

  // The disk fills after n bytes. n grows in steps until the build fits; then
  // the smallest n that fits is found, and one byte less must fail in the last
  // file written: so every file the build writes meets the full disk.
  std::set<std::string> failed_files;
  std::string last_failed_file;
  auto attempt = [&](uint64_t n) {
    last_failed_file.clear();
    SCOPED_TRACE("bytes before the disk is full: " + std::to_string(n));
    FileWriter::FailWritesAfter(n);
    RecordingCallbacks callbacks;
    int32_t record_count = -7;
    BuildResult result = CreateDatabase(temp.path(), callbacks, &record_count, nullptr);
    FileWriter::FailWritesAfter(std::nullopt);
    if (result.ok) {
      EXPECT_EQ(ReadPair(temp.path()), new_pair);
      // Put the previous pair back for the next attempt.
      WriteFile(temp / "Tovalmaster.dat", old_pair.master);
      WriteFile(temp / "Recpos.dat", old_pair.recpos);
      return true;
    }
    EXPECT_EQ(result.kind, BuildErrorKind::kIoError);
    EXPECT_NE(result.message.find(": No space left on device"), std::string::npos)
        << result.message;
    EXPECT_EQ(record_count, -7);
    EXPECT_EQ(callbacks.events.back(),
              "fatal " + std::to_string(static_cast<int>(BuildErrorKind::kIoError)) + " " +
                  result.message);
    EXPECT_EQ(ReadPair(temp.path()), old_pair);
    EXPECT_FALSE(std::filesystem::exists(temp / "Tovalmaster.dat.new"));
    EXPECT_FALSE(std::filesystem::exists(temp / "Recpos.dat.new"));
    size_t at = result.message.find(temp.path().string());
    size_t end = result.message.find(": No space");
    if (at != std::string::npos && end != std::string::npos) {
      last_failed_file =
          std::filesystem::path(result.message.substr(at, end - at)).filename().string();
      failed_files.insert(last_failed_file);
    }
    return false;
  };
  constexpr uint64_t kStep = 997;
  uint64_t fits = 0;
  while (!attempt(fits) && fits < (uint64_t{1} << 24)) fits += kStep;
  ASSERT_GT(fits, 0u);
  ASSERT_LT(fits, uint64_t{1} << 24);
  uint64_t fails = fits - kStep;
  while (fits - fails > 1) {
    uint64_t mid = fails + (fits - fails) / 2;
    (attempt(mid) ? fits : fails) = mid;
  }
  EXPECT_FALSE(attempt(fits - 1));
  // The last file written is the switch's marker; the smallest disk that
  // fails there, less one byte, fails in the file written before it.
  const std::string marker_temp = std::string(kSwitchMarkerFile) + ".tmp";
  EXPECT_EQ(last_failed_file, marker_temp);
  uint64_t before_marker = 0, at_marker = fits - 1;
  while (at_marker - before_marker > 1) {
    uint64_t mid = before_marker + (at_marker - before_marker) / 2;
    attempt(mid);
    (last_failed_file == marker_temp ? at_marker : before_marker) = mid;
  }
  EXPECT_FALSE(attempt(before_marker));
  EXPECT_EQ(failed_files,
            (std::set<std::string>{"Errors.dat", "ENtemp.dat", "AMtemp.dat", "CDtemp.dat",
                                   "Tovalmaster.dat.new", "Recpos.dat.new", marker_temp}));
  EXPECT_TRUE(attempt(fits));
  BuildCallbacks quiet;
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  EXPECT_EQ(ReadPair(temp.path()), new_pair);
}

TEST(KilledBuild, PreviousOrCompleteNewPairAfterSigkill) {
  constexpr int kLicences = 8000;
  TempFolder temp;
  const Pair old_pair = BuildOnce(temp.path(), kLicences, 3);
  TempFolder reference;
  WriteSyntheticDownload(reference.path(), kLicences, 4);
  BuildCallbacks quiet;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(CreateDatabase(reference.path(), quiet, nullptr, nullptr).ok);
  const auto build_time = std::chrono::steady_clock::now() - start;
  const Pair new_pair = ReadPair(reference.path());
  ASSERT_NE(old_pair, new_pair);
  WriteSyntheticDownload(temp.path(), kLicences, 4);

  std::mt19937 random(11);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(build_time).count();
  int killed_early = 0;
  for (int trial = 0; trial < 8; ++trial) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      BuildCallbacks quiet;
      BuildResult result = CreateDatabase(temp.path(), quiet, nullptr, nullptr);
      ::_exit(result.ok ? 0 : 1);
    }
    // Kill within the first 90 % of a build's time, the database writing included; the
    // first trial at once, so that at least one kill lands before the end.
    const uint64_t span = static_cast<uint64_t>(micros) * 9 / 10;
    auto delay = std::chrono::microseconds(trial == 0 ? 0 : random() % (span + 1));
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " +
                 std::to_string(delay.count()) + " us");
    // The next start finishes a switch that the kill left pending.
    std::string error;
    ASSERT_TRUE(FinishPendingSwitch(temp.path(), &error)) << error;
    Pair now = ReadPair(temp.path());
    if (WIFSIGNALED(status)) {
      ++killed_early;
      EXPECT_TRUE(now == old_pair || now == new_pair);
    } else {
      EXPECT_EQ(now, new_pair);
    }
    // Put the previous pair back for the next trial.
    WriteFile(temp / "Tovalmaster.dat", old_pair.master);
    WriteFile(temp / "Recpos.dat", old_pair.recpos);
  }
  EXPECT_GT(killed_early, 0);
  // A build after the kills still completes and replaces the pair.
  ASSERT_TRUE(CreateDatabase(temp.path(), quiet, nullptr, nullptr).ok);
  EXPECT_EQ(ReadPair(temp.path()), new_pair);
}

}  // namespace
}  // namespace tovalin
