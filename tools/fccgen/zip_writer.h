#pragma once
// Writes the zip archives the FCC publishes (l_amat.zip, l_am_sun.zip, ...)
// through libzip: members from files on the disk or from text in memory,
// deflated, and a `counts` member in the FCC's form.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct zip;
struct zip_source;

namespace tovalin::fccgen {

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Creates the archive (an existing file of that name is replaced when the
  // archive is closed). On failure *error names the file and the cause.
  bool Create(const std::filesystem::path& path, std::string* error);
  // Adds a member read from a file when the archive is closed.
  bool AddFile(std::string_view name, const std::filesystem::path& source, std::string* error);
  // Adds a member with the text (kept by the writer until it is closed).
  bool AddText(std::string_view name, std::string text, std::string* error);
  // Compresses the members and writes the archive.
  bool Close(std::string* error);

 private:
  bool Add(std::string_view name, ::zip_source* source, std::string* error);
  bool Fail(std::string_view what, std::string* error);

  struct zip* archive_ = nullptr;
  std::filesystem::path path_;
  std::vector<std::string> texts_;
};

// The `counts` member: the creation line, then one line per member with its
// number of line feeds (as `wc -l` counts them: physical lines, not records)
// and a "total" line. A download without members holds the creation line only.
std::string CountsText(std::string_view creation_line,
                       const std::vector<std::pair<std::string, uint64_t>>& line_counts);

// The number of line feeds in the text.
uint64_t CountLineFeeds(std::string_view text);

}  // namespace tovalin::fccgen
