// The advanced-search panel's controls outside its scans: the filters and
// their look, first-letter mode, "Clear" and "Close", the help panels, the
// names list, dragging, caption clicks, blinking and the placement store.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "app/command_button.h"
#include "app/criteria_help_panel.h"
#include "app/first_names_panel.h"
#include "panel_fixture.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"

using namespace tovalin;
using tovalin::test::PanelFixture;

namespace {

// The exclude frame's window colour while no format box is ticked.
const QColor kBeige(231, 223, 173);
// The exclude frame's colour while at least one format box is ticked.
const QColor kRedFrame(255, 0, 0);
// The "Exclude" button's caption colour while any format box is ticked; it is kNavy when none is.
const QColor kYellow(255, 255, 0);

// Reads the Window role of the exclude frame's palette, which is what the panel changes to show
// the filter state.
QColor FrameColour(const AdvancedSearchPanel* panel) {
  return panel->Ui().exclude_frame->palette().color(QPalette::Window);
}

// Returns the states of format boxes 1 to 5 in order, through FormatBox(n).
QList<bool> Ticks(const AdvancedSearchPanel* panel) {
  QList<bool> ticks;
  for (int n = 1; n <= 5; ++n) ticks << panel->FormatBox(n)->isChecked();
  return ticks;
}

// Sends a press, moves and a release to a widget; the points are in the
// widget's coordinates at the press, as the mouse moves over the screen.
void Drag(QWidget* widget, QPoint from, const QList<QPoint>& path) {
  // Every point is turned into a screen position from the widget's origin at the press, then
  // mapped back for each event. If the widget moves during the drag, the event's local position
  // shifts as a real mouse's would.
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  auto send = [widget, origin](QEvent::Type type, QPoint at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
    const QPoint global = origin + at;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  // Moves carry no changing button but report the left button held; the release falls back to the
  // press point when path is empty.
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (const QPoint& at : path) send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton,
       Qt::NoButton);
}

// Clicks into the names list on the given line.
void ClickNamesLine(QPlainTextEdit* memo, int line) {
  // line is a 0-based block number; clicking 2 pixels right of the cursor's spot at the block's
  // start lands on that line's first character.
  QTextCursor cursor(memo->document()->findBlockByNumber(line));
  const QPoint at = memo->cursorRect(cursor).center() + QPoint(2, 0);
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

// Drives the advanced-search panel through PanelFixture, which opens the window with its panel and
// scripted dialogs.
class PanelControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void excludeColours();
  void firstLetterLabels();
  void clearAsksWhenAnyBoxHoldsText_data();
  void clearAsksWhenAnyBoxHoldsText();
  void closeHidesAndEnablesTheCallBox();
  void helpPanelsAtMostOneDown();
  void criteriaHelpText();
  void namesListPasteInFocusedName();
  void boxPopupMenus();
  void dragByBackgroundStaysInWindow();
  void captionLabelClosesDownloadPanel();
  void blinkSteps();
  void placementStoreRoundTrip();
};

void PanelControlsTest::excludeColours() {
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->Ui().exclude_button->CaptionColor(), kNavy);

  // format_checks is 0-based while FormatBox is 1-based: format_checks[1] and [3] are boxes 2 and
  // 4, as Ticks shows.
  QTest::mouseClick(p->Ui().format_checks[1], Qt::LeftButton);
  QTest::mouseClick(p->Ui().format_checks[3], Qt::LeftButton);
  QCOMPARE(Ticks(p), (QList<bool>{false, true, false, true, false}));
  QCOMPARE(FrameColour(p), kRedFrame);
  QCOMPARE(p->Ui().exclude_button->CaptionColor(), kYellow);

