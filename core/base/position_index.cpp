/*
 * Loads Recpos.dat into a list of lines and finds a call key in it by a linear, case-insensitive
 * scan.
 */
#include "core/base/position_index.h"

#include <system_error>

#include "core/base/program_folder.h"
#include "core/base/text.h"

namespace tovalin {

bool PositionIndex::LoadFile(const std::filesystem::path& path, std::string* error) {
  lines_.clear();
  std::error_code ec;
  // When the size cannot be found, this check is skipped and ReadWholeFile reports the failure.
  if (const uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileSize) {
    if (error) {
      *error = "Cannot read file " + path.string() + ": it holds " + std::to_string(size) +
               " bytes, more than the " + std::to_string(kMaxFileSize) +
               " of any index; the file is damaged or of another kind";
    }
    return false;
  }
  std::string text;
  if (!ReadWholeFile(path, &text, error)) return false;
  LoadText(text);
  return true;
}

void PositionIndex::LoadText(std::string_view text) { lines_ = SplitWholeText(text); }

std::string_view PositionIndex::KeyOf(std::string_view line) {
  // A line without '^' is all key.
  return line.substr(0, line.find('^'));
}

std::optional<int64_t> PositionIndex::LineNumberOf(std::string_view line) {
  size_t sep = line.find('^');
  if (sep == std::string_view::npos) return std::nullopt;
  std::string_view digits = line.substr(sep + 1);
  // Eighteen digits at most keep n * 10 + digit within int64_t; "AB^123" gives 123, while "AB^"
  // and "AB^12a" give nullopt.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<PositionIndex::Entry> PositionIndex::Find(std::string_view key) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    // The first matching line wins, even when its number is not decimal.
    if (EqualsNoCase(KeyOf(lines_[i]), key)) return Entry{i, LineNumberOf(lines_[i])};
  }
  return std::nullopt;
}

}  // namespace tovalin
