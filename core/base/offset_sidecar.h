#pragma once
// The byte offsets of the position index. Recpos.dat gives the 1-based line of
// Tovalmaster.dat where each call key's records begin; reaching line n by
// reading and discarding n - 1 lines costs a pass over the file up to the
// key's block. One pass over the database (MapDatabase) finds, for every line
// number the index names, the byte offset where that line begins, and whether
// the calls of the file ascend, so that an exact lookup can seek straight to
// its block or bisect it (core/search/lookup_index.h).
//
// The map is kept on disk beside Recpos.dat in the sidecar Recpos.idx, stamped
// with the size and modification time of the Tovalmaster.dat it was made
// from. It is a cache: a sidecar whose stamp does not match the database is
// ignored and made again. The build writes it for each new database.

#include <cstdint>
#include <filesystem>
#include <string>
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

// The stamp of a file; false when it cannot be read, with *error (when given)
// "Cannot open file <path>: <cause>".
bool ReadFileStamp(const std::filesystem::path& path, FileStamp* stamp,
                   std::string* error = nullptr);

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

// Writes a map with the stamp of the database it was made from, through a
// temporary file and a rename.
bool WriteOffsetSidecarFile(const std::filesystem::path& sidecar, const FileStamp& stamp,
                            const DatabaseMap& map, std::string* error);

// Maps <fcc folder>/Tovalmaster.dat for every line number in Recpos.dat and
// writes the result to <fcc folder>/Recpos.idx. The build calls this after it
// renames a new database into place.
bool WriteOffsetSidecar(const std::filesystem::path& fcc_folder, std::string* error);

}  // namespace tovalin
