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

#include "app/criteria_help_panel.h"
#include "app/names_panel.h"
#include "app/speed_button.h"
#include "panel_fixture.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"

using namespace tovalin;
using tovalin::test::PanelFixture;

namespace {

const QColor kBeige(231, 223, 173);
const QColor kRedFrame(255, 0, 0);
const QColor kYellow(255, 255, 0);

QColor FrameColour(const TAdvancedPanel* panel) {
  return panel->Panel24->palette().color(QPalette::Window);
}

QList<bool> Ticks(const TAdvancedPanel* panel) {
  QList<bool> ticks;
  for (int n = 1; n <= 5; ++n) ticks << panel->FormatBox(n)->isChecked();
  return ticks;
}

// Sends a press, moves and a release to a widget; the points are in the
// widget's coordinates at the press, as the mouse moves over the screen.
void Drag(QWidget* widget, QPoint from, const QList<QPoint>& path) {
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  auto send = [widget, origin](QEvent::Type type, QPoint at, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
    const QPoint global = origin + at;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (const QPoint& at : path) send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton,
       Qt::NoButton);
}

// Clicks into the names list on the given line.
void ClickNamesLine(QPlainTextEdit* memo, int line) {
  QTextCursor cursor(memo->document()->findBlockByNumber(line));
  const QPoint at = memo->cursorRect(cursor).center() + QPoint(2, 0);
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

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
  TAdvancedPanel* p = f.panel;
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->SpeedButton14->CaptionColor(), kNavy);

  QTest::mouseClick(p->CheckBox2, Qt::LeftButton);
  QTest::mouseClick(p->CheckBox4, Qt::LeftButton);
  QCOMPARE(Ticks(p), (QList<bool>{false, true, false, true, false}));
  QCOMPARE(FrameColour(p), kRedFrame);
  QCOMPARE(p->SpeedButton14->CaptionColor(), kYellow);

  // With any box ticked "Exclude" clears all five...
  p->SpeedButton14->click();
  QCOMPARE(Ticks(p), (QList<bool>{false, false, false, false, false}));
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->SpeedButton14->CaptionColor(), kNavy);
  // ...and with none ticked it ticks all five.
  p->SpeedButton14->click();
  QCOMPARE(Ticks(p), (QList<bool>{true, true, true, true, true}));
  QCOMPARE(FrameColour(p), kRedFrame);
  QCOMPARE(p->SpeedButton14->CaptionColor(), kYellow);

  // Unticking the last one by one returns the look when none is left.
  for (int n = 1; n <= 4; ++n) QTest::mouseClick(p->FormatBox(n), Qt::LeftButton);
  QCOMPARE(FrameColour(p), kRedFrame);
  QTest::mouseClick(p->CheckBox5, Qt::LeftButton);
  QCOMPARE(FrameColour(p), kBeige);
  QCOMPARE(p->SpeedButton14->CaptionColor(), kNavy);
}

void PanelControlsTest::firstLetterLabels() {
  PanelFixture f;
  f.Open();
  TAdvancedPanel* p = f.panel;
  const QPoint upper = p->Label8->pos();
  const QPoint lower = p->Label9->pos();
  QCOMPARE(p->Label8->text(), QString("Name:"));
  QVERIFY(!p->Label9->isVisible());
  QVERIFY(upper.y() < lower.y());

  QTest::mouseClick(p->CheckBox6, Qt::LeftButton);
  QCOMPARE(p->Label8->text(), QString("1st letter/"));
  QCOMPARE(p->Label9->text(), QString("1st name:"));
  QVERIFY(p->Label9->isVisible());
  QCOMPARE(p->Label8->pos(), upper - QPoint(0, 4));
  QCOMPARE(p->Label9->pos(), lower - QPoint(0, 4));

  QTest::mouseClick(p->CheckBox6, Qt::LeftButton);
  QCOMPARE(p->Label8->text(), QString("Name:"));
  QVERIFY(!p->Label9->isVisible());
  QCOMPARE(p->Label8->pos(), upper);
  QCOMPARE(p->Label9->pos(), lower);
}

void PanelControlsTest::clearAsksWhenAnyBoxHoldsText_data() {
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
  TAdvancedPanel* p = f.panel;
  if (box) p->Box(box)->setText(text);

  f.dialogs->QueueAnswer(false);  // "No" keeps the boxes
  p->SpeedButton10->click();
  if (box == 0) {
    QVERIFY(f.dialogs->Texts().isEmpty());
    QCOMPARE(f.dialogs->PendingAnswers(), size_t(1));
    return;
  }
  QCOMPARE(f.dialogs->Texts(), QStringList{"Clear edit boxs?"});
  QCOMPARE(f.dialogs->ShownDialogs()[0].content.kind, DialogKind::kQuestion);
  QCOMPARE(f.dialogs->ShownDialogs()[0].pointer, std::optional<QPoint>(QPoint(-25, 35)));
  QCOMPARE(p->Box(box)->text(), text);

  f.dialogs->QueueAnswer(true);  // "Yes" empties all eight
  p->SpeedButton10->click();
  for (int n = 1; n <= 8; ++n) QCOMPARE(p->Box(n)->text(), QString());
}

