// Fuzzes the files a user can edit or replace by hand beside the program:
// system/parm.dat, system/names.dat, and a whole FCCdatabase folder
// (Tovalmaster.dat, Recpos.dat and the offset sidecar Recpos.idx) under the
// lookups that read it.
//
// Input: the first byte chooses the file; the rest is its text. For the
// database folder the text holds Recpos.dat, Tovalmaster.dat and Recpos.idx
// separated by byte 0.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/call_lookup.h"
#include "core/search/lookup_index.h"
#include "settings/system_files.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A folder of this process's own, in memory where the system has a tmpfs at
// /dev/shm: the settings files are flushed to the disk as they are written,
// which on a real disk would cost more than everything else an input does.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    return base / ("tovalin_fuzz_files_" + std::to_string(::getpid()));
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string_view Next(std::string_view& rest) {
  size_t zero = rest.find('\0');
  std::string_view part = rest.substr(0, zero);
  rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  return part;
}

void FuzzParm(std::string_view text) {
  using namespace tovalin;
  const auto path = Folder() / "parm.dat";
  WriteFile(path, text);
  ParmSettings parm = LoadParmFile(path);
  Check(parm.status != ParmSettings::Status::kOk || parm.error.empty());
  Check(parm.status == ParmSettings::Status::kOk || parm.record_count == 0);
  // What the window writes at close reads back the same.
  std::string flags = WithExpandFlag(parm.flags, true);
  std::string error;
  Check(SaveParmFile(path, flags, parm.record_count, &error));
  ParmSettings again = LoadParmFile(path);
  Check(again.status == ParmSettings::Status::kOk);
  Check(again.record_count == parm.record_count);
  Check(ExpandFlag(again.flags));
}

void FuzzNames(std::string_view text) {
  using namespace tovalin;
  const auto path = Folder() / "names.dat";
  WriteFile(path, text);
  std::vector<std::string> names;
  std::string error;
  Check(LoadNamesFile(path, &names, &error));
  for (const std::string& name : names) Check(name.find_first_of("\r\n") == std::string::npos);
}

void FuzzDatabase(std::string_view rest) {
  using namespace tovalin;
  WriteFile(Folder() / "Recpos.dat", Next(rest));
  WriteFile(Folder() / "Tovalmaster.dat", Next(rest));
  WriteFile(Folder() / kOffsetSidecarFile, Next(rest));
  LookupIndex index(Folder());
  index.SetRefreshSidecar(false);
  std::string error;
  index.Load(&error);
  for (const char* text : {"W1AW", "K1AB", "w1*", "SMITH**", "AB*CD", "1ABC"}) {
    size_t rows = 0;
    ScanResult result = RunLookup(index, text, {}, [&](std::string_view) { ++rows; });
    Check(result.end != ScanEnd::kStopped);
    // An exact lookup ends at its first match.
    if (std::string_view(text).find('*') == std::string_view::npos) Check(rows <= 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The folder lives for one input only, so nothing is left behind however
  // the fuzzer ends.
  std::filesystem::create_directories(Folder());
  switch (data[0] % 3) {
    case 0:
      FuzzParm(text);
      break;
    case 1:
      FuzzNames(text);
      break;
    default:
      FuzzDatabase(text);
      break;
  }
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
