/*
 * Builds, stores and reloads the map from the index's line numbers to byte offsets in the
 * database. MapDatabase streams the database once with LineReader, taking Position() as the reader
 * reaches each wanted line and checking on the way whether the calls ascend. WriteOffsetSidecar
 * loads Recpos.dat, stamps the database before and after that pass, and writes the sidecar only
 * when the two stamps agree. ReadOffsetSidecar parses the sidecar and accepts it only when the
 * signature, the stamp and every number check out, leaving an empty map otherwise.
 */
#include "core/base/offset_sidecar.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "core/base/call_record.h"
#include "core/base/file_writer.h"
#include "core/base/line_reader.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"

namespace tovalin {
namespace {

// The first line of every sidecar; a file whose first line differs is treated as no sidecar.
constexpr std::string_view kSidecarSignature = "Tovalin line offsets 2";

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  // Rejects a leading '-' so that signed fields such as the line number and the time cannot be
  // negative; the whole text must be consumed, so "12x" and "" fail.
  if (text.empty() || text.front() == '-') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The blank-separated words of a sidecar line.
std::vector<std::string_view> Words(std::string_view line) {
  // Splits at each single blank: "1  2" gives three words, one of them empty, which fails the word
  // counts; a single trailing blank adds no word.
  std::vector<std::string_view> words;
  while (!line.empty()) {
    size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return words;
}

// The head line is "size mtime sorted end", e.g. "5000 42 1 5000" for a 5000-byte sorted file,
// followed by one "line offset" line per entry, every line ending in CR LF.
std::string SidecarText(const FileStamp& stamp, const DatabaseMap& map) {
  std::string text;
  text.reserve(80 + map.offsets.size() * 24);
  text.append(kSidecarSignature).append(kCrLf);
  text.append(std::to_string(stamp.size)).append(" ").append(std::to_string(stamp.mtime_ns));
  text.append(" ").append(map.sorted ? "1" : "0").append(" ").append(std::to_string(map.end));
  text.append(kCrLf);
  for (const auto& [line, offset] : map.offsets) {
    text.append(std::to_string(line)).append(" ").append(std::to_string(offset)).append(kCrLf);
  }
  return text;
}

}  // namespace

bool ReadFileStamp(const std::filesystem::path& path, FileStamp* stamp, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = "Cannot open file " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  stamp->size = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds combined, so two versions written within the same second still differ
  // when the file system records nanoseconds.
  stamp->mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool MapDatabase(const std::filesystem::path& database, std::vector<int64_t> line_numbers,
                 DatabaseMap* map, std::string* error) {
  *map = DatabaseMap();
  // Sorted and without duplicates, the wanted lines are met in order by one forward pass of
  // target.
  std::sort(line_numbers.begin(), line_numbers.end());
  line_numbers.erase(std::unique(line_numbers.begin(), line_numbers.end()), line_numbers.end());
  LineReader reader;
  if (!reader.Open(database, error)) return false;
  map->offsets.reserve(line_numbers.size());
  auto target = line_numbers.begin();
  int64_t next_line = 1;  // the number of the line that Next returns next
  bool sorted = true;
  std::string previous;  // the call of the line before, upper-cased
  std::string_view line;
  for (;;) {
    while (target != line_numbers.end() && *target <= next_line) {
      map->offsets.emplace_back(*target++, reader.Position());
    }
    if (!reader.Next(&line)) break;
    ++next_line;
    std::string_view call = RecordCall(line);
    if (sorted) {
      // The first line is always in order; each later call must sort strictly after the one
      // before, so a repeated call clears sorted, and once cleared no more comparing is done.
      sorted = next_line == 2 || CompareUpper(call, previous) > 0;
      previous.assign(call);
      ToUpperInPlace(previous);
    }
  }
  // A read error or an overlong line discards the partial map.
  if (reader.Failed()) {
    if (error) *error = reader.Error();
    *map = DatabaseMap();
    return false;
  }
  map->end = reader.Position();
  // Wanted lines past the last line get the end offset.
  for (; target != line_numbers.end(); ++target) map->offsets.emplace_back(*target, map->end);
  map->sorted = sorted;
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
                       DatabaseMap* map) {
  *map = DatabaseMap();
  // A sidecar holds a line per index line: one larger than any index allows
  // is not read (it is made again).
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(sidecar, ec);
  // The size is checked before the file is read; when it cannot be found, the sidecar counts as
  // missing.
  if (ec || size > 4 * PositionIndex::kMaxFileSize) return false;
  std::string text;
  if (!ReadWholeFile(sidecar, &text, nullptr)) return false;
  std::vector<std::string> lines = SplitWholeText(text);
  if (lines.size() < 2 || lines[0] != kSidecarSignature) return false;
  std::vector<std::string_view> head = Words(lines[1]);
  FileStamp stamp;
  DatabaseMap read;
  // All four head fields must parse, the stamp must equal the database's, and the end cannot lie
  // past the file size.
  if (head.size() != 4 || !ParseNumber(head[0], &stamp.size) ||
      !ParseNumber(head[1], &stamp.mtime_ns) || (head[2] != "0" && head[2] != "1") ||
      !ParseNumber(head[3], &read.end) || !(stamp == database_stamp) || read.end > stamp.size) {
    return false;
  }
  read.sorted = head[2] == "1";
  read.offsets.reserve(lines.size() - 2);
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string_view> words = Words(lines[i]);
    int64_t line = 0;
    uint64_t offset = 0;
    // Each entry needs exactly two numbers, an offset not past the end, and a line number strictly
    // above the one before; one bad entry rejects the whole file.
    if (words.size() != 2 || !ParseNumber(words[0], &line) || !ParseNumber(words[1], &offset) ||
        offset > read.end || (!read.offsets.empty() && read.offsets.back().first >= line)) {
      return false;
    }
    read.offsets.emplace_back(line, offset);
  }
  *map = std::move(read);
  return true;
}

bool WriteOffsetSidecar(const std::filesystem::path& fcc_folder, std::string* error) {
  const std::filesystem::path database = fcc_folder / kTovalmasterFile;
  PositionIndex positions;
  if (!positions.LoadFile(fcc_folder / kRecposFile, error)) return false;
  FileStamp before, after;
  if (!ReadFileStamp(database, &before, error)) return false;
  DatabaseMap map;
  if (!MapDatabase(database, IndexedLineNumbers(positions), &map, error)) return false;
  // A stamp that differs after the pass means the offsets may belong to neither version, so
  // nothing is written; the sidecar carries the stamp from before the pass.
  if (!ReadFileStamp(database, &after) || !(after == before)) {
    if (error) *error = "The file " + database.string() + " changed while it was read";
    return false;
  }
  return WriteOffsetSidecarFile(fcc_folder / kOffsetSidecarFile, before, map, error);
}

bool WriteOffsetSidecarFile(const std::filesystem::path& sidecar, const FileStamp& stamp,
                            const DatabaseMap& map, std::string* error) {
  // A cache that is made again when lost: not worth a flush to the disk.
  return ReplaceFileAtomically(sidecar, SidecarText(stamp, map), error, /*sync=*/false);
}

}  // namespace tovalin
