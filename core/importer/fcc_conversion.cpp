// The build's steps over the FCC files: find the bad records of EN.dat,
// convert EN.dat (joining the bad records again) and AM.dat into ENtemp.dat
// and AMtemp.dat, and merge ENtemp.dat, AMtemp.dat and HD.dat by identifier
// into CDtemp.dat.
#include <string>

#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/program_folder.h"
#include "core/importer/database_build.h"
#include "core/importer/en_repair_reader.h"
#include "core/importer/fcc_records.h"

namespace tovalin {

bool DatabaseBuild::FindBadRecords() {
  LineReader en;
  std::string error;
  uint64_t size = 0;
  if (!en.Open(Path(kEnFile), &error)) return Fail(error);
  if (!FileSize(Path(kEnFile), &size)) return false;
  StartStep(BuildStep::kFindBadRecords, size);

  ByteProgress progress(callbacks_, size);
  BadRecordFinder finder;
  std::string_view line;
  while (en.Next(&line)) {
    finder.AddLine(line);
    progress.Line(line.size());
  }
  if (en.Failed()) return Fail(en.Error());
  callbacks_.OnProgress(100);

  bad_records_ = finder.TakeList();
  callbacks_.OnNotice(std::to_string(bad_records_.size() - 1) +
                      std::string(kBadRecordNoticeSuffix));

  FileWriter errors;
  if (!errors.Open(Path(kErrorsFile), &error)) return Fail(error);
  for (const std::string& entry : bad_records_) errors.WriteLine(entry);
  if (!errors.Close(&error)) return Fail(error);
  return true;
}

bool DatabaseBuild::StartConversion(BuildStep step, LineReader& input, const char* input_name,
                                    const char* output_name, uint64_t* size) {
  std::string error;
  if (!input.Open(Path(input_name), &error)) return Fail(error);
  if (!writer_.Open(Path(output_name), &error)) return Fail(error);
  if (!FileSize(Path(input_name), size)) return false;
  StartStep(step, *size);
  return true;
}

bool DatabaseBuild::ConvertEnRecords() {
  LineReader en;
  uint64_t size = 0;
  if (!StartConversion(BuildStep::kConvertEnRecords, en, kEnFile, kENtempFile, &size)) {
    return false;
  }

  ByteProgress progress(callbacks_, size);
  auto on_line = [&progress](size_t length) { progress.Line(length); };
  EnRepairReader records(en, bad_records_);
  std::string_view record;
  for (;;) {
    EnRepairReader::Status status = records.Next(&record, on_line);
    if (status == EnRepairReader::Status::kEnd) break;
    if (status == EnRepairReader::Status::kHalt) {
      return Fail(records.HaltMessage(), BuildErrorKind::kWarning);
    }
    AppendENtempRecord(record, &writer_.Block());
    writer_.EndLine();
    if (!writer_.Ok()) break;
  }
  return FinishIntermediateFile({&en});
}

bool DatabaseBuild::ConvertAmRecords() {
  LineReader am;
  uint64_t size = 0;
  if (!StartConversion(BuildStep::kConvertAmRecords, am, kAmFile, kAMtempFile, &size)) {
    return false;
  }

  ByteProgress progress(callbacks_, size);
  std::string_view line;
  while (am.Next(&line)) {
    progress.Line(line.size());
    AppendAMtempRecord(RemoveRecordType(line), &writer_.Block());
    writer_.EndLine();
    if (!writer_.Ok()) break;
  }
  return FinishIntermediateFile({&am});
}

namespace {

// The identifier of an HD.dat record without its record type: field 2.
std::string_view HdIdentifier(std::string_view hd_record) {
  size_t sep = hd_record.find(kFccSeparator);
  return sep == std::string_view::npos ? std::string_view{} : hd_record.substr(0, sep);
}

}  // namespace

bool DatabaseBuild::MergeByIdentifier() {
  LineReader am_temp, hd, en_temp;
  std::string error;
  uint64_t size = 0;
  if (!am_temp.Open(Path(kAMtempFile), &error) || !hd.Open(Path(kHdFile), &error) ||
      !en_temp.Open(Path(kENtempFile), &error)) {
    return Fail(error);
  }
  if (!writer_.Open(Path(kCDtempFile), &error)) return Fail(error);
  if (!FileSize(Path(kENtempFile), &size)) return false;
  StartStep(BuildStep::kMergeByIdentifier, size);

  // AM.dat drives the merge: each AMtemp record is used once; ENtemp and HD.dat
  // records without an AMtemp record of the same identifier are passed over.
  // ENtemp and AMtemp identifiers hold cleaned text (no '^', line feed or byte
  // 0); the HD.dat identifier is compared as if it were cleaned the same way.
  // E and H are copied: testing a reader for its end may reuse its buffer.
  ByteProgress progress(callbacks_, size);
  std::string e, h;
  std::string_view line, a;
  auto read_e = [&]() {
    if (!en_temp.Next(&line)) return false;
    e.assign(line);
    progress.Line(e.size());
    return true;
  };
  auto read_h = [&]() {
    if (!hd.Next(&line)) return false;
    h.assign(RemoveRecordType(line));
    return true;
  };
  while (!en_temp.AtEnd() && !am_temp.AtEnd() && !hd.AtEnd()) {
    if (!read_e() || !am_temp.Next(&a) || !read_h()) break;
    const std::string_view a_id = TempRecordIdentifier(a);
    while (TempRecordIdentifier(e) != a_id && !en_temp.AtEnd()) {
      if (!read_e()) break;
    }
    while (!SameCleanText(a_id, HdIdentifier(h)) && !hd.AtEnd()) {
      if (!read_h()) break;
    }
    if (en_temp.Failed() || hd.Failed()) break;
    const std::string_view e_id = TempRecordIdentifier(e);
    if (e_id != a_id || !SameCleanText(e_id, HdIdentifier(h))) {
      std::string message(kUnrecoverableMessage);
      message.append(e).append(" / ").append("AMt = ").append(a);
      message.append("\r").append(", program terminated.");
      return Fail(std::move(message), BuildErrorKind::kPlain);
    }
    if (AppendCDtempRecord(e, a, h, &writer_.Block())) {
      writer_.EndLine();
      if (!writer_.Ok()) break;
    }
  }
  return FinishIntermediateFile({&en_temp, &am_temp, &hd});
}

}  // namespace tovalin
