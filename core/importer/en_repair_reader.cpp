#include "core/importer/en_repair_reader.h"

#include "core/importer/build_callbacks.h"
#include "core/importer/fcc_records.h"

namespace tovalin {

EnRepairReader::Status EnRepairReader::Next(std::string_view* record,
                                            const std::function<void(size_t)>& on_line) {
  std::string_view line;
  if (!reader_.Next(&line)) return Status::kEnd;
  on_line(line.size());
  std::string_view rest = RemoveRecordType(line);
  size_t sep = rest.find(kFccSeparator);
  std::string_view identifier =
      sep == std::string_view::npos ? std::string_view{} : rest.substr(0, sep);
  if (position_ >= bad_records_.size() || identifier != bad_records_[position_]) {
    *record = rest;
    return Status::kRecord;
  }

  // A bad record: keep it (the next read overwrites the line), drop the empty
  // line that broke it, and join the continuation. Further empty lines before
  // the continuation are dropped as well.
  joined_.assign(rest);
  std::string_view continuation;
  bool have = reader_.Next(&continuation);
  if (have) on_line(continuation.size());
  have = have && reader_.Next(&continuation);
  if (have) on_line(continuation.size());
  while (have && continuation.empty()) {
    have = reader_.Next(&continuation);
    if (have) on_line(continuation.size());
  }
  if (!have) continuation = {};
  if (continuation.substr(0, 2) == "EN") {
    halt_message_.assign(kHaltingMessage);
    halt_message_.append(continuation);
    return Status::kHalt;
  }
  joined_.append(continuation);
  ++position_;
  *record = joined_;
  return Status::kRecord;
}

}  // namespace tovalin
