// "Create Database" through the real window: the missing-files message, the
// confirmation with EN.dat's date, a build from a generated download with its
// eight processes shown in order and the new database searchable at once, the
// window taking no input meanwhile, and the failures.

#include <QDateTime>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <map>

#include "core/importer/create_database.h"
#include "tests/app/window_fixture.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

// The generator program's path, fixed at build time by the TOVALIN_FCCGEN macro; both the build
// test and its sample call run this one program.
const QString kFccGen = QStringLiteral(TOVALIN_FCCGEN);

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keys are bare file names and subfolders are skipped, so two snapshots compare equal only when
  // the folder's top-level files have the same names and the same bytes.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// Gives nullopt when the generator fails to finish within 60 seconds (a failed start counts too)
// or exits non-zero; otherwise its standard output, read as Latin-1 and trimmed.
std::optional<QString> RunFccGen(const QStringList& arguments) {
  QProcess gen;
  gen.start(kFccGen, arguments);
  if (!gen.waitForFinished(60000) || gen.exitCode() != 0) return std::nullopt;
  return QString::fromLatin1(gen.readAllStandardOutput()).trimmed();
}

}  // namespace

// Each test starts from a fresh program folder, prepares its files, then opens the window and
// drives it with real clicks while the dialogs record what was shown and answer from a queue.
class WindowBuildTest : public QObject {
  Q_OBJECT

  // The build panel's pauses and the notices, shortened.
  static constexpr WindowTimings kTimings{.pause_scale = 0.001, .notice_ms = 10};

  // Made anew in init; the window is made only by Open, so a test can change the folder's files
  // before the window sees them.
  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  void Open() {
    window_ = std::make_unique<Window>(folder_->Root(), kTimings);
    window_->Show();
  }
  void CopyDownload(const char* fixture) { folder_->CopyDownload(fixture); }

