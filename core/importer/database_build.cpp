#include "core/importer/database_build.h"

#include <system_error>

#include "core/base/program_folder.h"

namespace tovalin {

BuildResult DatabaseBuild::Run(int32_t* record_count, PositionIndex* position_index) {
  // The steps in their order; the first that fails ends the build.
  using Step = bool (DatabaseBuild::*)();
  for (Step step : {&DatabaseBuild::CheckInputs, &DatabaseBuild::FindBadRecords,
                    &DatabaseBuild::ConvertEnRecords, &DatabaseBuild::ConvertAmRecords,
                    &DatabaseBuild::MergeByIdentifier, &DatabaseBuild::ReadMergedRecords,
                    &DatabaseBuild::AddSortHeaders, &DatabaseBuild::SortRecords,
                    &DatabaseBuild::WriteDatabaseWithoutDuplicates, &DatabaseBuild::WriteIndex,
                    &DatabaseBuild::ReplaceDatabase}) {
    if (!(this->*step)()) return result_;
  }
  result_.ok = true;
  result_.message.clear();
  if (record_count) *record_count = result_.record_count;
  if (position_index) position_index->SetLines(std::move(index_lines_));
  callbacks_.OnProgress(100);  // the end of the last step
  callbacks_.OnProgress(100);  // the end of the build
  callbacks_.OnFinished();
  return result_;
}

namespace {

// How much of each FCC file is looked at before the build starts.
constexpr uint64_t kProbeBytes = 64 * 1024;

}  // namespace

bool DatabaseBuild::CheckInputs() {
  // A switch to a new pair that a killed build left pending is finished
  // before its new files could be overwritten.
  std::string switch_error;
  if (!FinishPendingSwitch(folder_, &switch_error)) return Fail(switch_error);
  // Every input must open before anything is written, and look like the
  // FCC's text file of its name: its first line a record of its type ("EN|"
  // in EN.dat), and no line over the reader's limit in its first 64 KiB. A
  // binary or foreign file (another FCC file, a web page) ends the build here
  // with its name, instead of in the merge with a screenful of its bytes. An
  // empty file passes (it holds no records); the bytes of the records
  // themselves are not judged.
  for (const char* name : {kEnFile, kAmFile, kHdFile}) {
    LineReader probe;
    std::string error;
    if (!probe.Open(Path(name), &error)) return Fail(error);
    const std::string type = std::string(name, 2) + "|";
    std::string_view line;
    for (bool first = true; probe.LineStart() < kProbeBytes && probe.Next(&line); first = false) {
      if (first && line.substr(0, type.size()) != type) {
        return Fail("Cannot read file " + Path(name).string() +
                    ": its first line does not begin with \"" + type + "\", so it is no FCC " +
                    name + " (EN.dat, AM.dat and HD.dat come from the FCC's l_amat.zip)");
      }
    }
    if (probe.Failed()) return Fail(probe.Error());
  }
  writing_ = true;
  return true;
}

bool DatabaseBuild::Fail(std::string message, BuildErrorKind kind) {
  result_.ok = false;
  result_.message = std::move(message);
  result_.kind = kind;
  writer_.Abandon();
  index_file_.Abandon();
  if (writing_) CleanUpAfterFailure();
  callbacks_.OnFatalError(result_.message, kind);
  return false;
}

bool DatabaseBuild::FailWriting() {
  std::string error;
  writer_.Close(&error);
  return Fail(error);
}

bool DatabaseBuild::FinishIntermediateFile(std::initializer_list<const LineReader*> inputs) {
  for (const LineReader* input : inputs) {
    if (input->Failed()) return Fail(input->Error());
  }
  if (!writer_.Ok()) return FailWriting();
  callbacks_.OnProgress(100);
  std::string error;
  if (!writer_.Close(&error)) return Fail(error);
  return true;
}

void DatabaseBuild::CleanUpAfterFailure() {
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

bool DatabaseBuild::TruncateIntermediates(std::string* error) {
  for (const char* name : {kENtempFile, kAMtempFile, kCDtempFile}) {
    FileWriter writer;
    if (!writer.Open(Path(name), error) || !writer.Close(error)) return false;
  }
  return true;
}

void DatabaseBuild::StartStep(BuildStep step, std::optional<uint64_t> scale) {
  const int number = static_cast<int>(step);
  const BuildStepText& text = kBuildStepTexts[number - 1];
  callbacks_.OnProcessStarted(number, text.caption, text.description, scale);
}

bool DatabaseBuild::FileSize(const std::filesystem::path& path, uint64_t* size) {
  std::error_code ec;
  uintmax_t n = std::filesystem::file_size(path, ec);
  if (ec) return Fail("Cannot open file " + path.string() + ": " + ec.message());
  *size = n;
  return true;
}

}  // namespace tovalin
