// The build's steps over the merged records: read CDtemp.dat into memory, give
// each record its sort header, sort, keep one record per call sign in the new
// Tovalmaster.dat, write its position index Recpos.dat, and put the new pair
// in place of the old one.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "core/base/call_record.h"
#include "core/base/offset_sidecar.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/importer/database_build.h"

namespace tovalin {

namespace {

// Reports the share of `done` in `total` as a whole percentage.
void ReportShare(BuildCallbacks& callbacks, size_t done, size_t total) {
  callbacks.OnProgress(static_cast<int>(uint64_t{100} * done / total));
}

}  // namespace

bool DatabaseBuild::ReadMergedRecords() {
  std::string error;
  StartStep(BuildStep::kReadMergedRecords, std::nullopt);
  // The new database file is created before the long read and sort, so that a
  // folder that cannot take it ends the build at once. It has a temporary
  // name: the previous Tovalmaster.dat stays in place until the new pair is
  // complete.
  if (!writer_.Open(Path(kNewTovalmasterFile), &error)) return Fail(error);
  if (!ReadWholeFile(Path(kCDtempFile), &merged_text_, &error)) return Fail(error);
  merged_ = SplitWholeTextViews(merged_text_);
  return true;
}

bool DatabaseBuild::AddSortHeaders() {
  const size_t count = merged_.size();
  StartStep(BuildStep::kAddSortHeaders, count);
  headers_.Reserve(merged_text_.size() + 8 * count, count);
  for (size_t i = 0; i < count; ++i) {
    ReportShare(callbacks_, i, count);
    headers_.Add(merged_[i]);
  }
  callbacks_.OnProgress(100);
  return true;
}

bool DatabaseBuild::SortRecords() {
  StartStep(BuildStep::kSortRecords, std::nullopt);
  // The merged records go before the sort, so that only one copy of the
  // records is held while sorting.
  std::vector<std::string_view>().swap(merged_);
  std::string().swap(merged_text_);
  headers_.Sort();
  if (headers_.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Fail("Too many records for the database: " + std::to_string(headers_.Size()));
  }
  result_.record_count = static_cast<int32_t>(headers_.Size());
  return true;
}

bool DatabaseBuild::WriteDatabaseWithoutDuplicates() {
  std::string error;
  // Created before the database is written, like the database file itself.
  if (!index_file_.Open(Path(kNewRecposFile), &error)) return Fail(error);

  // Of each run of entries with the same Call one is written: the one with the
  // numerically greatest identifier. The index gets a line whenever the call
  // key of a written record differs from the one before; its lines are
  // written once the database is complete (only one file is written at a
  // time).
  const size_t entries = headers_.Size();
  StartStep(BuildStep::kWriteDatabase, entries);
  int64_t written = 0;
  std::string_view previous_key;
  index_lines_.clear();
  headers_.ForEachKept(
      [&](size_t kept) {
        std::string_view header = headers_[kept];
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
      [&](size_t i) { ReportShare(callbacks_, i, entries); });
  result_.written_records = written;
  if (!writer_.Close(&error)) return Fail(error);
  return true;
}

bool DatabaseBuild::WriteIndex() {
  std::string error;
  for (const std::string& line : index_lines_) index_file_.WriteLine(line);
  if (!index_file_.Close(&error)) return Fail(error);
  headers_.Release();
  return true;
}

bool DatabaseBuild::ReplaceDatabase() {
  std::string error;
  // The intermediate files are emptied first, so that their pages need not
  // reach the disk with the new pair.
  if (!TruncateIntermediates(&error)) return Fail(error);
  SwitchOptions switch_options;
  switch_options.stop_after = options_.stop_after_switch_step;
  switch (InstallDatabasePair(folder_, switch_options, &error)) {
    case SwitchOutcome::kDone:
      break;
    case SwitchOutcome::kStopped:
      return false;  // as if killed: nothing is cleaned up or reported
    case SwitchOutcome::kFailed:
      return Fail(error);
    case SwitchOutcome::kPending:
      // The marker names the new files: they stay for the next start, which
      // completes the switch.
      writing_ = false;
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
