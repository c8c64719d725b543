// The make-up of the main window: the tool bar and its controls at their
// places, the result grid, the status bar, the overlay panels, the menus and
// the timers. Every control is registered with the placement store in the
// order it is created.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/advanced_panel.h"
#include "app/dialogs.h"
#include "app/download_picture.h"
#include "app/grid_view.h"
#include "app/help_launcher.h"
#include "app/main_window.h"
#include "app/speed_button.h"
#include "app/window_font.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

const QColor kFormColor(0xE7, 0xDF, 0xAD);
const QColor kDownloadPanelColor(0xDF, 0xBF, 0x73);
const QColor kCallBoxColor(0xFF, 0xFF, 0xCE);

void Fill(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, color);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel);
  panel->setFrameShadow(shadow);
  panel->setLineWidth(1);
  Fill(panel, kFormColor);
  return panel;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setFont(WindowFont(8));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0));
  label->setPalette(p);
  return label;
}

}  // namespace

// The eight lines of the download instructions, exactly as the panel shows them.
const char* const kDownloadInstructions[8] = {
    "  This downloaded file should be named: l_amat.zip",
    " ",
    "  Unzip this file into a folder named 'FCCdatabase' that is found within",
    "the folder wherein this program was installed.  Requests to overwrite",
    "previously downloaded files are OK, however, it would be safer to save",
    "the previous files incase the program finds a bad record that it can not",
    "process in this current week's l_amat.zip file.  After the files are ready,",
    "click on the 'Create Database' button.",
};

void TForm1::CreateControls() {
  setObjectName("Form1");
  setWindowTitle("Tovalin - FCC Amateur Database");
  setFont(WindowFont(8));
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kWidth, kHeight);
  Fill(this, kFormColor);

  auto* client = new QWidget(this);
  client->setObjectName("Form1Client");
  Fill(client, kFormColor);
  setCentralWidget(client);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  CreateToolBar();
  column->addWidget(Panel8);

  StringGrid1 = new TStringGridView(grid_.get(), client);
  Own(StringGrid1, "TStringGrid");
  column->addWidget(StringGrid1, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFixedHeight(19);
  StatusBar1->setFont(WindowFont(8));
  setStatusBar(StatusBar1);
  Own(StatusBar1, "TStatusBar");
  // The text is a label of its own: the status bar's temporary message would
  // be wiped by the status tips of menu entries.
  StatusBar1Text = new QLabel(StatusBar1);
  StatusBar1Text->setObjectName("StatusBar1Text");
  StatusBar1Text->setFont(WindowFont(8));
  StatusBar1->addWidget(StatusBar1Text, 1);

  CreateBuildPanel();
  CreateDownloadPanel();
  CreateMenus();
  CreateAdvancedPanel();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Own(Timer1, "TTimer");

  SaveDialog1 = new SaveDialogSettings(this);
  SaveDialog1->setObjectName("SaveDialog1");
  Own(SaveDialog1, "TSaveDialog");

  fisHotKey1 = new GlobalHotKey(this);
  fisHotKey1->setObjectName("fisHotKey1");
  fisHotKey1->SetKey(0);
  Own(fisHotKey1, "TfisHotKey");
}

