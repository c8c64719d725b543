// fccgen: writes a synthetic FCC ULS weekly amateur download for tests, demos
// and benchmarks, and on request the daily files of the week after it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/fccgen/daily_changes.h"
#include "tools/fccgen/licence_generator.h"
#include "tools/fccgen/options.h"
#include "tools/fccgen/output_file.h"
#include "tools/fccgen/record_writer.h"
#include "tools/fccgen/zip_writer.h"

namespace tovalin::fccgen {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "fccgen: %s\n", message.c_str());
  return 1;
}

// The weekly's three files: the names in the download, and where they are
// written (beside the zip under temporary names when it gets one).
struct WeeklyFile {
  const char* name;
  std::filesystem::path path;
  OutputFile* file;
};

// Packs the weekly files and their `counts` into l_amat.zip, or writes the
// `counts` beside the loose files when daily files follow them.
bool FinishWeekly(const Options& options, const std::vector<WeeklyFile>& files,
                  std::string* error) {
  std::vector<std::pair<std::string, uint64_t>> line_counts;
  for (const WeeklyFile& f : files) line_counts.emplace_back(f.name, f.file->LineFeeds());
  const std::string counts = CountsText(WeeklyCreationLine(options.weekly_date), line_counts);
  if (!options.zip) {
    if (options.dailies == 0) return true;
    OutputFile file;
    if (!file.Open(options.out / "counts", error)) return false;
    file.Buffer() = counts;
    return file.Close(error);
  }
  ZipWriter zip;
  bool ok = zip.Create(options.out / "l_amat.zip", error);
  for (const WeeklyFile& f : files) ok = ok && zip.AddFile(f.name, f.path, error);
  ok = ok && zip.AddText("counts", counts, error) && zip.Close(error);
  for (const WeeklyFile& f : files) std::filesystem::remove(f.path);
  return ok;
}

int Run(const Options& options) {
  OutputFile en, am, hd;
  std::string error;
  std::vector<WeeklyFile> weekly = {
      {"AM.dat", "AM.dat", &am}, {"EN.dat", "EN.dat", &en}, {"HD.dat", "HD.dat", &hd}};
  for (WeeklyFile& f : weekly) {
    f.path = options.out / (options.zip ? ".fccgen-" + f.path.string() : f.path.string());
  }
  if (options.WritesFiles()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    if (ec) return Fail("cannot create folder " + options.out.string() + ": " + ec.message());
    for (const WeeklyFile& f : weekly) {
      if (!f.file->Open(f.path, &error)) return Fail(error);
    }
  }

  // The sample call: the first call the build keeps from the second half of
  // the files on, or else the first one of all.
  std::string sample, first_kept;
  LicenceGenerator generator(GeneratorOptions{options.licences, options.seed, options.faults});
  DailyPlanner dailies(DailyOptions{options.WritesFiles() ? options.dailies : 0,
                                    options.daily_licences, options.seed, options.licences,
                                    options.weekly_date});
  Licence licence;
  while (generator.Next(&licence)) {
    if (options.print_sample_call && sample.empty() && LicenceGenerator::BuildKeepsCall(licence)) {
      if (first_kept.empty()) first_kept = licence.call;
      if (licence.index >= options.licences / 2) {
        sample = licence.call;
        if (!options.WritesFiles()) break;
      }
    }
    if (!options.WritesFiles()) continue;
    dailies.Observe(licence);
    AppendEnRecord(licence, &en.Buffer());
    if (licence.has_am) AppendAmRecord(licence, &am.Buffer());
    AppendHdRecord(licence, &hd.Buffer());
    if (!en.FlushIfFull(&error) || !am.FlushIfFull(&error) || !hd.FlushIfFull(&error)) {
      return Fail(error);
    }
  }
  if (!en.Close(&error) || !am.Close(&error) || !hd.Close(&error)) return Fail(error);
  if (options.WritesFiles()) {
    if (!FinishWeekly(options, weekly, &error)) return Fail(error);
    if (options.dailies > 0 && !dailies.WriteDailies(options.out, generator, &error)) {
      return Fail(error);
    }
  }

  if (options.print_sample_call) {
    if (sample.empty()) sample = first_kept;
    if (sample.empty()) return Fail("no licence of this set reaches the database");
    std::printf("%s\n", sample.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace tovalin::fccgen

int main(int argc, char** argv) {
  using namespace tovalin::fccgen;
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "fccgen: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return Run(options);
}
