#pragma once
// What the daily update has done, kept in FCCdatabase/daily.state so that a
// daily is never applied twice or on top of another weekly, and so that the
// update knows the EN.dat, AM.dat and HD.dat it wrote itself from a weekly
// set the user unpacked over them.
//
// The text is one item per line, "key value ..."; a missing or damaged file
// reads as an empty state (the next update then recomputes everything).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::fetch {

inline constexpr const char* kDailyStateFile = "daily.state";

// One file as the disk knows it: a rename keeps all three.
struct FileIdentity {
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t mtime_ns = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, or nullopt when it is not there.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// A weekly or daily file by its creation time (from its `counts`).
struct StampedFile {
  std::string name;  // "l_amat.zip", "weekly", "l_am_mon.zip"
  int64_t created_utc = 0;
  int utc_offset_minutes = 0;  // of the zone its creation line was written in
  uint64_t size = 0;

  bool operator==(const StampedFile&) const = default;
};

// The data of EN.dat, AM.dat and HD.dat: a weekly and the dailies on it.
struct UpdateTarget {
  StampedFile weekly;
  std::vector<StampedFile> dailies;  // in order of creation

  bool operator==(const UpdateTarget&) const = default;
};

struct DailyState {
  // What EN.dat, AM.dat and HD.dat hold, or are about to hold.
  std::optional<UpdateTarget> files;
  // What the database was last built from by an update, and the identity of
  // that Tovalmaster.dat (a later build from other files changes it).
  std::optional<UpdateTarget> database;
  std::optional<FileIdentity> database_identity;
  // Every EN.dat, AM.dat and HD.dat the update has written and may be found
  // in place: the current ones and those being renamed in.
  std::vector<std::pair<std::string, FileIdentity>> written;

  // True when the file in the folder is one the update wrote.
  bool Wrote(const std::string& name, const std::optional<FileIdentity>& identity) const;
};

DailyState ReadDailyState(const std::filesystem::path& fcc_folder);
// Replaces the state file through a temporary file and a rename; false with
// *error (an errno value) on failure.
bool WriteDailyState(const std::filesystem::path& fcc_folder, const DailyState& state, int* error);

}  // namespace tovalin::fetch
