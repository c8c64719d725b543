#pragma once
// How one call record (a line of Tovalmaster.dat) becomes the texts of a result
// grid row. BreakOutCall fills the grid from these cells, and the command-line
// tool prints the same cells, so both show a record identically.

#include <array>
#include <string>
#include <string_view>

namespace tovalin {

// The 11 columns of the result grid; column 0 is the fixed, empty column.
inline constexpr int kGridColumnCount = 11;

enum GridColumn : int {
  kColFixed = 0,
  kColCall = 1,
  kColName = 2,
  kColAddress = 3,
  kColTown = 4,
  kColState = 5,
  kColZip = 6,
  kColClass = 7,
  kColPrevious = 8,
  kColExpdt = 9,
  kColNumber = 10,
};

// Header texts of row 0, by column.
inline constexpr std::array<std::string_view, kGridColumnCount> kGridHeaders = {
    "", "Call", "Name", "Address", "Town", "State", "Zip", "Class", "Previous", "Expdt", "#"};

// The line break inside a two-line address cell (street, then the PO box).
inline constexpr char kCellLineBreak = '\r';

// The texts of one grid row, by column.
using RowTexts = std::array<std::string, kGridColumnCount>;

struct RowCells {
  // Column 0 and column 10 (the running number, which only the grid knows)
  // are always empty here.
  RowTexts cells;
  // Text lines of the row: 2 when a PO box line was added under the street.
  int lines = 1;
};

// Splits a call record into row cells:
//  1 Call (field 1) and 2 Name (field 3) upper-cased (ASCII only);
//  3 Address: field 4 trimmed; when it does not contain "PO BOX" (exact case)
//    and the PO box (field 8) is not blank, an empty address becomes
//    "PO BOX " + field 8, a street gets a CR and "PO BOX " + field 8 (two lines);
//  4 Town, 5 State, 6 Zip as stored (fields 5 to 7);
//  7 Class: the first character of field 11;
//  8 Previous = field 10 and 9 Expdt = field 9 (note the crossing).
// Fields are taken from the front of the line one '^' at a time; once the line
// runs out of '^' the remaining fields are empty and the class is the first
// character of what was left unconsumed. Accepts any text.
RowCells MakeRowCells(std::string_view line);

}  // namespace tovalin
