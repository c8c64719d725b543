/*
 * Keeps the grid as rows of cell texts with parallel row heights and column widths, plus one
 * WidestText per column so a fit after added rows needs no pass over all rows. Cell writes made by
 * filling and editing go through SetRowText, which moves the old text's width out of the column
 * record and the new one in. The constructor, ClearGrid and RenumberRows write rows_ directly and
 * invalidate the records they touch (the constructor's records start invalid), and sorting only
 * reorders each column's texts. Filling keeps next_row equal to rowCount() - 1, the empty last
 * row, and each change is reported to the observer when one is set.
 */
#include "grid/grid_model.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"
#include "grid/grid_sort.h"
#include "grid/search_log.h"

namespace tovalin {
namespace {

bool SkippedWhenExpanded(int col) {
  return col == kColName || col == kColAddress || col == kColTown;
}

}  // namespace

// The two heights match the header row and the one empty data row that rows_ is resized to below.
GridModel::GridModel(MeasureText measure)
    : heights_{kHeaderRowHeight, kDataRowHeight},
      widths_(kGridColumnCount, kDefaultColumnWidth),
      measure_(std::move(measure)) {
  rows_.resize(2);
  // The headers bypass SetRowText; the records start invalid, so the first RemeasureColumn counts
  // them.
  for (int c = 0; c < kGridColumnCount; ++c) rows_[0][c] = std::string(kGridHeaders[c]);
}

const std::string& GridModel::cell(int col, int row) const {
  // A static is returned so callers may keep the reference; a temporary would dangle.
  static const std::string kEmpty;
  if (col < 0 || col >= kGridColumnCount || row < 0 || row >= rowCount()) return kEmpty;
  return rows_[row][col];
}

bool GridModel::setCell(int col, int row, std::string text) {
  if (col < 0 || col >= kGridColumnCount || row < 0 || row >= rowCount()) return false;
  SetRowText(row, col, std::move(text));
  if (observer_) observer_->CellsChanged(row, row);
  return true;
}

int GridModel::rowHeight(int row) const {
  return row >= 0 && row < rowCount() ? heights_[row] : kDataRowHeight;
}

void GridModel::setRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount() || heights_[row] == height) return;
  heights_[row] = height;
  if (observer_) observer_->RowHeightChanged(row);
}

int GridModel::columnWidth(int col) const {
  return col >= 0 && col < kGridColumnCount ? widths_[col] : kDefaultColumnWidth;
}

void GridModel::setColumnWidth(int col, int width) {
  if (col < 0 || col >= kGridColumnCount || widths_[col] == width) return;
  widths_[col] = width;
  if (observer_) observer_->ColumnWidthsChanged();
}

void GridModel::SetMeasure(MeasureText measure) {
  measure_ = std::move(measure);
  for (WidestText& w : widest_) w.Invalidate();
}

bool GridModel::BreakOutCall(std::string_view line, std::string* log_error) {
  RowCells made = MakeRowCells(line);
  const int r = state_.next_row;
  // Pre-increment numbers the row row_number + 1: after 0 records the row shows "1".
  made.cells[kColNumber] = std::to_string(++state_.row_number);
  // Every column but the fixed one is written, so text typed into the empty
  // last row while editing never mixes with the record.
  for (int c = kColCall; c < kGridColumnCount; ++c) SetRowText(r, c, std::move(made.cells[c]));
  if (observer_) observer_->CellsChanged(r, r);
  if (made.lines == 2) setRowHeight(r, kTwoLineRowHeight);
  // Appends the new empty row at r + 1, moving next_row there, and clears the selection.
  GridAddRow();
  state_.line_count += made.lines;
  state_.record_found = true;
  if (search_log_ == nullptr) return true;
  // The row is already in the grid, so a log failure only affects the return value.
  return search_log_->AppendRow(rows_[r], log_error);
}

