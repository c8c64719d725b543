// The advanced and similar searches of the advanced-search panel, driven in
// the real main window on the panel's fixture database.

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/command_button.h"
#include "panel_fixture.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;
using tovalin::test::kServeEveryLine;
using tovalin::test::PanelFixture;

namespace {

// Compared verbatim with the texts the dialog double records, so its wording must match the
// panel's notice exactly, character for character.
const QString kQuoteStar = "Special characters ' and * not allowed.";
// Expected when the Call box holds '?' together with another special character, as "WA5-?Z" does
// in positionPatternNoticeEndsScan.
const QString kPositionNotice =
    "Special characters in addition to '?' not allowed in position look up.";
// Expected when the database file is below the size test; the "\r" inside is part of the notice
// text and is compared exactly.
const QString kNotBuilt =
    "Tovalmaster.dat has not been build yet.\rClick '?' in upper left corner of program "
    "interface.";

// Box values by label, in the panel's visual order.
struct Boxes {
  // Defaults let a row name only the leading boxes: Boxes{"", "SMITH"} sets just Name, while the
  // Class box is the eighth argument, so Class rows pass seven values before it.
  Boxes(QString c = {}, QString n = {}, QString a = {}, QString p = {}, QString t = {},
        QString s = {}, QString z = {}, QString k = {})
      : call(c), name(n), address(a), po_box(p), town(t), state(s), zip(z), licence_class(k) {}
  // Field order matches the constructor's parameters and the order in which Fill writes the boxes.
  QString call, name, address, po_box, town, state, zip, licence_class;
};

// Writes all eight boxes, empty ones included, so a second Fill replaces every earlier value;
// secondPressStopsWithoutNotFoundRow relies on this to swap SMITH for NOBODY.
void Fill(AdvancedSearchPanel* panel, const Boxes& b) {
  panel->Ui().call_edit->setText(b.call);
  panel->Ui().name_edit->setText(b.name);
  panel->Ui().address_edit->setText(b.address);
  panel->Ui().po_box_edit->setText(b.po_box);
  panel->Ui().town_edit->setText(b.town);
  panel->Ui().state_edit->setText(b.state);
  panel->Ui().zip_edit->setText(b.zip);
  panel->Ui().class_edit->setText(b.licence_class);
}

// Each of the five format boxes is ticked exactly when its caption occurs in formats: "1x2" ticks
// box 1 and unticks the rest, and "" unticks all. FormatBox counts from 1, hence i + 1.
void TickFormats(AdvancedSearchPanel* panel, const QString& formats) {
  const QStringList captions = {"1x2", "2x1", "2x2", "1x3", "2x3"};
  for (int i = 0; i < 5; ++i) panel->FormatBox(i + 1)->setChecked(formats.contains(captions[i]));
}

// The panel is idle: captions, colours, boxes, LED, progress and timers.
void VerifyIdle(const PanelFixture& f) {
  // A failing QCOMPARE here returns from this helper only; the calling test still runs on but is
  // recorded as failed.
  AdvancedSearchPanel* p = f.panel;
  QCOMPARE(p->Ui().search_button->text(), QString("Search"));
  QCOMPARE(p->Ui().similar_button->text(), QString("Similar"));
  QCOMPARE(p->Ui().search_button->CaptionColor(), kNavy);
  QCOMPARE(p->Ui().similar_button->CaptionColor(), kNavy);
  QVERIFY(!p->Ui().search_blink_timer->isActive());
  QVERIFY(!p->Ui().similar_blink_timer->isActive());
  QVERIFY(!p->Ui().scan_led->Lit());
  QCOMPARE(p->Ui().scan_progress->Position(), 0.0);
  // A running scan disables the boxes, so this proves every one was enabled again.
  for (int n = 1; n <= 8; ++n) QVERIFY(p->Box(n)->isEnabled());
  QVERIFY(!p->AnyScanRunning());
  QVERIFY(!f.form->Grid().State().record_found);
}

// Runs act once, at the first turn of the event loop (inside the scan's event
// serving) at which ready() holds.
void During(QObject* context, std::function<bool()> ready, std::function<void()> act) {
  // Parented to context, so the timer is deleted with the panel if ready() never holds. Interval 0
  // makes it fire at each turn of the event loop, including turns the scan serves from inside the
  // click that started it. During must therefore be called before that click.
  auto* poll = new QTimer(context);
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, context, [poll, ready, act] {
    // Polled at every turn; the timer is stopped before act runs, so act runs once even if it
    // re-enters the event loop, and deleteLater is used because this lambda runs inside the
    // timer's own signal.
    if (!ready()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start();
}

}  // namespace

// Lets QTest::addColumn<Boxes> and QFETCH store Boxes values in a data table.
Q_DECLARE_METATYPE(Boxes)

class PanelSearchTest : public QObject {
  Q_OBJECT

 private slots:
  // Each *_data slot fills the table that the test slot of the same name then runs once per row.
  void advancedSearch_data();
  void advancedSearch();
  void blankBoxesDoNothing();
  void quoteOrStarRefused_data();
  void quoteOrStarRefused();
  void positionPatternNoticeEndsScan();
  void notFoundRowTakesTheCallBoxText();
  void databaseNotBuilt();
  void databaseGoneBeforeTheScanReadsIt();
  void secondPressStopsWithoutNotFoundRow();
  void closeStopsAndNestedScanRefused();
  void noLookupDuringAPanelScan();
  void filterChangeAppliesDuringScan();
  void similarSearch_data();
  void similarSearch();
  void similarChecks_data();
  void similarChecks();
  void clearStopsSimilarScan();
  void focusAfterAScan_data();
  void focusAfterAScan();
  void progressPercent_data();
  void progressPercent();
};

// A calls value of {"Not found"} means a single not-found row is expected instead of matches.
void PanelSearchTest::advancedSearch_data() {
  QTest::addColumn<Boxes>("boxes");
  QTest::addColumn<bool>("firstLetter");
  QTest::addColumn<QString>("formats");
  QTest::addColumn<QStringList>("calls");

  // Expected calls are in the order of the database lines, not in order of match quality.
  QTest::newRow("Name SMITH, file order")
      << Boxes{"", "SMITH"} << false << ""
      << QStringList{"AB5CD", "KA5XYZ", "N5SMI", "W5AB", "W5JD", "WA5BAZ", "WB5ABC"};
  // Lower case matches as SMITH does; ticking 1x2 drops W5AB and W5JD, each one letter, one digit,
  // two letters, from the seven.
  QTest::newRow("Name smith with 1x2 excluded")
      << Boxes{"", "smith"} << false << "1x2"
      << QStringList{"AB5CD", "KA5XYZ", "N5SMI", "WA5BAZ", "WB5ABC"};
  // A ';' separates alternatives within a box, so rows of either state are listed.
  QTest::newRow("State TX;LA lists both states")
      << Boxes{"", "", "", "", "", "TX;LA"} << false << ""
      << QStringList{"AA5AA", "AB5CD", "AC5EF",  "K5ABC",  "K5XY",   "KA5XYZ",
                     "KB5AZ", "N5SMI", "W5AB",   "W5ABC",  "W5ABCD", "W5JCD",
                     "W5JD",  "W5KEB", "WA5BAZ", "WA5BZZ", "WA5CAZ", "WB5ABC"};
  // The blank after ';' is kept, so " LA" matches no state field and only the twelve Texas rows of
  // the eighteen remain.
  QTest::newRow("State TX; LA keeps the blank: Texas only")
      << Boxes{"", "", "", "", "", "TX; LA"} << false << ""
      << QStringList{"AA5AA",  "AB5CD", "AC5EF", "KB5AZ",  "N5SMI",  "W5AB",
                     "W5ABCD", "W5JD",  "W5KEB", "WA5BAZ", "WA5BZZ", "WB5ABC"};
  // A '?' in the Call box makes it a position pattern that takes over from the other boxes; '?'
  // stands for one character, giving WA5BAZ and WA5CAZ.
  QTest::newRow("WA5?AZ ignores the Name box")
      << Boxes{"WA5?AZ", "SMITH"} << false << "" << QStringList{"WA5BAZ", "WA5CAZ"};
  QTest::newRow("wa5?az in lower case")
      << Boxes{"wa5?az"} << false << "" << QStringList{"WA5BAZ", "WA5CAZ"};
  QTest::newRow("W?5?AZ: a second ? never matches")
      << Boxes{"W?5?AZ"} << false << "" << QStringList{"Not found"};
  // A character beyond Latin-1 is no "?": the text matches nothing.
  QTest::newRow("WA5\u20ACAZ: not a position pattern")
      << Boxes{QString("WA5%1AZ").arg(QChar(0x20AC))} << false << "" << QStringList{"Not found"};
  // Only the first character of the Class field is compared, which is why "EX" at the next row
  // finds nothing.
  QTest::newRow("Class E") << Boxes{"", "", "", "", "", "", "", "E"} << false << ""
                           << QStringList{"AA5AA", "AC5EF", "AD7QQ",  "K7AB",  "N2XYZ",
                                          "N5SMI", "W5AB",  "W5ABCD", "W5KEB", "WA5CAZ"};
  QTest::newRow("Class EX compares one character only")
      << Boxes{"", "", "", "", "", "", "", "EX"} << false << "" << QStringList{"Not found"};
  // Criteria in different boxes must all hold; AC5EF is the only line whose address and town both
  // match.
  QTest::newRow("Town and address AND groups")
      << Boxes{"", "", "golf;course", "", "ger^ville"} << false << "" << QStringList{"AC5EF"};
  QTest::newRow("PO Box") << Boxes{"", "", "", "45"} << false << "" << QStringList{"KB5AZ"};
  // Call "5" without '?' is an ordinary criterion, and combined with Zip 787 it leaves two lines.
  QTest::newRow("Call 5 and Zip") << Boxes{"5", "", "", "", "", "", "787"} << false << ""
                                  << QStringList{"AA5AA", "W5AB"};
  // In first-letter mode the letter is compared with the part after ", " in the name; compared
  // with the substring row below, K5ABC and W5AB drop out.
  QTest::newRow("first letter J") << Boxes{"", "J"} << true << ""
                                  << QStringList{"AB5CD", "K5XY", "KA5XYZ", "KB5AZ",
                                                 "N5SMI", "W1AW", "W5JD"};
  // Only the J counts where the name has ", "; a name without it is matched
  // with the whole box text.
  QTest::newRow("first letter john uses the J only")
      << Boxes{"", "john"} << true << ""
      << QStringList{"AB5CD", "KA5XYZ", "KB5AZ", "N5SMI", "W5JD"};
  QTest::newRow("without first-letter mode J is a substring")
      << Boxes{"", "J"} << false << ""
      << QStringList{"AB5CD", "K5ABC", "K5XY", "KA5XYZ", "KB5AZ", "N5SMI", "W1AW", "W5AB", "W5JD"};
}

// A known text in the main call box makes the not-found row predictable: "k9zz" shows up-cased as
// K9ZZ.
void PanelSearchTest::advancedSearch() {
  QFETCH(Boxes, boxes);
  QFETCH(bool, firstLetter);
  QFETCH(QString, formats);
  QFETCH(QStringList, calls);
  PanelFixture f;
  f.Open();
  f.form->Ui().call_edit->setText("k9zz");
  Fill(f.panel, boxes);
  f.panel->Ui().first_letter_check->setChecked(firstLetter);
  TickFormats(f.panel, formats);

  // With the default timings the click returns only once the scan has ended, so the grid is read
  // right after it.
  QTest::mouseClick(f.panel->Ui().search_button, Qt::LeftButton);

  if (calls == QStringList{"Not found"}) {
    // Exactly one "Not found" row, for the text of the main call box.
    QCOMPARE(f.Calls(), QStringList{"K9ZZ"});
    QCOMPARE(f.Column(2), QStringList{"Not found"});
  } else {
    // Cells of the grid are in file order; "#" runs on.
    QCOMPARE(f.Calls(), calls);
    // Column 10 is the "#" column; data start at grid row 1, so row n is the nth match and its
    // number is n, e.g. cell(10, 7) is "7" for the seven SMITHs.
    QCOMPARE(QString::fromStdString(f.form->Grid().cell(10, int(calls.size()))),
             QString::number(calls.size()));
  }
  QVERIFY(f.dialogs->Texts().isEmpty());
  VerifyIdle(f);
  QVERIFY(f.form->Ui().call_edit->isEnabled());
  QVERIFY(f.form->Ui().search_button->isEnabled());
}

void PanelSearchTest::blankBoxesDoNothing() {
  PanelFixture f;
  f.Open();
  // Boxes holding only blanks or a tab count as empty, so nothing runs: no rows, no notice and no
  // pointer move.
  Fill(f.panel, Boxes{" ", "  ", "", "\t", "", "", "", " "});
  f.panel->Ui().search_button->click();
  QVERIFY(f.Calls().isEmpty());
  QVERIFY(f.dialogs->Texts().isEmpty());
  QVERIFY(f.dialogs->PointerMoves().empty());
  VerifyIdle(f);
}

void PanelSearchTest::quoteOrStarRefused_data() {
  QTest::addColumn<Boxes>("boxes");
  QTest::newRow("quote in Name") << Boxes{"", "O'NEIL"};
  QTest::newRow("star in Class") << Boxes{"", "", "", "", "", "", "", "*"};
  // With both '*' and '?' present, the quote/star notice is given rather than the position notice.
  QTest::newRow("star in Call with ?") << Boxes{"W5*?"};
}

void PanelSearchTest::quoteOrStarRefused() {
  QFETCH(Boxes, boxes);
  PanelFixture f;
  f.Open();
  Fill(f.panel, boxes);
  f.panel->Ui().search_button->click();
  QCOMPARE(f.dialogs->Texts(), QStringList{kQuoteStar});
  QCOMPARE(f.dialogs->ShownDialogs()[0].content.kind, DialogKind::kWarning);
  // The warning is shown with the pointer placed at (10, 25), as the other input notices here are;
  // the not-built notice uses (10, 35).
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(10, 25)));
  QVERIFY(f.Calls().isEmpty());
  VerifyIdle(f);
}

