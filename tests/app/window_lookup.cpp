// The call lookup driven through the real window: found, not found, invalid,
// wild cards, the warnings, a stop by a second press, the status-bar history,
// "Paste Last Call", the call box click and the search log.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTimer>
#include <type_traits>

#include "app/advanced_search_panel.h"
#include "tests/app/window_fixture.h"
#include "widgets/led_indicator.h"

using namespace tovalin;
using namespace tovalin::test;

namespace {

// Runs `probe` each time the window serves events after `start` begins (inside
// a scan, while a notice stands) until it returns true.
template <typename Start, typename Probe>
void DuringRun(Start start, Probe probe) {
  // done is checked only after start returns, so a lookup that never lets the event loop serve the
  // timer fails the test instead of passing silently.
  bool done = false;
  QTimer timer;  // a probe that has not finished goes with it
  // An interval of 0 fires the timer at every pass of the event loop, so with the fixture's time
  // slice of 0 the probe runs at each line the scan reads.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // A void probe counts as finished after one run; a bool probe that returns false, such as one
    // waiting for 10 rows, runs again at the next turn.
    if constexpr (std::is_void_v<decltype(probe())>) {
      probe();
      done = true;
    } else {
      done = probe();
    }
    // Stopping the timer keeps a finished probe from running again, so a click such as Quit
    // happens once.
    if (done) timer.stop();
  });
  timer.start();
  // start blocks until the lookup is over; every probe call happens inside it, while the window
  // serves events.
  start();
  QVERIFY2(done, "the window served no events while it ran");
}

// The notices shown while `start` runs.
template <typename Start>
QStringList NoticesDuring(MainWindow& f, Start start) {
  // Notices are collected in the order they appear, so a sequence such as an invalid-call notice
  // can be compared as a whole list.
  QStringList shown;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // A text is recorded only while the label is visible and only when it differs from the last
    // one recorded, so a notice standing over many turns appears once.
    if (f.Ui().notice_label->isVisible() &&
        (shown.isEmpty() || shown.last() != f.Ui().notice_label->text()))
      shown << f.Ui().notice_label->text();
  });
  timer.start();
  start();
  // Returned after start has ended, so the caller can also check that the label is hidden by then.
  return shown;
}

}  // namespace

// Each test opens a fresh program folder and window over it; cleanup runs after every test
// function and data row, so no state passes between tests.
class WindowLookupTest : public QObject {
  Q_OBJECT

  // Short notices, and the window served at every line of a scan.
  static constexpr WindowTimings kTimings{.notice_ms = 30, .time_slice_ms = 0};

  // Owns the program folder that window_ reads from; it must outlive the window.
  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

  // Passing false gives a folder whose database has not been built, which the "not built" warning
  // row needs.
  void Open(bool with_database = true) {
    folder_ = std::make_unique<ProgramFolderFixture>(with_database);
    window_ = std::make_unique<Window>(folder_->Root(), kTimings);
    window_->Show();
  }
  // The window is idle again: the state every lookup returns to.
  void VerifyIdle() {
    MainWindow& f = *window_->form;
    QCOMPARE(f.Ui().search_button->text(), QString("Search"));
    // Navy is also the caption colour of the blink's lit phase, so a lookup that stops must leave
    // it there.
    QCOMPARE(f.Ui().search_button->CaptionColor(), QColor(0, 0, 128));
    QVERIFY(f.Ui().call_edit->text().isEmpty());
    QVERIFY(f.Ui().call_edit->isEnabled());
    QVERIFY(f.Ui().call_edit->hasFocus());
    QVERIFY(f.Ui().advanced_search_button->isEnabled());
    QVERIFY(f.Ui().create_database_button->isEnabled());
    // The blink timer and LED are checked separately because a stopped timer could still leave the
    // LED lit.
    QVERIFY(!f.Ui().lookup_blink_timer->isActive());
    QVERIFY(!f.Ui().lookup_led->Lit());
    QVERIFY(!f.Ui().notice_label->isVisible());
  }

