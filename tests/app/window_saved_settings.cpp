// Settings saved by an earlier run of the program (tests/data/saved_settings,
// recorded by its record.sh): the window comes back as the user left it, and
// closing it again without a change writes both files byte for byte as they were.

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "app/advanced_search_panel.h"
#include "tests/app/window_fixture.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

const fs::path kSaved = fs::path(TOVALIN_TEST_DATA) / "saved_settings";

}  // namespace

class WindowSavedSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void windowComesBackAndIsWrittenAgainUnchanged() {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::copy(fs::path(TOVALIN_TEST_DATA) / "panel", root, fs::copy_options::recursive);
    // The store is named after the running program.
    const fs::path ini = root / (ApplicationTitle() + ".ini").toStdString();
    fs::copy_file(kSaved / "Tovalin.ini", ini);
    fs::copy_file(kSaved / "system" / "parm.dat", root / "system" / "parm.dat",
                  fs::copy_options::overwrite_existing);

    Window window(root);
    MainWindow& f = *window.form;
    QCOMPARE(f.pos(), QPoint(236, 225));
    QCOMPARE(f.size(), QSize(807, 572));
    QCOMPARE(f.Ui().call_edit->text(), QString("W1AW"));
    QVERIFY(f.Ui().expand_button->isChecked());  // "Expand" down
    QVERIFY(f.Grid().Expand());
    QCOMPARE(f.RecordCount(), 28);
    QVERIFY(f.Ui().auto_scroll_action->isChecked());
    QVERIFY(!f.Ui().clear_grid_action->isChecked());
    AdvancedSearchPanel& p = *f.Ui().advanced_search_panel;
    QCOMPARE(f.Ui().advanced_search_frame->pos(), QPoint(114, 161));
    const QStringList texts = {"w5?bc", "Bill;William", "golf;course", "ger^ville",
                               "TX;LA", "787",          "E",           "45"};
    for (int n = 1; n <= 8; ++n) QCOMPARE(p.Box(n)->text(), texts[n - 1]);
    for (int n = 1; n <= 5; ++n) QCOMPARE(p.FormatBox(n)->isChecked(), n == 3);  // "2x2"
    QVERIFY(p.Ui().first_letter_check->isChecked());
    QCOMPARE(p.Ui().name_label->text(), QString("1st letter/"));
    QCOMPARE(p.Ui().exclude_frame->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(window.dialogs->ShownDialogs().empty());

    QVERIFY(f.close());
    window.form.reset();
    QCOMPARE(ReadFile(ini), ReadFile(kSaved / "Tovalin.ini"));
    QCOMPARE(ReadFile(root / "system" / "parm.dat"), ReadFile(kSaved / "system" / "parm.dat"));
  }
};

QTEST_MAIN(WindowSavedSettingsTest)
#include "window_saved_settings.moc"
