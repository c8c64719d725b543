#pragma once
// The optional search log SearchData.txt in the program folder. The user
// switches logging on by creating the file; the program never creates it. Every
// write checks that the file exists (one stat), opens it for appending, writes
// one line ended by CR LF and closes it, so a file created or deleted between
// two rows is honoured from the next row on.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "grid/row_cells.h"

namespace tovalin {

// The log line of a grid row: the cells of columns 1 to 9 (Call, Name, Address,
// Town, State, Zip, Class, Previous, Expdt) joined by one blank each; a
// two-line address keeps its carriage return.
std::string SearchLogRowLine(const RowTexts& cells);
// The lookup's line for a call it did not find: the text upper-cased, " Not found".
std::string SearchLogNotFoundLine(std::string_view searched);

class SearchLog {
 public:
  SearchLog() = default;  // no path: logging is off
  explicit SearchLog(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& Path() const { return path_; }
  // True when the log file exists now.
  bool Exists() const;

  // Each returns true when the line was written or the file does not exist;
  // false with *error set ("Cannot ... file <path>: <cause>") when the
  // existing file could not be opened or written.
  bool AppendLine(std::string_view line, std::string* error) const;
  bool AppendRow(const RowTexts& cells, std::string* error) const;
  // AppendRow for a caller that has just checked Exists() for a batch of rows
  // that no event can come between: one stat for the batch instead of one a
  // row. A file deleted since is still honoured (nothing written).
  bool AppendCheckedRow(const RowTexts& cells, std::string* error) const;
  bool AppendNotFound(std::string_view searched, std::string* error) const;
  // The empty line that ends every lookup that reached its scan.
  bool AppendSeparator(std::string* error) const;

 private:
  bool WriteLine(std::string_view line, std::string* error) const;  // after the check

  std::filesystem::path path_;
};

}  // namespace tovalin