 private slots:
  void cleanup() {
    // The window goes first because it was opened on the folder's root.
    window_.reset();
    folder_.reset();
  }

  void lookups_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("calls");  // column 1 of the rows added
    // notFound means the single row is a "Not found" row built from the typed text.
    QTest::addColumn<bool>("notFound");
    QTest::newRow("lower case") << "w1aw" << QStringList{"W1AW"} << false;
    QTest::newRow("trailing blank") << "K1ABC " << QStringList{"K1ABC"} << false;
    QTest::newRow("first of its key") << "AA5AZ" << QStringList{"AA5AZ"} << false;
    // "K1AB" does not match the longer "K1ABC" by prefix, so it gives a "Not found" row.
    QTest::newRow("longer call only") << "K1AB" << QStringList{"K1AB"} << true;
    // A single star matches the text anywhere in the call, so "KW1X" is found as well as "W1AW"
    // and "W1XYZ".
    QTest::newRow("call contains") << "W1*" << QStringList{"KW1X", "W1AW", "W1XYZ"} << false;
    // A double star searches whole lines, here matching "smith" in the lines of three calls.
    QTest::newRow("line contains") << "smith**" << QStringList{"K1ABC", "K5DEF", "W1XYZ"} << false;
    // Only the text before the star counts, so "AB*CD" finds every call containing "AB".
    QTest::newRow("after star ignored") << "AB*CD" << QStringList{"K1ABC", "N5ABC"} << false;
    // With one character before the star the pattern does not scan; the typed text becomes a "Not
    // found" row.
    QTest::newRow("too short pattern") << "W*" << QStringList{"W*"} << true;
  }
  void lookups() {
    QFETCH(QString, typed);
    QFETCH(QStringList, calls);
    QFETCH(bool, notFound);
    Open();
    MainWindow& f = *window_->form;
    QString notice;
    // The probe returns void, so the running state is checked at the first turn of the scan.
    DuringRun([&] { window_->TypeCall(typed); },
              [&] {
                // The running state while the lookup scans.
                QCOMPARE(f.Ui().search_button->text(), QString("Searching"));
                QVERIFY(!f.Ui().call_edit->isEnabled());
                QVERIFY(!f.Ui().advanced_search_button->isEnabled());
                QVERIFY(f.Ui().lookup_blink_timer->isActive());
                // The box shows the trimmed text while scanning, e.g. "K1ABC " shows as "K1ABC".
                QCOMPARE(f.Ui().call_edit->text(), typed.trimmed());
              });
    QCOMPARE(window_->DataRows(), calls.size());
    for (int r = 1; r <= calls.size(); ++r) {
      QCOMPARE(window_->Cell(1, r), calls[r - 1]);
      // Column 10 numbers the rows from 1, e.g. the three "W1*" rows carry 1, 2 and 3.
      QCOMPARE(window_->Cell(10, r), QString::number(r));
    }
    if (notFound) QCOMPARE(window_->Cell(2, 1), QString("Not found"));
    // History and last call keep the typed case: "w1aw" stays lower case though its row shows
    // "W1AW".
    QCOMPARE(f.StatusText(), typed.trimmed());
    QCOMPARE(f.LastCall(), typed.trimmed());
    QVERIFY(window_->dialogs->ShownDialogs().empty());
    VerifyIdle();
  }

  void foundRowAndNotFoundNotice() {
    Open();
    MainWindow& f = *window_->form;
    window_->TypeCall("k1abc");
    QCOMPARE(window_->Cell(2, 1), QString("SMITH, JOHN A"));
    // The two address lines are joined by a carriage return in one cell.
    QCOMPARE(window_->Cell(3, 1), QString("12 MAIN ST\rPO BOX 45"));
    QCOMPARE(window_->Cell(7, 1), QString("E"));
    QCOMPARE(window_->Cell(8, 1), QString("WA1XYZ"));
    QCOMPARE(window_->Cell(9, 1), QString("03/03/2029"));
    // The notice stands while the "Not found" row is added, then goes.
    QCOMPARE(NoticesDuring(f, [&] { window_->TypeCall("N5ABD"); }), QStringList{"Call not found"});
    // The second lookup is appended as row 2 and keeps the first row.
    QCOMPARE(window_->Cell(1, 2), QString("N5ABD"));
    QCOMPARE(window_->Cell(2, 2), QString("Not found"));
    QCOMPARE(window_->Cell(10, 2), QString("2"));
    // History joins the calls with ", " in the order typed, each as it was typed.
    QCOMPARE(f.StatusText(), QString("k1abc, N5ABD"));
    VerifyIdle();
  }

  void invalidCalls_data() {
    QTest::addColumn<QString>("typed");
    // Each row breaks one rule of a call sign: its first letter, a second digit, a length of 3 or
    // 7, the box's placeholder, or no text at all.
    QTest::newRow("first letter") << "X1ABC";
    QTest::newRow("two digits") << "W1A2B";
    QTest::newRow("three characters") << "W1A";
    QTest::newRow("seven characters") << "W1ABCDE";
    QTest::newRow("placeholder") << "Call";
    QTest::newRow("empty") << "";
  }
  void invalidCalls() {
    QFETCH(QString, typed);
    Open();
    MainWindow& f = *window_->form;
    QCOMPARE(NoticesDuring(f, [&] { window_->TypeCall(typed); }), QStringList{"Invalid call sign"});
    QVERIFY(!f.Ui().notice_label->isVisible());
    QCOMPARE(window_->DataRows(), 0);
    QCOMPARE(f.Ui().call_edit->text(), typed);  // the box keeps its text
    // An invalid call adds nothing to the history.
    QVERIFY(f.StatusText().isEmpty());
  }

  void emptyPressDoesNothing() {
    Open();
    MainWindow& f = *window_->form;
    // Blanks pressed with the button give no notice at all, unlike the empty text typed in
    // invalidCalls.
    f.Ui().call_edit->setText("   ");
    QTest::mouseClick(f.Ui().search_button, Qt::LeftButton);
    QVERIFY(!f.Ui().notice_label->isVisible());
    QCOMPARE(window_->DataRows(), 0);
    QVERIFY(window_->dialogs->ShownDialogs().empty());
  }

  void warnings_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("leading star") << true << "*W1"
                                  << "Wild card (* or **) must follow search criteria.";
    // Opened without a database, so even a valid call warns before any scan.
    QTest::newRow("not built") << false << "W1AW"
                               << "Tovalmaster.dat has not been build yet.\rClick '?' in upper "
                                  "left corner of program interface.";
  }
  void warnings() {
    QFETCH(bool, database);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Open(database);
    MainWindow& f = *window_->form;
    f.Ui().call_edit->setText(typed);
    QTest::mouseClick(f.Ui().search_button, Qt::LeftButton);
    const auto& shown = window_->dialogs->ShownDialogs();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].content.kind, DialogKind::kWarning);
    QCOMPARE(shown[0].content.title, QString("Warning"));
    QCOMPARE(shown[0].content.text, warning);
    // The warning is shown at a fixed pointer position, checked as exactly (10, 35).
    QCOMPARE(shown[0].pointer, std::optional<QPoint>(QPoint(10, 35)));
    // Unlike an invalid call, a warning empties the call box.
    QVERIFY(f.Ui().call_edit->text().isEmpty());
    QCOMPARE(window_->DataRows(), 0);
    QCOMPARE(f.Ui().search_button->text(), QString("Search"));
  }

  // A database of many lines that a "**" scan reads to its end.
  void OpenLargeDatabase() {
    folder_ = std::make_unique<ProgramFolderFixture>(true);
    std::string lines;
    // The calls cycle from W0ABC to W9ABC and every line holds NAME, so a "NAME**" scan accepts
    // each of the 20000 lines.
    for (int i = 0; i < 20000; ++i)
      lines += "W" + std::to_string(i % 10) + "ABC^    " + std::to_string(100 + i) +
               "^NAME^STREET^TOWN^TX^78701^^01/01/2030^^E\r\n";
    // The file is written before the window opens, so the window reads it from the start.
    WriteFile(folder_->Fcc("Tovalmaster.dat"), lines);
    window_ = std::make_unique<Window>(folder_->Root(), kTimings);
    window_->Show();
  }

  void quitDuringAScan() {
    OpenLargeDatabase();
    MainWindow& f = *window_->form;
    DuringRun([&] { window_->TypeCall("NAME**"); },
              [&] {
                // Quit is pressed only once the scan has added at least 10 rows.
                if (window_->DataRows() < 10) return false;
                QTest::mouseClick(f.Ui().quit_button, Qt::LeftButton);
                return true;
              });
    QVERIFY(!f.isVisible());
    QVERIFY(window_->DataRows() < 20000);  // the scan ended at its next slice
    // Quitting in the middle of a scan still writes parm.dat, checked byte for byte.
    QCOMPARE(ReadFile(folder_->System("parm.dat")), std::string("0\r\n0\r\n"));
  }

  void secondPressStopsTheScan() {
    OpenLargeDatabase();
    MainWindow& f = *window_->form;
    window_->TypeCall("W1ABC");  // one row that stays after the stop
    QCOMPARE(window_->DataRows(), 1);
    QCOMPARE(window_->Cell(1, 1), QString("W1ABC"));

    int call_width = 0;
    QString caption_after_stop;
    DuringRun([&] { window_->TypeCall("NAME**"); },
              [&] {
                if (window_->DataRows() < 10) return false;  // let a few rows come first
                // The width is read before the press, while the wild-card scan is still running.
                call_width = f.Grid().columnWidth(1);
                QTest::mouseClick(f.Ui().search_button, Qt::LeftButton);
                caption_after_stop = f.Ui().search_button->text();
                return true;
              });
    QCOMPARE(call_width, 54);                         // the Call column while a wild-card scan runs
    QCOMPARE(caption_after_stop, QString("Search"));  // idle at once
    // Rows added before the stop stay; no "Not found" row follows a stop.
    QVERIFY(window_->DataRows() >= 10);
    // The bound is 20000 scan rows plus the W1ABC row from before.
    QVERIFY(window_->DataRows() < 20001);
    for (int r = 1; r <= window_->DataRows(); ++r)
      QVERIFY(window_->Cell(2, r) != QString("Not found"));
    // A stopped scan leaves record_found unset, which is why no "Not found" row is added.
    QVERIFY(!f.Grid().State().record_found);
    QCOMPARE(window_->Cell(1, 1), QString("W1ABC"));
    QCOMPARE(f.StatusText(), QString("W1ABC, NAME**"));
    VerifyIdle();
    // The widths are fitted again at the end.
    QVERIFY(f.Grid().columnWidth(1) != 54);
  }

  void noBuildWhileSearching() {
    Open();
    MainWindow& f = *window_->form;
    bool enabled = true;
    DuringRun([&] { window_->TypeCall("W1*"); },
              [&] {
                enabled = f.Ui().create_database_button->isEnabled();
                // The handler is called directly too, and still shows no dialog, so its own guard
                // holds as well as the disabled button.
                f.OnCreateDatabaseClicked();  // even when called directly
              });
    QVERIFY(!enabled);
    QVERIFY(window_->dialogs->ShownDialogs().empty());
  }

  void history() {
    Open();
    MainWindow& f = *window_->form;
    for (const char* call : {"K1AA", "N1BB", "W1CC"}) window_->TypeCall(call);
    QCOMPARE(f.StatusText(), QString("K1AA, N1BB, W1CC"));
    // Past 120 characters the oldest entry goes, up to its comma.
    const QString long_history = "K1AA, " + QString(115, 'B');
    // 6 + 115 = 121 characters, one past the limit of 120, so adding W1AW drops "K1AA," from the
    // front.
    QCOMPARE(long_history.size(), 121);
    f.SetStatusText(long_history);
    window_->TypeCall("W1AW");
    // The kept text starts with the space that followed the dropped comma.
    QCOMPARE(f.StatusText(), " " + QString(115, 'B') + ", W1AW");
    // Status tips (hovered menu entries) leave the history alone.
    QStatusTipEvent tip(QString{});
    // An empty status tip sent to the grid menu must not blank the history.
    QApplication::sendEvent(f.Ui().grid_menu, &tip);
    QCOMPARE(f.StatusText(), " " + QString(115, 'B') + ", W1AW");
    // 6 + 114 = 120 characters, exactly at the limit, so nothing is dropped.
    const QString at_limit = "K1AA, " + QString(114, 'B');
    f.SetStatusText(at_limit);
    window_->TypeCall("W1AW");
    QCOMPARE(f.StatusText(), at_limit + ", W1AW");
  }

  void blinking() {
    Open();
    MainWindow& f = *window_->form;
    // Each call flips both together: even ticks light the LED with a navy caption, odd ticks turn
    // it off with a red one.
    for (int tick = 0; tick < 4; ++tick) {
      f.OnLookupBlink();
      QCOMPARE(f.Ui().lookup_led->Lit(), tick % 2 == 0);
      QCOMPARE(f.Ui().search_button->CaptionColor(),
               tick % 2 == 0 ? QColor(0, 0, 128) : QColor(255, 0, 0));
    }
  }

  void pasteLastCallAndCallBoxClick() {
    Open();
    MainWindow& f = *window_->form;
    window_->TypeCall("w1aw");
    // With only the main box shown, Paste Last Call fills that box with the last call as typed.
    f.Ui().paste_last_call_action->trigger();
    QCOMPARE(f.Ui().call_edit->text(), QString("w1aw"));
    // Once Advanced Search has been clicked, the paste goes into the panel's call box instead.
    QTest::mouseClick(f.Ui().advanced_search_button, Qt::LeftButton);
    f.Ui().paste_last_call_action->trigger();
    QCOMPARE(f.Ui().advanced_search_panel->Ui().call_edit->text(), QString("w1aw"));
    QTest::mouseClick(f.Ui().advanced_search_button, Qt::LeftButton);

    // A click clears the box only when it holds the placeholder "Call"; other text, even an
    // invalid call like "W1A", stays.
    f.Ui().call_edit->setText("Call");
    QTest::mouseClick(f.Ui().call_edit, Qt::LeftButton);
    QVERIFY(f.Ui().call_edit->text().isEmpty());
    f.Ui().call_edit->setText("W1A");
    QTest::mouseClick(f.Ui().call_edit, Qt::LeftButton);
    QCOMPARE(f.Ui().call_edit->text(), QString("W1A"));
  }

  void searchLog() {
    Open();
    const fs::path log = folder_->Root() / "SearchData.txt";
    window_->TypeCall("W1AW");
    QVERIFY(!fs::exists(log));  // never created by the program
    // Once the file exists, each lookup appends its record, "K1AB" appending "Not found".
    WriteFile(log, "");
    window_->TypeCall("w1aw");
    window_->TypeCall("K1AB");
    window_->TypeCall("k1abc");
    // Fields are joined by single spaces and each record is followed by an empty line with CRLF
    // endings; the address's inner carriage return is kept.
    QCOMPARE(ReadFile(log),
             std::string("W1AW ARRL HQ OPERATORS CLUB 225 MAIN ST NEWINGTON CT 061111400 ?  "
                         "10/10/2030\r\n"
                         "\r\n"
                         "K1AB Not found\r\n"
                         "\r\n"
                         "K1ABC SMITH, JOHN A 12 MAIN ST\rPO BOX 45 AUSTIN TX 78701 E WA1XYZ "
                         "03/03/2029\r\n"
                         "\r\n"));
  }
};

QTEST_MAIN(WindowLookupTest)
#include "window_lookup.moc"
