// fccgen: writes a synthetic FCC ULS weekly amateur download for tests, demos
// and benchmarks.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/fccgen/licence_generator.h"
#include "tools/fccgen/options.h"
#include "tools/fccgen/output_file.h"
#include "tools/fccgen/record_writer.h"

namespace tovalin::fccgen {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "fccgen: %s\n", message.c_str());
  return 1;
}

int Run(const Options& options) {
  OutputFile en, am, hd;
  std::string error;
  if (options.WritesFiles()) {
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    if (ec) return Fail("cannot create folder " + options.out.string() + ": " + ec.message());
    if (!en.Open(options.out / "EN.dat", &error) || !am.Open(options.out / "AM.dat", &error) ||
        !hd.Open(options.out / "HD.dat", &error)) {
      return Fail(error);
    }
  }

  // The sample call: the first call the build keeps from the second half of
  // the files on, or else the first one of all.
  std::string sample, first_kept;
  LicenceGenerator generator(GeneratorOptions{options.licences, options.seed, options.faults});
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
    AppendEnRecord(licence, &en.Buffer());
    if (licence.has_am) AppendAmRecord(licence, &am.Buffer());
    AppendHdRecord(licence, &hd.Buffer());
    if (!en.FlushIfFull(&error) || !am.FlushIfFull(&error) || !hd.FlushIfFull(&error)) {
      return Fail(error);
    }
  }
  if (!en.Close(&error) || !am.Close(&error) || !hd.Close(&error)) return Fail(error);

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
