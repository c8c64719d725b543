// The make-up of the main window and its shell commands: caption, sizes, the
// tool bar's controls at their places, the overlay panels, the download
// instructions, the advanced-search toggle and the menus.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app/advanced_panel.h"
#include "tests/app/window_fixture.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;
using namespace tovalin::test;

class WindowLayoutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramFolderFixture> folder_;
  std::unique_ptr<Window> window_;

 private slots:
  void init() {
    folder_ = std::make_unique<ProgramFolderFixture>();
    window_ = std::make_unique<Window>(folder_->Root());
    window_->Show();
  }
  void cleanup() {
    window_.reset();
    folder_.reset();
  }

  void captionSizeAndFirstActivation() {
    TForm1& f = *window_->form;
    QCOMPARE(f.objectName(), QString("Form1"));
    QCOMPARE(f.windowTitle(), QString("Tovalin - FCC Amateur Database"));
    QCOMPARE(f.size(), QSize(807, 572));
    QCOMPARE(f.minimumSize(), QSize(799, 572));
    QVERIFY(f.Edit1->hasFocus());
    QCOMPARE(f.Panel8->height(), 39);
    QCOMPARE(f.Panel1->height(), 37);
    QCOMPARE(f.StatusBar1->height(), 19);
    QCOMPARE(f.StringGrid1->horizontalHeader()->height(), 17);
    QStringList headers;
    for (int c = 0; c < 11; ++c) headers << window_->Cell(c, 0);
    QCOMPARE(headers, QStringList({"", "Call", "Name", "Address", "Town", "State", "Zip", "Class",
                                   "Previous", "Expdt", "#"}));
    QCOMPARE(f.Grid().rowCount(), 2);
    QCOMPARE(f.Grid().rowHeight(1), 18);
    // A later activation changes nothing: the focus stays where the user put it.
    f.Edit2->setFocus();
    f.FormActivate();
    QVERIFY(!f.Edit1->hasFocus());
  }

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
    TForm1& f = *window_->form;
    auto* button = f.findChild<TSpeedButton*>(name);
    QVERIFY(button);
    // Each button sits in its lowered bevel panel, whose left edge is the x.
    auto* bevel = qobject_cast<QFrame*>(button->parentWidget());
    QVERIFY(bevel);
    QCOMPARE(bevel->parentWidget(), f.Panel1);
    QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
    QCOMPARE(bevel->x(), x);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->isCheckable(), toggle);
    QCOMPARE(button->CaptionColor(), QColor(0, 0, 128));
  }

  void otherToolBarControls() {
    TForm1& f = *window_->form;
    QCOMPARE(f.SpeedButton17->size(), QSize(14, 26));
    QCOMPARE(f.SpeedButton3->size(), QSize(14, 26));
    QCOMPARE(f.SpeedButton4->size(), QSize(32, 20));
    QCOMPARE(f.SpeedButton17->toolTip(), QString("Program help"));
    QCOMPARE(f.SpeedButton3->toolTip(), QString("Program help"));
    QCOMPARE(f.LEDS1->parentWidget(), f.Panel1);
    QCOMPARE(f.LEDS1->x(), 141);
    QVERIFY(!f.LEDS1->Lit());
    QCOMPARE(f.Edit1->parentWidget(), f.Panel1);
    QCOMPARE(f.Edit1->x(), 252);
    QCOMPARE(f.Edit1->width(), 121);
    QCOMPARE(f.Edit1->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCE));
    QCOMPARE(f.Edit1->font().pixelSize(), 12);  // 9 pt
    QVERIFY(QStringList({"Verdana", "DejaVu Sans"}).contains(f.Edit1->font().family()));
    QCOMPARE(f.Panel5->x(), 254);
    QVERIFY(!f.Panel5->isVisible());
    QCOMPARE(f.Panel5->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(f.Panel5->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(f.palette().color(QPalette::Window), QColor(0xE7, 0xDF, 0xAD));
    QCOMPARE(f.fisHotKey1->Key(), 0);
  }

  void overlayPanelsHiddenAtStart() {
    TForm1& f = *window_->form;
    QVERIFY(!f.Panel9->isVisible());
    QCOMPARE(f.Panel9->geometry(), QRect(f.Panel9->x(), 5, 557, 28));
    QCOMPARE(f.PieProgressBar1->parentWidget(), f.Panel9);
    QCOMPARE(f.LED1->parentWidget(), f.Panel9);
    QCOMPARE(f.Label4->text(), QString("[Process 1 of 1]"));
    QCOMPARE(f.Label3->text(), QString("Checking for bad records"));
    QVERIFY(!f.Panel10->isVisible());
    QCOMPARE(f.Panel10->size(), QSize(457, 370));
    QCOMPARE(f.Panel10->palette().color(QPalette::Window), QColor(0xDF, 0xBF, 0x73));
    QVERIFY(!f.Panel15->isVisible());
    QCOMPARE(f.Panel15->geometry(), QRect(174, 121, 443, 329));
  }

  void downloadInstructions() {
    TForm1& f = *window_->form;
    QCOMPARE(f.Label1->text(),
             QString("To get the necessary FCC Amateur database for this program, go to:"));
    QCOMPARE(f.Label5->text(), QString("Under Amateur Radio Service, click on"));
    QCOMPARE(f.Label6->text(), QString("Licenses"));
    QVERIFY(f.Label6->font().underline());
    QCOMPARE(f.Label6->x(), f.Label5->x() + f.Label5->width() + 4);
    QCOMPARE(
        f.Label2->text().split('\n'),
        QStringList({"  This downloaded file should be named: l_amat.zip", " ",
                     "  Unzip this file into a folder named 'FCCdatabase' that is found within",
                     "the folder wherein this program was installed.  Requests to overwrite",
                     "previously downloaded files are OK, however, it would be safer to save",
                     "the previous files incase the program finds a bad record that it can not",
                     "process in this current week's l_amat.zip file.  After the files are ready,",
                     "click on the 'Create Database' button."}));
    QCOMPARE(f.Image1->size(), QSize(243, 161));
    QCOMPARE(f.Image1->pixmap().size(), QSize(243, 161));
    QCOMPARE(f.EncartaButton1->size(), QSize(18, 18));
    QCOMPARE(f.EncartaButton1->Caption(), QString("Go"));

    // Opening it centres it on the window and puts the fixed address back.
    f.Edit2->setText("edited");
    QTest::mouseClick(f.SpeedButton17, Qt::LeftButton);
    QVERIFY(f.SpeedButton17->isChecked());
    QVERIFY(f.Panel10->isVisible());
    const QRect outer = f.frameGeometry();
    QCOMPARE(f.Panel10->pos(), QPoint(outer.width() / 2 - 457 / 2, outer.height() / 2 - 370 / 2));
    const QUrl page(f.Edit2->text());
    QCOMPARE(page.path(), QString("/uls/index.htm"));
    QCOMPARE(page.query(), QString("job=transaction&page=weekly"));

    // A click anywhere on it (here the picture) closes it and raises the button.
    QTest::mouseClick(f.Image1, Qt::LeftButton);
    QVERIFY(!f.Panel10->isVisible());
    QVERIFY(!f.SpeedButton17->isChecked());

    // The toggle closes it too.
    QTest::mouseClick(f.SpeedButton17, Qt::LeftButton);
    QVERIFY(f.Panel10->isVisible());
    QTest::mouseClick(f.SpeedButton17, Qt::LeftButton);
    QVERIFY(!f.Panel10->isVisible());
  }

  void advancedSearchToggle() {
    TForm1& f = *window_->form;
    QTest::mouseClick(f.SpeedButton17, Qt::LeftButton);
    QVERIFY(f.Panel10->isVisible());
    QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
    QVERIFY(f.Panel15->isVisible());
    QVERIFY(!f.Panel10->isVisible());
    QVERIFY(!f.SpeedButton17->isChecked());
    QVERIFY(!f.Edit1->isEnabled());
    QVERIFY(!f.SpeedButton1->isEnabled());
    QVERIFY(f.AdvancedPanel->Edit1AS->hasFocus());
    QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
    QVERIFY(!f.Panel15->isVisible());
    QVERIFY(f.Edit1->isEnabled());
    QVERIFY(f.SpeedButton1->isEnabled());
    QVERIFY(f.Edit1->hasFocus());
  }

  void menus() {
    TForm1& f = *window_->form;
    QStringList entries;
    for (QAction* a : f.PopupMenu1->actions()) entries << a->text();
    QCOMPARE(entries, QStringList({"Clear grid", "Copy cell to clipboard", "Copy row to clipboard",
                                   "Copy mailing to clipboard", "Copy address to clipboard",
                                   "Save grid to file", "Renumber rows", "Auto scroll"}));
    QVERIFY(f.AutoScroll1->isCheckable());
    QCOMPARE(f.PopupMenu3->actions().size(), 1);
    QCOMPARE(f.PopupMenu3->actions().first()->text(), QString("Paste Last Call"));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout.moc"
