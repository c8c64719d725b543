// The copy and save commands on the real clipboard and file system: every
// clipboard text and the saved file byte for byte, the guards with their
// warnings, the save dialog's settings and a file that cannot be created.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "tests/app/window_fixture.h"

using namespace tovalin;
using namespace tovalin::test;

class WindowExportsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
  void VerifyWarning(const QString& text) {
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kWarning);
    QCOMPARE(shown[0].content.text, text);
    QCOMPARE(shown[0].pointer, std::optional<QPoint>(QPoint(10, 35)));
    window_->dialogs->Clear();
  }

 private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolderFixture>();
    window_ = std::make_unique<Window>(folder_->Root(), WindowTimings{.notice_ms = 10});
    window_->Show();
    window_->TypeCall("K1ABC");  // SMITH, JOHN A with a street and a PO box
    window_->TypeCall("W1AW");   // a club: no comma in the name
    QGuiApplication::clipboard()->setText("before");
  }
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void copyCell() {
    MainWindow& f = *window_->form;
    window_->ClickCell(2, 1);
    f.Ui().copy_cell_action->trigger();
    QCOMPARE(Clipboard(), QString("SMITH, JOHN A"));
    QCOMPARE(f.Grid().currentRow(), -1);
    QVERIFY(f.Ui().call_edit->hasFocus());
    // The selection is gone now: the guard warns.
    QGuiApplication::clipboard()->setText("before");
    f.Ui().copy_cell_action->trigger();
    VerifyWarning("Click on cell first.");
    QCOMPARE(Clipboard(), QString("before"));
    // An empty cell leaves the clipboard alone but still clears the selection.
    window_->ClickCell(8, 2);
    f.Ui().copy_cell_action->trigger();
    QCOMPARE(Clipboard(), QString("before"));
    QCOMPARE(f.Grid().currentRow(), -1);
  }

  void copyRowAndMailing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QString>("mailing");
    QTest::newRow("person, two-line address")
        << 1 << "K1ABC\r\nSMITH, JOHN A\r\n12 MAIN ST\rPO BOX 45\r\nAUSTIN, TX  78701\r\nE\r\n"
        << "JOHN A. SMITH - K1ABC\r\n12 MAIN ST\rPO BOX 45\r\nAUSTIN, TX  78701";
    QTest::newRow("club without comma")
        << 2 << "W1AW\r\nARRL HQ OPERATORS CLUB\r\n225 MAIN ST\r\nNEWINGTON, CT  061111400\r\n?\r\n"
        << "\r\n225 MAIN ST\r\nNEWINGTON, CT  061111400";
  }
  void copyRowAndMailing() {
    QFETCH(int, row);
    QFETCH(QString, rowText);
    QFETCH(QString, mailing);
    MainWindow& f = *window_->form;
    window_->ClickCell(4, row);
    f.Ui().copy_row_action->trigger();
    QCOMPARE(Clipboard(), rowText);
    QCOMPARE(f.Grid().currentRow(), -1);
    // Both act on the row selected last, even after the selection was cleared.
    f.Ui().copy_mailing_action->trigger();
    QCOMPARE(Clipboard(), mailing);
    QVERIFY(f.Ui().call_edit->hasFocus());
    QVERIFY(window_->dialogs->ShownDialogs().empty());
  }

  void copyRowNeedsARowSelectedOnce() {
    MainWindow& f = *window_->form;
    f.Ui().copy_row_action->trigger();
    f.Ui().copy_mailing_action->trigger();
    QCOMPARE(Clipboard(), QString("before"));
    QVERIFY(window_->dialogs->ShownDialogs().empty());
  }

  void copyAddress() {
    MainWindow& f = *window_->form;
    window_->ClickCell(1, 1);
    f.Ui().copy_address_action->trigger();
    QCOMPARE(Clipboard(), QString("12 MAIN ST\rPO BOX 45, AUSTIN, TX, 78701"));
    QCOMPARE(f.Grid().currentRow(), 1);  // leaves the selection as it is
    // After another grid command the selection is gone.
    f.Ui().renumber_rows_action->trigger();
    f.Ui().copy_address_action->trigger();
    VerifyWarning("Click on row first.");
  }

  void saveGrid() {
    MainWindow& f = *window_->form;
    const fs::path file = folder_->Root() / "saved grid";  // no extension added
    window_->dialogs->QueueSaveFile(QString::fromStdString(file.string()));
    f.Ui().save_grid_action->trigger();
    QCOMPARE(ReadFile(file),
             std::string("K1ABC\r\nSMITH, JOHN A\r\n12 MAIN ST\rPO BOX 45\r\nAUSTIN, TX  78701\r\n"
                         "\r\n"
                         "W1AW\r\nARRL HQ OPERATORS CLUB\r\n225 MAIN ST\r\nNEWINGTON, CT  "
                         "061111400\r\n\r\n"));
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kSaveFile);
    QCOMPARE(shown[0].content.text, QString("*.txt"));
    QCOMPARE(shown[0].content.folder, QDir::currentPath());
    QCOMPARE(shown[0].content.filters, QStringList({"Text Files (*.txt)", "All Files (*)"}));
    QVERIFY(!f.Ui().save_dialog->overwrite_prompt);
    QVERIFY(f.Ui().save_dialog->default_ext.isEmpty());
    QVERIFY(f.Ui().call_edit->hasFocus());

    // An existing file is replaced without a question; an empty grid saves
    // an empty file.
    f.Ui().clear_grid_action->trigger();
    window_->dialogs->QueueSaveFile(QString::fromStdString(file.string()));
    f.Ui().save_grid_action->trigger();
    QVERIFY(fs::exists(file));
    QCOMPARE(fs::file_size(file), uintmax_t{0});
  }

  void saveCancelledOrFailing() {
    MainWindow& f = *window_->form;
    window_->dialogs->QueueSaveFile(std::nullopt);
    f.Ui().save_grid_action->trigger();
    QCOMPARE(window_->dialogs->ShownDialogs().size(), size_t{1});
    window_->dialogs->Clear();

    const fs::path bad = folder_->Root() / "no such folder" / "grid.txt";
    window_->dialogs->QueueSaveFile(QString::fromStdString(bad.string()));
    f.Ui().save_grid_action->trigger();
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[1].content.kind, DialogKind::kError);
    QVERIFY2(shown[1].content.text.startsWith("Cannot create file " +
                                              QString::fromStdString(bad.string())),
             qPrintable(shown[1].content.text));
    QCOMPARE(window_->DataRows(), 2);  // the grid is unchanged
  }
};

QTEST_MAIN(WindowExportsTest)
#include "window_exports.moc"
