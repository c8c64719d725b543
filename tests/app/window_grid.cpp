// The result grid in the window: selection events, the drawing rule (row
// heights, alignment by Expand), click-to-sort, "Editing", "Expand", the ways
// to clear the grid, "Renumber rows", "Auto scroll" and the repaint rule.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include "tests/app/window_fixture.h"
#include "widgets/global_hot_key.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

// The left edge of the navy text drawn in a cell, relative to the cell.
int TextLeftInCell(ResultGridView* view, int col, int row) {
  const QRect rect = view->visualRect(view->model()->index(row - 1, col - 1));
  const QImage image = view->viewport()->grab().toImage();
  for (int x = rect.left(); x <= rect.right(); ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 100 && c.red() < 90 && c.green() < 90) return x - rect.left();
    }
  return -1;
}

}  // namespace

class WindowGridTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  QStringList Calls() const {
    QStringList calls;
    for (int r = 1; r <= window_->DataRows(); ++r) calls << window_->Cell(1, r);
    return calls;
  }

 private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolderFixture>();
    window_ = std::make_unique<Window>(folder_->Root(), WindowTimings{.notice_ms = 10});
    window_->Show();
  }
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void selectionAndRepaint() {
    MainWindow& f = *window_->form;
    window_->TypeCall("W1*");
    window_->ClickCell(5, 2);
    QCOMPARE(f.Grid().State().selected_col, 5);
    QCOMPARE(f.Grid().State().selected_row, 2);
    QCOMPARE(f.Grid().currentRow(), 2);
    QVERIFY(f.Ui().grid_view->selectionModel()->hasSelection());
    // Every repaint of the window clears the selection, not selected_row/Col.
    f.repaint();
    QCOMPARE(f.Grid().currentRow(), -1);
    QVERIFY(!f.Ui().grid_view->selectionModel()->hasSelection());
    QVERIFY(!f.Ui().grid_view->currentIndex().isValid());
    QCOMPARE(f.Grid().State().selected_row, 2);
  }

  void twoLineAddressRow() {
    MainWindow& f = *window_->form;
    window_->TypeCall("K1ABC");
    QCOMPARE(f.Grid().State().line_count, 2);
    // Drawn, a cell with a line break makes its row 28 pixels high.
    f.Ui().grid_view->viewport()->repaint();
    QTRY_COMPARE(f.Grid().rowHeight(1), 28);
    QTRY_COMPARE(f.Ui().grid_view->verticalHeader()->sectionSize(0), 28);
    QCOMPARE(f.Ui().grid_view->verticalHeader()->sectionSize(1), 18);  // the empty last row
  }

  void expandKeepsWidthsAndAlignsLeft() {
    MainWindow& f = *window_->form;
    window_->TypeCall("W1AW");
    const int centred = TextLeftInCell(f.Ui().grid_view, 2, 1);
    QVERIFY(centred >= 0 && centred <= 4);  // fitted: the text fills the column
    QTest::mouseClick(f.Ui().expand_button, Qt::LeftButton);
    QVERIFY(f.Grid().Expand());
    f.Grid().setColumnWidth(2, 400);
    window_->TypeCall("N5ABC");  // fits the other columns only
    QCOMPARE(f.Grid().columnWidth(2), 400);
    f.Ui().grid_view->viewport()->repaint();
    QVERIFY(TextLeftInCell(f.Ui().grid_view, 2, 2) <= 3);  // left-aligned
    // Up again: every column fitted, text centred.
    QTest::mouseClick(f.Ui().expand_button, Qt::LeftButton);
    QVERIFY(f.Grid().columnWidth(2) < 400);
    f.Grid().setColumnWidth(2, 400);
    f.Ui().grid_view->viewport()->repaint();
    QVERIFY(TextLeftInCell(f.Ui().grid_view, 2, 2) > 100);
  }

  void clickToSort() {
    MainWindow& f = *window_->form;
    window_->TypeCall("W1*");    // KW1X KS, W1AW CT, W1XYZ MA
    window_->TypeCall("N5ABC");  // TX
    window_->ClickCell(5, 1);    // sort off: a click sorts nothing
    QCOMPARE(Calls(), QStringList({"KW1X", "W1AW", "W1XYZ", "N5ABC"}));
    QTest::mouseClick(f.Ui().sort_button, Qt::LeftButton);
    QVERIFY(f.Grid().State().sort_on);
    window_->ClickCell(5, 1);  // by State
    QCOMPARE(Calls(), QStringList({"W1AW", "KW1X", "W1XYZ", "N5ABC"}));
    QCOMPARE(f.Grid().currentRow(), -1);
    window_->ClickCell(2, 3);  // by Name
    QCOMPARE(Calls(), QStringList({"W1AW", "N5ABC", "KW1X", "W1XYZ"}));
    // "Renumber rows" numbers the sorted rows; the next row continues the count.
    f.Ui().renumber_rows_action->trigger();
    QStringList numbers;
    for (int r = 1; r <= 4; ++r) numbers << window_->Cell(10, r);
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4"}));
    QVERIFY(window_->Cell(10, 5).isEmpty());
    window_->TypeCall("AA5AZ");
    QCOMPARE(window_->Cell(10, 5), QString("5"));
    QVERIFY(f.Ui().call_edit->hasFocus());
    // Sort, Editing and Expand are independent toggles.
    QTest::mouseClick(f.Ui().editing_button, Qt::LeftButton);
    QTest::mouseClick(f.Ui().expand_button, Qt::LeftButton);
    QVERIFY(f.Ui().sort_button->isChecked() && f.Ui().editing_button->isChecked() &&
            f.Ui().expand_button->isChecked());
  }

  void editing() {
    MainWindow& f = *window_->form;
    window_->TypeCall("W1AW");
    ResultGridView* view = f.Ui().grid_view;
    const QModelIndex name = view->model()->index(0, 1);
    QVERIFY(!(view->model()->flags(name) & Qt::ItemIsEditable));
    QTest::mouseClick(f.Ui().editing_button, Qt::LeftButton);
    QVERIFY(view->model()->flags(name) & Qt::ItemIsEditable);
    view->setFocus();
    view->setCurrentIndex(name);
    view->edit(name);
    QTRY_VERIFY(view->indexWidget(name));
    QWidget* editor = view->indexWidget(name);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "NEW NAME");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(window_->Cell(2, 1), QString("NEW NAME"));
    QTest::mouseClick(f.Ui().editing_button, Qt::LeftButton);
    QVERIFY(!(view->model()->flags(name) & Qt::ItemIsEditable));
    QCOMPARE(f.Grid().currentRow(), -1);
    QVERIFY(f.Ui().call_edit->hasFocus());
  }

  void clearGridTriggers_data() {
    QTest::addColumn<int>("trigger");
    QTest::newRow("menu entry") << 0;
    QTest::newRow("tool bar double click") << 1;
    QTest::newRow("status bar double click") << 2;
    QTest::newRow("hot key") << 3;
  }
  void clearGridTriggers() {
    QFETCH(int, trigger);
    MainWindow& f = *window_->form;
    window_->TypeCall("W1*");
    window_->TypeCall("K1ABC");
    QCOMPARE(window_->DataRows(), 4);
    switch (trigger) {
      case 0:
        f.Ui().clear_grid_action->trigger();
        break;
      case 1:
        QTest::mouseDClick(f.Ui().tool_bar_controls, Qt::LeftButton, {}, QPoint(200, 3));
        break;
      case 2:
        QTest::mouseDClick(f.Ui().status_bar, Qt::LeftButton, {}, QPoint(50, 9));
        break;
      case 3:
        emit f.Ui().clear_grid_hot_key->Triggered(f.Ui().clear_grid_hot_key);
        break;
    }
    QCOMPARE(f.Grid().rowCount(), 2);
    QCOMPARE(f.Grid().rowHeight(1), 18);
    QCOMPARE(f.Ui().grid_view->model()->rowCount(), 1);
    QCOMPARE(f.Ui().grid_view->verticalHeader()->sectionSize(0), 18);
    QCOMPARE(f.Grid().State().line_count, 0);
    QVERIFY(f.Ui().call_edit->hasFocus());
    window_->TypeCall("W1AW");
    QCOMPARE(window_->Cell(10, 1), QString("1"));  // numbering starts again
  }

  void autoScroll() {
    MainWindow& f = *window_->form;
    QVERIFY(!f.Ui().auto_scroll_action->isChecked());
    f.Ui().auto_scroll_action->trigger();
    QVERIFY(f.Ui().auto_scroll_action->isChecked());
    for (int i = 0; i < 12; ++i) window_->TypeCall("W1*");  // 36 rows, 36 lines
    QCOMPARE(f.Grid().TopRow(), 36 - 22);
    // The newest rows are in view.
    QVERIFY(f.Ui().grid_view->rowAt(0) > 0);
    QCOMPARE(f.Ui().grid_view->rowAt(f.Ui().grid_view->viewport()->height() - 20), 35);
    f.Ui().auto_scroll_action->trigger();
    QVERIFY(!f.Ui().auto_scroll_action->isChecked());
    QVERIFY(f.Ui().call_edit->hasFocus());
  }

  // A right click opens the pop-up menu on the cell and row selected before:
  // it neither selects the cell under the pointer nor sorts by its column.
  void rightClickKeepsTheSelection_data() {
    QTest::addColumn<bool>("sortOn");
    QTest::newRow("sort up") << false;
    QTest::newRow("sort down") << true;
  }
  void rightClickKeepsTheSelection() {
    QFETCH(bool, sortOn);
    MainWindow& f = *window_->form;
    ResultGridView* view = f.Ui().grid_view;
    window_->TypeCall("W1*");    // KW1X KS, W1AW CT, W1XYZ MA
    window_->TypeCall("N5ABC");  // TX
    if (sortOn) QTest::mouseClick(f.Ui().sort_button, Qt::LeftButton);
    window_->ClickCell(2, 2);  // Sort down: sorted by Name, and no current cell
    const QStringList order = Calls();
    QCOMPARE(f.Grid().currentRow(), sortOn ? -1 : 2);

    // The right button on the State cell of row 4, then the menu that the
    // platform opens for it.
    const QPoint at = view->visualRect(view->model()->index(3, 4)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu_event);
    QTRY_VERIFY(f.Ui().grid_menu->isVisible());
    QCOMPARE(Calls(), order);
    QCOMPARE(f.Grid().State().selected_col, 2);
    QCOMPARE(f.Grid().State().selected_row, 2);
    QCOMPARE(f.Grid().currentRow(), sortOn ? -1 : 2);

    QGuiApplication::clipboard()->setText("before");
    f.Ui().copy_cell_action->trigger();
    if (sortOn) {
      QCOMPARE(window_->dialogs->Texts(), QStringList{"Click on cell first."});
      QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    } else {
      QCOMPARE(QGuiApplication::clipboard()->text(), window_->Cell(2, 2));
    }
    f.Ui().copy_row_action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().section("\r\n", 0, 0), order[1]);
    f.Ui().grid_menu->hide();
  }

  // Qt makes the first cell current when the window is activated again while
  // the grid has the focus and no current cell; that is no click of the user
  // and sorts nothing. The keys that move the cell still select.
  void reactivationSelectsNothing() {
    MainWindow& f = *window_->form;
    ResultGridView* view = f.Ui().grid_view;
    window_->TypeCall("W1*");
    window_->TypeCall("N5ABC");
    QTest::mouseClick(f.Ui().sort_button, Qt::LeftButton);
    window_->ClickCell(5, 1);  // by State
    const QStringList by_state = {"W1AW", "KW1X", "W1XYZ", "N5ABC"};
    QCOMPARE(Calls(), by_state);
    QVERIFY(view->hasFocus());
    QCOMPARE(f.Grid().currentRow(), -1);

    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    f.activateWindow();
    QTRY_VERIFY(f.isActiveWindow());
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(Calls(), by_state);
    QCOMPARE(f.Grid().State().selected_col, 5);
    QCOMPARE(f.Grid().currentRow(), -1);
    QVERIFY(!view->currentIndex().isValid());

    // Sort up: a key that moves the cell selects the cell it moves to.
    QTest::mouseClick(f.Ui().sort_button, Qt::LeftButton);
    window_->ClickCell(2, 3);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(f.Grid().State().selected_col, 3);
    QCOMPARE(f.Grid().State().selected_row, 3);
    QCOMPARE(f.Grid().currentRow(), 3);
    QCOMPARE(Calls(), by_state);
  }
};

QTEST_MAIN(WindowGridTest)
#include "window_grid.moc"
