// The window on broken and hostile inputs: a build over an FCC file that is
// binary, a single huge line or meets a full disk ends in the error box and
// the window goes on with the previous database; a lookup over a damaged index
// says why its call was not found; a database of one huge line is a read
// error of the search, not a hang or a crash.

#include <QTest>
#include <map>

#include "core/base/file_writer.h"
#include "tests/app/window_fixture.h"
#include "widgets/led_indicator.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

// A file of `size` bytes that holds nothing (sparse: no disk space).
void MakeSparse(const fs::path& path, uint64_t size) {
  WriteFile(path, "");
  fs::resize_file(path, size);
}

}  // namespace

class WindowHostileTest : public QObject {
  Q_OBJECT

  static constexpr WindowTimings kTimings{.pause_scale = 0.001, .notice_ms = 10};

  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  void Open() {
    window_ = std::make_unique<Window>(folder_->Root(), kTimings);
    window_->Show();
  }
  void CopyDownload() { folder_->CopyDownload(); }
  // The window after a failure: idle, visible, taking input.
  void VerifyGoesOn() {
    MainWindow& f = *window_->form;
    QVERIFY(!f.ProgramEnded());
    QVERIFY(f.isVisible());
    QVERIFY(!f.BuildRunning());
    QVERIFY(!f.Ui().build_panel->isVisible());
    QCOMPARE(f.Ui().search_button->text(), QString("Search"));
    QVERIFY(f.Ui().call_edit->isEnabled());
    QVERIFY(f.Ui().create_database_button->isEnabled());
    QVERIFY(!f.Ui().lookup_led->Lit());
  }

 private slots:
  void init() { folder_ = std::make_unique<ProgramFolderFixture>(); }
  void cleanup() {
    FileWriter::FailWritesAfter(std::nullopt);
    window_.reset();
    folder_.reset();
  }

  void buildFailures_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("binary EN.dat") << "binary"
                                   << "EN.dat: its first line does not begin with \"EN|\"";
    QTest::newRow("EN.dat of one 2 GB line") << "huge line"
                                             << "EN.dat: line 1 is longer than 1048576 bytes";
    QTest::newRow("full disk") << "full disk"
                               << "ENtemp.dat: No space left on device";
  }
  // The error box (not the two fatal messages that end the program), the
  // previous database in place and searchable.
  void buildFailures() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    CopyDownload();
    if (damage == "binary")
      WriteFile(folder_->Fcc("EN.dat"), std::string("\x7f"
                                                    "ELF\x02\x01\x01\0\r\n",
                                                    10));
    if (damage == "huge line") MakeSparse(folder_->Fcc("EN.dat"), uint64_t{2} << 30);
    const std::string database = ReadFile(folder_->Fcc("Tovalmaster.dat"));
    const std::string index = ReadFile(folder_->Fcc("Recpos.dat"));
    Open();
    if (damage == "full disk") FileWriter::FailWritesAfter(100);
    window_->dialogs->QueueAnswer(true);
    QTest::mouseClick(window_->form->Ui().create_database_button, Qt::LeftButton);
    FileWriter::FailWritesAfter(std::nullopt);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[1].content.kind, DialogKind::kError);
    QVERIFY2(shown[1].content.text.contains(message), qPrintable(shown[1].content.text));
    VerifyGoesOn();
    QCOMPARE(ReadFile(folder_->Fcc("Tovalmaster.dat")), database);
    QCOMPARE(ReadFile(folder_->Fcc("Recpos.dat")), index);
    window_->TypeCall("W1AW");
    QCOMPARE(window_->Cell(1, 1), QString("W1AW"));
  }

  void damagedIndex_data() {
    QTest::addColumn<QString>("recpos");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty Recpos.dat")
        << ""
        << "The index Recpos.dat of Tovalmaster.dat is empty, so a call is looked for only "
           "among the first calls of the database. Create the database again to make a "
           "new index.";
    QTest::newRow("Recpos.dat past the end")
        << "AA^1\r\nK^2\r\nKW^4\r\nN^5\r\nW^60\r\nWA^8\r\n"
        << "The index Recpos.dat places the calls beginning with W at line 60, past the end of "
           "Tovalmaster.dat. Create the database again to make a new index.";
  }
  // The "Not found" row and notice as before, then a warning that says why.
  void damagedIndex() {
    QFETCH(QString, recpos);
    QFETCH(QString, warning);
    WriteFile(folder_->Fcc("Recpos.dat"), recpos.toStdString());
    Open();
    window_->TypeCall("W1AW");
    QCOMPARE(window_->Cell(1, 1), QString("W1AW"));
    QCOMPARE(window_->Cell(2, 1), QString("Not found"));
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kWarning);
    QCOMPARE(shown[0].content.text, warning);
    QCOMPARE(shown[0].pointer, std::optional<QPoint>(QPoint(10, 35)));
    VerifyGoesOn();
    // A wild card reads the whole file and still finds the call, with no warning.
    window_->TypeCall("W1A*");
    QCOMPARE(window_->Cell(1, 2), QString("W1AW"));
    QCOMPARE(shown.size(), size_t{1});
  }

  void databaseOfOneHugeLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("exact") << "W1AW";
    QTest::newRow("wild card") << "SMITH**";
  }
  // The read error in the error box; no "Not found" row, the window idle.
  void databaseOfOneHugeLine() {
    QFETCH(QString, typed);
    MakeSparse(folder_->Fcc("Tovalmaster.dat"), uint64_t{2} << 30);
    Open();
    window_->TypeCall(typed);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kError);
    QVERIFY2(shown[0].content.text.contains("Tovalmaster.dat: line 1 is longer than 1048576 bytes"),
             qPrintable(shown[0].content.text));
    QCOMPARE(window_->DataRows(), 0);
    VerifyGoesOn();
  }
};

QTEST_MAIN(WindowHostileTest)
#include "window_hostile.moc"
