#pragma once
// The state of one database build while CreateDatabase runs it (internal to
// core/importer). The steps convert the FCC files into intermediate files
// (fcc_conversion.cpp), then sort the merged records and write the database
// with its position index (sorted_database.cpp); database_build.cpp runs them
// in order and handles their failures.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/database_switch.h"
#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/position_index.h"
#include "core/importer/async_writer.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/create_database.h"
#include "core/importer/header_list.h"

namespace tovalin {

class DatabaseBuild {
 public:
  DatabaseBuild(std::filesystem::path folder, BuildCallbacks& callbacks,
                const BuildOptions& options)
      : folder_(std::move(folder)), callbacks_(callbacks), options_(options) {}

  BuildResult Run(int32_t* record_count, PositionIndex* position_index);

 private:
  // Every step returns false once the build has failed (Fail was called).
  bool CheckInputs();
  // EN.dat: the records that an empty line broke in two, listed in Errors.dat.
  bool FindBadRecords();
  // EN.dat, with the bad records joined again, into ENtemp.dat.
  bool ConvertEnRecords();
  // AM.dat into AMtemp.dat.
  bool ConvertAmRecords();
  // ENtemp.dat, AMtemp.dat and HD.dat joined by identifier into CDtemp.dat.
  bool MergeByIdentifier();
  // CDtemp.dat read whole into memory.
  bool ReadMergedRecords();
  // Each merged record made into a call record with Call and identifier first.
  bool AddSortHeaders();
  bool SortRecords();
  // One record per call sign into the new Tovalmaster.dat; notes the index lines.
  bool WriteDatabaseWithoutDuplicates();
  // The index lines into the new Recpos.dat.
  bool WriteIndex();
  // Puts the new pair in place of the old one as one and writes the offset
  // sidecar.
  bool ReplaceDatabase();

  // Records the failure, reports it, and returns false.
  bool Fail(std::string message, BuildErrorKind kind = BuildErrorKind::kIoError);
  // The same for a failed write of writer_, with its message.
  bool FailWriting();
  // The start of a step that converts the FCC file `input_name` into the
  // intermediate file `output_name`: opens both (the output through writer_)
  // and starts the step, measured by the size of the input (*size).
  bool StartConversion(BuildStep step, LineReader& input, const char* input_name,
                       const char* output_name, uint64_t* size);
  // The end of a step that writes an intermediate file through writer_: a
  // read error of an input or a failed write fails the build; otherwise the
  // step reports 100 % and the file is closed.
  bool FinishIntermediateFile(std::initializer_list<const LineReader*> inputs);
  void StartStep(BuildStep step, std::optional<uint64_t> scale);
  bool FileSize(const std::filesystem::path& path, uint64_t* size);
  std::filesystem::path Path(const char* name) const { return folder_ / name; }
  // Empties ENtemp.dat, AMtemp.dat and CDtemp.dat (create-or-empty and close).
  bool TruncateIntermediates(std::string* error);
  void CleanUpAfterFailure();

  std::filesystem::path folder_;
  BuildCallbacks& callbacks_;
  BuildOptions options_;
  BuildResult result_;
  bool writing_ = false;  // past the check of the inputs: files may have been written
  std::vector<std::string> bad_records_;
  // The large files (ENtemp, AMtemp, CDtemp, the new Tovalmaster) are written
  // through this one writer, one after the other; a failure stops it first.
  AsyncFileWriter writer_;
  std::string merged_text_;               // CDtemp.dat, while the headers are made
  std::vector<std::string_view> merged_;  // its lines
  HeaderList headers_;                    // the call records, sorted
  FileWriter index_file_;                 // the new Recpos.dat
  std::vector<std::string> index_lines_;
};

// Percentages of the steps that read the FCC files: the lengths of the lines
// read so far, times 100, divided by the size of the file, truncated.
class ByteProgress {
 public:
  ByteProgress(BuildCallbacks& callbacks, uint64_t size) : callbacks_(callbacks), size_(size) {}
  void Line(size_t length) {
    done_ += length;
    uint64_t percent = size_ == 0 || done_ >= size_ ? 100 : done_ * 100 / size_;
    callbacks_.OnProgress(static_cast<int>(percent));
  }

 private:
  BuildCallbacks& callbacks_;
  uint64_t size_;
  uint64_t done_ = 0;
};

}  // namespace tovalin