void PanelSearchTest::positionPatternNoticeEndsScan() {
  PanelFixture f;
  f.Open();
  // A '-' beside '?' gives the position notice and ends the scan with no not-found row.
  Fill(f.panel, Boxes{"WA5-?Z"});
  f.panel->Ui().search_button->click();
  QCOMPARE(f.dialogs->Texts(), QStringList{kPositionNotice});
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(10, 25)));
  QVERIFY(f.Calls().isEmpty());  // and no "Not found" row
  VerifyIdle(f);
}

void PanelSearchTest::notFoundRowTakesTheCallBoxText() {
  PanelFixture f;
  f.Open();
  f.form->Ui().call_edit->setText("Call");
  Fill(f.panel, Boxes{"", "NOBODY"});
  f.panel->Ui().search_button->click();
  // Return in a box starts a second search; each not-found row takes the next number, so "#" reads
  // 1 then 2.
  QTest::keyClick(f.panel->Ui().name_edit, Qt::Key_Return);  // Enter in a box searches too
  // Two scans that found nothing: two rows, numbered on.
  QCOMPARE(f.Calls(), (QStringList{"CALL", "CALL"}));
  QCOMPARE(f.Column(10), (QStringList{"1", "2"}));
}

void PanelSearchTest::databaseNotBuilt() {
  PanelFixture f;
  {
    // The block closes the stream before Open, so the five bytes are written when the window first
    // reads the file.
    std::ofstream truncate(f.Database(), std::ios::binary | std::ios::trunc);
    truncate << "W1AW^";  // fewer than 10 bytes
  }
  f.Open();
  f.form->Ui().call_edit->setText("W1AW");
  Fill(f.panel, Boxes{"", "SMITH"});
  f.panel->Ui().search_button->click();
  QCOMPARE(f.dialogs->Texts(), QStringList{kNotBuilt});
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(10, 35)));
  // The not-built path empties the main call box.
  QCOMPARE(f.form->Ui().call_edit->text(), QString());
  QVERIFY(f.Calls().isEmpty());

  f.dialogs->Clear();
  // The similar search applies the same size test and gives the same notice at the same place.
  f.panel->Ui().call_edit->setText("W5ABC");
  f.panel->Ui().similar_button->click();
  QCOMPARE(f.dialogs->Texts(), QStringList{kNotBuilt});
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(10, 35)));
  VerifyIdle(f);
}

