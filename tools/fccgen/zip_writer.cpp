/*
 * Builds a zip archive through libzip. Create opens it truncated. AddFile and AddText attach
 * members as libzip sources, and each member is set to deflate at level 1; libzip reads the
 * sources only when Close writes the archive. AddText keeps each of its strings in texts_ until a
 * successful Close clears them. CountsText formats the counts member from each member's line-feed
 * total, and CountLineFeeds supplies such totals for text in memory.
 */
#include "tools/fccgen/zip_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

namespace tovalin::fccgen {

ZipWriter::~ZipWriter() {
  if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipWriter::Fail(std::string_view what, std::string* error) {
  *error = "cannot " + std::string(what) + " " + path_.string();
  // zip_strerror gives the archive's last error; when the archive was never opened, the message
  // holds only the action and the path.
  if (archive_ != nullptr) *error += std::string(": ") + zip_strerror(archive_);
  return false;
}

bool ZipWriter::Create(const std::filesystem::path& path, std::string* error) {
  path_ = path;
  int code = 0;
  // ZIP_TRUNCATE makes the archive start empty even when the file exists; libzip writes the file
  // only at zip_close.
  archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive_ == nullptr) {
    zip_error_t zip_error;
    zip_error_init_with_code(&zip_error, code);
    *error = "cannot create " + path.string() + ": " + zip_error_strerror(&zip_error);
    zip_error_fini(&zip_error);
    return false;
  }
  return true;
}

bool ZipWriter::Add(std::string_view name, zip_source_t* source, std::string* error) {
  if (source == nullptr) return Fail("add a member to", error);
  const zip_int64_t index =
      zip_file_add(archive_, std::string(name).c_str(), source, ZIP_FL_OVERWRITE);
  if (index < 0) {
    // A source that zip_file_add did not take stays with the caller, so it is freed here; on
    // success the archive owns it.
    zip_source_free(source);
    return Fail("add a member to", error);
  }
  // The fastest deflate level: these archives are test data, written often.
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) !=
      0) {
    return Fail("set the compression of", error);
  }
  return true;
}

bool ZipWriter::AddFile(std::string_view name, const std::filesystem::path& source,
                        std::string* error) {
  return Add(name, zip_source_file(archive_, source.c_str(), 0, -1), error);
}

bool ZipWriter::AddText(std::string_view name, std::string text, std::string* error) {
  texts_.push_back(std::move(text));
  const std::string& kept = texts_.back();
  return Add(name, zip_source_buffer(archive_, kept.data(), kept.size(), 0), error);
}

bool ZipWriter::Close(std::string* error) {
  if (archive_ == nullptr) return true;
  if (zip_close(archive_) != 0) {
    Fail("write", error);
    // After a failed zip_close the handle is still open, so zip_discard frees it without another
    // write, and archive_ is cleared so that the destructor does not discard it a second time.
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
  }
  archive_ = nullptr;
  texts_.clear();
  return true;
}

uint64_t CountLineFeeds(std::string_view text) {
  return static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string CountsText(std::string_view creation_line,
                       const std::vector<std::pair<std::string, uint64_t>>& line_counts) {
  std::string text(creation_line);
  text.append("\r\n");
  // With no members the text is the creation line and CR LF only, with no total line.
  if (line_counts.empty()) return text;
  uint64_t total = 0;
  for (const auto& entry : line_counts) total += entry.second;
  // The column is at least 7 wide, and wider when the total has more digits: a total of 12345678
  // gives width 8, and every count is right-aligned in 8 columns.
  const int width = std::max(7, std::snprintf(nullptr, 0, "%llu", (unsigned long long)total));
  char line[64];
  for (const auto& [name, count] : line_counts) {
    std::snprintf(line, sizeof line, "%*llu ", width, (unsigned long long)count);
    text.append(line).append(name).append("\r\n");
  }
  std::snprintf(line, sizeof line, "%*llu total\r\n", width, (unsigned long long)total);
  text.append(line);
  return text;
}

}  // namespace tovalin::fccgen
