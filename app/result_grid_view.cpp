/*
 * Shows a GridModel in a QTableView. The grid's row 0 and column 0 hold its fixed header cells.
 * GridTableModel hides them, so Qt row r and column c are grid row r + 1 and column c + 1, and
 * GridHeader draws the header cells instead. As the grid's observer, GridTableModel turns its
 * callbacks into Qt model notifications, or into signals that ResultGridView connects to its slots
 * for row heights, column widths, selection and scrolling. The programmatic_ flag and the
 * user_moves_ count decide which view changes are written back to the grid or reported as the
 * user's choice of cell.
 */
#include "app/result_grid_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <array>
#include <cmath>
#include <memory>

#include "app/latin1.h"
#include "app/window_font.h"

namespace tovalin {

namespace {

// In expand mode these columns are drawn left-aligned; all others stay centred.
bool IsExpandColumn(int grid_col) {
  return grid_col == kColName || grid_col == kColAddress || grid_col == kColTown;
}

}  // namespace

// --- GridTableModel ---------------------------------------------------------

GridTableModel::GridTableModel(GridModel* grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
  // Registers for the grid's change callbacks; the destructor unregisters, so the grid does not
  // call a destroyed model.
  grid_->SetObserver(this);
}

GridTableModel::~GridTableModel() { grid_->SetObserver(nullptr); }

int GridTableModel::rowCount(const QModelIndex& parent) const {
  // The grid's header row is hidden: a grid of 5 rows shows 4.
  return parent.isValid() ? 0 : grid_->rowCount() - 1;
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kGridColumnCount - 1;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return ToQString(grid_->cell(index.column() + 1, index.row() + 1));
  return {};
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Column headers come from grid row 0, row headers from grid column 0.
  if (orientation == Qt::Horizontal) return ToQString(grid_->cell(section + 1, 0));
  return ToQString(grid_->cell(0, section + 1));
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Cells are editable only while the grid is in editing mode.
  if (grid_->Editing()) f |= Qt::ItemIsEditable;
  return f;
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // The grid decides whether the write is taken, and that result goes back to the view.
  return grid_->setCell(index.column() + 1, index.row() + 1, ToBytes(value.toString()));
}

void GridTableModel::CellsChanged(int first_row, int last_row) {
  // A range starting at grid row 0 includes the header row: every column header is refreshed and
  // the data range starts at row 1. Example: (0, 3) refreshes the headers and Qt rows 0 to 2; (0,
  // 0) refreshes only the headers.
  if (first_row <= 0) {
    emit headerDataChanged(Qt::Horizontal, 0, kGridColumnCount - 2);
    first_row = 1;
  }
  if (last_row < first_row) return;
  emit dataChanged(index(first_row - 1, 0), index(last_row - 1, kGridColumnCount - 2));
}

void GridTableModel::RowsAboutToBeAppended(int first, int last) {
  // appending_ pairs this begin with a single endInsertRows in RowsAppended; grid rows first..last
  // are Qt rows first - 1..last - 1.
  appending_ = true;
  beginInsertRows(QModelIndex(), first - 1, last - 1);
}

void GridTableModel::RowsAppended(int /*first*/, int /*last*/) {
  // An append that was not announced ends nothing.
  if (!appending_) return;
  appending_ = false;
  endInsertRows();
}

void GridTableModel::GridAboutToBeReset() { beginResetModel(); }

void GridTableModel::GridReset() {
  endResetModel();
  // The view's rows start at the default height again: give back the others.
  for (int row = 1; row < grid_->rowCount(); ++row)
    if (grid_->rowHeight(row) != kDataRowHeight) emit RowHeightNeeded(row, grid_->rowHeight(row));
}

// These callbacks only emit signals; ResultGridView does the view work in the slots it connects.
void GridTableModel::RowHeightChanged(int row) { emit RowHeightNeeded(row, grid_->rowHeight(row)); }
void GridTableModel::ColumnWidthsChanged() { emit ColumnWidthsNeeded(); }
void GridTableModel::SelectionCleared() { emit SelectionClearNeeded(); }
void GridTableModel::TopRowChanged(int top_row) { emit TopRowNeeded(top_row); }
void GridTableModel::ExpandChanged(bool /*on*/) { emit RepaintNeeded(); }

// --- GridCellDelegate -------------------------------------------------------

GridCellDelegate::GridCellDelegate(GridModel* grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

// Splits at '\r' and draws each part on its own line, 2 pixels below the top and, when
// left-aligned, 2 pixels in from the left; otherwise each line is centred. Example: "A\rB" draws B
// one font height below A. The clip keeps long text inside the cell.
void GridCellDelegate::DrawCellText(QPainter* painter, const QRect& rect, const QString& text,
                                    bool left_aligned) {
  painter->save();
  painter->setClipRect(rect);
  painter->setPen(kGridTextColor);
  const QFontMetrics fm(painter->font());
  const QStringList lines = text.split(QLatin1Char('\r'));
  int top = rect.top() + 2;
  for (const QString& line : lines) {
    const int width = fm.horizontalAdvance(line);
    const int left = left_aligned ? rect.left() + 2 : rect.left() + (rect.width() - width) / 2;
    painter->drawText(QPoint(left, top + fm.ascent()), line);
    top += fm.height();
  }
  painter->restore();
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const int grid_col = index.column() + 1;
  const int grid_row = index.row() + 1;
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(option.rect,
                    selected ? option.palette.brush(QPalette::Highlight) : QBrush(kGridCellColor));
  const std::string& raw = grid_->cell(grid_col, grid_row);
  if (raw.empty()) return;
  // A cell with a line break whose row is not yet at the two-line height asks for that height; the
  // view applies it through a queued connection.
  if (raw.find(kCellLineBreak) != std::string::npos &&
      grid_->rowHeight(grid_row) != kDrawnTwoLineRowHeight)
    emit LineBreakDrawn(grid_row);
  painter->setFont(option.font);
  DrawCellText(painter, option.rect, ToQString(raw), grid_->Expand() && IsExpandColumn(grid_col));
}

// --- GridHeader -------------------------------------------------------------

GridHeader::GridHeader(Qt::Orientation orientation, GridModel* grid, QWidget* parent)
    : QHeaderView(orientation, parent), grid_(grid) {
  setSectionsClickable(false);
  setHighlightSections(false);
  setMinimumSectionSize(1);
  // Beyond the last row and column the grid shows its cell colour.
  setStyleSheet(QStringLiteral("QHeaderView { background-color: rgb(255, 255, 206); }"));
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  painter->save();
  // Fills the section and draws grey lines at its right and bottom edges before the text is drawn
  // over them.
  painter->fillRect(rect, kGridFixedColor);
  painter->setPen(QColor(128, 128, 128));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->restore();
  const std::string& raw = orientation() == Qt::Horizontal ? grid_->cell(logical_index + 1, 0)
                                                           : grid_->cell(0, logical_index + 1);
  if (raw.empty()) return;
  painter->save();
  painter->setFont(font());
  // The rect loses one pixel at the right and bottom so the text stays clear of the lines; header
  // text is always centred.
  GridCellDelegate::DrawCellText(painter, rect.adjusted(0, 0, -1, -1), ToQString(raw), false);
  painter->restore();
}

// --- ResultGridView ---------------------------------------------------------

ResultGridView::ResultGridView(GridModel* grid, QWidget* parent)
    : QTableView(parent),
      grid_(grid),
      table_(new GridTableModel(grid, this)),
      delegate_(new GridCellDelegate(grid, this)),
      top_header_(new GridHeader(Qt::Horizontal, grid, this)),
      side_header_(new GridHeader(Qt::Vertical, grid, this)) {
  setFont(WindowFont(8));
  setHorizontalHeader(top_header_);
  setVerticalHeader(side_header_);
  setModel(table_);
  setItemDelegate(delegate_);

  top_header_->setFixedHeight(kHeaderRowHeight);
  // Users may drag columns wider, and OnSectionResized stores the new width in the grid; row
  // heights come only from the grid.
  top_header_->setSectionResizeMode(QHeaderView::Interactive);
  top_header_->setDefaultSectionSize(kDefaultColumnWidth);
  top_header_->setStretchLastSection(false);
  side_header_->setSectionResizeMode(QHeaderView::Fixed);
  side_header_->setDefaultSectionSize(kDataRowHeight);

  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editing starts on a double click, the edit key or any typed key, but flags() allows it only
  // while the grid is editing.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setFocusPolicy(Qt::ClickFocus);
  // Per-item vertical scrolling makes the scroll bar's value a row index, which ScrollToGridRow
  // depends on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setContextMenuPolicy(Qt::CustomContextMenu);

  QPalette p = palette();
  p.setColor(QPalette::Base, kGridCellColor);
  p.setColor(QPalette::Text, kGridTextColor);
  setPalette(p);

  connect(table_, &GridTableModel::RowHeightNeeded, this, &ResultGridView::OnRowHeightNeeded);
  connect(table_, &GridTableModel::ColumnWidthsNeeded, this, &ResultGridView::ApplyColumnWidths);
  connect(table_, &GridTableModel::SelectionClearNeeded, this, &ResultGridView::ClearViewSelection);
  connect(table_, &GridTableModel::TopRowNeeded, this, &ResultGridView::ScrollToGridRow);
  connect(table_, &GridTableModel::RepaintNeeded, viewport(), qOverload<>(&QWidget::update));
  // The drawing rule changes a row's height while the grid paints: do it
  // after the paint.
  connect(
      delegate_, &GridCellDelegate::LineBreakDrawn, this,
      [this](int row) {
        // The row may be gone by the time the queued call runs, so its index is checked first.
        if (row < grid_->rowCount()) grid_->setRowHeight(row, kDrawnTwoLineRowHeight);
      },
      Qt::QueuedConnection);
  connect(top_header_, &QHeaderView::sectionResized, this, &ResultGridView::OnSectionResized);

  // The grid measures text with this view's font; then the heights and widths the grid already
  // holds are pushed to the headers.
  grid_->SetMeasure(FontMeasure());
  for (int row = 1; row < grid_->rowCount(); ++row) OnRowHeightNeeded(row, grid_->rowHeight(row));
  ApplyColumnWidths();
}

MeasureText ResultGridView::FontMeasure() const {
  // Cells hold 8-bit text: a table of the advance of each of the 256 bytes
  // makes measuring a cell a sum over its bytes, cheap enough to fit the
  // columns after every row a scan adds. (The text is measured as one line,
  // without kerning, as the grid draws it.)
  const QFontMetricsF fm(font());
  auto advances = std::make_shared<std::array<double, 256>>();
  for (int c = 0; c < 256; ++c)
    (*advances)[c] = c < 32 ? 0.0 : fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
  return [advances](std::string_view text) {
    double width = 0;
    for (const char c : text) width += (*advances)[static_cast<unsigned char>(c)];
    // The small epsilon keeps a float sum such as 20.0000001 from rounding up to 21. Example: two
    // characters of 6.5 each give 13.
    return static_cast<int>(std::ceil(width - 1e-6));
  };
}

void ResultGridView::ApplyColumnWidths() {
  // programmatic_ makes OnSectionResized skip the sectionResized signals these calls send, so the
  // grid's widths are not written back to it.
  programmatic_ = true;
  for (int col = 1; col < kGridColumnCount; ++col)
    top_header_->resizeSection(col - 1, grid_->columnWidth(col));
  // Grid column 0 is the row header and sets the side header's width; grid column col goes to Qt
  // section col - 1.
  side_header_->setFixedWidth(grid_->columnWidth(0));
  programmatic_ = false;
  updateGeometries();
}

void ResultGridView::ClearViewSelection() {
  if (!selectionModel()) return;
  // Marked as programmatic so that currentChanged reports nothing for this clearing.
  programmatic_ = true;
  selectionModel()->clearCurrentIndex();
  selectionModel()->clearSelection();
  programmatic_ = false;
}

void ResultGridView::EndEditing() {
  // Outside editing nothing happens; otherwise the editor's text is committed through setData
  // before the editor closes.
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void ResultGridView::ScrollToGridRow(int top) {
  // A row below 1 means the first data row; grid row top becomes scroll value top - 1.
  if (top < 1) top = 1;
  // Rows may have been added since the last layout: bring the scroll range up
  // to date first.
  executeDelayedItemsLayout();
  updateGeometries();
  verticalScrollBar()->setValue(top - 1);
}

namespace {

// Counts the user's own moves of the current cell while it lives.
class UserMove {
 public:
  // A count rather than a flag, so nested handlers keep it above zero until the outermost one
  // returns.
  explicit UserMove(int& depth) : depth_(depth) { ++depth_; }
  ~UserMove() { --depth_; }
  UserMove(const UserMove&) = delete;
  UserMove& operator=(const UserMove&) = delete;

 private:
  int& depth_;
};

// Lets a left-button event through; swallows the others.
bool LeftButtonEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) return true;
  // Accepted so that the event goes no further; right and middle clicks then never move the
  // current cell.
  event->accept();
  return false;
}

}  // namespace

void ResultGridView::mousePressEvent(QMouseEvent* event) {
  if (!LeftButtonEvent(event)) return;
  // While this object lives, a change of current cell counts as the user's, and currentChanged
  // reports it.
  const UserMove move(user_moves_);
  QTableView::mousePressEvent(event);
}

// Only a drag with the left button held moves the current cell.
void ResultGridView::mouseMoveEvent(QMouseEvent* event) {
  const UserMove move(user_moves_);
  QTableView::mouseMoveEvent(event);
}

void ResultGridView::mouseReleaseEvent(QMouseEvent* event) {
  if (!LeftButtonEvent(event)) return;
  const UserMove move(user_moves_);
  QTableView::mouseReleaseEvent(event);
}

void ResultGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!LeftButtonEvent(event)) return;
  const UserMove move(user_moves_);
  QTableView::mouseDoubleClickEvent(event);
}