void PanelSearchTest::databaseGoneBeforeTheScanReadsIt() {
  // The database passes the size test, then disappears before the scan opens
  // it: the error box says why, no "Not found" row, and the panel is idle.
  // In step with the window, whose first turn comes before the scan opens the
  // file; with time slices the scan's thread may open it first.
  PanelFixture f;
  // kServeEveryLine makes the window's first turn come before the scan opens the file, and ready()
  // always holds, so the file is removed at that first turn.
  f.Open(kServeEveryLine);
  Fill(f.panel, Boxes{"", "SMITH"});
  During(
      f.panel, [] { return true; }, [&] { std::filesystem::remove(f.Database()); });
  f.panel->Ui().search_button->click();
  QCOMPARE(f.dialogs->ShownDialogs().size(), size_t(1));
  QCOMPARE(f.dialogs->ShownDialogs()[0].content.kind, DialogKind::kError);
  QVERIFY(f.dialogs->Texts()[0].contains("Tovalmaster.dat"));
  QVERIFY(f.Calls().isEmpty());
  VerifyIdle(f);
  QVERIFY(f.form->Ui().call_edit->isEnabled());
}

void PanelSearchTest::secondPressStopsWithoutNotFoundRow() {
  PanelFixture f;
  // The 20000 filler names never contain SMITH, so the scan keeps running long after the fixture's
  // matches.
  f.AppendFiller(20000);
  f.Open(kServeEveryLine);
  Fill(f.panel, Boxes{"", "SMITH"});
  bool was_running = false;
  bool idle_at_once = false;
  // Stopped once the fixture's seven SMITHs are in, among the filler lines.
  During(
      f.panel, [&] { return f.Calls().size() == 7; },
      [&] {
        // While it runs, the button reads "Searching" and both call boxes are disabled.
        was_running = f.panel->Ui().search_button->text() == "Searching" &&
                      !f.panel->Ui().call_edit->isEnabled() && !f.form->Ui().call_edit->isEnabled();
        // A second press of Search stops the scan; idle_at_once checks the caption and the box are
        // back within that same click.
        f.panel->Ui().search_button->click();
        idle_at_once =
            f.panel->Ui().search_button->text() == "Search" && f.panel->Ui().call_edit->isEnabled();
      });
  // This click starts the scan and returns after the stop; the act above runs inside it.
  f.panel->Ui().search_button->click();
  QVERIFY(was_running);
  QVERIFY(idle_at_once);
  // The rows found before the stop stay; the filler lines at the end were
  // never reached, and no "Not found" row follows a stop.
  QCOMPARE(f.Calls().size(), 7);
  QVERIFY(!f.Column(2).contains("Not found"));
  VerifyIdle(f);

  // A stopped scan that had found nothing adds no row either.
  Fill(f.panel, Boxes{"", "NOBODY"});
  // Stopped at the first turn, before the NOBODY scan can end on its own; the count stays 7, so
  // rows from the earlier scan remain and no not-found row is added.
  During(
      f.panel, [] { return true; }, [&] { f.panel->Ui().search_button->click(); });
  f.panel->Ui().search_button->click();
  QCOMPARE(f.Calls().size(), 7);
  VerifyIdle(f);
}

