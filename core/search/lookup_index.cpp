/*
 * Keeps Recpos.dat in memory together with a byte-offset map of Tovalmaster.dat, tied to the
 * file's stamp (size and modification time). Load or SetPositions resets the map. Prepare must run
 * before StartOffset or ProblemFor, since both read map_. Prepare reuses the map while the stamp
 * is unchanged. Otherwise it takes the sidecar when that holds an offset for every indexed line,
 * or else maps the file in one pass. A map made that way is kept, and may be written back to the
 * sidecar, only if the stamp held still during the pass.
 */
#include "core/search/lookup_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "core/base/program_folder.h"
#include "core/base/text.h"

namespace tovalin {
namespace {

// Binary search over offsets, which must be ordered by line number; returns the exact entry or
// null, never a neighbour.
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
  index_missing_ = !positions_.LoadFile(fcc_folder_ / kRecposFile, error);
  return !index_missing_;
}

void LookupIndex::SetPositions(PositionIndex positions) {
  positions_ = std::move(positions);
  index_missing_ = false;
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
  // A map is reused only if it was fully accepted earlier and the stamp still matches.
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
  // have_map_ stays false here, so the next Prepare maps the file again instead of trusting a map
  // of a file that was changing.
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

namespace {

// Whether the line that begins at `offset` of the file begins with the
// upper-cased key (ignoring case); false when it cannot be read.
bool LineBeginsWithKey(const std::filesystem::path& database, uint64_t offset,
                       std::string_view upper_key) {
  std::string head(upper_key.size(), '\0');
  const int fd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::pread(fd, head.data(), head.size(), static_cast<off_t>(offset));
  ::close(fd);
  return n == static_cast<ssize_t>(head.size()) && EqualsNoCase(head, upper_key);
}

}  // namespace

std::string LookupIndex::ProblemFor(std::string_view key) const {
  const std::string rebuild = " Create the database again to make a new index.";
  if (positions_.Empty()) {
    return std::string("The index Recpos.dat of Tovalmaster.dat is ") +
           (index_missing_ ? "missing or cannot be read" : "empty") +
           ", so a call is looked for only among the first calls of the database." + rebuild;
  }
  const std::string calls = "the calls beginning with " + ToUpper(key);
  if (std::optional<PositionIndex::Entry> entry = positions_.Find(key)) {
    if (!entry->line_number) {
      return "The index Recpos.dat holds no line number for " + calls + "." + rebuild;
    }
    const int64_t n = *entry->line_number;
    // A line number below 2, or one the map has no offset for, is checked at offset 0.
    const auto* found = n >= 2 ? FindLine(map_.offsets, n) : nullptr;
    const uint64_t offset = found ? found->second : 0;
    const std::string placed =
        "The index Recpos.dat places " + calls + " at line " + std::to_string(n) + ", ";
    if (offset >= map_.end) return placed + "past the end of Tovalmaster.dat." + rebuild;
    if (!LineBeginsWithKey(Database(), offset, ToUpper(key))) {
      return placed + "where Tovalmaster.dat holds other calls." + rebuild;
    }
  }
  if (!map_.sorted) {
    return "Tovalmaster.dat is not in call sign order (was it changed by hand?), so a lookup "
           "may miss a call. Create the database again to sort it.";
  }
  return {};
}

uint64_t LookupIndex::StartOffset(std::string_view key) const {
  std::optional<PositionIndex::Entry> entry = positions_.Find(key);
  // Any missing or unusable entry falls back to offset 0, so the lookup reads from the start of
  // the file.
  if (!entry || !entry->line_number || *entry->line_number < 2) return 0;
  const auto* found = FindLine(map_.offsets, *entry->line_number);
  return found ? found->second : 0;
}

}  // namespace tovalin
