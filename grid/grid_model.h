#pragma once
// The result grid as a table of text cells with its state: 11 columns, the
// header row 0, data rows 1 to rowCount() - 2 and the always-empty last row
// that the next record fills. The window draws it and forwards user events;
// every rule lives here, free of window code.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/column_widths.h"
#include "grid/row_cells.h"

namespace tovalin {

class SearchLog;

inline constexpr int kHeaderRowHeight = 17;
inline constexpr int kDataRowHeight = 18;
// A row whose address holds a street and a PO box line, as BreakOutCall sets it.
inline constexpr int kTwoLineRowHeight = 32;
// The height the window gives a row when it draws a cell holding a line break.
inline constexpr int kDrawnTwoLineRowHeight = 28;
inline constexpr int kDefaultColumnWidth = 32;
// Added to the widest text of a column when fitting.
inline constexpr int kColumnTextMargin = 6;
// Rows the grid shows before auto scrolling starts to move the first visible row.
inline constexpr int kAutoScrollVisibleRows = 22;

// The grid state, one record owned with the grid.
struct GridState {
  int next_row = 1;    // row the next record fills; always rowCount() - 1
  int row_number = 0;  // last number written into the "#" column
  int line_count = 0;  // text lines added by BreakOutCall (used by GridAutoScroll)
  bool record_found = false;
  int selected_row = 0;  // cell last selected by the user
  int selected_col = 0;
  bool sort_on = false;  // click-to-sort ("Sort" button down)
};

// Told of every change so that a view can follow the model cheaply. Each
// "About" call comes before the change, its partner after it.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void CellsChanged(int /*first_row*/, int /*last_row*/) {}
  virtual void RowsAboutToBeAppended(int /*first*/, int /*last*/) {}
  virtual void RowsAppended(int /*first*/, int /*last*/) {}
  // Clear grid and sort: many rows change (or go) at once.
  virtual void GridAboutToBeReset() {}
  virtual void GridReset() {}
  virtual void RowHeightChanged(int /*row*/) {}
  virtual void ColumnWidthsChanged() {}
  virtual void SelectionCleared() {}
  virtual void TopRowChanged(int /*top_row*/) {}
  // Expand changes the alignment of the Name, Address and Town cells.
  virtual void ExpandChanged(bool /*on*/) {}
};

class GridModel {
 public:
  // The grid as the main window creates it: headers written, one empty data
  // row of height 18, every column 32 pixels wide.
  explicit GridModel(MeasureText measure = FixedWidthMeasure(7));

  // --- Table access for the view ---
  int rowCount() const { return static_cast<int>(rows_.size()); }
  int columnCount() const { return kGridColumnCount; }
  // Empty text for a cell outside the table.
  const std::string& cell(int col, int row) const;
  // Editing: replaces a cell's text. False (and no change) outside the table.
  bool setCell(int col, int row, std::string text);
  int rowHeight(int row) const;
  void setRowHeight(int row, int height);  // the drawing rule, 28 for a line break
  int columnWidth(int col) const;
  void setColumnWidth(int col, int width);  // the user drags a border; "*" scans
  const std::vector<int>& columnWidths() const { return widths_; }

  const GridState& State() const { return state_; }
  void SetObserver(GridObserver* observer) { observer_ = observer; }
  // The window's font; every column is measured again at the next fit.
  void SetMeasure(MeasureText measure);
  // The log BreakOutCall writes its row lines to (not owned; may be null).
  void SetSearchLog(const SearchLog* log) { search_log_ = log; }

  // --- Filling (the searches) ---
  // Fills row next_row from a call record, numbers it, appends the next
  // empty row, counts its text lines and sets record_found; then writes the
  // row's line to the search log when that file exists. The row is always
  // added; returns false with *log_error set when the existing log could not
  // be written (the caller ends its search with that message).
  bool BreakOutCall(std::string_view line, std::string* log_error = nullptr);
  // BreakOutCall for each line in order, told to the observer as one change
  // (one append of rows, one change of cells) and with one check of the
  // search log for the whole batch: for lines a scan hands over together,
  // with no event between them. When a log line cannot be written the rows
  // after that one are not added; returns false with *log_error set.
  bool BreakOutCalls(std::span<const std::string_view> lines, std::string* log_error = nullptr);
  // Appends one empty row of height 18 and clears the selection.
  void GridAddRow();
  // Fills row next_row with the searched text upper-cased and "Not found",
  // numbers it and appends the next empty row. line_count is unchanged.
  void GridAddNotFoundRow(std::string_view searched);
  void SetRecordFound(bool found);

  // Fits every column to its widest text plus 6 (32 when all its texts are
  // empty), header and empty last row included; with Expand on the Name,
  // Address and Town columns keep their widths. O(columns) after an added row.
  void SetOptimalGridCellWidth();
  bool Expand() const { return expand_; }
  // The "Expand" button: putting it down only changes the alignment; taking
  // it up fits all columns.
  void SetExpand(bool on);

  // When auto scrolling is on and the grid has more than 22 rows, the first
  // visible row becomes line_count - 22, kept within the data rows.
  // Returns the first visible row.
  int GridAutoScroll();
  int TopRow() const { return top_row_; }
  void SetTopRow(int row);  // the user scrolled
  bool AutoScroll() const { return auto_scroll_; }
  void SetAutoScroll(bool on) { auto_scroll_ = on; }

  // --- Selection ---
  // The user selected a cell: it becomes the current cell and selected_col/Row.
  void SelectCell(int col, int row);
  // No current cell (-1, -1); selected_row and selected_col keep their values.
  void ClearSelection();
  int currentRow() const { return current_row_; }
  int currentColumn() const { return current_col_; }

  // --- Commands ---
  // Empties the grid to its start shape and restarts the "#" numbering.
  void ClearGrid();
  // Writes 1, 2, 3, ... into the "#" column of the data rows; row_number
  // stays, so the next record continues the old count.
  void RenumberRows();
  // The "Auto scroll" menu entry: inverts the setting; returns the new one.
  bool ToggleAutoScroll();
  // The "Sort" button.
  void SetSortOn(bool on);
  bool Editing() const { return editing_; }
  // The "Editing" button; taking it up clears the selection.
  void SetEditing(bool on);
  // With sort mode on, sorts the data rows by the column selected_col (see
  // grid_sort.h) and returns true; does nothing and returns false otherwise.
  // The window calls it for a click on the grid.
  bool SortBySelectedColumn();
  // Sorts the data rows by a column regardless of sort mode.
  void SortByColumn(int col);

 private:
  void AppendEmptyRow();
  void SetRowText(int row, int col, std::string text);
  void WidthsAdd(int col, std::string_view text);
  void WidthsRemove(int col, std::string_view text);
  void RemeasureColumn(int col);

  std::vector<RowTexts> rows_;
  std::vector<int> heights_;
  std::vector<int> widths_;
  std::array<WidestText, kGridColumnCount> widest_;
  MeasureText measure_;
  GridState state_;
  int current_row_ = -1;
  int current_col_ = -1;
  int top_row_ = 1;
  bool expand_ = false;
  bool auto_scroll_ = false;
  bool editing_ = false;
  const SearchLog* search_log_ = nullptr;
  GridObserver* observer_ = nullptr;
};

}  // namespace tovalin