void PanelSearchTest::closeStopsAndNestedScanRefused() {
  PanelFixture f;
  f.AppendFiller(20000);
  f.Open(kServeEveryLine);
  // W5ABC fills the Call box, so if Similar does nothing it is because a scan is running, not for
  // want of input.
  Fill(f.panel, Boxes{"W5ABC", "NOBODY"});
  bool similar_ignored = false;
  During(
      f.panel, [] { return true; },
      [&] {
        // "Similar" during an advanced scan does nothing.
        f.panel->Ui().similar_button->click();
        similar_ignored =
            f.panel->Ui().similar_button->text() == "Similar" && !f.panel->SimilarRunning();
        // Close hides the panel's frame and stops the scan; since it was stopped, NOBODY adds no
        // not-found row.
        f.panel->Ui().close_button->click();  // "Close"
      });
  f.panel->Ui().search_button->click();
  QVERIFY(similar_ignored);
  QVERIFY(!f.form->Ui().advanced_search_frame->isVisible());
  QVERIFY(f.form->Ui().call_edit->isEnabled());
  QVERIFY(f.form->Ui().search_button->isEnabled());
  QVERIFY(f.Calls().isEmpty());
  QVERIFY(f.dialogs->Texts().isEmpty());
  VerifyIdle(f);
}

