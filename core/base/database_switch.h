#pragma once
// Replacing the database pair, Tovalmaster.dat and its position index
// Recpos.dat, as one: after a kill or a power cut at any instant, every reader
// finds the whole old pair or the whole new pair, never one file of each.
//
// A build writes the new pair beside the old one as Tovalmaster.dat.new and
// Recpos.dat.new. InstallDatabasePair then
//   1. flushes both new files to the disk;
//   2. writes the commit marker Database.switch (through a temporary file,
//      flushed and renamed) and flushes the folder: from here on the new pair
//      is the database, even if nothing of it has been renamed yet;
//   3. renames Tovalmaster.dat.new over Tovalmaster.dat, then Recpos.dat.new
//      over Recpos.dat, removes the stale offset cache Recpos.idx, and flushes
//      the folder;
//   4. removes the marker.
// Without the marker the old pair is whole and any *.new file is the leftover
// of an unfinished build. With it, the new files are complete, and
// FinishPendingSwitch rolls the renames forward. Every program start and every
// command that opens or rebuilds the database calls it first.

#include <filesystem>
#include <functional>
#include <string>

namespace tovalin {

inline constexpr const char* kNewTovalmasterFile = "Tovalmaster.dat.new";
inline constexpr const char* kNewRecposFile = "Recpos.dat.new";
inline constexpr const char* kSwitchMarkerFile = "Database.switch";

// The steps of InstallDatabasePair, in their order.
enum class SwitchStep {
  kNewFilesFlushed,
  kMarkerWritten,
  kDatabaseRenamed,
  kIndexRenamed,
  kMarkerRemoved,
};

struct SwitchOptions {
  // Test seam: called after each step; returning true stops the switch right
  // there, leaving the folder as a process killed at that instant would.
  std::function<bool(SwitchStep)> stop_after;
};

enum class SwitchOutcome {
  kDone,
  kStopped,  // by the test seam
  kFailed,   // before the marker: the old pair is untouched
  kPending,  // after the marker: the new files stay for FinishPendingSwitch
};

// Installs Tovalmaster.dat.new and Recpos.dat.new of the folder as the
// database pair. kFailed or kPending, with *error set, when a file could not
// be flushed or renamed. After kFailed the new files may be removed; after
// kPending they must stay, since the marker names them.
SwitchOutcome InstallDatabasePair(const std::filesystem::path& fcc_folder,
                                  const SwitchOptions& options, std::string* error);

// Completes a switch that a killed build left marked in the folder, if any:
// renames the new files that are still there over the old ones and removes
// the marker. True when the folder holds no pending switch afterwards; false,
// with *error set, when the switch could not be completed (the folder may then
// hold a mixed pair, and the database must not be used).
bool FinishPendingSwitch(const std::filesystem::path& fcc_folder, std::string* error);

}  // namespace tovalin
