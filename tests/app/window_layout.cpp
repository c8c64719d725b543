// The make-up of the main window and its shell commands: caption, sizes, the
// tool bar's controls at their places, the overlay panels, the download
// instructions, the advanced-search toggle and the menus.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app/advanced_search_panel.h"
#include "tests/app/window_fixture.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;
using namespace tovalin::test;

// Checks the main window's fixed make-up against exact numbers: its caption, sizes, colours and
// fonts, where the tool bar controls sit, the hidden overlay panels, the download instructions and
// the menu entries. Before each slot, init makes a fresh temporary program folder holding the
// fixture database and shows a Window over it; cleanup tears both down. The slots read widgets
// through the window's Ui() handles, through findChild by object name, and through the Grid model.
// toolBarControls takes one row per button from its _data slot. Some slots also click the panels
// and toggles and check the panels' visibility and the focus; captionsFit and componentNamesUnique
// walk every child widget.
class WindowLayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramFolderFixture> folder_;
  // Declared after folder_, but cleanup resets it first anyway: the window reads files in the
  // folder's temporary directory, so it must go before that directory is removed.
  std::unique_ptr<Window> window_;

 private slots:
  // The window uses the default WindowTimings, unlike the grid and hostile tests, because nothing
  // here waits on notices or build pauses.
  void init() {
    folder_ = std::make_unique<ProgramFolderFixture>();
    window_ = std::make_unique<Window>(folder_->Root());
    window_->Show();
  }
  // The window goes first, then the folder, so that no open window outlives the temporary
  // directory that QTemporaryDir deletes.
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void captionSizeAndFirstActivation() {
    MainWindow& f = *window_->form;
    QCOMPARE(f.objectName(), QString("Form1"));
    QCOMPARE(f.windowTitle(), QString("Tovalin - FCC Amateur Database"));
    QCOMPARE(f.size(), QSize(807, 572));
    QCOMPARE(f.minimumSize(), QSize(799, 572));
    QVERIFY(f.Ui().call_edit->hasFocus());
    QCOMPARE(f.Ui().tool_bar->height(), 39);
    QCOMPARE(f.Ui().tool_bar_controls->height(), 37);
    QCOMPARE(f.Ui().status_bar->height(), 19);
    QCOMPARE(f.Ui().grid_view->horizontalHeader()->height(), 17);
    QStringList headers;
    // Row 0 is the header row; column 0 is the blank corner cell, which gives 11 titles for the 10
    // data columns plus the corner.
    for (int c = 0; c < 11; ++c) headers << window_->Cell(c, 0);
    QCOMPARE(headers, QStringList({"", "Call", "Name", "Address", "Town", "State", "Zip", "Class",
                                   "Previous", "Expdt", "#"}));
    // With no data there are still two rows, the header and the empty last row, so DataRows()
    // gives 2 - 2 = 0.
    QCOMPARE(f.Grid().rowCount(), 2);
    QCOMPARE(f.Grid().rowHeight(1), 18);
    // A later activation changes nothing: the focus stays where the user put it.
    f.Ui().download_address_edit->setFocus();
    // OnActivated is called directly to stand in for a later activation; only the first one may
    // move the focus to the call box.
    f.OnActivated();
    QVERIFY(!f.Ui().call_edit->hasFocus());
  }

  // Each row gives a button's object name, the left edge of its bevel panel in tool_bar_controls,
  // its caption and whether it toggles.
  void toolBarControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("toggle");
    QTest::newRow("help panel") << "SpeedButton17" << 4 << "?" << true;
    QTest::newRow("create") << "SpeedButton7" << 26 << "Create Database" << false;
    QTest::newRow("search") << "SpeedButton1" << 157 << "Search" << false;
    QTest::newRow("advanced") << "SpeedButton4" << 376 << "" << false;
    QTest::newRow("expand") << "SpeedButton2" << 433 << "Expand" << true;
    QTest::newRow("editing") << "SpeedButton8" << 517 << "Editing" << true;
    QTest::newRow("sort") << "SpeedButton12" << 601 << "Sort" << true;
    QTest::newRow("quit") << "SpeedButton13" << 685 << "Quit" << false;
    QTest::newRow("help file") << "SpeedButton3" << 769 << "?" << false;
  }
  void toolBarControls() {
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, caption);
    QFETCH(bool, toggle);
    MainWindow& f = *window_->form;
    auto* button = f.findChild<CommandButton*>(name);
    QVERIFY(button);
    // Each button sits in its lowered bevel panel, whose left edge is the x.
    auto* bevel = qobject_cast<QFrame*>(button->parentWidget());
    QVERIFY(bevel);
    QCOMPARE(bevel->parentWidget(), f.Ui().tool_bar_controls);
    QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
    QCOMPARE(bevel->x(), x);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->isCheckable(), toggle);
    QCOMPARE(button->CaptionColor(), QColor(0, 0, 128));
  }

  void otherToolBarControls() {
    MainWindow& f = *window_->form;
    QCOMPARE(f.Ui().download_instructions_button->size(), QSize(14, 26));
    QCOMPARE(f.Ui().help_button->size(), QSize(14, 26));
    QCOMPARE(f.Ui().advanced_search_button->size(), QSize(32, 20));
    QCOMPARE(f.Ui().download_instructions_button->toolTip(), QString("Program help"));
    QCOMPARE(f.Ui().help_button->toolTip(), QString("Program help"));
    QCOMPARE(f.Ui().lookup_led->parentWidget(), f.Ui().tool_bar_controls);
    QCOMPARE(f.Ui().lookup_led->x(), 141);
    QVERIFY(!f.Ui().lookup_led->Lit());
    QCOMPARE(f.Ui().call_edit->parentWidget(), f.Ui().tool_bar_controls);
    QCOMPARE(f.Ui().call_edit->x(), 252);
    QCOMPARE(f.Ui().call_edit->width(), 121);
    QCOMPARE(f.Ui().call_edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCE));
    // At 96 dots per inch, 9 pt becomes 9 × 96 / 72 = 12 pixels.
    QCOMPARE(f.Ui().call_edit->font().pixelSize(), 12);  // 9 pt
    QVERIFY(QStringList({"Verdana", "DejaVu Sans"}).contains(f.Ui().call_edit->font().family()));
    QCOMPARE(f.Ui().notice_label->x(), 254);
    QVERIFY(!f.Ui().notice_label->isVisible());
    QCOMPARE(f.Ui().notice_label->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(f.Ui().notice_label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(f.palette().color(QPalette::Window), QColor(0xE7, 0xDF, 0xAD));
    QCOMPARE(f.Ui().clear_grid_hot_key->Key(), 0);
  }

  void overlayPanelsHiddenAtStart() {
    MainWindow& f = *window_->form;
    QVERIFY(!f.Ui().build_panel->isVisible());
    // The expected rectangle takes the panel's own x, so only its top (5) and its size (557 by 28)
    // are checked.
    QCOMPARE(f.Ui().build_panel->geometry(), QRect(f.Ui().build_panel->x(), 5, 557, 28));
    QCOMPARE(f.Ui().build_progress->parentWidget(), f.Ui().build_panel);
    QCOMPARE(f.Ui().build_led->parentWidget(), f.Ui().build_panel);
    QCOMPARE(f.Ui().process_caption->text(), QString("[Process 1 of 1]"));
    QCOMPARE(f.Ui().process_description->text(), QString("Checking for bad records"));
    QVERIFY(!f.Ui().download_panel->isVisible());
    QCOMPARE(f.Ui().download_panel->size(), QSize(457, 370));
    QCOMPARE(f.Ui().download_panel->palette().color(QPalette::Window), QColor(0xDF, 0xBF, 0x73));
    QVERIFY(!f.Ui().advanced_search_frame->isVisible());
    QCOMPARE(f.Ui().advanced_search_frame->geometry(), QRect(174, 121, 443, 329));
  }

  void downloadInstructions() {
    MainWindow& f = *window_->form;
    QCOMPARE(f.Ui().download_intro_label->text(),
             QString("To get the necessary FCC Amateur database for this program, go to:"));
    QCOMPARE(f.Ui().service_label->text(), QString("Under Amateur Radio Service, click on"));
    QCOMPARE(f.Ui().licenses_label->text(), QString("Licenses"));
    QVERIFY(f.Ui().licenses_label->font().underline());
    // "Licenses" starts 4 pixels after the right end of the service label, as if it went on the
    // same line.
    QCOMPARE(f.Ui().licenses_label->x(),
             f.Ui().service_label->x() + f.Ui().service_label->width() + 4);
    QCOMPARE(
        f.Ui().download_steps_label->text().split('\n'),
        QStringList({"  This downloaded file should be named: l_amat.zip", " ",
                     "  Unzip this file into a folder named 'FCCdatabase' that is found within",
                     "the folder wherein this program was installed.  Requests to overwrite",
                     "previously downloaded files are OK, however, it would be safer to save",
                     "the previous files incase the program finds a bad record that it can not",
                     "process in this current week's l_amat.zip file.  After the files are ready,",
                     "click on the 'Create Database' button."}));
    QCOMPARE(f.Ui().download_picture->size(), QSize(243, 161));
    QCOMPARE(f.Ui().download_picture->pixmap().size(), QSize(243, 161));
    // "Go" is as wide as its caption needs, and stays inside the panel.
    QCOMPARE(f.Ui().go_button->pos(), QPoint(425, 31));
    QCOMPARE(f.Ui().go_button->height(), 18);
    // The width depends on the font's "Go", so only a lower bound equal to the height is set.
    QVERIFY(f.Ui().go_button->width() >= 18);
    // QRect::right() is inclusive, so right() < width keeps the last pixel column inside the
    // panel.
    QVERIFY(f.Ui().go_button->geometry().right() < f.Ui().download_panel->width());
    QCOMPARE(f.Ui().go_button->Caption(), QString("Go"));

    // Opening it centres it on the window and puts the fixed address back.
    f.Ui().download_address_edit->setText("edited");
    QTest::mouseClick(f.Ui().download_instructions_button, Qt::LeftButton);
    QVERIFY(f.Ui().download_instructions_button->isChecked());
    QVERIFY(f.Ui().download_panel->isVisible());
    const QRect outer = f.frameGeometry();
    // This uses integer division on the frame size, decorations included; for an outer width of
    // 807, x would be 403 - 228 = 175.
    QCOMPARE(f.Ui().download_panel->pos(),
             QPoint(outer.width() / 2 - 457 / 2, outer.height() / 2 - 370 / 2));
    // Only the path and the query are compared, so the test does not depend on the host written
    // into the fixed address.
    const QUrl page(f.Ui().download_address_edit->text());
    QCOMPARE(page.path(), QString("/uls/index.htm"));
    QCOMPARE(page.query(), QString("job=transaction&page=weekly"));

    // A click anywhere on it (here the picture) closes it and raises the button.
    QTest::mouseClick(f.Ui().download_picture, Qt::LeftButton);
    QVERIFY(!f.Ui().download_panel->isVisible());
    QVERIFY(!f.Ui().download_instructions_button->isChecked());

    // The toggle closes it too.
    QTest::mouseClick(f.Ui().download_instructions_button, Qt::LeftButton);
    QVERIFY(f.Ui().download_panel->isVisible());
    QTest::mouseClick(f.Ui().download_instructions_button, Qt::LeftButton);
    QVERIFY(!f.Ui().download_panel->isVisible());
  }

  void advancedSearchToggle() {
    MainWindow& f = *window_->form;
    // The download panel is opened first, so that the step below can show that opening advanced
    // search closes it and raises its button.
    QTest::mouseClick(f.Ui().download_instructions_button, Qt::LeftButton);
    QVERIFY(f.Ui().download_panel->isVisible());
    QTest::mouseClick(f.Ui().advanced_search_button, Qt::LeftButton);
    QVERIFY(f.Ui().advanced_search_frame->isVisible());
    QVERIFY(!f.Ui().download_panel->isVisible());
    QVERIFY(!f.Ui().download_instructions_button->isChecked());
    // While the advanced frame is up, the plain call box and Search are disabled, and the focus
    // moves to the panel's own call box.
    QVERIFY(!f.Ui().call_edit->isEnabled());
    QVERIFY(!f.Ui().search_button->isEnabled());
    QVERIFY(f.Ui().advanced_search_panel->Ui().call_edit->hasFocus());
    QTest::mouseClick(f.Ui().advanced_search_button, Qt::LeftButton);
    QVERIFY(!f.Ui().advanced_search_frame->isVisible());
    QVERIFY(f.Ui().call_edit->isEnabled());
    QVERIFY(f.Ui().search_button->isEnabled());
    QVERIFY(f.Ui().call_edit->hasFocus());
  }

  // No caption is cut off: each text fits the control that shows it, in the
  // font the window found (Verdana, or DejaVu Sans where it is missing).
  void captionsFit() {
    MainWindow& f = *window_->form;
    QStringList cut;
    // Measures each line of a text in the widget's own font and records, in cut, every line wider
    // than room, with its width and the room.
    auto check = [&](const QWidget* w, const QString& text, int room) {
      const QFontMetrics metrics(w->font());
      for (const QString& line : text.split('\n'))
        if (metrics.horizontalAdvance(line) > room)
          cut << QString("%1 \"%2\": %3 > %4")
                     .arg(w->objectName(), line)
                     .arg(metrics.horizontalAdvance(line))
                     .arg(room);
    };
    for (const QAbstractButton* b : f.findChildren<QAbstractButton*>()) {
      if (b->text().isEmpty()) continue;
      // A check box loses 20 pixels to its tick box; other buttons lose 4 pixels to their edges.
      const int box = qobject_cast<const QCheckBox*>(b) ? 20 : 4;  // the tick box, or the edges
      check(b, b->text(), b->width() - box);
    }
    // HoverButton keeps its caption in Caption(), not in text(), so the loop above does not cover
    // it.
    for (const HoverButton* b : f.findChildren<HoverButton*>())
      check(b, b->Caption(), b->width() - 4);
    // Wrapped labels and picture labels are skipped, because their text can take more than one
    // line or is not drawn.
    for (const QLabel* l : f.findChildren<QLabel*>())
      if (!l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull())
        check(l, l->text(), l->contentsRect().width());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  }

  // A larger window gives the grid the extra room.
  void gridTakesTheExtraRoom() {
    MainWindow& f = *window_->form;
    const QSize grid = f.Ui().grid_view->size();
    f.resize(f.width() + 300, f.height() + 200);
    // QTRY waits for the layout to apply the resize; the grid grows by exactly 300 by 200, while
    // the tool bar keeps its 39 pixels.
    QTRY_COMPARE(f.Ui().grid_view->size(), grid + QSize(300, 200));
    QCOMPARE(f.Ui().tool_bar->height(), 39);
  }

  // Each component name is the prefix of its keys in Tovalin.ini: two
  // objects under one name would write the same keys.
  void componentNamesUnique() {
    QStringList names;
    // Empty names and Qt's internal "qt_" children are skipped, since no keys are stored for them.
    for (const QObject* o : window_->form->findChildren<QObject*>())
      if (!o->objectName().isEmpty() && !o->objectName().startsWith("qt_"))
        names << o->objectName();
    // The lower bound shows that the walk reached the window's widgets, so a zero from the
    // duplicate count means something.
    QVERIFY(names.size() > 90);
    // removeDuplicates returns how many entries it removed, so 0 means every name is unique.
    QCOMPARE(names.removeDuplicates(), 0);
  }

  void menus() {
    MainWindow& f = *window_->form;
    QStringList entries;
    // The order is part of the check: the pop-up menu must list its entries in this sequence.
    for (QAction* a : f.Ui().grid_menu->actions()) entries << a->text();
    QCOMPARE(entries, QStringList({"Clear grid", "Copy cell to clipboard", "Copy row to clipboard",
                                   "Copy mailing to clipboard", "Copy address to clipboard",
                                   "Save grid to file", "Renumber rows", "Auto scroll"}));
    QVERIFY(f.Ui().auto_scroll_action->isCheckable());
    QCOMPARE(f.Ui().call_edit_menu->actions().size(), 1);
    QCOMPARE(f.Ui().call_edit_menu->actions().first()->text(), QString("Paste Last Call"));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout.moc"
