#include "core/search/lookup_index.h"

#include <algorithm>
#include <optional>

#include "core/base/program_folder.h"

namespace tovalin {
namespace {

const std::pair<int64_t, uint64_t>* FindLine(const LineOffsets& offsets, int64_t line) {
  auto it = std::lower_bound(offsets.begin(), offsets.end(), line,
                             [](const auto& entry, int64_t n) { return entry.first < n; });
  return it != offsets.end() && it->first == line ? &*it : nullptr;
}

bool CoversAll(const LineOffsets& offsets, const std::vector<int64_t>& lines) {
  for (int64_t n : lines) {
    if (!FindLine(offsets, n)) return false;
  }
  return true;
}

}  // namespace

bool LookupIndex::Load(std::string* error) {
  map_ = DatabaseMap();
  have_map_ = false;
  source_ = MapSource::kNone;
  return positions_.LoadFile(fcc_folder_ / kRecposFile, error);
}

void LookupIndex::SetPositions(PositionIndex positions) {
  positions_ = std::move(positions);
  map_ = DatabaseMap();
  have_map_ = false;
  source_ = MapSource::kNone;
}

std::filesystem::path LookupIndex::Database() const { return fcc_folder_ / kTovalmasterFile; }

std::filesystem::path LookupIndex::Sidecar() const { return fcc_folder_ / kOffsetSidecarFile; }

bool LookupIndex::Prepare(std::string* error) {
  const std::filesystem::path database = Database();
  FileStamp stamp;
  if (!ReadFileStamp(database, &stamp, error)) return false;
  if (have_map_ && stamp == stamp_) return true;

  const std::vector<int64_t> wanted = IndexedLineNumbers(positions_);
  have_map_ = false;
  if (ReadOffsetSidecar(Sidecar(), stamp, &map_) && CoversAll(map_.offsets, wanted)) {
    stamp_ = stamp;
    have_map_ = true;
    source_ = MapSource::kSidecar;
    return true;
  }
  if (!MapDatabase(database, wanted, &map_, error)) return false;
  FileStamp after;
  if (!ReadFileStamp(database, &after) || !(after == stamp)) {
    // Changed while it was read: use the map for this lookup, make it anew next time.
    return true;
  }
  stamp_ = stamp;
  have_map_ = true;
  source_ = MapSource::kComputed;
  if (refresh_sidecar_)
    WriteOffsetSidecarFile(Sidecar(), stamp, map_, nullptr);  // a cache: may fail
  return true;
}

uint64_t LookupIndex::StartOffset(std::string_view key) const {
  std::optional<PositionIndex::Entry> entry = positions_.Find(key);
  if (!entry || !entry->line_number || *entry->line_number < 2) return 0;
  const auto* found = FindLine(map_.offsets, *entry->line_number);
  return found ? found->second : 0;
}

}  // namespace tovalin