void TForm1::CreateToolBar() {
  Panel8 = MakePanel(centralWidget(), "Panel8", QFrame::Raised);
  Panel8->setFixedHeight(39);
  Own(Panel8, "TPanel");
  Panel1 = MakePanel(Panel8, "Panel1", QFrame::Plain);
  Panel1->setGeometry(1, 1, kWidth, 37);
  Own(Panel1, "TPanel");

  // Each button sits in a small lowered bevel panel whose left edge is the
  // button's x position in the tool bar.
  struct Place {
    const char* bevel;
    int x, y, width, height;
  };
  auto bevelled = [this](TSpeedButton* button, const Place& place) {
    QFrame* bevel = MakePanel(Panel1, place.bevel, QFrame::Sunken);
    bevel->setGeometry(place.x, place.y, place.width + 2, place.height + 2);
    Own(bevel, "TPanel");
    button->setParent(bevel);
    button->setGeometry(1, 1, place.width, place.height);
    button->setFont(WindowFont(8));
    Own(button, "TSpeedButton");
    return button;
  };

  SpeedButton17 =
      bevelled(new TSpeedButton("SpeedButton17", "?", true, nullptr), {"Panel2", 4, 4, 14, 26});
  SpeedButton17->setToolTip("Program help");
  SpeedButton7 = bevelled(new TSpeedButton("SpeedButton7", "Create Database", false, nullptr),
                          {"Panel3", 26, 5, 107, 25});

  LEDS1 = new LedIndicator(Panel1);
  LEDS1->setObjectName("LEDS1");
  LEDS1->move(141, 12);
  Own(LEDS1, "TLED");

  SpeedButton1 = bevelled(new TSpeedButton("SpeedButton1", "Search", false, nullptr),
                          {"Panel4", 157, 5, 85, 25});

  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(252, 8, 121, 21);
  Edit1->setFont(WindowFont(9));
  Edit1->setText("Call");
  {
    QPalette p = Edit1->palette();
    p.setColor(QPalette::Base, kCallBoxColor);
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    Edit1->setPalette(p);
  }
  Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
  Own(Edit1, "TEdit");

  Panel5 = new QLabel("Invalid call sign", Panel1);
  Panel5->setObjectName("Panel5");
  Panel5->setGeometry(254, 10, 117, 17);
  Panel5->setAlignment(Qt::AlignCenter);
  Panel5->setFont(WindowFont(8));
  {
    QPalette p = Panel5->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Panel5->setPalette(p);
    Panel5->setAutoFillBackground(true);
  }
  Panel5->hide();
  Own(Panel5, "TPanel");

  SpeedButton4 = bevelled(new TSpeedButton("SpeedButton4", QString(), false, nullptr),
                          {"Panel6", 376, 7, 32, 20});
  SpeedButton4->setToolTip("Advanced search");
  SpeedButton4->setIcon(QIcon(MakeAdvancedSearchGlyph()));
  SpeedButton4->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SpeedButton2 = bevelled(new TSpeedButton("SpeedButton2", "Expand", true, nullptr),
                          {"Panel7", 433, 5, 76, 25});
  SpeedButton8 = bevelled(new TSpeedButton("SpeedButton8", "Editing", true, nullptr),
                          {"Panel11", 517, 5, 76, 25});
  SpeedButton12 = bevelled(new TSpeedButton("SpeedButton12", "Sort", true, nullptr),
                           {"Panel12", 601, 5, 76, 25});
  SpeedButton13 = bevelled(new TSpeedButton("SpeedButton13", "Quit", false, nullptr),
                           {"Panel13", 685, 5, 76, 25});
  SpeedButton3 =
      bevelled(new TSpeedButton("SpeedButton3", "?", false, nullptr), {"Panel14", 769, 4, 14, 26});
  SpeedButton3->setToolTip("Program help");
}

void TForm1::CreateBuildPanel() {
  Panel9 = MakePanel(Panel1, "Panel9", QFrame::Raised);
  Panel9->setGeometry(26, 5, 557, 28);
  Panel9->hide();
  Own(Panel9, "TPanel");

  PieProgressBar1 = new PieProgressBar(Panel9);
  PieProgressBar1->setObjectName("PieProgressBar1");
  PieProgressBar1->setGeometry(6, 4, 33, 20);
  PieProgressBar1->SetBarColor(kNavy);
  PieProgressBar1->SetBorderWidth(0);
  PieProgressBar1->SetDecimals(0);
  PieProgressBar1->SetMax(100);
  PieProgressBar1->SetTextUnit("%");
  {
    QFont small(WindowFontFamily());
    small.setPixelSize(8);
    PieProgressBar1->setFont(small);
    QPalette p = PieProgressBar1->palette();
    p.setColor(QPalette::WindowText, kNavy);
    PieProgressBar1->setPalette(p);
  }
  Own(PieProgressBar1, "TPieProgressBar");

  LED1 = new LedIndicator(Panel9);
  LED1->setObjectName("LED1");
  LED1->move(46, 8);
  Own(LED1, "TLED");

  Label4 = MakeLabel(Panel9, "Label4", "[Process 1 of 1]");
  Label4->setGeometry(66, 7, 110, 14);
  Label3 = MakeLabel(Panel9, "Label3", "Checking for bad records");
  Label3->setGeometry(180, 7, 372, 14);
  Own(Label4, "TLabel");
  Own(Label3, "TLabel");
}

