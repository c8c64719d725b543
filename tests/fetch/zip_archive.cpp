// Reading zips: members and their texts, CRC checks, the kinds of failure of
// a file that is no zip or a damaged one, the refusal of archives that no FCC
// file looks like (zip bombs, a thousand members, paths in names), and the
// parallel extraction with its clean-up after a failure (a full disk included).
#include "fetch/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

#include "fetch/output_file.h"
#include "tests/fetch/fetch_test_support.h"

namespace tovalin::fetch {
namespace {

using namespace testing_support;

// Three members big enough for several blocks of the extraction.
std::vector<ZipEntry> SampleEntries(bool stored = false) {
  // 60000 lines per member make each member span several blocks, over 3 MB unpacked in all.
  std::string en, am, hd;
  for (int i = 0; i < 60000; ++i) {
    en += "EN|" + std::to_string(i) + "|||K" + std::to_string(i % 97) + "ABC|\r\n";
    am += "AM|" + std::to_string(i) + "|||G|\r\n";
    hd += "HD|" + std::to_string(i * 7) + "|A|\r\n";
  }
  // counts comes first, so EN.dat, AM.dat and HD.dat are entries 1 to 3, the indices the tests use
  // with entries[i + 1].
  return {{"counts", kTestCounts, stored},
          {"EN.dat", en, stored},
          {"AM.dat", am, stored},
          {"HD.dat", hd, stored}};
}

struct ZipFixture : testing::Test {
  TempFolder dir;
  fs::path zip = dir / "l_amat.zip";
  std::vector<ZipEntry> entries = SampleEntries();
  // A nonzero nanosecond part lets the extraction test check that sub-second precision is applied.
  struct timespec mtime = {1788350410, 123456789};

