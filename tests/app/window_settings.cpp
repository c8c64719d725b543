// What the window keeps across runs: parm.dat (the Expand flag with the rest
// of its line, RecordCount), the files read at creation and their failure
// messages, Quit when parm.dat cannot be written, and the placement store
// round trip through the real window.

#include <QAction>
#include <QCheckBox>
#include <QFrame>

#include "app/advanced_search_panel.h"
#include "settings/ini_file.h"
#include "tests/app/window_fixture.h"

using namespace tovalin;
using namespace tovalin::test;

// A Qt Test class whose init slot gives each test a fresh program folder, while Open builds the
// window on it. cleanup destroys the window before the folder it was opened on.
class WindowSettingsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramFolderFixture> folder_;
  // Null before the first Open and after each Quit, so Errors and the tests may only touch it
  // between an Open and the next Quit.
  std::unique_ptr<Window> window_;

  // Each call builds a new Window on the same folder, so calling it after Quit shows what the
  // previous run saved.
  void Open() {
    window_ = std::make_unique<Window>(folder_->Root());
    window_->Show();
  }
  // Quit, then let the window go as the program's end does.
  void Quit() {
    // Quitting through the button takes the same path as a user. A hidden form means parm.dat was
    // written, because a failed write keeps the form visible (see
    // quitKeepsAWorkingWindowWhenParmDatCannotBeWritten).
    QTest::mouseClick(window_->form->Ui().quit_button, Qt::LeftButton);
    QVERIFY(!window_->form->isVisible());
    // The window is destroyed here, before the test reads parm.dat or the placement store back.
    window_.reset();
  }
  // Only dialogs of kind kError count, in the order ShownDialogs lists them. Any other kind of
  // dialog is left out.
  QStringList Errors() const {
    QStringList texts;
    for (const auto& shown : window_->dialogs->ShownDialogs())
      if (shown.content.kind == DialogKind::kError) texts << shown.content.text;
    return texts;
  }

 private slots:
  void init() { folder_ = std::make_unique<ProgramFolderFixture>(); }
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void expandFlagKeptWithTheRestOfItsLine() {
    WriteFile(folder_->System("parm.dat"), "1xyz\r\n12345\r\n");
    Open();
    MainWindow& f = *window_->form;
    QVERIFY(f.Ui().expand_button->isChecked());
    QVERIFY(f.Grid().Expand());
    QCOMPARE(f.RecordCount(), 12345);
    // SettingsFlags holds the whole first line, not only the flag character.
    QCOMPARE(f.SettingsFlags(), std::string("1xyz"));
    QVERIFY(Errors().isEmpty());
    QTest::mouseClick(f.Ui().expand_button, Qt::LeftButton);
    Quit();
    QCOMPARE(ReadFile(folder_->System("parm.dat")), std::string("0xyz\r\n12345\r\n"));
    Open();
    QVERIFY(!window_->form->Ui().expand_button->isChecked());
    QTest::mouseClick(window_->form->Ui().expand_button, Qt::LeftButton);
    Quit();
    QCOMPARE(ReadFile(folder_->System("parm.dat")), std::string("1xyz\r\n12345\r\n"));
  }

  // With no parm.dat, creation shows no error and leaves the count at 0. Quit then writes both
  // lines as "0", with CRLF ends.
  void firstRunWithoutParmDat() {
    Open();
    QVERIFY(Errors().isEmpty());
    QCOMPARE(window_->form->RecordCount(), 0);
    Quit();
    QCOMPARE(ReadFile(folder_->System("parm.dat")), std::string("0\r\n0\r\n"));
  }

  // broken picks the input the test spoils. error is the one error text expected, with %1 standing
  // for the program folder.
  void creationFailures_data() {
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("error");
    // The error box ends each text with a full stop.
    QTest::newRow("names.dat missing") << "names"
                                       << "Cannot open file %1/system/names.dat.";
    QTest::newRow("Recpos.dat missing") << "index"
                                        << "Cannot open file %1/FCCdatabase/Recpos.dat.";
    QTest::newRow("record count") << "count"
                                  << "'12a' is not a valid integer value.";
  }
  // Each row spoils one input before Open. The window must show exactly that one error, keep what
  // it could read, and still take a call.
  void creationFailures() {
    QFETCH(QString, broken);
    QFETCH(QString, error);
    WriteFile(folder_->System("parm.dat"),
              "1\r\n" + std::string(broken == "count" ? "12a" : "77") + "\r\n");
    if (broken == "names") fs::remove(folder_->System("names.dat"));
    if (broken == "index") fs::remove(folder_->Fcc("Recpos.dat"));
    Open();
    MainWindow& f = *window_->form;
    // Only the two missing-file rows carry %1, which is filled with the folder root.
    if (error.contains("%1")) error = error.arg(QString::fromStdString(folder_->Root().string()));
    QCOMPARE(Errors(), QStringList{error});
    // What could be read was read, and the window works.
    QCOMPARE(f.Index().Positions().Empty(), broken == "index");
    QCOMPARE(f.RecordCount(), broken == "count" ? 0 : 77);
    // The count row expects the button unchecked despite the "1", so a bad count also leaves
    // Expand off.
    QCOMPARE(f.Ui().expand_button->isChecked(), broken != "count");
    // Typing a call and seeing it in cell (1, 1) shows the grid still works after the failure.
    window_->TypeCall("W1AW");
    QCOMPARE(window_->Cell(1, 1), QString("W1AW"));
  }

  // With Recpos.dat and Tovalmaster.dat both gone, no error is shown. This differs from the
  // Recpos.dat-only row of creationFailures.
  void noIndexBeforeTheFirstBuildIsNoError() {
    fs::remove(folder_->Fcc("Recpos.dat"));
    fs::remove(folder_->Fcc("Tovalmaster.dat"));
    Open();
    QVERIFY(Errors().isEmpty());
  }

  void quitKeepsAWorkingWindowWhenParmDatCannotBeWritten() {
    // A folder at the file's path makes both the read at creation and the write at Quit fail.
    fs::create_directories(folder_->System("parm.dat"));  // a folder in the file's place
    Open();
    MainWindow& f = *window_->form;
    const QString parm = QString::fromStdString(folder_->System("parm.dat").string());
    QCOMPARE(Errors(), QStringList{"Cannot open file " + parm + "."});  // at creation
    QTest::mouseClick(f.Ui().quit_button, Qt::LeftButton);
    // After a failed write, Quit leaves the form visible and adds a second error. The test checks
    // only the start of that text, so anything after the path is free.
    QVERIFY(f.isVisible());
    QCOMPARE(Errors().size(), 2);
    QVERIFY2(Errors()[1].startsWith("Cannot create file " + parm), qPrintable(Errors()[1]));
    QVERIFY(!f.Index().Positions().Empty());
    window_->TypeCall("W1XYZ");
    QCOMPARE(window_->Cell(1, 1), QString("W1XYZ"));
    // Once the folder is removed, the same Quit succeeds and creates parm.dat as a regular file.
    fs::remove(folder_->System("parm.dat"));
    Quit();
    QVERIFY(fs::is_regular_file(folder_->System("parm.dat")));
  }

  void placementRoundTrip() {
    Open();
    MainWindow& f = *window_->form;
    const QString store = f.PlacementFileName();
    f.Ui().call_edit->setText("W1AW");
    f.Ui().auto_scroll_action->trigger();
    // format_checks[2] is the third box, which the store saves as CheckBox3.
    f.Ui().advanced_search_panel->Ui().format_checks[2]->setChecked(true);  // "2x2"
    f.Ui().advanced_search_frame->move(50, 60);
    f.resize(900, 650);
    Quit();

    const std::string ini = ReadFile(store.toStdString());
    // The store uses keys of its own under [Form1]. The PieProgressBar1 line proves an empty value
    // is written, followed by CRLF.
    for (const char* line :
         {"[Form1]", "Edit1.Text=W1AW", "AutoScroll1.Checked=TRUE", "CheckBox3.Checked=TRUE",
          "Panel15.Top=60", "Panel15.Left=50", "PieProgressBar1.Position=\r\n", "Width=900"})
      QVERIFY2(ini.find(line) != std::string::npos, line);

    Open();
    MainWindow& g = *window_->form;
    QCOMPARE(g.Ui().call_edit->text(), QString("W1AW"));
    QVERIFY(g.Ui().auto_scroll_action->isChecked());
    QVERIFY(g.Ui().advanced_search_panel->Ui().format_checks[2]->isChecked());
    QCOMPARE(g.Ui().advanced_search_frame->pos(), QPoint(50, 60));
    // Width=900 is saved, but the second run comes back at 807x572, not 900x650.
    QCOMPARE(g.size(), QSize(807, 572));  // the creation step sets the size
    // The first activation shows the restored call-format filter.
    QCOMPARE(g.Ui().advanced_search_panel->Ui().exclude_frame->palette().color(QPalette::Window),
             QColor(255, 0, 0));
    Quit();

    // A hand-broken Panel15.Top is ignored; the rest still applies.
    IniFile file;
    file.Load(store.toStdString());
    file.WriteString("Form1", "Panel15.Top", "abc");
    std::string error;
    QVERIFY(file.Save(store.toStdString(), &error));
    Open();
    // The broken Top is skipped while Left 50 still applies, so the frame's y is 121 rather than
    // 60.
    QCOMPARE(window_->form->Ui().advanced_search_frame->pos(), QPoint(50, 121));
  }
};

// QTEST_MAIN supplies main, which runs every private slot. The moc include is needed because the
// class with Q_OBJECT lives in this .cpp.
QTEST_MAIN(WindowSettingsTest)
#include "window_settings.moc"
