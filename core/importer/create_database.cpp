#include "core/importer/create_database.h"

#include <cstring>
#include <system_error>

#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/program_folder.h"
#include "core/importer/build_run.h"

namespace tovalin {

BuildResult CreateDatabase(const std::filesystem::path& fcc_folder, BuildCallbacks& callbacks,
                           int32_t* record_count, PositionIndex* position_index,
                           const BuildOptions& options) {
  BuildRun run(fcc_folder, callbacks, options);
  return run.Run(record_count, position_index);
}

bool FccFilesPresent(const std::filesystem::path& fcc_folder) {
  std::error_code ec;
  for (const char* name : {kEnFile, kAmFile, kHdFile}) {
    if (!std::filesystem::is_regular_file(fcc_folder / name, ec)) return false;
  }
  return true;
}

BuildResult BuildRun::Run(int32_t* record_count, PositionIndex* position_index) {
  if (CheckInputs() && Process1() && Process2() && Process3() && Process4() && Processes5To8()) {
    result_.ok = true;
    result_.message.clear();
    if (record_count) *record_count = result_.record_count;
    if (position_index) position_index->SetLines(std::move(index_lines_));
    callbacks_.OnProgress(100);  // the end of process 8
    callbacks_.OnProgress(100);  // the end of the build
    callbacks_.OnFinished();
  }
  return result_;
}

bool BuildRun::CheckInputs() {
  // Every input must open before anything is written.
  for (const char* name : {kEnFile, kAmFile, kHdFile}) {
    LineReader probe;
    std::string error;
    if (!probe.Open(Path(name), &error)) return Fail(error);
  }
  writing_ = true;
  return true;
}

bool BuildRun::Fail(std::string message, BuildErrorKind kind) {
  result_.ok = false;
  result_.message = std::move(message);
  result_.kind = kind;
  writer_.Abandon();
  if (writing_) CleanUpAfterFailure();
  callbacks_.OnFatalError(result_.message, kind);
  return false;
}

bool BuildRun::FailWriting() {
  std::string error;
  writer_.Close(&error);
  return Fail(error);
}

void BuildRun::CleanUpAfterFailure() {
  std::error_code ec;
  std::filesystem::remove(Path(kNewTovalmasterFile), ec);
  std::filesystem::remove(Path(kNewRecposFile), ec);
  // The intermediate files are of no further use; emptying them gives back the
  // space (a full disk is one way to get here). They are emptied only where
  // they exist.
  for (const char* name : {kENtempFile, kAMtempFile, kCDtempFile}) {
    if (std::filesystem::exists(Path(name), ec)) std::filesystem::resize_file(Path(name), 0, ec);
  }
}

bool BuildRun::TruncateIntermediates(std::string* error) {
  for (const char* name : {kENtempFile, kAMtempFile, kCDtempFile}) {
    FileWriter writer;
    if (!writer.Open(Path(name), error) || !writer.Close(error)) return false;
  }
  return true;
}

void BuildRun::Started(int number, std::optional<uint64_t> scale) {
  const BuildProcess& p = kBuildProcesses[number - 1];
  callbacks_.OnProcessStarted(p.number, p.caption, p.description, scale);
}

bool BuildRun::FileSize(const std::filesystem::path& path, uint64_t* size) {
  std::error_code ec;
  uintmax_t n = std::filesystem::file_size(path, ec);
  if (ec) return Fail("Cannot open file " + path.string() + ": " + ec.message());
  *size = n;
  return true;
}

std::vector<std::string_view> SplitWholeTextViews(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
  }
  const char* data = text.data();
  const size_t size = text.size();
  size_t start = 0;
  while (start < size) {
    // The line ends at the first CR or LF.
    const void* cr = std::memchr(data + start, '\r', size - start);
    size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : size;
    if (const void* lf = std::memchr(data + start, '\n', end - start)) {
      end = static_cast<size_t>(static_cast<const char*>(lf) - data);
    }
    lines.push_back(text.substr(start, end - start));
    if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace tovalin
