#pragma once
// The position index of an exact lookup, with byte offsets: Recpos.dat loaded,
// and the map of the database (core/base/offset_sidecar.h) that says where
// each indexed line begins and whether the calls ascend. A lookup seeks
// straight to its call key's block with exactly the result of skipping lines,
// or bisects the block of an ascending file (see sorted_lookup.h). The map is
// made once per database version: read from a matching Recpos.idx, else made
// by one pass over the file (and then written to Recpos.idx).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/offset_sidecar.h"
#include "core/base/position_index.h"

namespace tovalin {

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

  // After Prepare: why the lookup of this call key may miss its call although
  // the database holds it, or empty. The index is missing or empty; its line
  // for the key lies past the end of the database; or the calls of the
  // database are out of order, so that a block of one key is not in one piece.
  std::string ProblemFor(std::string_view key) const;

  // How the map in memory was obtained last (for tests and benchmarks).
  enum class MapSource { kNone, kSidecar, kComputed };
  MapSource LastSource() const { return source_; }

 private:
  std::filesystem::path fcc_folder_;
  PositionIndex positions_;
  DatabaseMap map_;
  FileStamp stamp_;
  bool have_map_ = false;
  bool index_missing_ = false;  // Load found no Recpos.dat
  bool refresh_sidecar_ = true;
  MapSource source_ = MapSource::kNone;
};

}  // namespace tovalin
