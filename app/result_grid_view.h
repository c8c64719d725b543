#pragma once
// The result grid: the grid model shown in a QTableView. Row 0 of the model
// is the fixed header row (the horizontal header), column 0 the fixed empty
// column (the vertical header); data cells are model rows 1.. and columns
// 1..10. The view follows the model through its observer; every rule stays in
// the model.

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "grid/grid_model.h"

namespace tovalin {

// Colours and font of the grid's drawing rule.
inline const QColor kGridTextColor(0, 0, 128);
inline const QColor kGridCellColor(255, 255, 206);
inline const QColor kGridFixedColor(230, 216, 173);

// The model's cells as a Qt table (header row and fixed column left out).
class GridTableModel : public QAbstractTableModel, public GridObserver {
  Q_OBJECT
 public:
  explicit GridTableModel(GridModel* grid, QObject* parent = nullptr);
  ~GridTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void RowHeightNeeded(int grid_row, int height);
  void ColumnWidthsNeeded();
  void SelectionClearNeeded();
  void TopRowNeeded(int grid_row);
  void RepaintNeeded();

 private:
  // GridObserver.
  void CellsChanged(int first_row, int last_row) override;
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended(int first, int last) override;
  void GridAboutToBeReset() override;
  void GridReset() override;
  void RowHeightChanged(int row) override;
  void ColumnWidthsChanged() override;
  void SelectionCleared() override;
  void TopRowChanged(int top_row) override;
  void ExpandChanged(bool on) override;

  GridModel* grid_;
  bool appending_ = false;
};

// Draws every cell by the grid's rule: the background the grid chose, navy
// text 2 pixels below the top, lines broken at carriage returns, centred, or
// left-aligned in the Name, Address and Town columns while Expand is on.
class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit GridCellDelegate(GridModel* grid, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Draws one cell's text by the rule; shared with the fixed header cells.
  static void DrawCellText(QPainter* painter, const QRect& rect, const QString& text,
                           bool left_aligned);

 signals:
  // A cell holding a line break was drawn: its row is made 28 pixels high.
  void LineBreakDrawn(int grid_row) const;

 private:
  GridModel* grid_;
};

// The fixed header row and the fixed column, drawn in the fixed colour.
class GridHeader : public QHeaderView {
  Q_OBJECT
 public:
  GridHeader(Qt::Orientation orientation, GridModel* grid, QWidget* parent);

  // The header row is 17 pixels high and the fixed column as wide as the
  // grid makes it: the size wanted is that. (Qt's own measures the texts of
  // up to 200 sections, at every change of the row count.)
  QSize sizeHint() const override { return {minimumWidth(), minimumHeight()}; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  GridModel* grid_;
};

class ResultGridView : public QTableView {
  Q_OBJECT
 public:
  explicit ResultGridView(GridModel* grid, QWidget* parent = nullptr);

  // Applies the model's column widths (column 0 is the fixed column's width).
  void ApplyColumnWidths();
  // No highlighted cell and no current cell; the select-cell event is not raised.
  void ClearViewSelection();
  // Commits and closes an open cell editor.
  void EndEditing();
  // Makes grid row top the first visible data row.
  void ScrollToGridRow(int top);
  // The text measure the model fits columns with: this grid's font.
  MeasureText FontMeasure() const;

 signals:
  // The user selected a cell (grid coordinates: column 1..10, row 1..).
  void CellSelected(int col, int row);
  // A click on a data cell or a move of the current cell by the user.
  void CellClicked();

 protected:
  // Only a left click (or a drag with the left button held) and the keys
  // that move the cell select a cell. Other buttons leave the current cell
  // alone: a right click opens the pop-up menu on the cell selected before.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Qt makes the first cell current when the grid gets the focus without
  // one (the window activated again while the grid has the focus): that is
  // not the user's choice, and the grid keeps no current cell.
  void focusInEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void OnRowHeightNeeded(int grid_row, int height);
  void OnSectionResized(int logical_index, int old_size, int new_size);

  GridModel* grid_;
  GridTableModel* table_;
  GridCellDelegate* delegate_;
  GridHeader* top_header_;
  GridHeader* side_header_;
  bool programmatic_ = false;  // selection and widths changed by the program
  int user_moves_ = 0;         // inside a left click or a key press of the user
};

}  // namespace tovalin
