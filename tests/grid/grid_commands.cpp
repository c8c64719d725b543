// Grid commands: column fitting with and without Expand, click-to-sort and its
// composite key, Renumber rows, Clear grid, and the incremental widest-text
// record compared with measuring every cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "grid/grid_model.h"
#include "grid/grid_sort.h"

namespace tovalin {
namespace {

// Pixels per character for FixedWidthMeasure, so a text of n characters fits in Fitted(n) = n * 7
// + kColumnTextMargin.
constexpr int kCharWidth = 7;

// Same field order as the other test file's Record, but with zip fixed at 78701, previous empty,
// class "E", and the PO box taken as the last parameter.
std::string Record(std::string call, std::string name, std::string address, std::string town,
                   std::string state, std::string expdt = "12/31/2030", std::string po_box = "") {
  return call + "^ 1234567^" + name + "^" + address + "^" + town + "^" + state + "^78701^" +
         po_box + "^" + expdt + "^^E";
}

int Fitted(int chars) { return chars * kCharWidth + kColumnTextMargin; }

// --- Column fitting ---

TEST(ColumnFit, WidestTextPlusSixHeaderIncludedEmptyColumnDefault) {
  // The grid takes its text-measuring function at construction; every width below follows from it.
  GridModel grid(FixedWidthMeasure(kCharWidth));
  grid.BreakOutCall(Record("W1AW", "AMERICAN RADIO RELAY", "225 MAIN ST", "NEWINGTON", "CT"));
  grid.BreakOutCall(Record("K1ABCD", "X", "1 ST", "A", "C", "1/1/20", "9"));
  grid.SetOptimalGridCellWidth();
  // The fixed column has only empty text, so it falls back to the default width.
  EXPECT_EQ(grid.columnWidth(kColFixed), kDefaultColumnWidth);
  EXPECT_EQ(grid.columnWidth(kColCall), Fitted(6));      // K1ABCD
  EXPECT_EQ(grid.columnWidth(kColName), Fitted(20));     // AMERICAN RADIO RELAY
  // The "\r" counts as a character: 4 + 1 + 8 = 13.
  EXPECT_EQ(grid.columnWidth(kColAddress), Fitted(13));  // "1 ST\rPO BOX 9" as one line
  EXPECT_EQ(grid.columnWidth(kColState), Fitted(5));     // header "State"
  EXPECT_EQ(grid.columnWidth(kColPrevious), Fitted(8));  // header "Previous"
  EXPECT_EQ(grid.columnWidth(kColExpdt), Fitted(10));    // 12/31/2030
  EXPECT_EQ(grid.columnWidth(kColNumber), Fitted(1));    // "#", "1", "2"
}

// With Expand on, fitting leaves Name, Address and Town at the widths set earlier and fits every
// other column.
TEST(ColumnFit, ExpandKeepsNameAddressAndTownUntilItIsTakenUp) {
  GridModel grid(FixedWidthMeasure(kCharWidth));
  for (int col : {kColName, kColAddress, kColTown, kColCall}) grid.setColumnWidth(col, 300);
  grid.SetExpand(true);
  grid.BreakOutCall(Record("W1AW", "ARRL", "225 MAIN ST", "NEWINGTON", "CT"));
  grid.SetOptimalGridCellWidth();
  EXPECT_EQ(grid.columnWidth(kColName), 300);
  EXPECT_EQ(grid.columnWidth(kColAddress), 300);
  EXPECT_EQ(grid.columnWidth(kColTown), 300);
  EXPECT_EQ(grid.columnWidth(kColCall), Fitted(4));
  // Turning Expand off refits the three kept columns at once, with no further
  // SetOptimalGridCellWidth call.
  grid.SetExpand(false);
  EXPECT_EQ(grid.columnWidth(kColName), Fitted(4));  // header "Name", ARRL
  EXPECT_EQ(grid.columnWidth(kColAddress), Fitted(11));
  EXPECT_EQ(grid.columnWidth(kColTown), Fitted(9));
}

// The widest-text record must drop a width when the widest cell is edited shorter, and must
// remeasure everything when the measure function changes.
TEST(ColumnFit, FollowsAnEditThatShrinksTheWidestCellAndANewMeasure) {
  GridModel grid(FixedWidthMeasure(kCharWidth));
  grid.BreakOutCall(Record("W1AW", "A VERY LONG NAME INDEED", "1 ST", "X", "CT"));
  grid.SetOptimalGridCellWidth();
  EXPECT_EQ(grid.columnWidth(kColName), Fitted(23));
  grid.setCell(kColName, 1, "SHORT");
  grid.SetOptimalGridCellWidth();
  EXPECT_EQ(grid.columnWidth(kColName), Fitted(5));
  grid.SetMeasure(FixedWidthMeasure(10));
  grid.SetOptimalGridCellWidth();
  EXPECT_EQ(grid.columnWidth(kColName), 5 * 10 + kColumnTextMargin);
}

// Every fit after an added row measures only that row's texts: the cost of a
// scan stays linear in its hits.
TEST(ColumnFit, FitAfterEveryAddedRowMeasuresEachTextOnce) {
  // Counts measure calls; the measure returns the byte length.
  long measured = 0;
  GridModel grid([&measured](std::string_view text) {
    ++measured;
    return static_cast<int>(text.size());
  });
  // The first fit measures the headers and empty row; the counter is then reset so only the
  // per-row fits are counted.
  grid.SetOptimalGridCellWidth();
  measured = 0;
  constexpr int kRows = 2000;
  for (int i = 0; i < kRows; ++i) {
    grid.BreakOutCall(Record("W1A" + std::to_string(i), "NAME", "1 ST", "TOWN", "CT"));
    grid.SetOptimalGridCellWidth();
  }
  // At most one measurement per column for each added row: 2000 rows times kGridColumnCount texts.
  EXPECT_LE(measured, long{kRows} * kGridColumnCount);
}

// --- Sort keys ---

struct PrefixCase {
  std::string sort_cell, state, town, prefix;
};

class SortPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(SortPrefix, SortCellStateTownAndTheDateRewrite) {
  const PrefixCase& c = GetParam();
  RowTexts row;
  row[kColExpdt] = c.sort_cell;
  row[kColState] = c.state;
  row[kColTown] = c.town;
  // The key joins the sort cell, the state and the town. Where the joined key has "/" at index 2
  // and 5, the cases expect the two characters after that, then "/", then the first five:
  // "12/31/2010TXAUSTIN" becomes "20/12/31". The other cases expect the joined key unchanged.
  EXPECT_EQ(SortKeyPrefix(row, kColExpdt), c.prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortPrefix,
    testing::Values(PrefixCase{"12/31/2010", "TX", "AUSTIN", "20/12/31"},
                    PrefixCase{"01/15/2012", "TX", "AUSTIN", "20/01/15"},
                    PrefixCase{"W1AW", "CT", "NEWINGTON", "W1AWCTNEWINGTON"},
                    // the test looks at the joined key, wherever the "/" come from
                    PrefixCase{"ab", "/cd", "/efgh", "ef/ab/cd"},
                    PrefixCase{"1/1/2010", "TX", "X", "1/1/2010TXX"},
                    PrefixCase{"12/31/", "", "", "/12/31"}, PrefixCase{"", "", "", ""}));

// The comparison works byte by byte after folding case. A string that is a prefix of another sorts
// first, and digits and spaces order by their byte values.
TEST(CompareNoCase, CaseFoldedBytesShorterPrefixFirst) {
  EXPECT_EQ(CompareNoCase("smith", "SMITH"), 0);
  EXPECT_LT(CompareNoCase("adams", "Baker"), 0);
  EXPECT_LT(CompareNoCase("AB", "ABC"), 0);
  EXPECT_LT(CompareNoCase("1", "A"), 0);
  EXPECT_LT(CompareNoCase(" ", "0"), 0);
  EXPECT_LT(CompareNoCase("Z", "\xe9"), 0);  // bytes above 127 compare unsigned
  EXPECT_GT(CompareNoCase("b", "A"), 0);
}

// --- Click-to-sort ---

std::vector<std::string> Column(const GridModel& grid, int col) {
  // Returns only the data rows, skipping the header row 0 and the trailing empty row.
  std::vector<std::string> out;
  for (int r = 1; r <= grid.rowCount() - 2; ++r) out.push_back(grid.cell(col, r));
  return out;
}

using Texts = std::vector<std::string>;

// The keys "20/01/15", "20/06/01" and "20/12/31" sort ascending, which gives this order.
TEST(SortBySelectedColumn, ExpdtSortsByTheRewrittenDate) {
  GridModel grid;
  grid.BreakOutCall(Record("W1AA", "A", "", "AUSTIN", "TX", "12/31/2010"));
  grid.BreakOutCall(Record("W1BB", "B", "", "AUSTIN", "TX", "01/15/2012"));
  grid.BreakOutCall(Record("W1CC", "C", "", "AUSTIN", "TX", "06/01/2011"));
  grid.SortByColumn(kColExpdt);
  EXPECT_EQ(Column(grid, kColExpdt), (Texts{"01/15/2012", "06/01/2011", "12/31/2010"}));
}

// The keys are "cacaX" for W1BB, "TXTXdallas" for W1AA, and "txtxAustin" and "TXTXAUSTIN", which
// tie once case is folded. That tie is broken by comparing the rest of the row, so W1CC comes
// before W1DD.
TEST(SortBySelectedColumn, StateThenTownThenTheWholeRowCaseInsensitive) {
  GridModel grid;
  grid.BreakOutCall(Record("W1AA", "A", "", "dallas", "TX"));
  grid.BreakOutCall(Record("W1BB", "B", "", "X", "ca"));
  grid.BreakOutCall(Record("W1DD", "D", "", "Austin", "tx"));
  grid.BreakOutCall(Record("W1CC", "C", "", "AUSTIN", "TX"));
  grid.SortByColumn(kColState);
  EXPECT_EQ(Column(grid, kColCall), (Texts{"W1BB", "W1CC", "W1DD", "W1AA"}));
  EXPECT_EQ(grid.cell(kColCall, grid.rowCount() - 1), "");  // the empty row stays last
}

TEST(SortBySelectedColumn, EqualKeysKeepTheirOrder) {
  GridModel grid;
  // "x" and "X" compare equal without case, so the sort must keep their original order, while "a"
  // moves to the front.
  grid.setCell(kColName, 1, "x");  // rows that differ only in letter case
  grid.GridAddRow();
  grid.setCell(kColName, 2, "X");
  grid.GridAddRow();
  grid.setCell(kColName, 3, "a");
  grid.GridAddRow();
  grid.SortByColumn(kColName);
  EXPECT_EQ(Column(grid, kColName), (Texts{"a", "x", "X"}));
}

// Whole rows move together: call, address and running number follow the sorted Name cell.
TEST(SortBySelectedColumn, BracketsInCellsMoveWithTheirRows) {
  GridModel grid;
  grid.BreakOutCall(Record("W1AA", "SMITH [EDITED]", "1 ]ST", "T", "TX"));
  grid.BreakOutCall(Record("W1BB", "JONES]", "[2 ST", "T", "TX"));
  grid.BreakOutCall(Record("W1CC", "[ADAMS", "3 ST]", "T", "TX"));
  grid.SortByColumn(kColName);
  EXPECT_EQ(Column(grid, kColName), (Texts{"[ADAMS", "JONES]", "SMITH [EDITED]"}));
  EXPECT_EQ(Column(grid, kColCall), (Texts{"W1CC", "W1BB", "W1AA"}));
  EXPECT_EQ(Column(grid, kColAddress), (Texts{"3 ST]", "[2 ST", "1 ]ST"}));
  EXPECT_EQ(Column(grid, kColNumber), (Texts{"3", "2", "1"}));
}

// Without sort mode, SortBySelectedColumn returns false and leaves the rows as they are. With sort
// mode on, it sorts by the selected column. The row heights stay with their positions, so row 1
// keeps the two-line height after W1AA moves there.
TEST(SortBySelectedColumn, OnlyInSortModeByTheSelectedColumnRowHeightsStay) {
  GridModel grid;
  grid.BreakOutCall(Record("W1BB", "B", "1 ST", "T", "TX", "", "45"));  // two lines, 32 high
  grid.BreakOutCall(Record("W1AA", "A", "2 ST", "T", "TX"));
  grid.SelectCell(kColCall, 2);
  EXPECT_FALSE(grid.SortBySelectedColumn());
  EXPECT_EQ(grid.cell(kColCall, 1), "W1BB");

  grid.SetSortOn(true);
  grid.SelectCell(kColCall, 2);
  EXPECT_TRUE(grid.SortBySelectedColumn());
  EXPECT_EQ(Column(grid, kColCall), (Texts{"W1AA", "W1BB"}));
  EXPECT_EQ(grid.rowHeight(1), kTwoLineRowHeight);
  EXPECT_EQ(grid.rowHeight(2), kDataRowHeight);
  EXPECT_EQ(grid.currentRow(), -1);
}

// --- Renumber rows ---

TEST(RenumberRows, WritesOneToNAndLaterRowsContinueTheOldCount) {
  // Rows are added in reverse call order and numbered 1 to 5, so sorting by call reverses the
  // numbers.
  GridModel grid;
  for (const char* call : {"W1EE", "W1DD", "W1CC", "W1BB", "W1AA"}) {
    grid.BreakOutCall(Record(call, "N", "", "T", "TX"));
  }
  grid.SortByColumn(kColCall);
  EXPECT_EQ(Column(grid, kColNumber), (Texts{"5", "4", "3", "2", "1"}));
  // RenumberRows writes 1 to N down the current order, leaves the empty row blank, and keeps
  // row_number at 5, so the next row added gets 6.
  grid.RenumberRows();
  EXPECT_EQ(Column(grid, kColNumber), (Texts{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(grid.cell(kColNumber, 6), "");
  EXPECT_EQ(grid.State().row_number, 5);
  grid.GridAddNotFoundRow("W1ZZ");
  EXPECT_EQ(grid.cell(kColNumber, 6), "6");
}

// ToggleAutoScroll returns the new setting. Toggling, and leaving editing mode, both clear the
// live selection, and ClearGrid keeps the remembered selected_row.
TEST(Commands, ToggleAndSortModeClearTheSelection) {
  GridModel grid;
  grid.SelectCell(3, 1);
  EXPECT_TRUE(grid.ToggleAutoScroll());
  EXPECT_EQ(grid.currentRow(), -1);
  EXPECT_FALSE(grid.ToggleAutoScroll());
  grid.SelectCell(3, 1);
  grid.SetEditing(false);
  EXPECT_EQ(grid.currentRow(), -1);
  grid.ClearGrid();
  EXPECT_EQ(grid.State().selected_row, 1);  // the last selection is remembered
}

// --- Incremental widths equal a full measurement ---

int Measure(std::string_view text) {
  int w = 0;
  // For example, "A" (byte 65) measures 2 + 65 % 9 = 4, and a space (32) measures 7, so two texts
  // of the same length can differ in width.
  for (unsigned char c : text) w += 2 + c % 9;  // uneven widths: length alone does not decide
  return w;
}

// The reference fit measures every cell including the header. A column whose texts are all empty
// gets the default width, and with Expand on, Name, Address and Town keep the widths held before
// the fit.
std::vector<int> MeasureEverything(const GridModel& grid, const std::vector<int>& kept) {
  std::vector<int> widths(kGridColumnCount);
  for (int c = 0; c < kGridColumnCount; ++c) {
    int widest = 0;
    for (int r = 0; r < grid.rowCount(); ++r) widest = std::max(widest, Measure(grid.cell(c, r)));
    widths[c] = widest > 0 ? widest + kColumnTextMargin : kDefaultColumnWidth;
    if (grid.Expand() && (c == kColName || c == kColAddress || c == kColTown)) widths[c] = kept[c];
  }
  return widths;
}

std::string RandomText(std::mt19937& rng, int max_len) {
  static const char kChars[] = "AEIWMZ1379 ./,[]il";
  std::uniform_int_distribution<int> len(0, max_len);
  // sizeof counts the terminating NUL, so the top index is sizeof - 2.
  std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
  std::string text(static_cast<size_t>(len(rng)), ' ');
  for (char& c : text) c = kChars[pick(rng)];
  return text;
}

TEST(ColumnFit, IncrementalWidthsEqualAFullMeasurement) {
  // Twenty fixed seeds make every run repeat the same 400 random operations per seed.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    GridModel grid(Measure);
    std::uniform_int_distribution<int> op(0, 99);
    for (int step = 0; step < 400; ++step) {
      const int o = op(rng);
      if (o < 55) {
        std::string line;
        // Eleven random fields joined by ten "^" separators, each field 0 to 12 characters long.
        for (int f = 0; f < 11; ++f) line += RandomText(rng, 12) + (f < 10 ? "^" : "");
        grid.BreakOutCall(line);
      } else if (o < 60) {
        grid.GridAddNotFoundRow(RandomText(rng, 8));
      } else if (o < 80) {
        // The row range includes the header row and the trailing empty row, so edits reach those
        // too.
        std::uniform_int_distribution<int> row(0, grid.rowCount() - 1);
        std::uniform_int_distribution<int> col(0, kGridColumnCount - 1);
        grid.setCell(col(rng), row(rng), o < 70 ? "" : RandomText(rng, 20));
      } else if (o < 87) {
        grid.SortByColumn(std::uniform_int_distribution<int>(0, kGridColumnCount - 1)(rng));
      } else if (o < 92) {
        grid.RenumberRows();
      } else if (o < 94) {
        grid.ClearGrid();
      } else if (o < 97) {
        grid.SetExpand(!grid.Expand());
      } else {
        continue;  // a fit without a change
      }
      // Widths are captured before the fit so the reference can tell which widths Expand must
      // keep.
      const std::vector<int> kept = grid.columnWidths();
      grid.SetOptimalGridCellWidth();
      // ASSERT stops at the first mismatch, and the message gives the seed, step and op needed to
      // replay it.
      ASSERT_EQ(grid.columnWidths(), MeasureEverything(grid, kept))
          << "seed " << seed << " step " << step << " op " << o;
    }
  }
}

}  // namespace
}  // namespace tovalin
