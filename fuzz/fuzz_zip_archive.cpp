// Damaged downloads: the bytes as a zip archive opened from memory, every
// member read to its end (CRC and size checked), the `counts` member's first
// line parsed; and the same bytes as a counts text. Nothing may crash, a
// failure always has a message, and what is accepted is consistent.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fetch/counts_date.h"
#include "fetch/zip_archive.h"

namespace {

using namespace tovalin::fetch;

void CheckCounts(std::string_view text) {
  FccCreationTime t;
  std::string error;
  if (!ParseCountsCreationTime(text, &t, &error)) {
    if (error.empty()) std::abort();
    return;
  }
  // The UTC time is the written time less the zone's offset.
  const int64_t local =
      DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  if (t.utc_seconds != local - int64_t{t.utc_offset_minutes} * 60) std::abort();
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckCounts(std::string_view(reinterpret_cast<const char*>(data), size));

  ZipArchive archive;
  FetchFailure failure;
  if (!archive.OpenMemory(data, size, &failure)) {
    if (failure.message.empty()) std::abort();
    return 0;
  }
  for (const ZipMember& member : archive.Members()) {
    uint64_t total = 0;
    failure = {};
    const bool ok = archive.ReadMember(
        member,
        [&total](const char*, size_t n) {
          total += n;
          return true;
        },
        &failure);
    if (ok && total != member.size) std::abort();
    if (!ok && failure.message.empty()) std::abort();
  }
  if (const ZipMember* counts = archive.Find(kCountsMember)) {
    std::string text;
    if (archive.ReadSmallMember(*counts, 4096, &text, &failure)) CheckCounts(text);
  }
  return 0;
}