void ResultGridView::keyPressEvent(QKeyEvent* event) {
  const UserMove move(user_moves_);
  QTableView::keyPressEvent(event);
}

void ResultGridView::focusInEvent(QFocusEvent* event) {
  const bool had_current = currentIndex().isValid();
  // Qt may set a current index when the view gains focus; if there was none before, it is cleared,
  // so focusing alone selects no cell.
  QTableView::focusInEvent(event);
  if (!had_current && currentIndex().isValid()) ClearViewSelection();
}

void ResultGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only the user's changes are reported: none made while programmatic_ is set, none made outside
  // an input handler (user_moves_ 0), and no change to no cell.
  if (programmatic_ || user_moves_ == 0 || !current.isValid()) return;
  // Reported in grid coordinates: Qt (row 0, column 0) is grid column 1, row 1.
  emit CellSelected(current.column() + 1, current.row() + 1);
  emit CellClicked();
}

void ResultGridView::OnRowHeightNeeded(int grid_row, int height) {
  if (grid_row <= 0) return;  // the header row keeps its 17 pixels
  // A height for a row the view does not have yet is ignored.
  if (grid_row - 1 >= table_->rowCount()) return;
  side_header_->resizeSection(grid_row - 1, height);
}

void ResultGridView::OnSectionResized(int logical_index, int /*old_size*/, int new_size) {
  // Only a width the user drags is stored; the resizes ApplyColumnWidths makes arrive while
  // programmatic_ is true.
  if (programmatic_) return;
  // Set while storing, so section resizes caused by the grid's reaction are not written back
  // again.
  programmatic_ = true;
  grid_->setColumnWidth(logical_index + 1, new_size);
  programmatic_ = false;
}

}  // namespace tovalin
