// Processes 5 to 8: read CDtemp.dat into memory, give each record its sort
// header, sort, keep one record per call sign, and write the new
// Tovalmaster.dat with its position index Recpos.dat.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "core/base/call_record.h"
#include "core/base/file_writer.h"
#include "core/base/offset_sidecar.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/importer/build_run.h"
#include "core/importer/header_list.h"

namespace tovalin {

namespace {

bool RenameInto(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string* error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) *error = "Cannot replace file " + to.string() + ": " + ec.message();
  return !ec;
}

// Flushes a written file to the disk, so that it is whole before it replaces
// the old one even after a power cut.
bool SyncFile(const std::filesystem::path& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (!ok) *error = "Cannot write file " + path.string() + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace

bool BuildRun::Processes5To8() {
  std::string error;

  // Process 5. The new database is written under a temporary name; the
  // previous Tovalmaster.dat stays in place until the new pair is complete.
  Started(5, std::nullopt);
  if (!writer_.Open(Path(kNewTovalmasterFile), &error)) return Fail(error);
  std::string records_text;
  if (!ReadWholeFile(Path(kCDtempFile), &records_text, &error)) return Fail(error);
  std::vector<std::string_view> records = SplitWholeTextViews(records_text);

  // Process 6.
  const size_t count = records.size();
  Started(6, count);
  HeaderList headers;
  headers.Reserve(records_text.size() + 8 * count, count);
  for (size_t i = 0; i < count; ++i) {
    callbacks_.OnProgress(static_cast<int>(uint64_t{100} * i / count));
    headers.Add(records[i]);
  }
  callbacks_.OnProgress(100);

  // Process 7. The record list goes before the sort, so that only one copy of
  // the records is held while sorting.
  Started(7, std::nullopt);
  std::vector<std::string_view>().swap(records);
  std::string().swap(records_text);
  headers.Sort();
  if (headers.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Fail("Too many records for the database: " + std::to_string(headers.size()));
  }
  result_.record_count = static_cast<int32_t>(headers.size());
  FileWriter recpos;
  if (!recpos.Open(Path(kNewRecposFile), &error)) return Fail(error);

  // Process 8. Of each run of entries with the same Call one is written: the
  // one with the numerically greatest identifier. Recpos.dat gets a line
  // whenever the call key of a written record differs from the one before;
  // its lines are written once the database is complete (only one file is
  // written at a time).
  const size_t entries = headers.size();
  Started(8, entries);
  int64_t written = 0;
  std::string_view previous_key;
  index_lines_.clear();
  headers.ForEachKept(
      [&](size_t kept) {
        std::string_view header = headers[kept];
        ++written;
        writer_.WriteLine(header);
        std::string_view key = ExtractCallKey(HeaderCall(header));
        if (key != previous_key) {
          std::string line(key);
          line.push_back('^');
          line.append(std::to_string(written));
          index_lines_.push_back(std::move(line));
          previous_key = key;
        }
      },
      [&](size_t i) { callbacks_.OnProgress(static_cast<int>(uint64_t{100} * i / entries)); });
  result_.written_records = written;

  if (!writer_.Close(&error)) return Fail(error);
  for (const std::string& line : index_lines_) recpos.WriteLine(line);
  if (!recpos.Close(&error)) return Fail(error);
  headers.Release();
  // The intermediate files are emptied first, so that their pages need not
  // reach the disk with the new pair.
  if (!TruncateIntermediates(&error)) return Fail(error);
  if (options_.sync_to_disk &&
      (!SyncFile(Path(kNewTovalmasterFile), &error) || !SyncFile(Path(kNewRecposFile), &error))) {
    return Fail(error);
  }
  // The folder holds a whole old pair until here and a whole new pair after.
  if (!RenameInto(Path(kNewTovalmasterFile), Path(kTovalmasterFile), &error) ||
      !RenameInto(Path(kNewRecposFile), Path(kRecposFile), &error)) {
    return Fail(error);
  }
  // The byte offsets of the index lines, for one-shot lookups. It is a cache:
  // a lookup that finds it missing or stale makes it again, so a failure to
  // write it leaves the build complete.
  std::string sidecar_error;
  WriteOffsetSidecar(folder_, &sidecar_error);
  return true;
}

}  // namespace tovalin
