/*
 * Reads and writes the daily state as text: a header line, then "files" and "database" weekly and
 * daily lines, a "database-file" identity and "written" entries. WriteDailyState emits them in
 * that order, using the Stamped and Identity formats that ReadDailyState parses back through
 * Words, ParseTargetLine and ParseIdentity. Any line that fails to parse makes the reader return
 * an empty state, never a partial one.
 */
#include "fetch/daily_state.h"

#include <sys/stat.h>

#include <charconv>
#include <string_view>

#include "core/base/program_folder.h"
#include "fetch/output_file.h"

namespace tovalin::fetch {

namespace {

// The first line must equal this exactly, or the whole file reads as empty.
constexpr std::string_view kHeader = "tovalin-daily-state 1";

// Splits at spaces and skips runs of them, so "a  b" gives two words and a blank line gives none.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool Number(std::string_view text, T* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// "<name> <utc> <offset> <size>"
bool ParseStamped(const std::vector<std::string_view>& w, size_t at, StampedFile* file) {
  // The stamped fields must be exactly the last four words.
  if (w.size() != at + 4) return false;
  file->name = std::string(w[at]);
  return Number(w[at + 1], &file->created_utc) && Number(w[at + 2], &file->utc_offset_minutes) &&
         Number(w[at + 3], &file->size);
}

// "<inode> <size> <mtime_ns>"
bool ParseIdentity(const std::vector<std::string_view>& w, size_t at, FileIdentity* identity) {
  return w.size() == at + 3 && Number(w[at], &identity->inode) &&
         Number(w[at + 1], &identity->size) && Number(w[at + 2], &identity->mtime_ns);
}

std::string Stamped(const StampedFile& f) {
  return f.name + " " + std::to_string(f.created_utc) + " " + std::to_string(f.utc_offset_minutes) +
         " " + std::to_string(f.size);
}

std::string Identity(const FileIdentity& i) {
  return std::to_string(i.inode) + " " + std::to_string(i.size) + " " + std::to_string(i.mtime_ns);
}

void AppendTarget(std::string_view key, const UpdateTarget& target, std::string* text) {
  text->append(key).append(" weekly ").append(Stamped(target.weekly)).append("\n");
  for (const StampedFile& d : target.dailies) {
    text->append(key).append(" daily ").append(Stamped(d)).append("\n");
  }
}

// A "files" or "database" line; false when it is damaged.
bool ParseTargetLine(const std::vector<std::string_view>& w, std::optional<UpdateTarget>* target) {
  if (w.size() < 2) return false;
  StampedFile file;
  if (!ParseStamped(w, 2, &file)) return false;
  // A weekly line starts the target anew with no dailies; a daily line is accepted only after a
  // weekly one.
  if (w[1] == "weekly") {
    *target = UpdateTarget{file, {}};
    return true;
  }
  if (w[1] != "daily" || !target->has_value()) return false;
  (*target)->dailies.push_back(file);
  return true;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  // Only regular files have an identity; the modification time is folded into nanoseconds.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool DailyState::Wrote(const std::string& name, const std::optional<FileIdentity>& identity) const {
  // A file without an identity never counts as written.
  if (!identity) return false;
  for (const auto& [n, i] : written) {
    if (n == name && i == *identity) return true;
  }
  return false;
}

DailyState ReadDailyState(const std::filesystem::path& fcc_folder) {
  std::string text, error;
  DailyState state;
  if (!ReadWholeFile(fcc_folder / kDailyStateFile, &text, &error)) return state;
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    // Lines split at LF only, so a CR stays in the line and makes the header comparison or a
    // number parse fail.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0] != kHeader) return DailyState{};
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> w = Words(lines[i]);
    if (w.empty()) continue;
    bool ok = false;
    if (w[0] == "files") {
      ok = ParseTargetLine(w, &state.files);
    } else if (w[0] == "database") {
      ok = ParseTargetLine(w, &state.database);
    } else if (w[0] == "database-file") {
      FileIdentity identity;
      ok = ParseIdentity(w, 1, &identity);
      state.database_identity = identity;
    } else if (w[0] == "written" && w.size() == 5) {
      FileIdentity identity;
      ok = ParseIdentity(w, 2, &identity);
      state.written.emplace_back(std::string(w[1]), identity);
    }
    // Unknown keys, written lines of other than five words and damaged lines all discard
    // everything read so far.
    if (!ok) return DailyState{};
  }
  return state;
}

bool WriteDailyState(const std::filesystem::path& fcc_folder, const DailyState& state, int* error) {
  std::string text(kHeader);
  text.append("\n");
  // Each weekly line is written before its dailies, the order ParseTargetLine needs.
  if (state.files) AppendTarget("files", *state.files, &text);
  if (state.database) AppendTarget("database", *state.database, &text);
  if (state.database_identity) {
    text.append("database-file ").append(Identity(*state.database_identity)).append("\n");
  }
  for (const auto& [name, identity] : state.written) {
    text.append("written ").append(name).append(" ").append(Identity(identity)).append("\n");
  }
  return ReplaceSmallFile(fcc_folder / kDailyStateFile, text, error);
}

}  // namespace tovalin::fetch
