#pragma once
// The position index of an exact lookup, with byte offsets. Recpos.dat gives
// the 1-based line of Tovalmaster.dat where each call key's records begin;
// reaching line n by reading and discarding n - 1 lines costs a pass over the
// file up to the key's block. LookupIndex keeps, for every line number that
// the index names, the byte offset where that line begins, so a lookup seeks
// straight to its block with exactly the result of skipping lines; and it
// knows whether the calls of the file ascend, so that a lookup can bisect the
// block instead of reading it (see sorted_lookup.h).
//
// This map is made once per loaded database (one pass over the file) and kept
// on disk beside Recpos.dat in the sidecar Recpos.idx, stamped with the size
// and modification time of the Tovalmaster.dat it was made from. A sidecar
// whose stamp does not match the database is ignored.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/position_index.h"

namespace tovalin {

inline constexpr const char* kOffsetSidecarFile = "Recpos.idx";

// What identifies one version of the database file.
struct FileStamp {
  uint64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file; false when it cannot be read.
bool ReadFileStamp(const std::filesystem::path& path, FileStamp* stamp);

// Line number -> byte offset of that line's first character, in ascending
// line order. A line beyond the end of the file has the offset of the end.
using LineOffsets = std::vector<std::pair<int64_t, uint64_t>>;

// What one pass over the database learns for the exact lookups.
struct DatabaseMap {
  LineOffsets offsets;  // of the line numbers the index names
  // Every line's call (field 1, upper-cased) sorts strictly after the call of
  // the line before it, byte by byte. A built database always does; a file
  // edited by hand may not, and is then read line by line.
  bool sorted = false;
  uint64_t end = 0;  // where reading stops: the size of the file, or its first byte 26
  bool operator==(const DatabaseMap&) const = default;
};

// One pass over the whole database (the streaming line rule): where each of
// the given line numbers begins (any order, duplicates allowed), whether the
// calls ascend, and where the text ends.
bool MapDatabase(const std::filesystem::path& database, std::vector<int64_t> line_numbers,
                 DatabaseMap* map, std::string* error);

// The line numbers named by the index (those that are decimal and at least 2;
// lines 1 and below start at offset 0).
std::vector<int64_t> IndexedLineNumbers(const PositionIndex& positions);

// Reads a sidecar; false when it is missing, malformed or stamped for another
// version of the database.
bool ReadOffsetSidecar(const std::filesystem::path& sidecar, const FileStamp& database_stamp,
                       DatabaseMap* map);

// Maps <fcc folder>/Tovalmaster.dat for every line number in Recpos.dat and
// writes the result to <fcc folder>/Recpos.idx (through a temporary file and
// a rename). The build calls this after it renames a new database into place.
bool WriteOffsetSidecar(const std::filesystem::path& fcc_folder, std::string* error);

class LookupIndex {
 public:
  LookupIndex() = default;
  explicit LookupIndex(std::filesystem::path fcc_folder) : fcc_folder_(std::move(fcc_folder)) {}

  // Loads <fcc folder>/Recpos.dat whole and forgets the map. A missing file
  // leaves the index empty and returns false with the error text.
  bool Load(std::string* error);
  // Uses an index already in memory (forgets the map).
  void SetPositions(PositionIndex positions);

  const PositionIndex& Positions() const { return positions_; }
  const std::filesystem::path& FccFolder() const { return fcc_folder_; }
  std::filesystem::path Database() const;
  std::filesystem::path Sidecar() const;

  // When on (the default), a map that had to be made by reading the database
  // is written to the sidecar, so the next process finds it.
  void SetRefreshSidecar(bool on) { refresh_sidecar_ = on; }

  // Makes sure the map fits the database as it is now on disk: kept while the
  // file's size and modification time stay the same, else read from a
  // matching sidecar, else made by one pass over the file. False (with
  // *error) when the database cannot be read.
  bool Prepare(std::string* error);
  const DatabaseMap& Map() const { return map_; }

  // Where the exact lookup of a call key starts reading (after Prepare): the
  // beginning of line n of the key's first index entry (compared ignoring
  // case), or 0 when the key has no entry, or its number is below 2 or not a
  // decimal number.
  uint64_t StartOffset(std::string_view key) const;

  // How the map in memory was obtained last (for tests and benchmarks).
  enum class MapSource { kNone, kSidecar, kComputed };
  MapSource LastSource() const { return source_; }

 private:
  std::filesystem::path fcc_folder_;
  PositionIndex positions_;
  DatabaseMap map_;
  FileStamp stamp_;
  bool have_map_ = false;
  bool refresh_sidecar_ = true;
  MapSource source_ = MapSource::kNone;
};

}  // namespace tovalin