void PanelSearchTest::noLookupDuringAPanelScan() {
  // The magnifier hides the panel and gives the call box back while its scan
  // runs on; the lookup's Search then does nothing until the scan has ended.
  PanelFixture f;
  f.AppendFiller(20000);
  f.Open(kServeEveryLine);
  Fill(f.panel, Boxes{"", "NOBODY"});
  bool lookup_ignored = false;
  During(
      f.panel, [] { return true; },
      [&] {
        // Toggles the panel away while its scan runs on; the main Search below must then be
        // ignored, leaving W1AW in the box and the grid empty.
        f.form->OnAdvancedSearchClicked();
        f.form->Ui().call_edit->setText("W1AW");
        f.form->Ui().search_button->click();
        lookup_ignored = f.form->Ui().search_button->text() == "Search" &&
                         f.form->Ui().call_edit->text() == "W1AW" && f.Calls().isEmpty();
        f.panel->Ui().search_button->click();  // the second press stops the scan
      });
  f.panel->Ui().search_button->click();
  QVERIFY(lookup_ignored);
  QVERIFY(f.Calls().isEmpty());
  QVERIFY(f.dialogs->Texts().isEmpty());
  VerifyIdle(f);
  // Once the scan has ended the lookup runs.
  f.form->Ui().search_button->click();
  QCOMPARE(f.Calls(), QStringList{"W1AW"});
}

