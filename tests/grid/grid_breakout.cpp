// How a call record becomes a grid row (MakeRowCells and BreakOutCall), the
// running numbers, the not-found row, auto scrolling and the search log.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/file_writer.h"
#include "grid/grid_model.h"
#include "grid/row_cells.h"
#include "grid/search_log.h"

namespace tovalin {
namespace {

// A call record with its eleven fields in file order.
std::string Record(std::string call, std::string name, std::string address, std::string po_box,
                   std::string cls = "E", std::string expdt = "12/31/2030",
                   std::string previous = "", std::string town = "AUSTIN", std::string state = "TX",
                   std::string zip = "78701") {
  // Joins the eleven fields with "^" in file order, which differs from the parameter order: call,
  // a fixed " 1234567", name, address, town, state, zip, PO box, expdt, previous, class. For
  // example, Record("W5XYZ", "SMITH", "", "45") gives "W5XYZ^
  // 1234567^SMITH^^AUSTIN^TX^78701^45^12/31/2030^^E".
  return call + "^ 1234567^" + name + "^" + address + "^" + town + "^" + state + "^" + zip + "^" +
         po_box + "^" + expdt + "^" + previous + "^" + cls;
}

// One row of the table below, run through both MakeRowCells and GridModel::BreakOutCall so the two
// must agree.
struct BreakOutCase {
  std::string label;
  std::string line;
  // Expected cells 1 to 9: Call, Name, Address, Town, State, Zip, Class, Previous, Expdt.
  std::vector<std::string> cells;
  // Expected line count of the row. It also decides the row height and becomes line_count after a
  // single BreakOutCall on a fresh grid.
  int lines;
};

// Prints only the label, so a failing case names itself in the test output instead of dumping its
// raw bytes.
std::ostream& operator<<(std::ostream& os, const BreakOutCase& c) { return os << c.label; }

// As these cases expect, a PO box is added as "PO BOX " plus the field after a "\r", which makes
// two lines. The box is dropped when it is blank, or when the address already holds "PO BOX" in
// exactly that spelling. The box alone replaces an empty street. Call and name are upper-cased in
// ASCII only, and town, state and zip are kept as stored. A line that runs short leaves the
// remaining cells empty, and its class comes from the first character of what was left, "s" in
// "w1aw^ 123^smith".
const BreakOutCase kBreakOutCases[] = {
    {"StreetAndPoBoxMakeTwoLines",
     Record("w5xyz", "smith, john a", "12 MAIN ST", "45"),
     {"W5XYZ", "SMITH, JOHN A", "12 MAIN ST\rPO BOX 45", "AUSTIN", "TX", "78701", "E", "",
      "12/31/2030"},
     2},
    {"EmptyStreetTakesThePoBox",
     Record("W5XYZ", "SMITH", "", "45"),
     {"W5XYZ", "SMITH", "PO BOX 45", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     1},
    {"PoBoxAlreadyInTheAddress",
     Record("W5XYZ", "SMITH", "PO BOX 9", "45"),
     {"W5XYZ", "SMITH", "PO BOX 9", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     1},
    {"DottedPoBoxDoesNotCount",
     Record("W5XYZ", "SMITH", "P.O. BOX 9", "45"),
     {"W5XYZ", "SMITH", "P.O. BOX 9\rPO BOX 45", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     2},
    {"LowerCasePoBoxDoesNotCount",
     Record("W5XYZ", "SMITH", "po box 9", "45"),
     {"W5XYZ", "SMITH", "po box 9\rPO BOX 45", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     2},
    {"BlankPoBoxLeavesTheAddress",
     Record("W5XYZ", "SMITH", "12 MAIN ST", " \t "),
     {"W5XYZ", "SMITH", "12 MAIN ST", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     1},
    {"AddressTrimmedPoBoxKeptUntrimmed",
     Record("W5XYZ", "SMITH", "  12 MAIN ST \t", " 45 "),
     {"W5XYZ", "SMITH", "12 MAIN ST\rPO BOX  45 ", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     2},
    {"ClassIsTheFirstCharacterOfField11",
     Record("W5XYZ", "SMITH", "1 A ST", "", "EXTRA"),
     {"W5XYZ", "SMITH", "1 A ST", "AUSTIN", "TX", "78701", "E", "", "12/31/2030"},
     1},
    {"EmptyClass",
     Record("W5XYZ", "SMITH", "1 A ST", "", ""),
     {"W5XYZ", "SMITH", "1 A ST", "AUSTIN", "TX", "78701", "", "", "12/31/2030"},
     1},
    {"PreviousFromField10ExpdtFromField9",
     Record("W5XYZ", "SMITH", "1 A ST", "", "G", "01/15/2012", "KA5ABC"),
     {"W5XYZ", "SMITH", "1 A ST", "AUSTIN", "TX", "78701", "G", "KA5ABC", "01/15/2012"},
     1},
    {"TownStateZipAsStoredOnlyAsciiUpperCased",
     Record("k1ab", "caf\xe9 co", "1 a st", "", "t", "", "", "Austin", "tx", "7870a"),
     {"K1AB", "CAF\xe9 CO", "1 a st", "Austin", "tx", "7870a", "t", "", ""},
     1},
    {"ShortLineLeavesTheRestEmptyClassFromRemainder",
     "w1aw^ 123^smith",
     {"W1AW", "", "", "", "", "", "s", "", ""},
     1},
    {"LineWithoutSeparator", "W1AW", {"", "", "", "", "", "", "W", "", ""}, 1},
    {"EmptyLine", "", {"", "", "", "", "", "", "", "", ""}, 1},
};

// Value-parameterized fixture; each BreakOutCase becomes its own test instance.
class BreakOut : public testing::TestWithParam<BreakOutCase> {};

TEST_P(BreakOut, RowCellsAndGridRow) {
  const BreakOutCase& c = GetParam();
  // Checks the pure conversion first, without any grid state.
  RowCells made = MakeRowCells(c.line);
  EXPECT_EQ(made.lines, c.lines);
  // MakeRowCells leaves the fixed and number columns empty; the running number is assigned only by
  // the grid, as the check on "1" further down shows.
  EXPECT_EQ(made.cells[kColFixed], "");
  EXPECT_EQ(made.cells[kColNumber], "");
  for (int col = kColCall; col <= kColExpdt; ++col) {
    // The expected vector starts at the Call column, so col - 1 indexes it.
    EXPECT_EQ(made.cells[col], c.cells[col - 1]) << "column " << col;
  }

  // A fresh grid holds the header row 0 and one empty row 1. BreakOutCall fills row 1 and appends
  // a new empty row, giving three rows.
  GridModel grid;
  grid.BreakOutCall(c.line);
  ASSERT_EQ(grid.rowCount(), 3);
  for (int col = kColCall; col <= kColExpdt; ++col) {
    EXPECT_EQ(grid.cell(col, 1), c.cells[col - 1]) << "column " << col;
  }
  EXPECT_EQ(grid.cell(kColNumber, 1), "1");
  // The row height follows the line count: two-line rows get kTwoLineRowHeight.
  EXPECT_EQ(grid.rowHeight(1), c.lines == 2 ? kTwoLineRowHeight : kDataRowHeight);
  EXPECT_EQ(grid.rowHeight(2), kDataRowHeight);
  // line_count sums the lines of the added rows, and next_row points at the new empty row 2.
  EXPECT_EQ(grid.State().line_count, c.lines);
  EXPECT_EQ(grid.State().next_row, 2);
  EXPECT_TRUE(grid.State().record_found);
  // The appended row must be completely empty in every column.
  for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(grid.cell(col, 2), "");
}

// The generator uses the label as the test name, so every label must be unique and made only of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BreakOut, testing::ValuesIn(kBreakOutCases),
                         [](const auto& info) { return info.param.label; });

// What the view is told, in order.
class RecordingObserver : public GridObserver {
 public:
  // Each notification is kept as "what first-last", for example "appended 3-16", so a whole
  // sequence can be compared with one EXPECT_EQ.
  std::vector<std::string> calls;

 private:
  void CellsChanged(int first, int last) override { Note("cells", first, last); }
  void RowsAboutToBeAppended(int first, int last) override { Note("about", first, last); }
  void RowsAppended(int first, int last) override { Note("appended", first, last); }
  void RowHeightChanged(int row) override { Note("height", row, row); }
  void SelectionCleared() override { calls.push_back("cleared"); }
  void Note(const char* what, int first, int last) {
    calls.push_back(std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last));
  }
};

// A batch of lines handed over together gives the grid that one row at a
// time gives, told to the view as one append and one change of cells.
TEST(GridModel, BatchOfLinesEqualsOneRowAtATime) {
  // The views point into the static case table, so they stay valid for the whole test.
  std::vector<std::string_view> lines;
  for (const BreakOutCase& c : kBreakOutCases) lines.push_back(c.line);
  GridModel one_by_one;
  GridModel batched;
  // Both grids first get the same row and the same selection. The batch must then number on from 2
  // and clear the selection just as single calls do.
  for (GridModel* grid : {&one_by_one, &batched}) {
    grid->BreakOutCall(Record("W1AA", "A", "1 A ST", "7"));  // the numbers run on
    grid->SelectCell(2, 1);
  }
  for (const std::string_view line : lines) one_by_one.BreakOutCall(line);
  RecordingObserver observer;
  // The observer is attached only around the batch, so it records only what the batch reports.
  batched.SetObserver(&observer);
  EXPECT_TRUE(batched.BreakOutCalls(lines));
  // Detaching here keeps the later width fit out of the record, and leaves the grid with no
  // pointer to the observer, which is destroyed before it.
  batched.SetObserver(nullptr);

  ASSERT_EQ(batched.rowCount(), one_by_one.rowCount());
  for (int row = 0; row < batched.rowCount(); ++row) {
    EXPECT_EQ(batched.rowHeight(row), one_by_one.rowHeight(row)) << "row " << row;
    for (int col = 0; col < kGridColumnCount; ++col)
      EXPECT_EQ(batched.cell(col, row), one_by_one.cell(col, row)) << col << ", " << row;
  }
  EXPECT_EQ(batched.State().next_row, one_by_one.State().next_row);
  EXPECT_EQ(batched.State().row_number, one_by_one.State().row_number);
  EXPECT_EQ(batched.State().line_count, one_by_one.State().line_count);
  EXPECT_TRUE(batched.State().record_found);
  // The visible selection is cleared, but the remembered selected_row stays at 1.
  EXPECT_EQ(batched.currentRow(), -1);
  EXPECT_EQ(batched.State().selected_row, 1);
  batched.SetOptimalGridCellWidth();
  one_by_one.SetOptimalGridCellWidth();
  EXPECT_EQ(batched.columnWidths(), one_by_one.columnWidths());

  // Before the batch there are rows 0 to 2. The n lines fill rows 2 to n+1 and append rows 3 to
  // n+2. With the 14 cases this gives "about 3-16", "appended 3-16" and "cells 2-15".
  const int n = static_cast<int>(lines.size());
  std::vector<std::string> expected = {"about 3-" + std::to_string(n + 2),
                                       "appended 3-" + std::to_string(n + 2),
                                       "cells 2-" + std::to_string(n + 1)};
  // Case i lands in row i+2, so a height change is expected only for the two-line cases; the first
  // case, for example, gives "height 2-2". The clearing of the selection comes last.
  for (int i = 0; i < n; ++i)
    if (kBreakOutCases[i].lines == 2)
      expected.push_back("height " + std::to_string(i + 2) + "-" + std::to_string(i + 2));
  expected.push_back("cleared");
  EXPECT_EQ(observer.calls, expected);
}

// Column 0 is the fixed column with an empty header, and "#" heads the last column.
TEST(GridModel, StartsWithHeadersAndOneEmptyRow) {
  GridModel grid;
  ASSERT_EQ(grid.rowCount(), 2);
  const char* headers[] = {"",    "Call",  "Name",     "Address", "Town", "State",
                           "Zip", "Class", "Previous", "Expdt",   "#"};
  for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(grid.cell(col, 0), headers[col]);
  EXPECT_EQ(grid.rowHeight(0), kHeaderRowHeight);
  EXPECT_EQ(grid.rowHeight(1), kDataRowHeight);
  EXPECT_EQ(grid.columnWidth(5), kDefaultColumnWidth);
  EXPECT_EQ(grid.currentRow(), -1);
  // Reading outside the table yields an empty string and does not fail.
  EXPECT_EQ(grid.cell(11, 0), "");  // outside the table
  EXPECT_EQ(grid.cell(0, 2), "");
}

// Numbering keeps running after SetRecordFound(false) ends a search. The rows are the header,
// three numbered rows and the trailing empty row, five in all.
TEST(GridModel, NumbersRunAcrossSearchesAndRestartAfterClearGrid) {
  GridModel grid;
  grid.BreakOutCall(Record("W1AA", "A", "1 A ST", ""));
  grid.SetRecordFound(false);  // end of the first search
  grid.BreakOutCall(Record("W1BB", "B", "1 B ST", "7"));
  grid.GridAddNotFoundRow("w1cc");
  ASSERT_EQ(grid.rowCount(), 5);
  EXPECT_EQ(grid.cell(kColNumber, 1), "1");
  EXPECT_EQ(grid.cell(kColNumber, 2), "2");
  EXPECT_EQ(grid.cell(kColNumber, 3), "3");
  EXPECT_EQ(grid.cell(kColCall, 3), "W1CC");
  EXPECT_EQ(grid.cell(kColName, 3), "Not found");
  // W1AA gives one line and W1BB, with PO box "7", gives two, so the total is 3.
  EXPECT_EQ(grid.State().line_count, 3);  // the not-found row adds no line
  EXPECT_EQ(grid.State().next_row, 4);

  // ClearGrid goes back to the header plus one empty row of normal height. It keeps the headers,
  // resets next_row and line_count, and restarts numbering at 1.
  grid.ClearGrid();
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.State().next_row, 1);
  EXPECT_EQ(grid.State().line_count, 0);
  EXPECT_EQ(grid.rowHeight(1), kDataRowHeight);
  for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(grid.cell(col, 1), "");
  EXPECT_EQ(grid.cell(kColCall, 0), "Call");
  grid.BreakOutCall(Record("W1DD", "D", "1 D ST", ""));
  EXPECT_EQ(grid.cell(kColNumber, 1), "1");
}

// The not-found row is written into the current empty row, and cells typed there before are
// blanked rather than kept.
TEST(GridModel, NotFoundRowReplacesTextTypedIntoTheEmptyRow) {
  GridModel grid;
  grid.setCell(kColTown, 1, "typed");
  grid.GridAddNotFoundRow("K1ZZ");
  EXPECT_EQ(grid.cell(kColTown, 1), "");
  EXPECT_EQ(grid.cell(kColCall, 1), "K1ZZ");
}

// currentRow and currentColumn show the live selection, which adding a row clears.
// State().selected_row and selected_col keep the last selected cell.
TEST(GridModel, AddingARowClearsTheSelectionButKeepsGridSel) {
  GridModel grid;
  grid.BreakOutCall(Record("W1AA", "A", "1 A ST", ""));
  grid.SelectCell(2, 1);
  EXPECT_EQ(grid.currentRow(), 1);
  grid.BreakOutCall(Record("W1BB", "B", "1 B ST", ""));
  EXPECT_EQ(grid.currentRow(), -1);
  EXPECT_EQ(grid.currentColumn(), -1);
  EXPECT_EQ(grid.State().selected_row, 1);
  EXPECT_EQ(grid.State().selected_col, 2);
}

// Counts of each kind of row to add, whether auto scroll is on, and the top row both
// GridAutoScroll and TopRow must report.
struct ScrollCase {
  int one_line_rows;
  int two_line_rows;
  int not_found_rows;
  bool auto_scroll;
  int top_row;
};

class AutoScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(AutoScroll, FirstVisibleRow) {
  const ScrollCase& c = GetParam();
  GridModel grid;
  grid.SetAutoScroll(c.auto_scroll);
  // A PO box of "9" makes each of these rows two lines high; the one-line rows follow, then the
  // not-found rows.
  for (int i = 0; i < c.two_line_rows; ++i) grid.BreakOutCall(Record("W1A", "N", "1 ST", "9"));
  for (int i = 0; i < c.one_line_rows; ++i) grid.BreakOutCall(Record("W1B", "N", "1 ST", ""));
  for (int i = 0; i < c.not_found_rows; ++i) grid.GridAddNotFoundRow("W1C");
  // GridAutoScroll returns the new top row, and TopRow must then report the same value.
  EXPECT_EQ(grid.GridAutoScroll(), c.top_row);
  EXPECT_EQ(grid.TopRow(), c.top_row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoScroll,
    testing::Values(ScrollCase{12, 9, 0, true, 8},     // 23 rows, 30 lines
                    ScrollCase{12, 9, 0, false, 1},    // auto scroll off
                    ScrollCase{20, 0, 0, true, 1},     // 22 rows: no scrolling yet
                    ScrollCase{0, 0, 30, true, 1},     // not-found rows add no lines
                    ScrollCase{0, 30, 0, true, 31}));  // 60 lines, kept on the last row

// --- Search log ---

class SearchLogFile : public testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern is passed as writable data and then holds the
  // created directory. The log path is only named here; no file is created.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovalin-grid-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_ = SearchLog(dir_ / "SearchData.txt");
  }
  void TearDown() override {
    // FailWritesAfter is set through the class rather than an object, so it is reset here to keep
    // an injected failure from reaching later tests.
    FileWriter::FailWritesAfter(std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, which leaves an empty file on
  // disk.
  void CreateLog() { std::ofstream(log_.Path(), std::ios::binary).flush(); }
  // Reads in binary mode so that "\r\n" and the "\r" inside addresses come back unchanged.
  std::string LogText() const {
    std::ifstream in(log_.Path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  SearchLog log_;
};

// With no log file, every append reports success, leaves the error empty and creates nothing,
// while the grid row is still added.
TEST_F(SearchLogFile, AbsentFileIsNeverCreated) {
  GridModel grid;
  grid.SetSearchLog(&log_);
  std::string error;
  EXPECT_TRUE(grid.BreakOutCall(Record("W1AW", "ARRL", "225 MAIN ST", ""), &error));
  EXPECT_TRUE(log_.AppendNotFound("w1zz", &error));
  EXPECT_TRUE(log_.AppendSeparator(&error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(std::filesystem::exists(log_.Path()));
  EXPECT_EQ(grid.rowCount(), 3);
}

// Each log line holds the nine cells from Call to Expdt joined by single spaces and ends in
// "\r\n". The number column is not written. A not-found line reads "CALL Not found", and a
// separator is an empty line.
TEST_F(SearchLogFile, RowNotFoundAndSeparatorLines) {
  CreateLog();
  GridModel grid;
  grid.SetSearchLog(&log_);
  std::string error;
  ASSERT_TRUE(grid.BreakOutCall(
      Record("w5xyz", "smith, john", "12 MAIN ST", "45", "E", "12/31/2030", "KA5A"), &error));
  ASSERT_TRUE(grid.BreakOutCall(Record("K1AB", "DOE", "", "", "", "", "", "", "", ""), &error));
  ASSERT_TRUE(log_.AppendNotFound("w1zz", &error));
  ASSERT_TRUE(log_.AppendSeparator(&error));
  EXPECT_EQ(LogText(),
            "W5XYZ SMITH, JOHN 12 MAIN ST\rPO BOX 45 AUSTIN TX 78701 E KA5A 12/31/2030\r\n"
            "K1AB DOE       \r\n"  // seven empty cells, seven blanks
            "W1ZZ Not found\r\n"
            "\r\n");
}

// Whether the file exists is checked for each row. W1AA is not written, W1BB is written once the
// file exists, and W1CC does not bring the file back.
TEST_F(SearchLogFile, CreatingOrDeletingTheFileTakesEffectAtTheNextRow) {
  GridModel grid;
  grid.SetSearchLog(&log_);
  grid.BreakOutCall(Record("W1AA", "A", "", "", "", "", "", "", "", ""));
  CreateLog();
  grid.BreakOutCall(Record("W1BB", "B", "", "", "", "", "", "", "", ""));
  EXPECT_EQ(LogText(), "W1BB B       \r\n");
  std::filesystem::remove(log_.Path());
  grid.BreakOutCall(Record("W1CC", "C", "", "", "", "", "", "", "", ""));
  EXPECT_FALSE(std::filesystem::exists(log_.Path()));
}

// FailWritesAfter(0) makes the first write fail. The error names the file and the reason, yet the
// row is added and next_row advances to 2.
TEST_F(SearchLogFile, WriteFailureIsReportedAndTheRowStillAdded) {
  CreateLog();
  GridModel grid;
  grid.SetSearchLog(&log_);
  FileWriter::FailWritesAfter(0);
  std::string error;
  EXPECT_FALSE(grid.BreakOutCall(Record("W1AW", "ARRL", "", ""), &error));
  EXPECT_NE(error.find("SearchData.txt"), std::string::npos) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.State().next_row, 2);
}

// The first batch of two rows is written in full.
TEST_F(SearchLogFile, BatchWritesEveryRowAndStopsAtTheRowThatCouldNotBeWritten) {
  CreateLog();
  GridModel grid;
  grid.SetSearchLog(&log_);
  const std::string first = Record("W1AA", "A", "", "", "", "", "", "", "", "");
  const std::string second = Record("W1BB", "B", "", "", "", "", "", "", "", "");
  const std::string third = Record("W1CC", "C", "", "", "", "", "", "", "", "");
  std::string error;
  ASSERT_TRUE(grid.BreakOutCalls(std::vector<std::string_view>{first, second}, &error));
  EXPECT_EQ(LogText(), "W1AA A       \r\nW1BB B       \r\n");

  // Room for one more line: the batch ends after the row whose line failed.
  FileWriter::FailWritesAfter(std::string("W1CC C       \r\n").size());
  // The W1CC line fits in the allowed bytes but the following W1AA line does not. The batch stops
  // after that row, so the last W1BB is never added, and W1AA gets number 4.
  EXPECT_FALSE(grid.BreakOutCalls(std::vector<std::string_view>{third, first, second}, &error));
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(grid.rowCount(), 6);  // W1AA W1BB W1CC W1AA and the empty row
  EXPECT_EQ(grid.cell(kColCall, 4), "W1AA");
  EXPECT_EQ(grid.cell(kColNumber, 4), "4");

  // Without the file nothing is written or created.
  FileWriter::FailWritesAfter(std::nullopt);
  std::filesystem::remove(log_.Path());
  // Without the file, the batch reports success and creates nothing.
  EXPECT_TRUE(grid.BreakOutCalls(std::vector<std::string_view>{third}, &error));
  EXPECT_FALSE(std::filesystem::exists(log_.Path()));
}

// A directory at the log path does not count as a log: Exists is false, and an append succeeds
// without an error.
TEST_F(SearchLogFile, AFolderOfThatNameIsNoLog) {
  std::filesystem::create_directory(log_.Path());
  std::string error;
  EXPECT_FALSE(log_.Exists());
  EXPECT_TRUE(log_.AppendSeparator(&error));
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace tovalin
