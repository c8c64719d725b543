/*
 * Parses the command line into Options, taking each value either after '=' or from the next
 * argument, and checks it against the ranges kUsage states. It returns false at the first bad
 * argument, with a message in *error. A later occurrence of an option overrides an earlier one.
 * --help only sets a flag, so the rest of the line is still checked.
 */
#include "tools/fccgen/options.h"

#include <charconv>
#include <string_view>

#include "tools/fccgen/licence_generator.h"

namespace tovalin::fccgen {

// Printed for --help and after a parse error; the ranges it gives match the checks in
// ParseOptions.
const char* const kUsage =
    "Usage: fccgen [--licences N] [--seed S] [--out DIR] [--faults] [--print-sample-call]\n"
    "              [--zip] [--dailies N] [--daily-licences N] [--weekly-date YYYY-MM-DD]\n"
    "\n"
    "Writes a synthetic FCC ULS weekly amateur download (EN.dat, AM.dat, HD.dat) into DIR.\n"
    "The same options always give the same bytes.\n"
    "\n"
    "  --licences N         number of licences, 1 to 8000000 (default 2000)\n"
    "  --seed S             seed of the random numbers, 0 to 2^64-1 (default 1)\n"
    "  --out DIR            folder for the three files, created when missing (default .)\n"
    "  --faults             put in the faults of real downloads: EN records broken over two\n"
    "                       lines, records that give \"^^^^\", calls beginning with a digit,\n"
    "                       '^', line feed and byte 0 in field text, Latin-1 names\n"
    "  --print-sample-call  print an active call sign that a database build keeps; without\n"
    "                       --out no files are written\n"
    "  --zip                write the weekly as l_amat.zip (EN.dat, AM.dat, HD.dat and a\n"
    "                       `counts` member with its creation time) instead of loose files\n"
    "  --dailies N          also write N daily transaction files, 0 to 7 (default 0):\n"
    "                       l_am_sun.zip ... for the days after the weekly, each created a\n"
    "                       day after the one before; loose weekly files then get a\n"
    "                       `counts` file beside them\n"
    "  --daily-licences N   changes per daily file, 1 to 100000 (default 1000): new\n"
    "                       licences, address and name changes, renewals, cancellations,\n"
    "                       expiries, class upgrades, vanity calls, reissued calls\n"
    "  --weekly-date DATE   the weekly's creation day, YYYY-MM-DD (default 2025-06-29);\n"
    "                       it is stamped 08:00:10 Eastern time\n"
    "  --help               show this text\n";

namespace {

// from_chars reads unsigned digits only, so a sign, a blank, trailing text such as "12x" or a
// value past 2^64-1 fails, and an empty text is refused as well.
bool ParseNumber(std::string_view text, uint64_t* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_value = false;
    // Only arguments starting with "--" are split, at the first '=', so "--out=a=b" gives the
    // folder "a=b" and "-h" is never split.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    const bool takes_value = arg == "--licences" || arg == "--seed" || arg == "--out" ||
                             arg == "--dailies" || arg == "--daily-licences" ||
                             arg == "--weekly-date";
    // An option that takes a value and has no '=' consumes the next argument whatever it is, so
    // "--out --zip" makes "--zip" the folder.
    if (takes_value && !has_value) {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!takes_value && has_value) {
      *error = std::string(arg) + " takes no value";
      // This also catches an unknown option written with '=', which gets this message rather than
      // the unknown-option one.
      return false;
    }
    if (arg == "--licences") {
      // The number is stored before the range check, so a refused value stays in *options; main
      // exits on false.
      if (!ParseNumber(value, &options->licences) || options->licences < 1 ||
          options->licences > kMaxLicences) {
        *error = "--licences must be a whole number from 1 to 8000000, not \"" +
                 std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--seed") {
      if (!ParseNumber(value, &options->seed)) {
        *error = "--seed must be a whole number from 0 to 18446744073709551615, not \"" +
                 std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--out") {
      if (value.empty()) {
        *error = "--out needs a folder";
        return false;
      }
      options->out = std::filesystem::path(value);
      // out_given makes WritesFiles true even when --print-sample-call is given.
      options->out_given = true;
    } else if (arg == "--dailies") {
      uint64_t n = 0;
      // Parsed into a local uint64_t and cast to int only after the 0 to 7 check.
      if (!ParseNumber(value, &n) || n > 7) {
        *error = "--dailies must be a whole number from 0 to 7, not \"" + std::string(value) + "\"";
        return false;
      }
      options->dailies = static_cast<int>(n);
    } else if (arg == "--daily-licences") {
      if (!ParseNumber(value, &options->daily_licences) || options->daily_licences < 1 ||
          options->daily_licences > 100000) {
        *error = "--daily-licences must be a whole number from 1 to 100000, not \"" +
                 std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--weekly-date") {
      if (!ParseCivilDate(value, &options->weekly_date)) {
        *error = "--weekly-date must be a date YYYY-MM-DD, not \"" + std::string(value) + "\"";
        return false;
      }
    } else if (arg == "--zip") {
      options->zip = true;
    } else if (arg == "--faults") {
      options->faults = true;
    } else if (arg == "--print-sample-call") {
      options->print_sample_call = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else {
      *error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace tovalin::fccgen
