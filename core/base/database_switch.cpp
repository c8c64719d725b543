#include "core/base/database_switch.h"

#include <cerrno>
#include <system_error>

#include "core/base/file_writer.h"
#include "core/base/offset_sidecar.h"
#include "core/base/program_folder.h"

namespace tovalin {

namespace {

struct Rename {
  const char* from;
  const char* to;
};
// The renames of a switch, in their order.
constexpr Rename kSwitchRenames[] = {{kNewTovalmasterFile, kTovalmasterFile},
                                     {kNewRecposFile, kRecposFile}};

// What the marker holds: the renames it stands for, for a person who finds it.
std::string MarkerText() {
  std::string text = "Tovalin database switch: when this file exists, rename\r\n";
  for (const Rename& r : kSwitchRenames)
    text.append(r.from).append(" to ").append(r.to).append("\r\n");
  return text;
}

// Renames `from` over `to`. A missing `from` counts as done: the rename
// happened before a kill, or another process finishing the same switch got
// there first.
bool RenameIfPresent(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (!ec || ec == std::errc::no_such_file_or_directory) return true;
  *error = "Cannot replace file " + to.string() + ": " + ec.message();
  return false;
}

bool RemoveIfPresent(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    *error = "Cannot delete file " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Steps 3 and 4 of a switch: the renames, the stale offset cache, the marker.
// `stopped` reports whether the test seam stopped it.
bool CompleteSwitch(const std::filesystem::path& folder, const SwitchOptions& options,
                    bool* stopped, std::string* error) {
  auto stop = [&](SwitchStep step) {
    *stopped = options.stop_after && options.stop_after(step);
    return *stopped;
  };
  if (!RenameIfPresent(folder / kSwitchRenames[0].from, folder / kSwitchRenames[0].to, error)) {
    return false;
  }
  if (stop(SwitchStep::kDatabaseRenamed)) return true;
  if (!RenameIfPresent(folder / kSwitchRenames[1].from, folder / kSwitchRenames[1].to, error) ||
      !RemoveIfPresent(folder / kOffsetSidecarFile, error) || !SyncFolder(folder, error)) {
    return false;
  }
  if (stop(SwitchStep::kIndexRenamed)) return true;
  // Once the renames are on the disk the marker has done its work; should its
  // removal be lost, the next start finds nothing left to rename.
  if (!RemoveIfPresent(folder / kSwitchMarkerFile, error)) return false;
  stop(SwitchStep::kMarkerRemoved);
  return true;
}

}  // namespace

SwitchOutcome InstallDatabasePair(const std::filesystem::path& fcc_folder,
                                  const SwitchOptions& options, std::string* error) {
  auto stop = [&](SwitchStep step) { return options.stop_after && options.stop_after(step); };
  if (!SyncFile(fcc_folder / kNewTovalmasterFile, error) ||
      !SyncFile(fcc_folder / kNewRecposFile, error)) {
    return SwitchOutcome::kFailed;
  }
  if (stop(SwitchStep::kNewFilesFlushed)) return SwitchOutcome::kStopped;
  // The marker goes in through a temporary file and a rename, flushed with its
  // folder: it is either absent or whole, and present only after both new
  // files are on the disk.
  if (!ReplaceFileAtomically(fcc_folder / kSwitchMarkerFile, MarkerText(), error)) {
    return SwitchOutcome::kFailed;
  }
  if (stop(SwitchStep::kMarkerWritten)) return SwitchOutcome::kStopped;
  bool stopped = false;
  if (!CompleteSwitch(fcc_folder, options, &stopped, error)) return SwitchOutcome::kPending;
  return stopped ? SwitchOutcome::kStopped : SwitchOutcome::kDone;
}

bool FinishPendingSwitch(const std::filesystem::path& fcc_folder, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(fcc_folder / kSwitchMarkerFile, ec)) return true;
  bool stopped = false;
  if (CompleteSwitch(fcc_folder, SwitchOptions{}, &stopped, error)) return true;
  *error = "The new database in " + fcc_folder.string() +
           " could not be put in place of the old one: " + *error;
  return false;
}

}  // namespace tovalin
