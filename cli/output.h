#pragma once
// How tovalin-cli prints the records a search accepted: unchanged database
// lines (--raw), a table aligned for a terminal, or JSON. The table and JSON
// show the cells of the result grid (Call, Name, Address, Town, State, Zip,
// Class, Previous, Expdt), made by the grid's own MakeRowCells; the database's
// 8-bit text is read as Latin-1.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace tovalin::cli {

// Writes one of the system's messages to stderr, whole (it may hold any byte),
// on a line of its own. The messages break their lines with a carriage return,
// which a terminal would use to overwrite the line: it becomes a line feed.
void PrintMessage(std::string_view text);

// Every byte above 127 becomes the UTF-8 form of the Latin-1 character.
std::string Latin1ToUtf8(std::string_view text);

class RowWriter {
 public:
  RowWriter(OutputFormat format, std::FILE* out) : format_(format), out_(out) {}

  // One accepted database line.
  void Add(std::string_view line);
  // Ends the output (the table is printed here, once its widths are known).
  // False when writing failed; *error then says why.
  bool Finish(std::string* error);

  size_t Rows() const { return rows_; }

 private:
  void AddTableRow(std::string_view line);
  void AddJsonRow(std::string_view line);
  void PrintTable();

  OutputFormat format_;
  std::FILE* out_;
  size_t rows_ = 0;
  // table: the shown cells of every row (columns Call to Expdt), still Latin-1
  std::vector<std::vector<std::string>> table_;
};

}  // namespace tovalin::cli
