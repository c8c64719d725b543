#pragma once
// The command line of fccgen.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/fccgen/eastern_time.h"

namespace tovalin::fccgen {

struct Options {
  uint64_t licences = 2000;
  uint64_t seed = 1;
  std::filesystem::path out = ".";
  bool out_given = false;
  bool faults = false;
  bool print_sample_call = false;
  bool help = false;
  // The weekly as l_amat.zip (with a `counts` member) instead of loose files.
  bool zip = false;
  // Daily transaction files after the weekly (l_am_sun.zip ...), their
  // changed licences each, and the day the weekly was created.
  int dailies = 0;
  uint64_t daily_licences = 1000;
  CivilDate weekly_date{2025, 6, 29};

  // The files are written unless only the sample call was asked for.
  bool WritesFiles() const { return out_given || !print_sample_call; }
};

// False with *error set for an unknown option or a bad value.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

extern const char* const kUsage;

}  // namespace tovalin::fccgen
