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
  kWarning,  // a broken EN.dat record that cannot be joined again: a warning box
  kPlain,    // the merge found identifiers that do not line up: a plain message box
  kIoError,  // an input that cannot be opened or read, a full disk, a write error: an error box
};

class BuildCallbacks {
 public:
  virtual ~BuildCallbacks() = default;

  // A step begins; the user sees its caption and description. `number` is its
  // place in the build, 1 to 8, as the caption shows it. `scale` is the size
  // in bytes of the file it measures (the steps that read the FCC files and the
  // merge), the number of records (adding the sort headers, writing the
  // database), or nullopt for the steps that report no percentage (reading the
  // merged records, the sort).
  virtual void OnProcessStarted(int /*number*/, std::string_view /*caption*/,
                                std::string_view /*description*/,
                                std::optional<uint64_t> /*scale*/) {}
  // A whole percentage, 0 to 100, of the running step.
  virtual void OnProgress(int /*percent*/) {}
  // A text for the description line: the number of bad records, once they are found.
  virtual void OnNotice(std::string_view /*text*/) {}
  // The build failed and CreateDatabase is about to return; the previous
  // Tovalmaster.dat and Recpos.dat are untouched. The program ends after a
  // kWarning or kPlain failure; after kIoError it goes on.
  virtual void OnFatalError(std::string_view /*message*/, BuildErrorKind /*kind*/) {}
  // The new database and index are in place.
  virtual void OnFinished() {}
};

// The steps of a build, in their order.
enum class BuildStep : int {
  kFindBadRecords = 1,  // EN.dat: records that an empty line broke in two
  kConvertEnRecords,    // EN.dat into ENtemp.dat
  kConvertAmRecords,    // AM.dat into AMtemp.dat
  kMergeByIdentifier,   // ENtemp.dat, AMtemp.dat and HD.dat into CDtemp.dat
  kReadMergedRecords,   // CDtemp.dat into memory
  kAddSortHeaders,      // Call and identifier to the front of each record
  kSortRecords,
  kWriteDatabase,  // one record per call sign into Tovalmaster.dat, with Recpos.dat
};

// What the user sees of a step.
struct BuildStepText {
  std::string_view caption;
  std::string_view description;
};

// The captions and descriptions of the steps, in the order of BuildStep.
inline constexpr BuildStepText kBuildStepTexts[8] = {
    {"[Process 1 of 8]", "Checking FCC database for bad records"},
    {"[Process 2 of 8]", "Building call, name, and address database"},
    {"[Process 3 of 8]", "Building temporary license class database"},
    {"[Process 4 of 8]", "Add license class to call/name database"},
    {"[Process 5 of 8]", "Read records into memory list (+/- 5 seconds)."},
    {"[Process 6 of 8]", "Add sort headers to records."},
    {"[Process 7 of 8]", "Sorting records (+/- 40 seconds)."},
    {"[Process 8 of 8]", "Delete old invalid duplicate records."},
};

// The description shown when all the steps are done (the caption is cleared).
inline constexpr std::string_view kProcessingEndText = "Processing end.";
// The notice once the bad records are found: their number in decimal, then this.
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