  // With any box ticked "Exclude" clears all five...
  p->Ui().exclude_button->click();
  QCOMPARE(Ticks(p), (QList<bool>{false, false, false, false, false}));
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->Ui().exclude_button->CaptionColor(), kNavy);
  // ...and with none ticked it ticks all five.
  p->Ui().exclude_button->click();
  QCOMPARE(Ticks(p), (QList<bool>{true, true, true, true, true}));
  QCOMPARE(FrameColour(p), kRedFrame);
  QCOMPARE(p->Ui().exclude_button->CaptionColor(), kYellow);

  // Unticking the last one by one returns the look when none is left.
  for (int n = 1; n <= 4; ++n) QTest::mouseClick(p->FormatBox(n), Qt::LeftButton);
  QCOMPARE(FrameColour(p), kRedFrame);
  QTest::mouseClick(p->Ui().format_checks[4], Qt::LeftButton);
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->Ui().exclude_button->CaptionColor(), kNavy);
}

// In first-letter mode the upper caption changes text, the second caption appears, and both move
// up 4 pixels; turning it off restores the text, the visibility and the positions.
void PanelControlsTest::firstLetterLabels() {
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  const QPoint upper = p->Ui().name_label->pos();
  const QPoint lower = p->Ui().first_name_label->pos();
  QCOMPARE(p->Ui().name_label->text(), QString("Name:"));
  QVERIFY(!p->Ui().first_name_label->isVisible());
  QVERIFY(upper.y() < lower.y());

  QTest::mouseClick(p->Ui().first_letter_check, Qt::LeftButton);
  QCOMPARE(p->Ui().name_label->text(), QString("1st letter/"));
  QCOMPARE(p->Ui().first_name_label->text(), QString("1st name:"));
  QVERIFY(p->Ui().first_name_label->isVisible());
  QCOMPARE(p->Ui().name_label->pos(), upper - QPoint(0, 4));
  QCOMPARE(p->Ui().first_name_label->pos(), lower - QPoint(0, 4));

  QTest::mouseClick(p->Ui().first_letter_check, Qt::LeftButton);
  QCOMPARE(p->Ui().name_label->text(), QString("Name:"));
  QVERIFY(!p->Ui().first_name_label->isVisible());
  QCOMPARE(p->Ui().name_label->pos(), upper);
  QCOMPARE(p->Ui().first_name_label->pos(), lower);
}

void PanelControlsTest::clearAsksWhenAnyBoxHoldsText_data() {
  // box is the 1-based index passed to Box(n), from 1 to 8; 0 leaves every box empty. Blanks alone
  // count as text.
  QTest::addColumn<int>("box");  // 0: none
  QTest::addColumn<QString>("text");
  QTest::newRow("all empty: no question") << 0 << "";
  QTest::newRow("only PO Box") << 8 << "45";
  QTest::newRow("blanks count") << 3 << "  ";
}

void PanelControlsTest::clearAsksWhenAnyBoxHoldsText() {
  QFETCH(int, box);
  QFETCH(QString, text);
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  if (box) p->Box(box)->setText(text);

  // When every box is empty no question is asked, so this queued answer is never used and stays
  // pending.
  f.dialogs->QueueAnswer(false);  // "No" keeps the boxes
  p->Ui().clear_button->click();
  if (box == 0) {
    QVERIFY(f.dialogs->Texts().isEmpty());
    QCOMPARE(f.dialogs->PendingAnswers(), size_t(1));
    return;
  }
  QCOMPARE(f.dialogs->Texts(), QStringList{"Clear edit boxs?"});
  QCOMPARE(f.dialogs->ShownDialogs()[0].content.kind, DialogKind::kQuestion);
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(-25, 35)));
  QCOMPARE(p->Box(box)->text(), text);

  // The question is asked again, and "Yes" empties all eight boxes, not only the one filled.
  f.dialogs->QueueAnswer(true);  // "Yes" empties all eight
  p->Ui().clear_button->click();
  for (int n = 1; n <= 8; ++n) QCOMPARE(p->Box(n)->text(), QString());
}

