// "Download", "Update" and "Create Database" with l_amat.zip, through the real
// window against the fetch tests' local server on 127.0.0.1: a download and
// build with real clicks, "already up to date", the window working and the
// second press stopping a download, closing the window during one, the
// failures with their messages and every old file kept, the daily update with
// its build on the build panel, the choice of a newer zip, and the addresses
// kept in Tovalin.ini.

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <map>

#include "app/download_commands.h"
#include "fetch/daily_update.h"
#include "fetch/weekly_data.h"
#include "tests/app/window_fixture.h"
#include "tests/daily/daily_test_support.h"
#include "widgets/hover_button.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;
using namespace tovalin::test;
namespace support = tovalin::testing_support;

namespace {

// The files a failed or stopped command must leave as they were.
std::map<std::string, std::string> KeptFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const char* name :
       {"FCCdatabase/EN.dat", "FCCdatabase/AM.dat", "FCCdatabase/HD.dat", "FCCdatabase/l_amat.zip",
        "FCCdatabase/Tovalmaster.dat", "FCCdatabase/Recpos.dat", "system/parm.dat"}) {
    if (fs::exists(root / name)) files[name] = ReadFile(root / name);
  }
  return files;
}

// Short waits for the transfers, so that a stall is seen within a second.
fetch::DownloadLimits TestLimits(std::chrono::seconds stall) {
  fetch::DownloadLimits limits;
  limits.connect_timeout = std::chrono::seconds(5);
  limits.stall_timeout = stall;
  limits.max_retries = 1;
  limits.max_reconnects = 2;
  limits.retry_delay = std::chrono::milliseconds(20);
  return limits;
}

constexpr int kLongWaitMs = 90000;

}  // namespace

class WindowDownloadTest : public QObject {
  Q_OBJECT

  static constexpr WindowTimings kTimings{.pause_scale = 0.001, .notice_ms = 10};

  std::unique_ptr<support::TempFolder> served_;
  std::unique_ptr<support::TestServer> server_;
  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  MainWindow& Form() { return *window_->form; }
  const MainWindowUi& Ui() { return window_->form->Ui(); }
  std::string Url(const std::string& path) { return server_->Url(path); }