void PanelControlsTest::closeHidesAndEnablesTheCallBox() {
  PanelFixture f;
  f.Open();
  QVERIFY(f.form->Panel15->isVisible());
  QVERIFY(!f.form->Edit1->isEnabled());
  QVERIFY(!f.form->SpeedButton1->isEnabled());
  f.panel->Edit5AS->setText("TX");
  f.panel->CheckBox3->setChecked(true);

  f.panel->SpeedButton9->click();
  QVERIFY(!f.form->Panel15->isVisible());
  QVERIFY(f.form->Edit1->isEnabled());
  QVERIFY(f.form->SpeedButton1->isEnabled());
  // Texts and switches stay while the panel is hidden.
  f.form->SpeedButton4Click();
  QCOMPARE(f.panel->Edit5AS->text(), QString("TX"));
  QVERIFY(f.panel->CheckBox3->isChecked());
}

void PanelControlsTest::helpPanelsAtMostOneDown() {
  PanelFixture f;
  f.Open();
  TAdvancedPanel* p = f.panel;
  TCriteriaHelpPanel* criteria = p->Panel17;
  TNamesPanel* names = p->Panel16;

  QTest::mouseClick(p->SpeedButton21, Qt::LeftButton);
  QVERIFY(p->SpeedButton21->isChecked());
  QVERIFY(criteria->isVisible());
  QCOMPARE(criteria->pos(), QPoint(p->width() / 2 - criteria->width() / 2, 29));
  QVERIFY(criteria->width() <= p->width());

  // The left button raises the right one and swaps the panels.
  QTest::mouseClick(p->SpeedButton5, Qt::LeftButton);
  QVERIFY(p->SpeedButton5->isChecked());
  QVERIFY(!p->SpeedButton21->isChecked());
  QVERIFY(!criteria->isVisible());
  QVERIFY(names->isVisible());
  QCOMPARE(names->pos(), QPoint(p->width() / 2 - names->width() / 2, 29));

  // The names list's "Close" raises its button.
  QTest::mouseClick(names->EncartaButton2, Qt::LeftButton);
  QVERIFY(!names->isVisible());
  QVERIFY(!p->SpeedButton5->isChecked());

  // A click on the criteria help's text closes it; so does its button.
  QTest::mouseClick(p->SpeedButton21, Qt::LeftButton);
  QTest::mouseClick(criteria->Label10, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QVERIFY(!criteria->isVisible());
  QVERIFY(!p->SpeedButton21->isChecked());
  QTest::mouseClick(p->SpeedButton21, Qt::LeftButton);
  QTest::mouseClick(p->SpeedButton21, Qt::LeftButton);
  QVERIFY(!criteria->isVisible());
  QVERIFY(!p->SpeedButton5->isChecked() && !p->SpeedButton21->isChecked());
  QCOMPARE(p->SpeedButton5->toolTip(), QString("Program help"));
  QCOMPARE(p->SpeedButton21->toolTip(), QString("Program help"));
}

void PanelControlsTest::criteriaHelpText() {
  const QStringList& lines = TCriteriaHelpPanel::Lines();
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
  QCOMPARE(f.panel->Panel17->Label10->text(), lines.join('\n'));
}

void PanelControlsTest::namesListPasteInFocusedName() {
  PanelFixture f;
  f.Open();
  TAdvancedPanel* p = f.panel;
  QPlainTextEdit* memo = p->Panel16->Memo3;
  // Loaded by the window from system/names.dat.
  QCOMPARE(memo->toPlainText(), QString("SMITH, JOHN\nMARY-ANN\nO NEIL, PAT\nWILLIAM"));

  // Nothing picked yet: the box keeps its text.
  p->Edit2AS->setText("BILL");
  p->PasteInName1->trigger();
  QCOMPARE(p->Edit2AS->text(), QString("BILL"));

  p->SpeedButton5->click();
  const struct {
    int line;
    const char* criterion;
  } cases[] = {{1, "MARY^ANN"}, {0, "SMITH^JOHN"}, {2, "ONEIL^PAT"}, {3, "WILLIAM"}};
  for (const auto& c : cases) {
    ClickNamesLine(memo, c.line);
    p->PasteInName1->trigger();
    QCOMPARE(p->Edit2AS->text(), QString(c.criterion));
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
  QCOMPARE(popup_over(f.panel->Edit1AS), f.form->PopupMenu3);  // "Paste Last Call"
  QMenu* name_menu = popup_over(f.panel->Edit2AS);
  QCOMPARE(name_menu, f.panel->PopupMenu4);
  QCOMPARE(name_menu->actions().size(), 1);
  QCOMPARE(name_menu->actions()[0]->text(), QString("Paste in focused name"));
}

void PanelControlsTest::dragByBackgroundStaysInWindow() {
  PanelFixture f;
  f.Open();
  QWidget* frame = f.form->Panel15;
  const QPoint start = frame->pos();
  QCOMPARE(start, QPoint(174, 121));
  const QPoint grip(300, 16);  // between the progress bar and the help buttons
  QCOMPARE(f.panel->childAt(grip), nullptr);

  Drag(f.panel, grip, {grip + QPoint(10, 5), grip + QPoint(-30, 40)});
  QCOMPARE(frame->pos(), start + QPoint(-30, 40));

  // Far beyond the window's corner: the panel stops at its edges.
  const QWidget* area = frame->parentWidget();
  Drag(f.panel, grip, {grip + QPoint(5000, 5000)});
  QCOMPARE(frame->pos(), QPoint(area->width() - frame->width(), area->height() - frame->height()));
  Drag(f.panel, grip, {grip - QPoint(5000, 5000)});
  QCOMPARE(frame->pos(), QPoint(0, 0));

  // A press on a caption or a box never moves it.
  Drag(f.panel->Label8, QPoint(5, 5), {QPoint(60, 60)});
  Drag(f.panel->Edit3AS, QPoint(5, 5), {QPoint(60, 60)});
  QCOMPARE(frame->pos(), QPoint(0, 0));
}

void PanelControlsTest::captionLabelClosesDownloadPanel() {
  PanelFixture f;
  f.Open();
  f.form->SpeedButton17->click();
  QVERIFY(f.form->Panel10->isVisible());
  QTest::mouseClick(f.panel->findChild<QLabel*>("Label13"), Qt::LeftButton);  // "PO Box:"
  QVERIFY(!f.form->Panel10->isVisible());
  QVERIFY(!f.form->SpeedButton17->isChecked());
  QCOMPARE(f.form->Panel15->pos(), QPoint(174, 121));
}

void PanelControlsTest::blinkSteps() {
  PanelFixture f;
  f.Open();
  TAdvancedPanel* p = f.panel;
  QCOMPARE(p->Timer2->interval(), 250);
  QCOMPARE(p->Timer3->interval(), 250);
  p->Timer2Timer();
  QVERIFY(p->LEDS2->Lit());
  QCOMPARE(p->SpeedButton6->CaptionColor(), kNavy);
  p->Timer2Timer();
  QVERIFY(!p->LEDS2->Lit());
  QCOMPARE(p->SpeedButton6->CaptionColor(), kRed);
  // Each timer keeps its own phase.
  p->Timer3Timer();
  QVERIFY(p->LEDS2->Lit());
  QCOMPARE(p->SpeedButton11->CaptionColor(), kNavy);
  p->Timer3Timer();
  QCOMPARE(p->SpeedButton11->CaptionColor(), kRed);
}

void PanelControlsTest::placementStoreRoundTrip() {
  PanelFixture f;
  f.Open();
  const QStringList texts = {"W5?BC",     "Bill;William", "golf", "45",
                             "ger^ville", "TX;LA",        "787",  "E"};
  for (int n = 1; n <= 8; ++n) f.panel->Box(n)->setText(texts[n - 1]);
  f.panel->CheckBox3->setChecked(true);
  f.panel->CheckBox6->setChecked(true);
  f.form->Panel15->move(100, 90);
  QString error;
  QVERIFY2(f.form->SavePlacement(&error), qPrintable(error));
  f.form.reset();

  f.Open();
  for (int n = 1; n <= 8; ++n) QCOMPARE(f.panel->Box(n)->text(), texts[n - 1]);
  QCOMPARE(Ticks(f.panel), (QList<bool>{false, false, true, false, false}));
  QVERIFY(f.panel->CheckBox6->isChecked());
  QCOMPARE(f.panel->Label8->text(), QString("1st letter/"));
  QVERIFY(!f.panel->Label9->isHidden());
  QCOMPARE(f.form->Panel15->pos(), QPoint(100, 90));
  QCOMPARE(FrameColour(f.panel), kRedFrame);
}

QTEST_MAIN(PanelControlsTest)
#include "panel_controls.moc"
