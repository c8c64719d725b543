// Settings saved by an earlier run of the program (tests/data/saved_settings,
// recorded by its record.sh): the window comes back as the user left it, and
// closing it again without a change writes both files byte for byte as they were.

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "app/advanced_panel.h"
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
    TForm1& f = *window.form;
    QCOMPARE(f.pos(), QPoint(236, 225));
    QCOMPARE(f.size(), QSize(807, 572));
    QCOMPARE(f.Edit1->text(), QString("W1AW"));
    QVERIFY(f.SpeedButton2->isChecked());  // "Expand" down
    QVERIFY(f.Grid().Expand());
    QCOMPARE(f.RecordCount(), 28);
    QVERIFY(f.AutoScroll1->isChecked());
    QVERIFY(!f.Cleargrid1->isChecked());
    TAdvancedPanel& p = *f.AdvancedPanel;
    QCOMPARE(f.Panel15->pos(), QPoint(114, 161));
    const QStringList texts = {"w5?bc", "Bill;William", "golf;course", "ger^ville",
                               "TX;LA", "787",          "E",           "45"};
    for (int n = 1; n <= 8; ++n) QCOMPARE(p.Box(n)->text(), texts[n - 1]);
    for (int n = 1; n <= 5; ++n) QCOMPARE(p.FormatBox(n)->isChecked(), n == 3);  // "2x2"
    QVERIFY(p.firstLetterBox()->isChecked());
    QCOMPARE(p.Label8->text(), QString("1st letter/"));
    QCOMPARE(p.Panel24->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(window.dialogs->ShownDialogs().empty());

    QVERIFY(f.close());
    window.form.reset();
    QCOMPARE(ReadFile(ini), ReadFile(kSaved / "Tovalin.ini"));
    QCOMPARE(ReadFile(root / "system" / "parm.dat"), ReadFile(kSaved / "system" / "parm.dat"));
  }
};

QTEST_MAIN(WindowSavedSettingsTest)
#include "window_saved_settings.moc"