bool GridModel::BreakOutCalls(std::span<const std::string_view> lines, std::string* log_error) {
  if (lines.empty()) return true;
  // Exists is asked once for the whole batch; each line then goes to AppendCheckedRow.
  const bool logging = search_log_ != nullptr && search_log_->Exists();
  std::vector<RowCells> made;
  made.reserve(lines.size());
  bool logged = true;
  for (const std::string_view line : lines) {
    made.push_back(MakeRowCells(line));
    RowTexts& cells = made.back().cells;
    // row_number is advanced only after the loop, so each number adds the line's place in the
    // batch: with row_number 5 the third line gets "8".
    cells[kColNumber] = std::to_string(state_.row_number + static_cast<int>(made.size()));
    // The failing line was already pushed, so its row is still added; the lines after it are not.
    if (logging && !search_log_->AppendCheckedRow(cells, log_error)) {
      logged = false;
      break;
    }
  }

  // Rows first .. last are filled, rows first + 1 .. last + 1 are new, and
  // the last of them is the new empty row.
  const int first = state_.next_row;
  const int count = static_cast<int>(made.size());
  // Example: next_row 3 and two lines fill rows 3 and 4, rows 4 and 5 are new, and 5 becomes the
  // empty row and next_row.
  const int last = first + count - 1;
  if (observer_) observer_->RowsAboutToBeAppended(first + 1, last + 1);
  rows_.resize(rows_.size() + static_cast<size_t>(count));
  // Two-line heights are set directly and reported only after RowsAppended, so the observer never
  // hears of a row before it exists.
  heights_.resize(rows_.size(), kDataRowHeight);
  std::vector<int> two_line_rows;
  for (int i = 0; i < count; ++i) {
    const int r = first + i;
    for (int c = kColCall; c < kGridColumnCount; ++c)
      SetRowText(r, c, std::move(made[static_cast<size_t>(i)].cells[c]));
    if (made[static_cast<size_t>(i)].lines == 2) {
      heights_[r] = kTwoLineRowHeight;
      two_line_rows.push_back(r);
    }
    state_.line_count += made[static_cast<size_t>(i)].lines;
  }
  state_.row_number += count;
  state_.next_row = last + 1;
  state_.record_found = true;
  if (observer_) {
    observer_->RowsAppended(first + 1, last + 1);
    observer_->CellsChanged(first, last);
    for (const int r : two_line_rows) observer_->RowHeightChanged(r);
  }
  ClearSelection();
  return logged;
}

void GridModel::AppendEmptyRow() {
  const int row = rowCount();
  if (observer_) observer_->RowsAboutToBeAppended(row, row);
  rows_.emplace_back();
  heights_.push_back(kDataRowHeight);
  // Keeps next_row at rowCount() - 1.
  state_.next_row = row;
  if (observer_) observer_->RowsAppended(row, row);
}

void GridModel::GridAddRow() {
  AppendEmptyRow();
  ClearSelection();
}

void GridModel::GridAddNotFoundRow(std::string_view searched) {
  const int r = state_.next_row;
  RowTexts texts;
  texts[kColCall] = ToUpper(searched);
  texts[kColName] = "Not found";
  texts[kColNumber] = std::to_string(++state_.row_number);
  // The other columns are written empty, which clears any text typed into the empty row.
  for (int c = kColCall; c < kGridColumnCount; ++c) SetRowText(r, c, std::move(texts[c]));
  if (observer_) observer_->CellsChanged(r, r);
  GridAddRow();
}

void GridModel::SetRecordFound(bool found) { state_.record_found = found; }

void GridModel::SetRowText(int row, int col, std::string text) {
  std::string& cell = rows_[row][col];
  // Returning on equal text keeps the record untouched; removing the old width before adding the
  // new one lets Remove see a width that was counted.
  if (cell == text) return;
  WidthsRemove(col, cell);
  cell = std::move(text);
  WidthsAdd(col, cell);
}

void GridModel::WidthsAdd(int col, std::string_view text) {
  // Empty texts are skipped like width 0 in WidestText; an invalid record is left alone because
  // RemeasureColumn rebuilds it.
  if (!text.empty() && widest_[col].Valid()) widest_[col].Add(measure_(text));
}

void GridModel::WidthsRemove(int col, std::string_view text) {
  if (!text.empty() && widest_[col].Valid()) widest_[col].Remove(measure_(text));
}

// Scans every row, header and empty last row included; a column of empty texts ends as Set(0, 0),
// which the fit turns into 32 pixels.
void GridModel::RemeasureColumn(int col) {
  int widest = 0;
  int count = 0;
  for (const RowTexts& row : rows_) {
    if (row[col].empty()) continue;
    int w = measure_(row[col]);
    if (w > widest) {
      widest = w;
      count = 1;
    } else if (w == widest) {
      ++count;
    }
  }
  widest_[col].Set(widest, count);
}