void PanelSearchTest::filterChangeAppliesDuringScan() {
  // The filters stay enabled during a scan; ticking "2x3" while it runs
  // excludes the six-character filler calls from the next line on.
  PanelFixture f;
  // Each filler call, e.g. ZZ0QAA, is two letters, a digit and three letters, the 2x3 shape, and
  // all filler names contain QUIXOTE.
  f.AppendFiller(5000);
  f.Open(kServeEveryLine);
  Fill(f.panel, Boxes{"", "QUIXOTE"});
  bool enabled = false;
  // Ready after 100 rows; index 4 is the fifth format check, the one the comment above calls
  // "2x3".
  During(
      f.panel, [&] { return f.Calls().size() >= 100; },
      [&] {
        enabled = f.panel->Ui().format_checks[4]->isEnabled();
        f.panel->Ui().format_checks[4]->click();
      });
  f.panel->Ui().search_button->click();
  QVERIFY(enabled);
  const qsizetype found = f.Calls().size();
  // At least 100 rows from before the tick, but fewer than all 5000 filler lines, so lines read
  // after the tick were excluded.
  QVERIFY(found >= 100);
  QVERIFY(found < 5000);
  // The exclude frame turns red once a format filter is ticked.
  QCOMPARE(f.panel->Ui().exclude_frame->palette().color(QPalette::Window), QColor(255, 0, 0));
}

void PanelSearchTest::similarSearch_data() {
  QTest::addColumn<QString>("call");
  QTest::addColumn<Boxes>("narrowing");
  QTest::addColumn<QString>("formats");
  QTest::addColumn<QStringList>("calls");

  // Not K5ABC (W keeps "0"), W6ABC (another digit) or W5ABCD (length).
  QTest::newRow("W5ABC") << "W5ABC" << Boxes{} << "" << QStringList{"W5ABC", "W5JCD", "W5KEB"};
  // The call is trimmed and up-cased before the search; the trimmed text is written back to the
  // box, as checked below.
  QTest::newRow("lower case, blanks trimmed")
      << "  w5abc " << Boxes{} << "" << QStringList{"W5ABC", "W5JCD", "W5KEB"};
  QTest::newRow("narrowed by Name") << "W5ABC" << Boxes{"", "gill"} << "" << QStringList{"W5JCD"};
  // Even with first-letter mode ticked, Name "H" is matched as a substring.
  QTest::newRow("Name is a criterion, never first-letter")
      << "W5ABC" << Boxes{"", "H"} << "" << QStringList{"W5JCD"};
  QTest::newRow("narrowed by State")
      << "W5ABC" << Boxes{"", "", "", "", "", "TX"} << "" << QStringList{"W5KEB"};
  // W5AB is itself 1x2, so excluding 1x2 leaves an empty grid, with no not-found row.
  QTest::newRow("W5AB with 1x2 lists nothing") << "W5AB" << Boxes{} << "1x2" << QStringList{};
  QTest::newRow("W5AB") << "W5AB" << Boxes{} << "" << QStringList{"W5AB", "W5JD"};
  QTest::newRow("KA5XYZ") << "KA5XYZ" << Boxes{} << "" << QStringList{"KA5XYZ"};
}