// While the panel is shown the main call box and search button are disabled; "Close" hides the
// panel and enables them again.
void PanelControlsTest::closeHidesAndEnablesTheCallBox() {
  PanelFixture f;
  f.Open();
  QVERIFY(f.form->Ui().advanced_search_frame->isVisible());
  QVERIFY(!f.form->Ui().call_edit->isEnabled());
  QVERIFY(!f.form->Ui().search_button->isEnabled());
  f.panel->Ui().state_edit->setText("TX");
  f.panel->Ui().format_checks[2]->setChecked(true);

  f.panel->Ui().close_button->click();
  QVERIFY(!f.form->Ui().advanced_search_frame->isVisible());
  QVERIFY(f.form->Ui().call_edit->isEnabled());
  QVERIFY(f.form->Ui().search_button->isEnabled());
  // Texts and switches stay while the panel is hidden.
  f.form->OnAdvancedSearchClicked();
  QCOMPARE(f.panel->Ui().state_edit->text(), QString("TX"));
  QVERIFY(f.panel->Ui().format_checks[2]->isChecked());
}

// Each help panel opens centred across the panel's width at y 29; opening one raises the other's
// button and hides its panel.
void PanelControlsTest::helpPanelsAtMostOneDown() {
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  CriteriaHelpPanel* criteria = p->Ui().criteria_help;
  FirstNamesPanel* names = p->Ui().first_names;

  QTest::mouseClick(p->Ui().criteria_help_button, Qt::LeftButton);
  QVERIFY(p->Ui().criteria_help_button->isChecked());
  QVERIFY(criteria->isVisible());
  QCOMPARE(criteria->pos(), QPoint(p->width() / 2 - criteria->width() / 2, 29));
  QVERIFY(criteria->width() <= p->width());

  // The left button raises the right one and swaps the panels.
  QTest::mouseClick(p->Ui().first_names_button, Qt::LeftButton);
  QVERIFY(p->Ui().first_names_button->isChecked());
  QVERIFY(!p->Ui().criteria_help_button->isChecked());
  QVERIFY(!criteria->isVisible());
  QVERIFY(names->isVisible());
  QCOMPARE(names->pos(), QPoint(p->width() / 2 - names->width() / 2, 29));

  // The names list's "Close" raises its button.
  QTest::mouseClick(names->CloseButton(), Qt::LeftButton);
  QVERIFY(!names->isVisible());
  QVERIFY(!p->Ui().first_names_button->isChecked());

  // A click on the criteria help's text closes it; so does its button.
  QTest::mouseClick(p->Ui().criteria_help_button, Qt::LeftButton);
  QTest::mouseClick(criteria->TextLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QVERIFY(!criteria->isVisible());
  QVERIFY(!p->Ui().criteria_help_button->isChecked());
  // The first click opens the criteria help, the second closes it again.
  QTest::mouseClick(p->Ui().criteria_help_button, Qt::LeftButton);
  QTest::mouseClick(p->Ui().criteria_help_button, Qt::LeftButton);
  QVERIFY(!criteria->isVisible());
  QVERIFY(!p->Ui().first_names_button->isChecked() && !p->Ui().criteria_help_button->isChecked());
  QCOMPARE(p->Ui().first_names_button->toolTip(), QString("Program help"));
  QCOMPARE(p->Ui().criteria_help_button->toolTip(), QString("Program help"));
}

// The criteria help has 17 lines, three of them a single blank, at indices 4, 9 and 14; the panel
// shows them joined by newlines.
void PanelControlsTest::criteriaHelpText() {
  const QStringList& lines = CriteriaHelpPanel::Lines();
  QCOMPARE(lines.size(), 17);
  QCOMPARE(lines.count(" "), 3);
  // A blank line before each "Example" line and before "List all calls".
  for (int i : {5, 10, 15}) QCOMPARE(lines[i - 1], QString(" "));
  QCOMPARE(lines[1], QString("criteria is  known, separate search criteria with semicolons.  "
                             "Criteria"));
  QCOMPARE(lines[5], QString("Example 1: Known search criteria is:"));
  QCOMPARE(lines[12], QString("  Street lmay be is 'Golf Course Drive' - put 'golf;course' in "
                              "'Address:'"));
  QCOMPARE(lines[16], QString("  Call sign heard was WA5somethingAZ - put 'WA5?AZ' in 'Call:'"));
  PanelFixture f;
  f.Open();
  QCOMPARE(f.panel->Ui().criteria_help->TextLabel()->text(), lines.join('\n'));
}

void PanelControlsTest::namesListPasteInFocusedName() {
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  QPlainTextEdit* memo = p->Ui().first_names->List();
  // Loaded by the window from system/names.dat.
  QCOMPARE(memo->toPlainText(), QString("SMITH, JOHN\nMARY-ANN\nO NEIL, PAT\nWILLIAM"));

  // Nothing picked yet: the box keeps its text.
  p->Ui().name_edit->setText("BILL");
  // With no line of the names list picked, pasting leaves the name box as it was.
  p->Ui().paste_name_action->trigger();
  QCOMPARE(p->Ui().name_edit->text(), QString("BILL"));

  // The names panel is opened first so that its lines can be clicked.
  p->Ui().first_names_button->click();
  const struct {
    int line;
    const char* criterion;
  } cases[] = {{1, "MARY^ANN"}, {0, "SMITH^JOHN"}, {2, "ONEIL^PAT"}, {3, "WILLIAM"}};
  for (const auto& c : cases) {
    ClickNamesLine(memo, c.line);
    p->Ui().paste_name_action->trigger();
    QCOMPARE(p->Ui().name_edit->text(), QString(c.criterion));
  }
  QCOMPARE(NameToCriterion(" A - B , C "), QString("A^B^C"));
}

void PanelControlsTest::boxPopupMenus() {
  PanelFixture f;
  f.Open();
  // The menu that pops up over a box, closed again at once.
  auto popup_over = [&](QLineEdit* box) {
    QMenu* shown = nullptr;
    QTimer::singleShot(0, box, [&] {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (shown) shown->close();
    });
    emit box->customContextMenuRequested(QPoint(5, 5));
    return shown;
  };
  // The panel's call box reuses the main window's call box menu.
  QCOMPARE(popup_over(f.panel->Ui().call_edit), f.form->Ui().call_edit_menu);  // "Paste Last Call"
  QMenu* name_menu = popup_over(f.panel->Ui().name_edit);
  QCOMPARE(name_menu, f.panel->Ui().name_menu);
  QCOMPARE(name_menu->actions().size(), 1);
  QCOMPARE(name_menu->actions()[0]->text(), QString("Paste in focused name"));
}

void PanelControlsTest::dragByBackgroundStaysInWindow() {
  PanelFixture f;
  f.Open();
  QWidget* frame = f.form->Ui().advanced_search_frame;
  const QPoint start = frame->pos();
  // The panel frame starts at (174, 121) in its parent.
  QCOMPARE(start, QPoint(174, 121));
  // childAt returns null there, so the press lands on the panel's own background and not on a
  // child.
  const QPoint grip(300, 16);  // between the progress bar and the help buttons
  QCOMPARE(f.panel->childAt(grip), nullptr);

  // The frame ends up moved by the last point's offset, (-30, 40), whatever the points in between
  // were.
  Drag(f.panel, grip, {grip + QPoint(10, 5), grip + QPoint(-30, 40)});
  QCOMPARE(frame->pos(), start + QPoint(-30, 40));

  // Far beyond the window's corner: the panel stops at its edges.
  const QWidget* area = frame->parentWidget();
  // Clamped to the parent: far past the lower right the frame's corner stops at the parent's size
  // minus its own, and far past the upper left at (0, 0).
  Drag(f.panel, grip, {grip + QPoint(5000, 5000)});
  QCOMPARE(frame->pos(), QPoint(area->width() - frame->width(), area->height() - frame->height()));
  Drag(f.panel, grip, {grip - QPoint(5000, 5000)});
  QCOMPARE(frame->pos(), QPoint(0, 0));

  // A press on a caption or a box never moves it.
  Drag(f.panel->Ui().name_label, QPoint(5, 5), {QPoint(60, 60)});
  Drag(f.panel->Ui().address_edit, QPoint(5, 5), {QPoint(60, 60)});
  QCOMPARE(frame->pos(), QPoint(0, 0));
}

void PanelControlsTest::captionLabelClosesDownloadPanel() {
  PanelFixture f;
  f.Open();
  f.form->Ui().download_instructions_button->click();
  QVERIFY(f.form->Ui().download_panel->isVisible());
  // Clicking this caption hides the download panel and raises its button, without moving the
  // search panel.
  QTest::mouseClick(f.panel->findChild<QLabel*>("Label13"), Qt::LeftButton);  // "PO Box:"
  QVERIFY(!f.form->Ui().download_panel->isVisible());
  QVERIFY(!f.form->Ui().download_instructions_button->isChecked());
  QCOMPARE(f.form->Ui().advanced_search_frame->pos(), QPoint(174, 121));
}

void PanelControlsTest::blinkSteps() {
  PanelFixture f;
  f.Open();
  AdvancedSearchPanel* p = f.panel;
  // Both blink timers tick every 250 ms; each call of a blink slot flips between lit LED with navy
  // caption and dark LED with red caption.
  QCOMPARE(p->Ui().search_blink_timer->interval(), 250);
  QCOMPARE(p->Ui().similar_blink_timer->interval(), 250);
  p->OnSearchBlink();
  QVERIFY(p->Ui().scan_led->Lit());
  QCOMPARE(p->Ui().search_button->CaptionColor(), kNavy);
  p->OnSearchBlink();
  QVERIFY(!p->Ui().scan_led->Lit());
  QCOMPARE(p->Ui().search_button->CaptionColor(), kRed);
  // Each timer keeps its own phase.
  p->OnSimilarBlink();
  QVERIFY(p->Ui().scan_led->Lit());
  QCOMPARE(p->Ui().similar_button->CaptionColor(), kNavy);
  p->OnSimilarBlink();
  QCOMPARE(p->Ui().similar_button->CaptionColor(), kRed);
}

// Fills all eight boxes, ticks format box 3 (format_checks[2]) and first-letter mode, and moves
// the panel to (100, 90). It then saves, rebuilds the window and expects every one of these back,
// with the red frame a ticked box brings.
void PanelControlsTest::placementStoreRoundTrip() {
  PanelFixture f;
  f.Open();
  const QStringList texts = {"W5?BC",     "Bill;William", "golf", "45",
                             "ger^ville", "TX;LA",        "787",  "E"};
  for (int n = 1; n <= 8; ++n) f.panel->Box(n)->setText(texts[n - 1]);
  f.panel->Ui().format_checks[2]->setChecked(true);
  f.panel->Ui().first_letter_check->setChecked(true);
  f.form->Ui().advanced_search_frame->move(100, 90);
  QString error;
  QVERIFY2(f.form->SavePlacement(&error), qPrintable(error));
  // Destroying the window first makes the reopened one take its state from the store and not from
  // live widgets.
  f.form.reset();

  f.Open();
  for (int n = 1; n <= 8; ++n) QCOMPARE(f.panel->Box(n)->text(), texts[n - 1]);
  QCOMPARE(Ticks(f.panel), (QList<bool>{false, false, true, false, false}));
  QVERIFY(f.panel->Ui().first_letter_check->isChecked());
  QCOMPARE(f.panel->Ui().name_label->text(), QString("1st letter/"));
  QVERIFY(!f.panel->Ui().first_name_label->isHidden());
  QCOMPARE(f.form->Ui().advanced_search_frame->pos(), QPoint(100, 90));
  QCOMPARE(FrameColour(f.panel), kRedFrame);
}

// Widgets need a full QApplication, unlike the ini tests.
QTEST_MAIN(PanelControlsTest)
#include "panel_controls.moc"