  // Job order matches entries 1 to 3, which the content check in
  // ExtractsInParallelWithTheGivenTimeAndProgress relies on.
  std::vector<ExtractJob> Jobs() const {
    return {{"EN.dat", dir / "EN.out"}, {"AM.dat", dir / "AM.out"}, {"HD.dat", dir / "HD.out"}};
  }
};

TEST_F(ZipFixture, ListsMembersAndReadsThemWhole) {
  MakeZip(zip, entries);
  ZipArchive archive;
  FetchFailure failure;
  ASSERT_TRUE(archive.Open(zip, &failure)) << failure.message;
  ASSERT_EQ(archive.Members().size(), 4u);
  const ZipMember* en = archive.Find("EN.dat");
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(en->size, entries[1].content.size());
  EXPECT_EQ(archive.Find("en.DAT"), en);  // without regard to case when no exact name
  // An absent name gives nullptr rather than a failure.
  EXPECT_EQ(archive.Find("CO.dat"), nullptr);

  std::string text;
  size_t calls = 0;
  ASSERT_TRUE(archive.ReadMember(
      *en,
      [&](const char* data, size_t size) {
        text.append(data, size);
        ++calls;
        return true;
      },
      &failure));
  EXPECT_EQ(text, entries[1].content);
  EXPECT_GE(calls, 2u);  // more than one block

  std::string counts;
  // 4096 is more than the counts text, so all of it is read.
  ASSERT_TRUE(archive.ReadSmallMember(*archive.Find("counts"), 4096, &counts, &failure));
  EXPECT_EQ(counts, kTestCounts);
  // A limit below the member's size still succeeds, returning just the first 10 bytes.
  ASSERT_TRUE(archive.ReadSmallMember(*en, 10, &counts, &failure));
  EXPECT_EQ(counts, entries[1].content.substr(0, 10));
  // A sink that stops ends the read without a failure of the archive's.
  failure = {};
  EXPECT_FALSE(archive.ReadMember(
      *en, [](const char*, size_t) { return false; }, &failure));
  EXPECT_FALSE(failure.failed());
}

TEST_F(ZipFixture, WhatIsNoZipOrIsDamagedIsToldApart) {
  FetchFailure failure;
  ZipArchive archive;
  WriteFile(zip, "<html><body>Not here</body></html>");
  EXPECT_FALSE(archive.Open(zip, &failure));
  EXPECT_EQ(failure.kind, FetchError::kNotZip) << failure.message;

  EXPECT_FALSE(archive.Open(dir / "missing.zip", &failure));
  // A file that cannot be opened is a file error, not a zip one.
  EXPECT_EQ(failure.kind, FetchError::kFileError) << failure.message;

  // A zip cut short loses its central directory.
  MakeZip(zip, entries);
  std::string whole = ReadFile(zip);
  WriteFile(zip, whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(archive.Open(zip, &failure));
  // A cut zip may look like no zip or like a damaged one; either kind is accepted.
  EXPECT_TRUE(failure.kind == FetchError::kNotZip || failure.kind == FetchError::kDamagedZip)
      << failure.message;

  // One byte short fails; the same archive object then opens the full buffer, so a failed open
  // does not spoil it.
  EXPECT_FALSE(archive.OpenMemory(whole.data(), whole.size() - 1, &failure));
  ASSERT_TRUE(archive.OpenMemory(whole.data(), whole.size(), &failure)) << failure.message;
  EXPECT_EQ(archive.Members().size(), 4u);
}

TEST_F(ZipFixture, BadCrcIsCaughtByEveryReader) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    MakeZip(zip, SampleEntries(stored));
    // One byte in the middle of HD.dat's data.
    FlipByte(zip, MemberDataOffset(zip, "HD.dat") + (stored ? 5000 : 500));
    FetchFailure failure;
    // CheckAllMembers names the damaged member in its message.
    EXPECT_FALSE(CheckAllMembers(zip, &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip);
    EXPECT_NE(failure.message.find("HD.dat"), std::string::npos) << failure.message;

    failure = {};
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip) << failure.message;
    // After the CRC failure, no destination file remains.
    for (const ExtractJob& job : Jobs()) EXPECT_FALSE(fs::exists(job.destination));
  }
}

TEST_F(ZipFixture, ExtractsInParallelWithTheGivenTimeAndProgress) {
  MakeZip(zip, entries);
  FetchFailure failure;
  EXPECT_TRUE(CheckAllMembers(zip, &failure)) << failure.message;
  uint64_t last_done = 0, last_total = 0;
  ASSERT_TRUE(ExtractMembers(
      zip, Jobs(), mtime,
      [&](uint64_t done, uint64_t total) {
        // The done count never decreases between reports.
        EXPECT_GE(done, last_done);
        last_done = done;
        last_total = total;
      },
      &failure))
      << failure.message;
  // counts is not among the jobs, so the total is the three extracted members only.
  const uint64_t total =
      entries[1].content.size() + entries[2].content.size() + entries[3].content.size();
  EXPECT_EQ(last_done, total);
  EXPECT_EQ(last_total, total);
  std::vector<ExtractJob> jobs = Jobs();
  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(ReadFile(jobs[i].destination), entries[i + 1].content);
    struct stat st {};
    ASSERT_EQ(::stat(jobs[i].destination.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, mtime.tv_sec);
    // The extracted files take the given time to the nanosecond, not the time of writing.
    EXPECT_EQ(st.st_mtim.tv_nsec, mtime.tv_nsec);
  }
}

TEST_F(ZipFixture, MissingMemberAndFullDiskLeaveNoFiles) {
  MakeZip(zip, {entries[0], entries[1], entries[2]});  // no HD.dat
  FetchFailure failure;
  EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
  EXPECT_EQ(failure.kind, FetchError::kMissingMember);
  EXPECT_NE(failure.message.find("HD.dat"), std::string::npos) << failure.message;

  MakeZip(zip, entries);
  // The limits make writing fail at the very first byte, early on, and deep into the data; each
  // must leave no output.
  for (uint64_t limit : {uint64_t{0}, uint64_t{100000}, uint64_t{1500000}}) {
    SCOPED_TRACE(limit);
    OutputFile::FailWritesAfter(limit);
    failure = {};
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    OutputFile::FailWritesAfter(std::nullopt);
    EXPECT_EQ(failure.kind, FetchError::kDiskFull);
    EXPECT_NE(failure.message.find("The disk is full"), std::string::npos) << failure.message;
    // Members already finished are deleted too, not only the one being written.
    for (const ExtractJob& job : Jobs()) EXPECT_FALSE(fs::exists(job.destination));
  }
}

// An archive outside the shape of the FCC's is refused when it is opened:
// nothing is read from it and nothing unpacked.
struct HostileZip {
  const char* what;
  // entries is taken by value, so each case changes its own copy.
  std::function<void(const fs::path& zip, std::vector<ZipEntry> entries)> make;
  const char* message;  // what the refusal says
};

TEST_F(ZipFixture, ArchivesUnlikeTheFccsAreRefusedBeforeAnythingIsRead) {
  const std::vector<HostileZip> cases = {
      {"a thousand members",
       [](const fs::path& zip, std::vector<ZipEntry> entries) {
         for (int i = 0; i < 1000; ++i) entries.push_back({"x" + std::to_string(i) + ".dat", "x"});
         MakeZip(zip, entries);
       },
       "it holds 1004 members, more than the 64 an FCC file may hold"},
      {"a member named ../EN.dat",
       [](const fs::path& zip, std::vector<ZipEntry> entries) {
         entries.push_back({"../EN.dat", "EN|1|\r\n"});
         MakeZip(zip, entries);
       },
       "its member \"../EN.dat\" names a place outside the folder"},
      {"an absolute member name",
       [](const fs::path& zip, std::vector<ZipEntry> entries) {
         entries.push_back({"/tmp/EN.dat", "EN|1|\r\n"});
         MakeZip(zip, entries);
       },
       "its member \"/tmp/EN.dat\" names a place outside the folder"},
      {"a member that deflates a thousand times (a zip bomb)",
       [](const fs::path& zip, std::vector<ZipEntry> entries) {
         // 40 << 20 = 41,943,040 spaces, which deflate to a tiny fraction of that, so the member's
         // ratio trips the refusal.
         entries.push_back({"CO.dat", std::string(size_t{40} << 20, ' ')});
         MakeZip(zip, entries);
       },
       "its member CO.dat would unpack to"},
      {"a member that claims 4 GB",
       [](const fs::path& zip, std::vector<ZipEntry> entries) {
         MakeZip(zip, entries);
         // The directory is altered to claim 0xF0000000 bytes, 4,026,531,840, for EN.dat without
         // changing its data.
         SetClaimedSize(zip, "EN.dat", 0xF0000000u);
       },
       "its member EN.dat would unpack to"},
  };
  for (const HostileZip& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(zip, entries);
    FetchFailure failure;
    ZipArchive archive;
    EXPECT_FALSE(archive.Open(zip, &failure));
    EXPECT_EQ(failure.kind, FetchError::kRefusedZip);
    // rfind with position 0 is a starts-with check on the refusal's wording.
    EXPECT_EQ(failure.message.rfind("The archive " + zip.string() + " is refused: ", 0), 0u)
        << failure.message;
    EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
    // A refused archive exposes no members.
    EXPECT_TRUE(archive.Members().empty());

    failure = {};
    EXPECT_FALSE(CheckAllMembers(zip, &failure));
    EXPECT_EQ(failure.kind, FetchError::kRefusedZip) << failure.message;
    failure = {};
    // The whole-archive check and the extraction refuse the same archive before writing anything.
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    EXPECT_EQ(failure.kind, FetchError::kRefusedZip) << failure.message;
    for (const ExtractJob& job : Jobs()) EXPECT_FALSE(fs::exists(job.destination));
  }
}

TEST_F(ZipFixture, LimitsAreTheCallersToSet) {
  MakeZip(zip, entries);
  FetchFailure failure;
  ZipArchive archive;
  ZipLimits limits;
  // One byte under EN.dat's real size is enough to refuse the archive.
  limits.max_member_size = entries[1].content.size() - 1;  // EN.dat is one byte too large
  EXPECT_FALSE(archive.Open(zip, &failure, limits));
  EXPECT_NE(failure.message.find("its member EN.dat claims "), std::string::npos)
      << failure.message;
  // Reset so only max_members is lowered in this check.
  limits = ZipLimits();
  limits.max_members = 3;
  EXPECT_FALSE(archive.Open(zip, &failure, limits));
  EXPECT_NE(failure.message.find("it holds 4 members, more than the 3"), std::string::npos)
      << failure.message;
  // The same archive opens with default limits.
  EXPECT_TRUE(archive.Open(zip, &failure)) << failure.message;
}

TEST_F(ZipFixture, AMemberThatUnpacksPastItsClaimedSizeIsCutOff) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    MakeZip(zip, SampleEntries(stored));
    // Far below EN.dat's real size, so the data runs past the claim early in the read.
    constexpr uint32_t kClaimed = 1000;
    SetClaimedSize(zip, "EN.dat", kClaimed);
    ZipArchive archive;
    FetchFailure failure;
    ASSERT_TRUE(archive.Open(zip, &failure)) << failure.message;
    uint64_t handed_on = 0;
    EXPECT_FALSE(archive.ReadMember(
        *archive.Find("EN.dat"),
        [&](const char*, size_t size) {
          handed_on += size;
          return true;
        },
        &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip) << failure.message;
    EXPECT_NE(failure.message.find("EN.dat"), std::string::npos) << failure.message;
    // No more than the claimed size reaches the sink before the read is cut off.
    EXPECT_LE(handed_on, kClaimed);

    failure = {};
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip) << failure.message;
    for (const ExtractJob& job : Jobs()) EXPECT_FALSE(fs::exists(job.destination));
  }
}