void PanelSearchTest::similarSearch() {
  QFETCH(QString, call);
  QFETCH(Boxes, narrowing);
  QFETCH(QString, formats);
  QFETCH(QStringList, calls);
  PanelFixture f;
  f.Open();
  Fill(f.panel, narrowing);
  f.panel->Ui().call_edit->setText(call);
  f.panel->Ui().first_letter_check->setChecked(true);  // has no effect on a similar search
  TickFormats(f.panel, formats);

  QTest::mouseClick(f.panel->Ui().similar_button, Qt::LeftButton);

  QCOMPARE(f.Calls(), calls);  // and no "Not found" row when nothing is similar
  QCOMPARE(f.panel->Ui().call_edit->text(), call.trimmed());
  QVERIFY(f.dialogs->Texts().isEmpty());
  VerifyIdle(f);
  QVERIFY(f.form->Ui().call_edit->isEnabled());
}

void PanelSearchTest::similarChecks_data() {
  QTest::addColumn<QString>("call");
  QTest::addColumn<QString>("notice");
  // Blanks trim to an empty call, which is refused silently: no notice at all.
  QTest::newRow("empty") << "   "
                         << "";
  // " WA5 " trims to three characters, too short for a call.
  QTest::newRow("three characters") << " WA5 "
                                    << "Invalid Call sign.";
  QTest::newRow("a hyphen") << "W5A-C"
                            << "Special characters not allowed in Call sign.";
  // '?' is refused here although the advanced search accepts it as a position pattern.
  QTest::newRow("a question mark") << "WA5?AZ"
                                   << "Special characters not allowed in Call sign.";
}

void PanelSearchTest::similarChecks() {
  QFETCH(QString, call);
  QFETCH(QString, notice);
  PanelFixture f;
  f.Open();
  f.panel->Ui().call_edit->setText(call);
  f.panel->Ui().similar_button->click();
  QCOMPARE(f.panel->Ui().call_edit->text(), call.trimmed());
  if (notice.isEmpty()) {
    QVERIFY(f.dialogs->Texts().isEmpty());
  } else {
    QCOMPARE(f.dialogs->Texts(), QStringList{notice});
    QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(10, 25)));
  }
  QVERIFY(f.Calls().isEmpty());
  VerifyIdle(f);
}

void PanelSearchTest::clearStopsSimilarScan() {
  PanelFixture f;
  f.AppendFiller(20000);
  f.Open(kServeEveryLine);
  f.panel->Ui().call_edit->setText("W5ABC");
  bool searching = false;
  bool advanced_ignored = false;
  // The filler is appended after the fixture lines, so the three similar calls are in before the
  // scan reaches it.
  During(
      f.panel, [&] { return f.Calls().size() == 3; },
      [&] {
        searching = f.panel->Ui().similar_button->text() == "Searching";
        // "Search" during a similar scan does nothing.
        f.panel->Ui().search_button->click();
        advanced_ignored =
            f.panel->Ui().search_button->text() == "Search" && !f.panel->AdvancedRunning();
        // The answer is queued before the click, because the click asks for confirmation and takes
        // the next queued answer.
        f.dialogs->QueueAnswer(true);
        f.panel->Ui().clear_button->click();  // "Clear", answered Yes
      });
  f.panel->Ui().similar_button->click();
  QVERIFY(searching);
  QVERIFY(advanced_ignored);
  QCOMPARE(f.dialogs->Texts(), QStringList{"Clear edit boxs?"});
  QCOMPARE(f.panel->Ui().call_edit->text(), QString());
  // Clear empties the boxes but keeps the rows already found.
  QCOMPARE(f.Calls(), (QStringList{"W5ABC", "W5JCD", "W5KEB"}));
  VerifyIdle(f);
}

