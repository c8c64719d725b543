#pragma once
// The position index: the lines of Recpos.dat ("KEY^N", N the 1-based line of
// Tovalmaster.dat where the records of call key KEY begin), held in memory as a
// list of strings in file order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

class PositionIndex {
 public:
  struct Entry {
    size_t index = 0;                    // position of the line in the list
    std::optional<int64_t> line_number;  // empty when the text after '^' is not a decimal number
  };

  // The largest Recpos.dat that is loaded: an index holds one short line per
  // call key (a few KB); a larger file is damaged or of another kind.
  static constexpr uint64_t kMaxFileSize = uint64_t{16} << 20;

  // Loads the file whole with the whole-file line rule, replacing the lines.
  // On failure the lines are left empty and *error is "Cannot open file
  // <path>", or says that the file is larger than kMaxFileSize.
  bool LoadFile(const std::filesystem::path& path, std::string* error);
  void LoadText(std::string_view text);
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }
  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Empty() const { return lines_.empty(); }

  // The first line whose text before its first '^' equals the key, compared
  // without regard to case; nullopt when no line has that key.
  std::optional<Entry> Find(std::string_view key) const;

  // The key part and the number part of one index line.
  static std::string_view KeyOf(std::string_view line);
  static std::optional<int64_t> LineNumberOf(std::string_view line);

 private:
  std::vector<std::string> lines_;
};

}  // namespace tovalin