void TForm1::CreateDownloadPanel() {
  Panel10 = MakePanel(centralWidget(), "Panel10", QFrame::Raised);
  Fill(Panel10, kDownloadPanelColor);
  Panel10->setGeometry(175, 70, 457, 370);
  Panel10->hide();
  Own(Panel10, "TPanel");

  Label1 = MakeLabel(Panel10, "Label1",
                     "To get the necessary FCC Amateur database for this program, go to:");
  Label1->setGeometry(10, 10, 437, 14);
  Own(Label1, "TLabel");

  Edit2 = new QLineEdit(Panel10);
  Edit2->setObjectName("Edit2");
  Edit2->setGeometry(10, 30, 410, 20);
  Edit2->setFont(WindowFont(8));
  Edit2->setText(kFccDownloadPage);
  Own(Edit2, "TEdit");

  EncartaButton1 = new HoverButton(Panel10);
  EncartaButton1->setObjectName("EncartaButton1");
  EncartaButton1->SetCaption("Go");
  EncartaButton1->setFont(WindowFont(8));
  EncartaButton1->setGeometry(425, 31, 18, 18);
  Own(EncartaButton1, "TEncartaButton");

  Label5 = MakeLabel(Panel10, "Label5", "Under Amateur Radio Service, click on");
  Label5->adjustSize();
  Label5->move(10, 60);
  Own(Label5, "TLabel");
  Label6 = MakeLabel(Panel10, "Label6", "Licenses");
  QFont underlined = WindowFont(8);
  underlined.setUnderline(true);
  Label6->setFont(underlined);
  Label6->adjustSize();
  Label6->move(Label5->x() + Label5->width() + 4, 60);
  Own(Label6, "TLabel");

  Image1 = new QLabel(Panel10);
  Image1->setObjectName("Image1");
  Image1->setPixmap(MakeDownloadPicture());
  Image1->setGeometry((457 - kDownloadPictureWidth) / 2, 80, kDownloadPictureWidth,
                      kDownloadPictureHeight);
  Own(Image1, "TImage");

  QStringList lines;
  for (const char* line : kDownloadInstructions) lines << QString::fromLatin1(line);
  Label2 = MakeLabel(Panel10, "Label2", lines.join('\n'));
  Label2->setGeometry(6, 246, 447, 118);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Own(Label2, "TLabel");

  // A click anywhere on the panel closes it.
  for (QWidget* w : {static_cast<QWidget*>(Panel10), static_cast<QWidget*>(Label1),
                     static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label5),
                     static_cast<QWidget*>(Label6), static_cast<QWidget*>(Image1)})
    w->installEventFilter(this);
}

void TForm1::CreateAdvancedPanel() {
  Panel15 = MakePanel(centralWidget(), "Panel15", QFrame::Raised);
  Panel15->setGeometry(174, 121, TAdvancedPanel::kWidth, TAdvancedPanel::kHeight);
  Panel15->hide();
  Own(Panel15, "TPanel");
  AdvancedPanel = new TAdvancedPanel(Panel15);
  AdvancedPanel->setObjectName("AdvancedPanel");
  AdvancedPanel->setGeometry(0, 0, TAdvancedPanel::kWidth, TAdvancedPanel::kHeight);
  AdvancedPanel->SetHost(MakeAdvancedPanelHost(*this));
  AdvancedPanel->RegisterComponents(*this);
}

void TForm1::CreateMenus() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->setFont(WindowFont(8));
  Own(PopupMenu1, "TPopupMenu");
  auto entry = [this](QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    Own(action, "TMenuItem");
    return action;
  };
  Cleargrid1 = entry(PopupMenu1, "Cleargrid1", "Clear grid");
  CopyCell1 = entry(PopupMenu1, "CopyCell1", "Copy cell to clipboard");
  Copytoclipboard1 = entry(PopupMenu1, "Copytoclipboard1", "Copy row to clipboard");
  CopyToClipMail1 = entry(PopupMenu1, "CopyToClipMail1", "Copy mailing to clipboard");
  CopyAddress1 = entry(PopupMenu1, "CopyAddress1", "Copy address to clipboard");
  SaveGrid1 = entry(PopupMenu1, "SaveGrid1", "Save grid to file");
  RenumberRows1 = entry(PopupMenu1, "RenumberRows1", "Renumber rows");
  AutoScroll1 = entry(PopupMenu1, "AutoScroll1", "Auto scroll");
  AutoScroll1->setCheckable(true);

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  PopupMenu3->setFont(WindowFont(8));
  Own(PopupMenu3, "TPopupMenu");
  PasteLast1 = entry(PopupMenu3, "PasteLast1", "Paste Last Call");
}

}  // namespace tovalin
