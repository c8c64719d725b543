/*
 * Finds the daily zips in a folder, reads each one's creation time from its counts member, sorts
 * out which of them extend a weekly download, and loads their rows. FindDailyFiles gives the
 * DailyFile list that ChooseDailies splits into buckets. The applied bucket, oldest first, then
 * goes to LoadDailyRows, which opens each zip again and keeps the newest daily's block per record
 * type and identifier.
 */
#include "fetch/daily_files.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "fetch/zip_archive.h"

namespace tovalin::fetch {

namespace {

// Caps how much of the counts member is read into memory.
constexpr size_t kMaxCountsBytes = 64 * 1024;

}  // namespace

// Each step that fails returns false at once with *problem set; the counts messages are prefixed
// with the zip's file name.
bool ReadZipCreationTime(const std::filesystem::path& zip, FccCreationTime* created,
                         std::string* problem, const ZipLimits& limits) {
  ZipArchive archive;
  FetchFailure failure;
  if (!archive.Open(zip, &failure, limits)) {
    *problem = failure.message;
    return false;
  }
  const ZipMember* counts = archive.Find(kCountsMember);
  if (counts == nullptr) {
    *problem = zip.filename().string() + " holds no counts member";
    return false;
  }
  std::string text;
  if (!archive.ReadSmallMember(*counts, kMaxCountsBytes, &text, &failure)) {
    *problem = failure.message;
    return false;
  }
  std::string error;
  if (!ParseCountsCreationTime(text, created, &error)) {
    *problem = zip.filename().string() + ": counts: " + error;
    return false;
  }
  return true;
}

std::vector<DailyFile> FindDailyFiles(const std::filesystem::path& folder) {
  std::vector<DailyFile> files;
  for (const char* name : kDailyZipNames) {
    std::error_code ec;
    const std::filesystem::path path = folder / name;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    DailyFile file;
    file.name = name;
    file.path = path;
    // A zip whose counts cannot be read is still listed, with readable false and the reason in
    // problem, so ChooseDailies can sort it into unreadable.
    file.readable = ReadZipCreationTime(path, &file.created, &file.problem, kDailyZipLimits);
    files.push_back(std::move(file));
  }
  return files;
}

DailyChoice ChooseDailies(int64_t weekly_created_utc, const std::vector<DailyFile>& files) {
  DailyChoice choice;
  std::vector<DailyFile> readable;
  for (const DailyFile& f : files) {
    (f.readable ? readable : choice.unreadable).push_back(f);
  }
  // stable_sort keeps the kDailyZipNames order among equal creation times, so of two duplicates
  // the one earlier in that order is the one applied.
  std::stable_sort(readable.begin(), readable.end(), [](const DailyFile& a, const DailyFile& b) {
    return a.created.utc_seconds < b.created.utc_seconds;
  });
  // last is the creation time of the newest applied file and starts at the weekly's, so the first
  // daily is measured against the weekly. With the weekly at 0 and files at 86400, 86400 and
  // 200000: the first is applied (step 86400 ≤ 100800), the second is a duplicate, and the third
  // steps 113600, sets gap and lands in after_gap, as does every later file.
  int64_t last = weekly_created_utc;
  for (DailyFile& f : readable) {
    const int64_t t = f.created.utc_seconds;
    if (t <= weekly_created_utc) {
      choice.not_newer.push_back(std::move(f));
    } else if (!choice.gap && !choice.applied.empty() && t == last) {
      choice.duplicates.push_back(std::move(f));
    } else if (choice.gap || t - last > kMaxDailyStepSeconds) {
      choice.gap = true;
      choice.after_gap.push_back(std::move(f));
    } else {
      last = t;
      choice.applied.push_back(std::move(f));
    }
  }
  return choice;
}

bool LoadDailyRows(const std::vector<DailyFile>& applied, DailyRows* rows,
                   std::vector<DailyContents>* contents, FetchFailure* failure) {
  // One ordered map per record type, indexed by RecordType's value. Since applied is oldest first,
  // a later daily's block overwrites an earlier one's for the same identifier, and each map yields
  // its blocks in ascending identifier order.
  std::array<std::map<uint64_t, RecordBlock>, 3> latest;
  contents->clear();
  for (const DailyFile& file : applied) {
    ZipArchive archive;
    if (!archive.Open(file.path, failure, kDailyZipLimits)) return false;
    DailyContents info;
    info.name = file.name;
    std::map<uint64_t, int> types_of;  // identifier -> how many of the three types hold it
    for (RecordType type : kRecordTypes) {
      const ZipMember* member = archive.Find(RecordFileName(type));
      if (member == nullptr) continue;
      std::string text;
      text.reserve(static_cast<size_t>(member->size));
      if (!archive.ReadMember(
              *member,
              [&text](const char* data, size_t size) {
                text.append(data, size);
                return true;
              },
              failure)) {
        return false;
      }
      std::string leading;
      std::vector<RecordBlock> blocks = GroupRecords(text, type, &leading);
      info.ignored_bytes += leading.size();
      const size_t t = static_cast<size_t>(type);
      info.identifiers[t] = blocks.size();
      for (RecordBlock& block : blocks) {
        ++types_of[block.key];
        latest[t][block.key] = std::move(block);
      }
    }
    for (const auto& [key, count] : types_of) {
      // An identifier found in fewer than all three members of this daily, a missing member
      // included, counts as partial.
      if (count < 3) ++info.partial;
    }
    contents->push_back(std::move(info));
  }
  for (size_t t = 0; t < 3; ++t) {
    (*rows)[t].clear();
    (*rows)[t].reserve(latest[t].size());
    for (auto& [key, block] : latest[t]) (*rows)[t].push_back(std::move(block));
  }
  return true;
}

}  // namespace tovalin::fetch