  // The old week: loose files, the fixture database, a parm.dat.
  void OldWeek() {
    folder_->CopyDownload();
    for (const char* name : {"EN.dat", "AM.dat", "HD.dat"})
      support::SetTime(folder_->Fcc(name), 1500000000);
    WriteFile(folder_->System("parm.dat"), "0\r\n42\r\n");
  }
  // A new week on the server: l_amat.zip of a generated download.
  std::map<std::string, std::string> ServeWeekly(int licences) {
    std::map<std::string, std::string> files = support::GenerateDownload(licences, 7);
    support::MakeWeeklyZip(served_->path() / "l_amat.zip", files);
    return files;
  }
  void Open() {
    window_ = std::make_unique<Window>(folder_->Root(), kTimings);
    Form().Downloads().SetLimits(TestLimits(std::chrono::seconds(1)));
    window_->Show();
  }
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  // Opens the download instructions and types the addresses into their boxes.
  void EnterAddresses(const std::string& weekly, const std::string& daily = {}) {
    if (!Ui().download_panel->isVisible()) Click(Ui().download_instructions_button);
    QVERIFY(Ui().download_panel->isVisible());
    Click(Ui().addresses_button);
    QVERIFY(Ui().addresses_panel->isVisible());
    for (auto [edit, text] : {std::pair{Ui().weekly_address_edit, &weekly},
                              std::pair{Ui().daily_address_edit, &daily}}) {
      edit->clear();
      QTest::keyClicks(edit, QString::fromStdString(*text));
    }
    Click(Ui().addresses_close_button);
    QVERIFY(!Ui().addresses_panel->isVisible());
    QVERIFY(Ui().download_panel->isVisible());
  }
  bool Idle() { return !Form().Downloads().Busy() && !Form().BuildRunning(); }
  QString Status() { return Form().Downloads().StatusText(); }
  QList<DialogKind> Kinds() {
    QList<DialogKind> kinds;
    for (const auto& shown : window_->dialogs->ShownDialogs()) kinds << shown.content.kind;
    return kinds;
  }
  // Starts a download that sends half of a large l_amat.zip and then
  // nothing, and waits until its progress shows.
  void StartStalledDownload() {
    ServeWeekly(4000);
    Form().Downloads().SetLimits(TestLimits(std::chrono::seconds(60)));
    EnterAddresses(Url("stall/l_amat.zip"));
    Click(Ui().download_button);
    QCOMPARE(Form().Downloads().CurrentActivity(), DownloadCommands::Activity::kDownloading);
    QCOMPARE(Ui().download_button->Caption(), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(Ui().download_progress->Position() > 0, 20000);
    QVERIFY(Ui().download_progress->isVisible());
    QVERIFY(Status().startsWith("Downloading l_amat.zip: "));
    QVERIFY(Status().contains(" MB"));
  }
  // Watches the build panel's captions while the window runs.
  QStringList WatchCaptions(const std::function<void()>& start) {
    QStringList captions;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
      const QLabel* caption = Ui().process_caption;
      if (Form().BuildRunning() && caption->isVisible() && !caption->text().isEmpty() &&
          (captions.isEmpty() || captions.last() != caption->text()))
        captions << caption->text();
    });
    watch.start();
    start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(Idle() && !Ui().build_panel->isVisible(), kLongWaitMs); }();
    return captions;
  }
  static QStringList AllProcesses() {
    QStringList expected;
    for (int n = 1; n <= 8; ++n) expected << QString("[Process %1 of 8]").arg(n);
    return expected;
  }
  void CheckIndexIsTheNewDatabase() {
    PositionIndex written;
    std::string error;
    QVERIFY(written.LoadFile(folder_->Fcc("Recpos.dat"), &error));
    QVERIFY(!written.Empty());
    QVERIFY(Form().Index().Positions().Lines() == written.Lines());
    QVERIFY(Form().RecordCount() > 0);
  }

 private slots:
  void init() {
    served_ = std::make_unique<support::TempFolder>();
    server_ = std::make_unique<support::TestServer>(served_->path());
    folder_ = std::make_unique<ProgramFolderFixture>();
  }
  void cleanup() {
    window_.reset();
    folder_.reset();
    server_.reset();
    served_.reset();
  }

  void controlsOnTheDownloadPanel() {
    Open();
    QVERIFY(Ui().download_progress->isHidden());
    QVERIFY(Ui().addresses_panel->isHidden());
    // The three buttons sit on the panel beside the picture, one under the other.
    const QRect panel = Ui().download_panel->rect();
    QRect above = Ui().go_button->geometry();
    for (HoverButton* b : {Ui().download_button, Ui().update_button, Ui().addresses_button}) {
      QVERIFY(panel.contains(b->geometry()));
      QVERIFY(!b->geometry().intersects(Ui().download_picture->geometry()));
      QVERIFY2(b->geometry().top() > above.bottom(), qPrintable(b->Caption()));
      above = b->geometry();
    }
    QVERIFY(!Ui().addresses_panel->geometry().intersects(Ui().download_picture->geometry()));
    // An empty box means the FCC's address (unless the environment says another).
    if (qEnvironmentVariableIsEmpty("TOVALIN_FCC_URL"))
      QCOMPARE(Form().Downloads().WeeklyUrl(), std::string(fetch::kFccWeeklyUrl));
    if (qEnvironmentVariableIsEmpty(fetch::kDailyUrlVariable))
      QCOMPARE(Form().Downloads().DailyUrl(), std::string(fetch::kFccDailyUrl));
    // A click on the addresses is not a click on the panel, which would close it.
    Click(Ui().download_instructions_button);
    Click(Ui().addresses_button);
    Click(Ui().weekly_address_label);
    QVERIFY(Ui().download_panel->isVisible());
    Click(Ui().download_steps_label);
    QVERIFY(!Ui().download_panel->isVisible());
  }

  void addressesKeptInTovalinIni() {
    Open();
    EnterAddresses("http://example.invalid/weekly/l_amat.zip", "http://example.invalid/daily");
    // The placement store is named after the program: here the test's.
    const fs::path store = Form().PlacementFileName().toStdString();
    QTest::mouseClick(Ui().quit_button, Qt::LeftButton);
    QVERIFY(!Form().isVisible());
    window_.reset();
    const std::string ini = ReadFile(store);
    QVERIFY(ini.find("[Download]\r\nWeeklyAddress=http://example.invalid/weekly/l_amat.zip\r\n"
                     "DailyAddress=http://example.invalid/daily\r\n") != std::string::npos);
    Open();
    QCOMPARE(Form().Downloads().WeeklyUrl(),
             std::string("http://example.invalid/weekly/l_amat.zip"));
    QCOMPARE(Form().Downloads().DailyUrl(), std::string("http://example.invalid/daily"));
  }

  void downloadThenBuildThenUpToDate() {
    OldWeek();
    const std::map<std::string, std::string> files = ServeWeekly(400);
    const std::string old_en = ReadFile(folder_->Fcc("EN.dat"));
    Open();
    EnterAddresses(Url("files/l_amat.zip"));
    window_->dialogs->QueueAnswer(true);
    const QStringList captions = WatchCaptions([&] { Click(Ui().download_button); });
    QCOMPARE(captions, AllProcesses());

    // One question: the build's, naming the downloaded zip and its date.
    QCOMPARE(Kinds(), QList<DialogKind>{DialogKind::kConfirm});
    const std::string date = fetch::ChooseBuildSource(served_->path()).date_text;
    QCOMPARE(window_->dialogs->Texts().first(),
             QString::fromStdString("Create new FCC database using FCC file l_amat.zip (newer "
                                    "than EN.dat, AM.dat and HD.dat) dated " +
                                    date + " (+/- 3 minutes)?"));
    QCOMPARE(window_->dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(-25, 35)));
    QCOMPARE(ReadFile(folder_->Fcc("l_amat.zip")), ReadFile(served_->path() / "l_amat.zip"));
    QVERIFY(!fs::exists(folder_->Fcc("l_amat.zip.part")));
    // The zip's files replaced the old ones, which are kept in previous/.
    QCOMPARE(ReadFile(folder_->Fcc("EN.dat")), files.at("EN.dat"));
    QCOMPARE(ReadFile(folder_->Root() / "FCCdatabase" / "previous" / "EN.dat"), old_en);
    CheckIndexIsTheNewDatabase();
    QVERIFY(!Ui().download_progress->isVisible());
    QCOMPARE(Ui().download_button->Caption(), QString("Download"));
    QTRY_COMPARE(Status(), QString("FCC data of Wed 2 Sep 2026"));

    // The same week again: the server says so, and nothing changes.
    window_->dialogs->Clear();
    const auto before = KeptFiles(folder_->Root());
    Click(Ui().download_button);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !window_->dialogs->ShownDialogs().empty(), kLongWaitMs);
    QCOMPARE(Kinds(), QList<DialogKind>{DialogKind::kMessage});
    QCOMPARE(window_->dialogs->Texts().first(), QString("l_amat.zip is already up to date."));
    QVERIFY(server_->Requests().back().find("if-none-match=\"") != std::string::npos);
    QVERIFY(KeptFiles(folder_->Root()) == before);
  }

  // The window goes on working during a download; a second press stops it,
  // keeps what arrived and changes nothing else.
  void windowWorksAndSecondPressStops() {
    OldWeek();
    Open();
    const auto before = KeptFiles(folder_->Root());
    StartStalledDownload();
    Click(Ui().expand_button);
    QVERIFY(Ui().expand_button->isChecked());
    window_->TypeCall("K1ABC");
    QCOMPARE(window_->Cell(1, 1), QString("K1ABC"));
    QVERIFY(Form().Downloads().Busy());

    Click(Ui().download_button);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 20000);
    QCOMPARE(Status(),
             QString("The download was stopped; what arrived is kept, and Download resumes it."));
    QVERIFY(window_->dialogs->ShownDialogs().empty());
    QVERIFY(fs::file_size(folder_->Fcc("l_amat.zip.part")) > 0);
    QVERIFY(!fs::exists(folder_->Fcc("l_amat.zip")));
    QVERIFY(KeptFiles(folder_->Root()) == before);
    QCOMPARE(Ui().download_button->Caption(), QString("Download"));
    QVERIFY(!Ui().download_progress->isVisible());
  }

  // Closing the window stops the download; the window closes (parm.dat
  // written) once the worker has ended.
  void closingStopsTheDownload() {
    Open();
    StartStalledDownload();
    QVERIFY(!Form().close());
    QVERIFY(!fs::exists(folder_->System("parm.dat")));
    QTRY_VERIFY_WITH_TIMEOUT(!Form().isVisible(), 20000);
    QVERIFY(!Form().Downloads().Busy());
    QCOMPARE(ReadFile(folder_->System("parm.dat")), std::string("0\r\n0\r\n"));
    QVERIFY(fs::exists(folder_->Fcc("l_amat.zip.part")));
  }

  void failuresKeepEveryFile_data() {
    QTest::addColumn<QString>("address");  // a path on the test server, or a whole address
    QTest::addColumn<QString>("message");  // what the error box's text begins with
    QTest::newRow("missing address") << "status/404/l_amat.zip"
                                     << "No file at this address (HTTP 404 Not Found): http://";
    QTest::newRow("refused") << "status/403/l_amat.zip"
                             << "The server refused the download (HTTP 403 Forbidden): http://";
    QTest::newRow("stalled") << "stall/l_amat.zip"
                             << "The download stalled: no data came from 127.0.0.1 for 1 seconds.";
    QTest::newRow("not a zip") << "redirect-html/l_amat.zip"
                               << "The server did not send a zip file but a web page: check the "
                                  "address http://";
    QTest::newRow("damaged zip") << "files/damaged.zip"
                                 << "The archive ";
    QTest::newRow("no network") << "http://127.0.0.1:1/l_amat.zip"
                                << "Cannot connect to 127.0.0.1: ";
    QTest::newRow("not http") << "ftp://127.0.0.1/l_amat.zip"
                              << "Invalid address \"ftp://127.0.0.1/l_amat.zip\": it must begin "
                                 "with http:// or https://.";
  }
  void failuresKeepEveryFile() {
    QFETCH(QString, address);
    QFETCH(QString, message);
    OldWeek();
    // An older zip is in the folder too.
    support::MakeWeeklyZip(folder_->Fcc("l_amat.zip"), support::GenerateDownload(50, 3));
    support::SetTime(folder_->Fcc("l_amat.zip"), 1400000000);
    const std::map<std::string, std::string> served = ServeWeekly(1000);
    support::MakeWeeklyZip(served_->path() / "damaged.zip", served);
    support::FlipByte(served_->path() / "damaged.zip",
                      support::MemberDataOffset(served_->path() / "damaged.zip", "EN.dat") + 10);
    Open();
    const auto before = KeptFiles(folder_->Root());
    const std::string url =
        address.contains("://") ? address.toStdString() : Url(address.toStdString());
    EnterAddresses(url);
    window_->dialogs->QueueAnswer(true);  // never asked for: nothing to build
    Click(Ui().download_button);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !window_->dialogs->ShownDialogs().empty(), kLongWaitMs);
    QCOMPARE(Kinds(), QList<DialogKind>{DialogKind::kError});
    const QString shown = window_->dialogs->Texts().first();
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QVERIFY(KeptFiles(folder_->Root()) == before);
    QVERIFY(!fs::exists(folder_->Root() / "FCCdatabase" / "previous"));
    QCOMPARE(Ui().download_button->Caption(), QString("Download"));
  }

  // "Create Database" with a newer l_amat.zip in the folder names it in its
  // question; a zip that fails to unpack changes nothing.
  void createDatabaseTakesANewerZip_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("damaged zip") << true << true;
  }
  void createDatabaseTakesANewerZip() {
    QFETCH(bool, answer);
    QFETCH(bool, damaged);
    OldWeek();
    const fs::path zip = folder_->Fcc("l_amat.zip");
    support::MakeWeeklyZip(zip, support::GenerateDownload(50, 3));
    if (damaged) support::FlipByte(zip, support::MemberDataOffset(zip, "AM.dat") + 5);
    Open();
    const auto before = KeptFiles(folder_->Root());
    window_->dialogs->QueueAnswer(answer);
    Click(Ui().create_database_button);
    const qsizetype dialogs = answer ? 2 : 1;
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && window_->dialogs->Texts().size() == dialogs, 20000);
    QCOMPARE(Kinds().first(), DialogKind::kConfirm);
    QVERIFY(window_->dialogs->Texts().first().startsWith(
        "Create new FCC database using FCC file l_amat.zip (newer than EN.dat, AM.dat and HD.dat) "
        "dated "));
    if (damaged) {
      QCOMPARE(Kinds().last(), DialogKind::kError);
      QVERIFY2(window_->dialogs->Texts().last().startsWith("The archive "),
               qPrintable(window_->dialogs->Texts().last()));
    }
    QVERIFY(KeptFiles(folder_->Root()) == before);
    QVERIFY(!fs::exists(folder_->Root() / "FCCdatabase" / "previous"));
    QVERIFY(!Form().BuildRunning());
  }

  // The weekly in the folder and two daily files on the server: Update
  // fetches them, applies them and builds on the build panel.
  void updateWithTwoDailies() {
    support::RunFccgen(
        "--licences 300 --seed 4 --zip --dailies 2 --weekly-date 2025-06-29 --out '" +
        served_->path().string() + "'");
    fs::copy_file(served_->path() / "l_amat.zip", folder_->Fcc("l_amat.zip"));
    Open();
    QTRY_COMPARE(Status(), QString("FCC data of Sun 29 Jun 2025"));
    EnterAddresses("", Url("files"));
    window_->dialogs->QueueAnswer(true);
    const QStringList captions = WatchCaptions([&] { Click(Ui().update_button); });
    QCOMPARE(captions, AllProcesses());
    QCOMPARE(Kinds(), QList<DialogKind>{DialogKind::kConfirm});
    QCOMPARE(window_->dialogs->Texts().first(),
             QString("The database holds FCC data of Sun 29 Jun 2025.\nDownload the FCC's daily "
                     "files that are missing, apply them and create the new database (+/- 3 "
                     "minutes)?"));
    QCOMPARE(Status(), QString("FCC data of Sun 29 Jun 2025 + daily files to Tue 1 Jul 2025"));
    for (const char* daily : {"l_am_sun.zip", "l_am_mon.zip"})
      QCOMPARE(ReadFile(folder_->Fcc(daily)), ReadFile(served_->path() / daily));
    CheckIndexIsTheNewDatabase();
    QCOMPARE(Ui().update_button->Caption(), QString("Update"));
  }
};

QTEST_MAIN(WindowDownloadTest)
#include "window_download.moc"