void GridModel::SetOptimalGridCellWidth() {
  bool changed = false;
  for (int c = 0; c < kGridColumnCount; ++c) {
    // Skipped columns are not remeasured, so their records may stay invalid until Expand is taken
    // up.
    if (expand_ && SkippedWhenExpanded(c)) continue;
    if (!widest_[c].Valid()) RemeasureColumn(c);
    const int widest = widest_[c].Width();
    // A widest text of 70 pixels gives a width of 76.
    const int width = widest > 0 ? widest + kColumnTextMargin : kDefaultColumnWidth;
    if (widths_[c] != width) {
      widths_[c] = width;
      changed = true;
    }
  }
  // One notice covers all changed columns; none when nothing changed.
  if (!changed) return;
  if (observer_) observer_->ColumnWidthsChanged();
}

void GridModel::SetExpand(bool on) {
  expand_ = on;
  if (observer_) observer_->ExpandChanged(on);
  // Putting Expand down keeps the widths; taking it up refits, giving the skipped columns their
  // fitted widths back.
  if (!on) SetOptimalGridCellWidth();
}

int GridModel::GridAutoScroll() {
  if (auto_scroll_ && rowCount() > kAutoScrollVisibleRows) {
    // Uses line_count, so a two-line row counts twice: line_count 30 asks for row 8, which
    // SetTopRow clamps into 1 .. rowCount() - 1.
    SetTopRow(state_.line_count - kAutoScrollVisibleRows);
  }
  return top_row_;
}

void GridModel::SetTopRow(int row) {
  // std::max keeps the upper bound from dropping below the lower one, as std::clamp requires.
  row = std::clamp(row, 1, std::max(1, rowCount() - 1));
  if (row == top_row_) return;
  top_row_ = row;
  if (observer_) observer_->TopRowChanged(row);
}

// No observer notice; the view already shows the user's click.
void GridModel::SelectCell(int col, int row) {
  current_col_ = col;
  current_row_ = row;
  state_.selected_col = col;
  state_.selected_row = row;
}

void GridModel::ClearSelection() {
  current_col_ = -1;
  current_row_ = -1;
  if (observer_) observer_->SelectionCleared();
}

void GridModel::ClearGrid() {
  if (observer_) observer_->GridAboutToBeReset();
  rows_.resize(2);
  // Row 1 survives the resize, so its texts are emptied here; the header row stays.
  for (int c = kColCall; c < kGridColumnCount; ++c) rows_[1][c].clear();
  heights_.resize(2);
  heights_[1] = kDataRowHeight;
  state_.row_number = 0;
  state_.next_row = 1;
  state_.line_count = 0;
  top_row_ = 1;
  for (WidestText& w : widest_) w.Invalidate();
  if (observer_) observer_->GridReset();
  // With every record invalid this fit measures all columns again, after the observer has seen
  // GridReset.
  SetOptimalGridCellWidth();
  ClearSelection();
}

void GridModel::RenumberRows() {
  const int last = rowCount() - 2;
  // The numbers below bypass SetRowText, so the "#" record is invalidated rather than updated.
  widest_[kColNumber].Invalidate();
  for (int r = 1; r <= last; ++r) rows_[r][kColNumber] = std::to_string(r);
  // With no data rows last is 0 and no range is reported.
  if (observer_ && last >= 1) observer_->CellsChanged(1, last);
  ClearSelection();
}

bool GridModel::ToggleAutoScroll() {
  auto_scroll_ = !auto_scroll_;
  ClearSelection();
  return auto_scroll_;
}

void GridModel::SetSortOn(bool on) {
  ClearSelection();
  state_.sort_on = on;
}

void GridModel::SetEditing(bool on) {
  editing_ = on;
  if (!on) ClearSelection();
}

bool GridModel::SortBySelectedColumn() {
  if (!state_.sort_on) return false;
  SortByColumn(state_.selected_col);
  return true;
}

void GridModel::SortByColumn(int col) {
  const int data_rows = rowCount() - 2;
  // With fewer than two data rows nothing moves, but the selection is still cleared.
  if (data_rows >= 2 && col >= 0 && col < kGridColumnCount) {
    // Whole rows move; row heights stay with the positions, and each column
    // keeps the same texts, so the widest texts are unchanged.
    std::vector<RowTexts> data(std::make_move_iterator(rows_.begin() + 1),
                               std::make_move_iterator(rows_.end() - 1));
    // order[i] is the index in data of the row that goes to position i; the moved-from rows in
    // rows_ are all overwritten by the loop.
    const std::vector<size_t> order = SortOrder(data, col);
    for (int i = 0; i < data_rows; ++i) rows_[1 + i] = std::move(data[order[i]]);
    if (observer_) observer_->CellsChanged(1, data_rows);
  }
  ClearSelection();
}

}  // namespace tovalin