// A real small file system (root only): members that cannot fit are refused
// before the first byte is written.
TEST_F(ZipFixture, MembersThatCannotFitAreRefusedBeforeUnpacking) {
  const fs::path small = dir / "small";
  fs::create_directory(small);
  // A 1 MiB tmpfs needs root; elsewhere the test is skipped instead of failing.
  if (::geteuid() != 0 || ::mount("tovalin", small.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  MakeZip(zip, entries);  // over 3 MB unpacked
  std::vector<ExtractJob> jobs = Jobs();
  // Same member names, but written into the small file system.
  for (ExtractJob& job : jobs) job.destination = small / job.destination.filename();
  FetchFailure failure;
  EXPECT_FALSE(ExtractMembers(zip, jobs, mtime, nullptr, &failure));
  EXPECT_EQ(failure.kind, FetchError::kDiskFull);
  EXPECT_EQ(failure.message.rfind("The disk is full: unpacking l_amat.zip needs ", 0), 0u)
      << failure.message;
  EXPECT_NE(failure.message.find(" MB, and " + small.string() + " has "), std::string::npos)
      << failure.message;
  // The refusal comes before any file is created in the small file system.
  EXPECT_TRUE(fs::is_empty(small));
  ::umount(small.c_str());
}

}  // namespace
}  // namespace tovalin::fetch
