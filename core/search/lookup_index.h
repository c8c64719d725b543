#pragma once
// The position index of an exact lookup, with byte offsets. Recpos.dat gives
// the 1-based line of Tovalmaster.dat where each call key's records begin;
// reaching line n by reading and discarding n - 1 lines costs a pass over the
// file up to the key's block. LookupIndex keeps, for every line number that
// the index names, the byte offset where that line begins, so a lookup seeks
// straight to its block with exactly the result of skipping lines.
//
// The offsets are computed once per loaded database (one pass over the file)
// and kept on disk beside Recpos.dat in the sidecar Recpos.idx, stamped with
// the size and modification time of the Tovalmaster.dat they were computed
// from. A sidecar whose stamp does not match the database is ignored.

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

// One pass over the database (the streaming line rule) that finds where each
// of the given line numbers begins. line_numbers: any order, duplicates allowed.
bool ComputeLineOffsets(const std::filesystem::path& database, std::vector<int64_t> line_numbers,
                        LineOffsets* offsets, std::string* error);

// The line numbers named by the index (those that are decimal and at least 2;
// lines 1 and below start at offset 0).
std::vector<int64_t> IndexedLineNumbers(const PositionIndex& positions);

// Reads a sidecar; false when it is missing, malformed or stamped for another
// version of the database (*offsets is then empty).
bool ReadOffsetSidecar(const std::filesystem::path& sidecar, const FileStamp& database_stamp,
                       LineOffsets* offsets);

// Computes the offsets of every line number in <fcc folder>/Recpos.dat and
// writes them to <fcc folder>/Recpos.idx (through a temporary file and a
// rename). The build calls this after it renames a new database into place.
bool WriteOffsetSidecar(const std::filesystem::path& fcc_folder, std::string* error);

class LookupIndex {
 public:
  LookupIndex() = default;
  explicit LookupIndex(std::filesystem::path fcc_folder) : fcc_folder_(std::move(fcc_folder)) {}

  // Loads <fcc folder>/Recpos.dat whole and forgets the offsets. A missing
  // file leaves the index empty and returns false with the error text.
  bool Load(std::string* error);
  // Uses an index already in memory (forgets the offsets).
  void SetPositions(PositionIndex positions);

  const PositionIndex& Positions() const { return positions_; }
  const std::filesystem::path& FccFolder() const { return fcc_folder_; }
  std::filesystem::path Database() const;
  std::filesystem::path Sidecar() const;

  // When on (the default), offsets that had to be computed by reading the
  // database are written to the sidecar, so the next process finds them.
  void SetRefreshSidecar(bool on) { refresh_sidecar_ = on; }

  // Where the exact lookup of a call key starts reading: the beginning of line
  // n of the key's first index entry (compared ignoring case), or 0 when the
  // key has no entry, its number is below 2 or is not a decimal number.
  // False (with *error) when the database cannot be read.
  bool StartOffset(std::string_view key, uint64_t* offset, std::string* error);

  // How the offsets in memory were obtained last (for tests and benchmarks).
  enum class OffsetSource { kNone, kSidecar, kComputed };
  OffsetSource LastSource() const { return source_; }

 private:
  bool EnsureOffsets(int64_t line, std::string* error);

  std::filesystem::path fcc_folder_;
  PositionIndex positions_;
  LineOffsets offsets_;
  FileStamp stamp_;
  bool have_offsets_ = false;
  bool refresh_sidecar_ = true;
  OffsetSource source_ = OffsetSource::kNone;
};

}  // namespace tovalin