void PanelSearchTest::focusAfterAScan_data() {
  QTest::addColumn<bool>("similar");
  QTest::addColumn<QString>("criterion");
  QTest::addColumn<bool>("rowsAdded");
  // "nobody" adds a not-found row and counts as a row added; "k9zzz" finds nothing similar and
  // adds none.
  QTest::newRow("advanced, rows") << false << "smith" << true;
  QTest::newRow("advanced, a Not found row") << false << "nobody" << true;
  QTest::newRow("similar, rows") << true << "w5abc" << true;
  QTest::newRow("similar, nothing similar") << true << "k9zzz" << false;
}

// A scan disables the box that has the focus. Each row added to the grid
// sends the focus to the tool bar; a scan that adds none leaves it on the
// panel. Either way the next Space goes to no check box.
void PanelSearchTest::focusAfterAScan() {
  QFETCH(bool, similar);
  QFETCH(QString, criterion);
  QFETCH(bool, rowsAdded);
  PanelFixture f;
  f.Open();
  // The window must be active before setFocus takes effect; QTRY_VERIFY then polls until the focus
  // has arrived.
  QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
  QLineEdit* box = similar ? f.panel->Ui().call_edit : f.panel->Ui().name_edit;
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  // Typed as key events, so the text reaches the box as a user's typing would.
  QTest::keyClicks(box, criterion);
  if (similar)
    QTest::mouseClick(f.panel->Ui().similar_button, Qt::LeftButton);
  else
    QTest::keyClick(box, Qt::Key_Return);
  // When rows are expected, the grid must hold at least one.
  QVERIFY(!f.Calls().isEmpty() || !rowsAdded);
  VerifyIdle(f);
  QWidget* expected = rowsAdded ? static_cast<QWidget*>(f.form->Ui().tool_bar_controls)
                                : static_cast<QWidget*>(f.panel);
  QCOMPARE(QApplication::focusWidget(), expected);
  // The Space goes to whichever widget now holds the focus; no check box below may have been
  // toggled by it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QVERIFY(!f.panel->Ui().first_letter_check->isChecked());
  for (QCheckBox* format : f.panel->Ui().format_checks) QVERIFY(!format->isChecked());
}

// Percent of lines read over RecordCount, rounded half up: 1/200 is 0.5 and gives 1, 1/201 is
// about 0.4975 and gives 0, 2/3 gives 67, and 7499/1500000 is about 0.49993 and gives 0.
void PanelSearchTest::progressPercent_data() {
  QTest::addColumn<qulonglong>("lines");
  QTest::addColumn<qlonglong>("recordCount");
  QTest::addColumn<int>("percent");
  QTest::newRow("start") << 0ULL << 200LL << 0;
  QTest::newRow("half rounds up") << 1ULL << 200LL << 1;
  QTest::newRow("just below half") << 1ULL << 201LL << 0;
  QTest::newRow("two thirds") << 2ULL << 3LL << 67;
  QTest::newRow("end") << 200ULL << 200LL << 100;
  // More lines than records still reads 100, as does a zero or negative RecordCount.
  QTest::newRow("more lines than records") << 5000ULL << 28LL << 100;
  QTest::newRow("RecordCount 0") << 10ULL << 0LL << 100;
  QTest::newRow("RecordCount negative") << 10ULL << -5LL << 100;
  QTest::newRow("large database") << 1499999ULL << 1500000LL << 100;
  QTest::newRow("large, early") << 7499ULL << 1500000LL << 0;
}

void PanelSearchTest::progressPercent() {
  QFETCH(qulonglong, lines);
  QFETCH(qlonglong, recordCount);
  QFETCH(int, percent);
  // A free function of its two inputs, checked without opening a window.
  QCOMPARE(ScanProgressPercent(lines, recordCount), percent);
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(PanelSearchTest)
#include "panel_search.moc"
