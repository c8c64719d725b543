// Reading zips: members and their texts, CRC checks, the kinds of failure of
// a file that is no zip or a damaged one, and the parallel extraction with
// its clean-up after a failure (a full disk included).
#include "fetch/zip_archive.h"

#include <gtest/gtest.h>

#include "fetch/output_file.h"
#include "tests/fetch/fetch_test_support.h"

namespace tovalin::fetch {
namespace {

using namespace testing_support;

// Three members big enough for several blocks of the extraction.
std::vector<ZipEntry> SampleEntries(bool stored = false) {
  std::string en, am, hd;
  for (int i = 0; i < 60000; ++i) {
    en += "EN|" + std::to_string(i) + "|||K" + std::to_string(i % 97) + "ABC|\r\n";
    am += "AM|" + std::to_string(i) + "|||G|\r\n";
    hd += "HD|" + std::to_string(i * 7) + "|A|\r\n";
  }
  return {{"counts", kTestCounts, stored},
          {"EN.dat", en, stored},
          {"AM.dat", am, stored},
          {"HD.dat", hd, stored}};
}

struct ZipFixture : testing::Test {
  TempFolder dir;
  fs::path zip = dir / "l_amat.zip";
  std::vector<ZipEntry> entries = SampleEntries();
  struct timespec mtime = {1788350410, 123456789};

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
  ASSERT_TRUE(archive.ReadSmallMember(*archive.Find("counts"), 4096, &counts, &failure));
  EXPECT_EQ(counts, kTestCounts);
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
  EXPECT_EQ(failure.kind, FetchError::kFileError) << failure.message;

  // A zip cut short loses its central directory.
  MakeZip(zip, entries);
  std::string whole = ReadFile(zip);
  WriteFile(zip, whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(archive.Open(zip, &failure));
  EXPECT_TRUE(failure.kind == FetchError::kNotZip || failure.kind == FetchError::kDamagedZip)
      << failure.message;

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
    EXPECT_FALSE(CheckAllMembers(zip, &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip);
    EXPECT_NE(failure.message.find("HD.dat"), std::string::npos) << failure.message;

    failure = {};
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    EXPECT_EQ(failure.kind, FetchError::kDamagedZip) << failure.message;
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
        EXPECT_GE(done, last_done);
        last_done = done;
        last_total = total;
      },
      &failure))
      << failure.message;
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
  for (uint64_t limit : {uint64_t{0}, uint64_t{100000}, uint64_t{1500000}}) {
    SCOPED_TRACE(limit);
    OutputFile::FailWritesAfter(limit);
    failure = {};
    EXPECT_FALSE(ExtractMembers(zip, Jobs(), mtime, nullptr, &failure));
    OutputFile::FailWritesAfter(std::nullopt);
    EXPECT_EQ(failure.kind, FetchError::kDiskFull);
    EXPECT_NE(failure.message.find("The disk is full"), std::string::npos) << failure.message;
    for (const ExtractJob& job : Jobs()) EXPECT_FALSE(fs::exists(job.destination));
  }
}

}  // namespace
}  // namespace tovalin::fetch
