#pragma once
// How a database build reports to whoever runs it: the window's build panel or
// the command-line progress line. The build runs on the caller's thread and
// calls these in strict order; OnProgress is called once per line or record,
// so an implementation keeps it cheap (the window lets pending events run only
// now and then).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovalin {

// What kind of failure ended a build; decides how the window shows the message.
enum class BuildErrorKind {
  kWarning,  // process 2 met a broken EN.dat record it cannot repair: a warning box
  kPlain,    // process 4 found identifiers that do not line up: a plain message box
  kIoError,  // an input that cannot be opened or read, a full disk, a write error: an error box
};

class BuildCallbacks {
 public:
  virtual ~BuildCallbacks() = default;

  // Process `number` (1 to 8) begins. `scale` is the size in bytes of the file
  // it measures (processes 1 to 4), the number of records (6 and 8), or nullopt
  // for the processes that report no percentage (5 and 7).
  virtual void OnProcessStarted(int /*number*/, std::string_view /*caption*/,
                                std::string_view /*description*/,
                                std::optional<uint64_t> /*scale*/) {}
  // A whole percentage, 0 to 100, of the running process.
  virtual void OnProgress(int /*percent*/) {}
  // A text for the description line: the number of bad records, after process 1.
  virtual void OnNotice(std::string_view /*text*/) {}
  // The build failed and CreateDatabase is about to return; the previous
  // Tovalmaster.dat and Recpos.dat are untouched. The program ends after a
  // kWarning or kPlain failure; after kIoError it goes on.
  virtual void OnFatalError(std::string_view /*message*/, BuildErrorKind /*kind*/) {}
  // The new database and index are in place.
  virtual void OnFinished() {}
};

struct BuildProcess {
  int number;
  std::string_view caption;
  std::string_view description;
};

inline constexpr BuildProcess kBuildProcesses[8] = {
    {1, "[Process 1 of 8]", "Checking FCC database for bad records"},
    {2, "[Process 2 of 8]", "Building call, name, and address database"},
    {3, "[Process 3 of 8]", "Building temporary license class database"},
    {4, "[Process 4 of 8]", "Add license class to call/name database"},
    {5, "[Process 5 of 8]", "Read records into memory list (+/- 5 seconds)."},
    {6, "[Process 6 of 8]", "Add sort headers to records."},
    {7, "[Process 7 of 8]", "Sorting records (+/- 40 seconds)."},
    {8, "[Process 8 of 8]", "Delete old invalid duplicate records."},
};

// The description shown when all eight processes are done (the caption is cleared).
inline constexpr std::string_view kProcessingEndText = "Processing end.";
// The notice after process 1: the number of bad records in decimal, then this.
inline constexpr std::string_view kBadRecordNoticeSuffix =
    " bad records in FCC database will be corrected.";
// Shown instead of building when EN.dat, AM.dat or HD.dat is missing.
inline constexpr std::string_view kFccFilesMissingMessage =
    "FCC files EN.dat, AM.dat, and/or HD.dat not found.  Click on upper left question mark.";
// The two fatal messages begin with these texts.
inline constexpr std::string_view kHaltingMessage =
    "Halting due to major problem with record before: ";
inline constexpr std::string_view kUnrecoverableMessage =
    "Unrecoverable error in database:  ENt = ";

}  // namespace tovalin
