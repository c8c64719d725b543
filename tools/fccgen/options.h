#pragma once
// The command line of fccgen.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tovalin::fccgen {

struct Options {
  uint64_t licences = 2000;
  uint64_t seed = 1;
  std::filesystem::path out = ".";
  bool out_given = false;
  bool faults = false;
  bool print_sample_call = false;
  bool help = false;

  // The files are written unless only the sample call was asked for.
  bool WritesFiles() const { return out_given || !print_sample_call; }
};

// False with *error set for an unknown option or a bad value.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

extern const char* const kUsage;

}  // namespace tovalin::fccgen