 private slots:
  void init() { folder_ = std::make_unique<ProgramFolderFixture>(); }
  // The window goes before the folder it works in, since closing it can still write into that
  // folder (parm.dat at quit).
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  // With HD.dat gone, the button shows only the missing-files message and the database folder
  // stays byte for byte as it was.
  void missingFiles() {
    CopyDownload("basic");
    fs::remove(folder_->Fcc("HD.dat"));
    const auto before = Snapshot(folder_->Root() / "FCCdatabase");
    Open();
    QTest::mouseClick(window_->form->Ui().create_database_button, Qt::LeftButton);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kMessage);
    QCOMPARE(shown[0].content.text,
             QString("FCC files EN.dat, AM.dat, and/or HD.dat not found.  Click on upper left "
                     "question mark."));
    QVERIFY(Snapshot(folder_->Root() / "FCCdatabase") == before);
  }

  void cancelChangesNothing() {
    CopyDownload("basic");
    // The file's time is set by subtracting from the file clock's now the seconds between this
    // date and the present, which avoids converting between the QDateTime and file clocks.
    const QDateTime dated(QDate(2020, 1, 15), QTime(12, 0));
    fs::last_write_time(folder_->Fcc("EN.dat"),
                        fs::file_time_type::clock::now() -
                            std::chrono::seconds(dated.secsTo(QDateTime::currentDateTime())));
    const auto before = Snapshot(folder_->Root() / "FCCdatabase");
    Open();
    // The confirmation is answered No, so no build may start.
    window_->dialogs->QueueAnswer(false);
    QTest::mouseClick(window_->form->Ui().create_database_button, Qt::LeftButton);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kConfirm);
    const std::string date = GetFileDateText(folder_->Fcc("EN.dat"));
    // AM.dat keeps its copy time, so a different date text shows the confirmation reads EN.dat's
    // date.
    QVERIFY(date.find("20") != std::string::npos);  // the file's year, not today's date
    QVERIFY(date != GetFileDateText(folder_->Fcc("AM.dat")));
    QCOMPARE(shown[0].content.text, "Create new FCC database using FCC file dated " +
                                        QString::fromStdString(date) + " (+/- 3 minutes)?");
    QCOMPARE(shown[0].pointer, std::optional<QPoint>(QPoint(-25, 35)));
    QVERIFY(Snapshot(folder_->Root() / "FCCdatabase") == before);
    QVERIFY(!window_->form->BuildRunning());
    QVERIFY(!window_->form->Ui().build_panel->isVisible());
  }

  // The database and its index are removed, so a search before the build finds nothing; the same
  // generator arguments write the download and then print a call that exists in it.
  void buildFromAGeneratedDownload() {
    fs::remove(folder_->Fcc("Tovalmaster.dat"));
    fs::remove(folder_->Fcc("Recpos.dat"));
    const QString fcc = QString::fromStdString((folder_->Root() / "FCCdatabase").string());
    const QStringList gen = {"--licences", "400", "--seed", "5", "--faults"};
    QVERIFY(RunFccGen(gen + QStringList{"--out", fcc}));
    const QString sample = RunFccGen(gen + QStringList{"--print-sample-call"}).value_or("");
    QVERIFY(!sample.isEmpty());
    Open();
    MainWindow& f = *window_->form;
    // That search shows one dialog; clearing it leaves the build's confirmation as the only one
    // counted later.
    window_->TypeCall(sample);  // before the build: nothing to search
    QCOMPARE(window_->dialogs->ShownDialogs().size(), size_t{1});
    window_->dialogs->Clear();

    // Watch the build panel while the build runs.
    QStringList captions, descriptions;
    bool panel_shown = false, led_lit = false, quit_ignored = true;
    // A zero-interval timer fires whenever the event loop runs during the build and records each
    // change of caption and description, skipping repeats.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
      if (!f.BuildRunning()) return;
      panel_shown = panel_shown || f.Ui().build_panel->isVisible();
      led_lit = led_lit || f.Ui().build_led->Lit();
      if (f.Ui().process_caption->isVisible() && !f.Ui().process_caption->text().isEmpty() &&
          (captions.isEmpty() || captions.last() != f.Ui().process_caption->text()))
        captions << f.Ui().process_caption->text();
      if (f.Ui().process_description->isVisible() &&
          (descriptions.isEmpty() || descriptions.last() != f.Ui().process_description->text()))
        descriptions << f.Ui().process_description->text();
      // While the third caption shows, Quit is clicked; the flag turns false only if the window
      // hides, and from then on no more clicks are made.
      if (captions.size() == 3 && quit_ignored) {
        // The window takes no input while it builds.
        QTest::mouseClick(f.Ui().quit_button, Qt::LeftButton);
        quit_ignored = f.isVisible();
      }
    });
    watch.start();
    window_->dialogs->QueueAnswer(true);
    // The checks that follow rely on this click returning only once the build has ended.
    QTest::mouseClick(f.Ui().create_database_button, Qt::LeftButton);
    watch.stop();

    QStringList expected;
    // Exactly the eight captions, each once and in order.
    for (int n = 1; n <= 8; ++n) expected << QString("[Process %1 of 8]").arg(n);
    QCOMPARE(captions, expected);
    QVERIFY(descriptions.contains("Checking FCC database for bad records"));
    QVERIFY(descriptions.contains("Delete old invalid duplicate records."));
    QVERIFY(descriptions.indexOf(QRegularExpression(
                "^\\d+ bad records in FCC database will be corrected\\.$")) >= 0);
    QVERIFY(panel_shown && led_lit && quit_ignored);
    QVERIFY(window_->dialogs->ShownDialogs().size() == 1);  // the confirmation only

    // Back to idle, and the new database is searchable at once.
    QVERIFY(!f.BuildRunning());
    QVERIFY(!f.Ui().build_panel->isVisible());
    QVERIFY(!f.Ui().build_led->Lit());
    QCOMPARE(f.Ui().process_description->text(), QString("Processing end."));
    QVERIFY(f.Ui().process_caption->text().isEmpty());
    // The index held in memory must match the Recpos.dat the build wrote, line for line.
    QVERIFY(f.RecordCount() > 0);
    PositionIndex written;
    std::string error;
    QVERIFY(written.LoadFile(folder_->Fcc("Recpos.dat"), &error));
    QVERIFY(!written.Empty());
    QVERIFY(f.Index().Positions().Lines() == written.Lines());
    window_->TypeCall(sample);
    QCOMPARE(window_->Cell(1, 1), sample.toUpper());
    QVERIFY(window_->Cell(2, 1) != QString("Not found"));
    // The build leaves its temporary files in place but empty.
    for (const char* temp : {"ENtemp.dat", "AMtemp.dat", "CDtemp.dat"})
      QCOMPARE(fs::file_size(folder_->Fcc(temp)), uintmax_t{0});
    // The count is kept at close.
    QTest::mouseClick(f.Ui().quit_button, Qt::LeftButton);
    // Quitting writes parm.dat as a zero line and then the record count, each ended by CRLF.
    QCOMPARE(ReadFile(folder_->System("parm.dat")),
             "0\r\n" + std::to_string(f.RecordCount()) + "\r\n");
  }

  // Each row names a fixture folder, the dialog kind (as an int so QFETCH can carry it) and the
  // start of the fatal message.
  void fatalErrorEndsTheProgramAndKeepsTheDatabase_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("begins");
    QTest::newRow("process 2 halts") << "halt" << int(DialogKind::kWarning)
                                     << "Halting due to major problem with record before: ";
    QTest::newRow("process 4 misaligned")
        << "misaligned" << int(DialogKind::kMessage) << "Unrecoverable error in database:  ENt = ";
  }
  // After the confirmation, one fatal dialog ends the program and hides the window, while
  // Tovalmaster.dat and Recpos.dat keep their earlier bytes; a warning also moves the pointer, and
  // a message ends with the termination text.
  void fatalErrorEndsTheProgramAndKeepsTheDatabase() {
    QFETCH(QString, fixture);
    QFETCH(int, kind);
    QFETCH(QString, begins);
    CopyDownload(fixture.toLatin1().constData());
    const std::string database = ReadFile(folder_->Fcc("Tovalmaster.dat"));
    const std::string index = ReadFile(folder_->Fcc("Recpos.dat"));
    Open();
    window_->dialogs->QueueAnswer(true);
    QTest::mouseClick(window_->form->Ui().create_database_button, Qt::LeftButton);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(int(shown[1].content.kind), kind);
    QVERIFY2(shown[1].content.text.startsWith(begins), qPrintable(shown[1].content.text));
    if (kind == int(DialogKind::kWarning)) {
      QCOMPARE(window_->dialogs->PointerMoves().back(), QPoint(10, 35));
    } else {
      QVERIFY(shown[1].content.text.endsWith(", program terminated."));
    }
    QVERIFY(window_->form->ProgramEnded());
    QVERIFY(!window_->form->isVisible());
    QCOMPARE(ReadFile(folder_->Fcc("Tovalmaster.dat")), database);
    QCOMPARE(ReadFile(folder_->Fcc("Recpos.dat")), index);
  }

  // A folder named ENtemp.dat blocks process 2 from creating that file; the error names it, and
  // the window stays open and idle over the old database, which W1AW still finds.
  void inputFailureReturnsToIdle() {
    CopyDownload("basic");
    fs::create_directories(folder_->Fcc("ENtemp.dat"));  // process 2 cannot create its file
    const std::string database = ReadFile(folder_->Fcc("Tovalmaster.dat"));
    Open();
    MainWindow& f = *window_->form;
    window_->dialogs->QueueAnswer(true);
    QTest::mouseClick(f.Ui().create_database_button, Qt::LeftButton);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[1].content.kind, DialogKind::kError);
    QVERIFY2(shown[1].content.text.contains("ENtemp.dat"), qPrintable(shown[1].content.text));
    QVERIFY(!f.ProgramEnded());
    QVERIFY(f.isVisible());
    QVERIFY(!f.BuildRunning());
    QVERIFY(!f.Ui().build_panel->isVisible());
    QCOMPARE(ReadFile(folder_->Fcc("Tovalmaster.dat")), database);
    // The previous database is still searchable and the window takes input.
    window_->TypeCall("W1AW");
    QCOMPARE(window_->Cell(1, 1), QString("W1AW"));
  }
};

QTEST_MAIN(WindowBuildTest)
#include "window_build.moc"
