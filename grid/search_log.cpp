/*
 * Builds log lines from grid rows and from lookups, and appends them to the log file through
 * SearchLog. Every public append except AppendCheckedRow first asks Exists. WriteLine then opens
 * the file for appending, writes one line and closes it each time, so no handle is held between
 * rows.
 */
#include "grid/search_log.h"

#include <system_error>

#include "core/base/file_writer.h"
#include "core/base/text.h"

namespace tovalin {

std::string SearchLogRowLine(const RowTexts& cells) {
  std::string line;
  // Example: Call W1AW, Name X and every other cell empty give W1AW X followed by seven blanks,
  // one before each of columns 3 to 9.
  for (int c = kColCall; c <= kColExpdt; ++c) {
    if (c != kColCall) line.push_back(' ');
    line.append(cells[c]);
  }
  return line;
}

std::string SearchLogNotFoundLine(std::string_view searched) {
  // Example: k1abc gives "K1ABC Not found".
  return ToUpper(searched) + " Not found";
}

bool SearchLog::Exists() const {
  if (path_.empty()) return false;
  // The error_code overload turns a stat failure into false instead of an exception. A directory
  // of that name also counts as absent.
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

bool SearchLog::AppendLine(std::string_view line, std::string* error) const {
  if (!Exists()) return true;
  return WriteLine(line, error);
}

bool SearchLog::WriteLine(std::string_view line, std::string* error) const {
  FileWriter writer;
  std::string message;
  if (!writer.OpenAppend(path_, &message)) {
    // Deleted between the check and the open: the user switched logging off.
    if (!Exists()) return true;
    if (error) *error = message;
    return false;
  }
  writer.WriteLine(line);
  // Failures are reported only from the open and the close; the writer's message becomes *error.
  if (!writer.Close(&message)) {
    if (error) *error = message;
    return false;
  }
  return true;
}

bool SearchLog::AppendRow(const RowTexts& cells, std::string* error) const {
  if (!Exists()) return true;  // spares building the line when logging is off
  return WriteLine(SearchLogRowLine(cells), error);
}

bool SearchLog::AppendCheckedRow(const RowTexts& cells, std::string* error) const {
  return WriteLine(SearchLogRowLine(cells), error);
}

bool SearchLog::AppendNotFound(std::string_view searched, std::string* error) const {
  return AppendLine(SearchLogNotFoundLine(searched), error);
}

bool SearchLog::AppendSeparator(std::string* error) const { return AppendLine({}, error); }

}  // namespace tovalin
