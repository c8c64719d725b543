#include "core/search/lookup_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"

namespace tovalin {
namespace {

constexpr std::string_view kSidecarSignature = "Tovalin line offsets 1";

bool ParseNumber(std::string_view text, uint64_t* value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseNumber(std::string_view text, int64_t* value) {
  if (text.empty() || text.front() == '-') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

// "A B" -> A, B.
bool SplitPair(std::string_view line, std::string_view* first, std::string_view* second) {
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  *first = line.substr(0, blank);
  *second = line.substr(blank + 1);
  return true;
}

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

std::string SidecarText(const FileStamp& stamp, const LineOffsets& offsets) {
  std::string text;
  text.reserve(64 + offsets.size() * 24);
  text.append(kSidecarSignature).append(kCrLf);
  text.append(std::to_string(stamp.size)).append(" ").append(std::to_string(stamp.mtime_ns));
  text.append(kCrLf);
  for (const auto& [line, offset] : offsets) {
    text.append(std::to_string(line)).append(" ").append(std::to_string(offset)).append(kCrLf);
  }
  return text;
}

bool WriteSidecarFile(const std::filesystem::path& sidecar, const FileStamp& stamp,
                      const LineOffsets& offsets, std::string* error) {
  std::filesystem::path temporary = sidecar;
  temporary += ".tmp";
  FileWriter writer;
  if (!writer.Open(temporary, error)) return false;
  writer.Write(SidecarText(stamp, offsets));
  if (!writer.Close(error)) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, sidecar, ec);
  if (ec) {
    if (error) *error = "Cannot write file " + sidecar.string() + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

bool ReadFileStamp(const std::filesystem::path& path, FileStamp* stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp->size = static_cast<uint64_t>(st.st_size);
  stamp->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool ComputeLineOffsets(const std::filesystem::path& database, std::vector<int64_t> line_numbers,
                        LineOffsets* offsets, std::string* error) {
  offsets->clear();
  std::sort(line_numbers.begin(), line_numbers.end());
  line_numbers.erase(std::unique(line_numbers.begin(), line_numbers.end()), line_numbers.end());
  LineReader reader;
  if (!reader.Open(database, error)) return false;
  int64_t next_line = 1;  // the number of the line that Next would return
  bool at_end = false;
  std::string_view line;
  for (int64_t target : line_numbers) {
    while (!at_end && next_line < target) {
      if (reader.Next(&line)) {
        ++next_line;
      } else {
        at_end = true;
      }
    }
    offsets->emplace_back(target, reader.Position());
  }
  if (reader.Failed()) {
    if (error) *error = reader.Error();
    offsets->clear();
    return false;
  }
  return true;
}

std::vector<int64_t> IndexedLineNumbers(const PositionIndex& positions) {
  std::vector<int64_t> lines;
  lines.reserve(positions.Lines().size());
  for (const std::string& entry : positions.Lines()) {
    std::optional<int64_t> n = PositionIndex::LineNumberOf(entry);
    if (n && *n >= 2) lines.push_back(*n);
  }
  return lines;
}

bool ReadOffsetSidecar(const std::filesystem::path& sidecar, const FileStamp& database_stamp,
                       LineOffsets* offsets) {
  offsets->clear();
  std::string text;
  if (!ReadWholeFile(sidecar, &text, nullptr)) return false;
  std::vector<std::string> lines = SplitWholeText(text);
  if (lines.size() < 2 || lines[0] != kSidecarSignature) return false;
  std::string_view size_text, mtime_text;
  FileStamp stamp;
  if (!SplitPair(lines[1], &size_text, &mtime_text) || !ParseNumber(size_text, &stamp.size) ||
      !ParseNumber(mtime_text, &stamp.mtime_ns) || !(stamp == database_stamp)) {
    return false;
  }
  offsets->reserve(lines.size() - 2);
  for (size_t i = 2; i < lines.size(); ++i) {
    std::string_view line_text, offset_text;
    int64_t line = 0;
    uint64_t offset = 0;
    if (!SplitPair(lines[i], &line_text, &offset_text) || !ParseNumber(line_text, &line) ||
        !ParseNumber(offset_text, &offset) || offset > stamp.size ||
        (!offsets->empty() && offsets->back().first >= line)) {
      offsets->clear();
      return false;
    }
    offsets->emplace_back(line, offset);
  }
  return true;
}

bool WriteOffsetSidecar(const std::filesystem::path& fcc_folder, std::string* error) {
  const std::filesystem::path database = fcc_folder / kTovalmasterFile;
  PositionIndex positions;
  if (!positions.LoadFile(fcc_folder / kRecposFile, error)) return false;
  FileStamp before, after;
  if (!ReadFileStamp(database, &before)) {
    if (error) *error = "Cannot open file " + database.string() + ": " + std::strerror(errno);
    return false;
  }
  LineOffsets offsets;
  if (!ComputeLineOffsets(database, IndexedLineNumbers(positions), &offsets, error)) return false;
  if (!ReadFileStamp(database, &after) || !(after == before)) {
    if (error) *error = "The file " + database.string() + " changed while it was read";
    return false;
  }
  return WriteSidecarFile(fcc_folder / kOffsetSidecarFile, before, offsets, error);
}

bool LookupIndex::Load(std::string* error) {
  offsets_.clear();
  have_offsets_ = false;
  source_ = OffsetSource::kNone;
  return positions_.LoadFile(fcc_folder_ / kRecposFile, error);
}

void LookupIndex::SetPositions(PositionIndex positions) {
  positions_ = std::move(positions);
  offsets_.clear();
  have_offsets_ = false;
  source_ = OffsetSource::kNone;
}

std::filesystem::path LookupIndex::Database() const { return fcc_folder_ / kTovalmasterFile; }

std::filesystem::path LookupIndex::Sidecar() const { return fcc_folder_ / kOffsetSidecarFile; }

bool LookupIndex::StartOffset(std::string_view key, uint64_t* offset, std::string* error) {
  *offset = 0;
  std::optional<PositionIndex::Entry> entry = positions_.Find(key);
  if (!entry || !entry->line_number || *entry->line_number < 2) return true;
  const int64_t line = *entry->line_number;
  if (!EnsureOffsets(line, error)) return false;
  const auto* found = FindLine(offsets_, line);
  *offset = found ? found->second : 0;
  return found != nullptr;
}

bool LookupIndex::EnsureOffsets(int64_t line, std::string* error) {
  const std::filesystem::path database = Database();
  FileStamp stamp;
  if (!ReadFileStamp(database, &stamp)) {
    if (error) *error = "Cannot open file " + database.string() + ": " + std::strerror(errno);
    return false;
  }
  if (have_offsets_ && stamp == stamp_ && FindLine(offsets_, line)) return true;

  std::vector<int64_t> wanted = IndexedLineNumbers(positions_);
  wanted.push_back(line);
  have_offsets_ = false;
  if (ReadOffsetSidecar(Sidecar(), stamp, &offsets_) && CoversAll(offsets_, wanted)) {
    stamp_ = stamp;
    have_offsets_ = true;
    source_ = OffsetSource::kSidecar;
    return true;
  }
  if (!ComputeLineOffsets(database, wanted, &offsets_, error)) return false;
  stamp_ = stamp;
  have_offsets_ = true;
  source_ = OffsetSource::kComputed;
  FileStamp after;
  if (refresh_sidecar_ && ReadFileStamp(database, &after) && after == stamp) {
    WriteSidecarFile(Sidecar(), stamp, offsets_,
                     nullptr);  // a cache: failing to write it is harmless
  }
  return true;
}

}  // namespace tovalin
