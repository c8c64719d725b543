#pragma once
// The state of one database build while CreateDatabase runs it (internal to
// core/build). Processes 1 to 4 live in fcc_processes.cpp, 5 to 8 in
// database_processes.cpp.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/position_index.h"
#include "core/importer/async_writer.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/create_database.h"

namespace tovalin {

// Names of the new database pair while it is written; renamed into place when
// both are complete.
inline constexpr const char* kNewTovalmasterFile = "Tovalmaster.dat.new";
inline constexpr const char* kNewRecposFile = "Recpos.dat.new";

class BuildRun {
 public:
  BuildRun(std::filesystem::path folder, BuildCallbacks& callbacks, const BuildOptions& options)
      : folder_(std::move(folder)), callbacks_(callbacks), options_(options) {}

  BuildResult Run(int32_t* record_count, PositionIndex* position_index);

 private:
  bool CheckInputs();
  bool Process1();
  bool Process2();
  bool Process3();
  bool Process4();
  bool Processes5To8();

  // Records the failure, reports it, and returns false.
  bool Fail(std::string message, BuildErrorKind kind = BuildErrorKind::kIoError);
  // The same for a failed write of writer_, with its message.
  bool FailWriting();
  void Started(int number, std::optional<uint64_t> scale);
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
  std::vector<std::string> index_lines_;
  // The large files (ENtemp, AMtemp, CDtemp, the new Tovalmaster) are written
  // through this one writer, one after the other; a failure stops it first.
  AsyncFileWriter writer_;
};

// Percentages of processes 1 to 4: the lengths of the lines read so far, times
// 100, divided by the size of the file, truncated.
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

// The lines of a whole text by the whole-file rule (CR LF, lone CR and lone LF
// end a line, no empty item for the end, a byte 0 ends the text), as views.
std::vector<std::string_view> SplitWholeTextViews(std::string_view text);

}  // namespace tovalin
