// The make-up of the main window: the tool bar and its controls at their
// places, the result grid, the status bar, the overlay panels, the menus and
// the components without a look; then the one table that gives every control
// its component name and registers it with the placement store.

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/criteria_help_panel.h"
#include "app/dialogs.h"
#include "app/download_instructions.h"
#include "app/download_picture.h"
#include "app/first_names_panel.h"
#include "app/help_launcher.h"
#include "app/main_window.h"
#include "app/result_grid_view.h"
#include "app/window_font.h"
#include "widgets/global_hot_key.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

// Background of the window, its client area and every panel MakePanel builds; the download panel
// is filled again with kDownloadPanelColor, and the call box's base colour is kCallBoxColor.
const QColor kFormColor(0xE7, 0xDF, 0xAD);
const QColor kDownloadPanelColor(0xDF, 0xBF, 0x73);
const QColor kCallBoxColor(0xFF, 0xFF, 0xCE);

// Sets the Window role and turns on autoFillBackground; without the latter, a child widget in Qt
// paints no background of its own, so the palette colour would never show.
void Fill(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, color);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

// The Plain shadow means no frame at all, used for the borderless inner tool bar panel; Raised and
// Sunken get a one-pixel Panel frame. Every panel starts filled with kFormColor, which callers may
// repaint.
QFrame* MakePanel(QWidget* parent, QFrame::Shadow shadow) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel);
  panel->setFrameShadow(shadow);
  panel->setLineWidth(1);
  Fill(panel, kFormColor);
  return panel;
}

// Labels get the 8-point window font and a fixed black text colour rather than the style's own, so
// they read the same on the form colour and on the darker download panel.
QLabel* MakeLabel(QWidget* parent, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setFont(WindowFont(8));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0));
  label->setPalette(p);
  return label;
}

// A tool bar button in a small lowered bevel panel of its own, whose left edge
// is the button's x position in the tool bar.
CommandButton* MakeBevelledButton(QWidget* bar, QFrame** bevel, const QString& caption, bool toggle,
                                  const QRect& button_place) {
  *bevel = MakePanel(bar, QFrame::Sunken);
  (*bevel)->setGeometry(button_place.x(), button_place.y(), button_place.width() + 2,
                        button_place.height() + 2);
  // The bevel is the button's parent, so hiding or moving the bevel takes the button with it. The
  // bevel is two pixels larger each way, e.g. Search's QRect(157, 5, 85, 25) gives a bevel at
  // 157,5 of 87x27.
  auto* button = new CommandButton(caption, toggle, *bevel);
  // Placed at 1,1 inside the bevel so the one-pixel sunken frame shows on all four sides around
  // the button.
  button->setGeometry(1, 1, button_place.width(), button_place.height());
  button->setFont(WindowFont(8));
  return button;
}

}  // namespace

// The order matters: grid_ must already exist for the view, the central widget must be set before
// the panels that use centralWidget(), the build panel needs tool_bar_controls from CreateToolBar,
// and NameComponents runs last because it dereferences every pointer in its table, the
// advanced-search panel's included.
void MainWindow::CreateControls() {
  setWindowTitle("Tovalin - FCC Amateur Database");
  setFont(WindowFont(8));
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kWidth, kHeight);
  Fill(this, kFormColor);

  ui_.client = new QWidget(this);
  Fill(ui_.client, kFormColor);
  setCentralWidget(ui_.client);
  // No margins and no spacing, so the tool bar, the grid and the status bar meet edge to edge.
  auto* column = new QVBoxLayout(ui_.client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  CreateToolBar();
  column->addWidget(ui_.tool_bar);

  ui_.grid_view = new ResultGridView(grid_.get(), ui_.client);
  // Stretch 1 gives the grid all the height the 39-pixel tool bar leaves.
  column->addWidget(ui_.grid_view, 1);

  ui_.status_bar = new QStatusBar(this);
  // A fixed 19-pixel height keeps the bar from growing with its font or the label inside.
  ui_.status_bar->setFixedHeight(19);
  ui_.status_bar->setFont(WindowFont(8));
  setStatusBar(ui_.status_bar);
  // The text is a label of its own: the status bar's temporary message would
  // be wiped by the status tips of menu entries.
  ui_.status_text = new QLabel(ui_.status_bar);
  ui_.status_text->setFont(WindowFont(8));
  // Stretch 1 lets the history text use the bar's full width before it is clipped.
  ui_.status_bar->addWidget(ui_.status_text, 1);

  CreateBuildPanel();
  CreateDownloadPanel();
  CreateDownloadControls();
  CreateMenus();
  CreateAdvancedSearch();

  // These objects have no look; they are made here so that NameComponents can name and register
  // them with the rest.
  ui_.lookup_blink_timer = new QTimer(this);
  ui_.save_dialog = new SaveDialogSettings(this);
  ui_.clear_grid_hot_key = new GlobalHotKey(this);
  ui_.clear_grid_hot_key->SetKey(0);

  NameComponents();
}

void MainWindow::CreateToolBar() {
  // The tool bar is a raised panel of fixed height; every control sits at a fixed pixel place
  // inside the plain inner panel, which starts at 1,1 inside the one-pixel frame and is kWidth
  // wide and 37 high.
  ui_.tool_bar = MakePanel(centralWidget(), QFrame::Raised);
  ui_.tool_bar->setFixedHeight(39);
  QFrame* bar = ui_.tool_bar_controls = MakePanel(ui_.tool_bar, QFrame::Plain);
  bar->setGeometry(1, 1, kWidth, 37);

  // A toggle button, unlike the help "?" button at the bar's right end, which is a plain button
  // with the same caption and tool tip.
  ui_.download_instructions_button =
      MakeBevelledButton(bar, &ui_.download_instructions_bevel, "?", true, QRect(4, 4, 14, 26));
  ui_.download_instructions_button->setToolTip("Program help");
  ui_.create_database_button = MakeBevelledButton(bar, &ui_.create_database_bevel,
                                                  "Create Database", false, QRect(26, 5, 107, 25));

  // Sits in the gap between the Create Database bevel, which ends at x 135, and the Search bevel
  // at x 157.
  ui_.lookup_led = new LedIndicator(bar);
  ui_.lookup_led->move(141, 12);

  ui_.search_button =
      MakeBevelledButton(bar, &ui_.search_bevel, "Search", false, QRect(157, 5, 85, 25));

  // The "Call" text serves as a prompt; a click in the box clears it only while the box still
  // reads exactly "Call".
  QLineEdit* call = ui_.call_edit = new QLineEdit(bar);
  call->setGeometry(252, 8, 121, 21);
  call->setFont(WindowFont(9));
  call->setText("Call");
  {
    QPalette p = call->palette();
    p.setColor(QPalette::Base, kCallBoxColor);
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    call->setPalette(p);
  }
  // With CustomContextMenu the box emits customContextMenuRequested instead of opening Qt's
  // standard edit menu, leaving room for the window's own "Paste Last Call" menu.
  call->setContextMenuPolicy(Qt::CustomContextMenu);

  // Laid over the call box two pixels inside each edge: the box is 121x21 at 252,8, the notice
  // 117x17 at 254,10. It stays hidden until ShowNotice shows and raises it for the notice time.
  QLabel* notice = ui_.notice_label = new QLabel("Invalid call sign", bar);
  notice->setGeometry(254, 10, 117, 17);
  notice->setAlignment(Qt::AlignCenter);
  notice->setFont(WindowFont(8));
  {
    QPalette p = notice->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    notice->setPalette(p);
    // Needed for the red background to be painted at all; without it only the yellow text would
    // show over the call box.
    notice->setAutoFillBackground(true);
  }
  notice->hide();

  // Empty caption with an icon only; the glyph is drawn in code rather than loaded from a file.
  ui_.advanced_search_button =
      MakeBevelledButton(bar, &ui_.advanced_search_bevel, QString(), false, QRect(376, 7, 32, 20));
  ui_.advanced_search_button->setToolTip("Advanced search");
  ui_.advanced_search_button->setIcon(QIcon(MakeAdvancedSearchGlyph()));
  ui_.advanced_search_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The four bevels start 84 pixels apart: a 76-pixel button, two pixels of bevel and a six-pixel
  // gap.
  ui_.expand_button =
      MakeBevelledButton(bar, &ui_.expand_bevel, "Expand", true, QRect(433, 5, 76, 25));
  ui_.editing_button =
      MakeBevelledButton(bar, &ui_.editing_bevel, "Editing", true, QRect(517, 5, 76, 25));
  ui_.sort_button = MakeBevelledButton(bar, &ui_.sort_bevel, "Sort", true, QRect(601, 5, 76, 25));
  ui_.quit_button = MakeBevelledButton(bar, &ui_.quit_bevel, "Quit", false, QRect(685, 5, 76, 25));
  ui_.help_button = MakeBevelledButton(bar, &ui_.help_bevel, "?", false, QRect(769, 4, 14, 26));
  ui_.help_button->setToolTip("Program help");
}

void MainWindow::CreateBuildPanel() {
  // A child of the inner tool bar panel made after its buttons, so when shown it stacks over the
  // controls from the Create Database button at x 26 to x 583.
  QFrame* panel = ui_.build_panel = MakePanel(ui_.tool_bar_controls, QFrame::Raised);
  panel->setGeometry(26, 5, 557, 28);
  panel->hide();

  PieProgressBar* progress = ui_.build_progress = new PieProgressBar(panel);
  progress->setGeometry(6, 4, 33, 20);
  progress->SetBarColor(kNavy);
  progress->SetBorderWidth(0);
  // With no decimals and a maximum of 100 the pie reads whole percentages, such as "42%".
  progress->SetDecimals(0);
  progress->SetMax(100);
  progress->SetTextUnit("%");
  {
    QFont small(WindowFontFamily());
    // An 8-pixel font so the percentage fits inside the 33x20 pie.
    small.setPixelSize(8);
    progress->setFont(small);
    QPalette p = progress->palette();
    p.setColor(QPalette::WindowText, kNavy);
    progress->setPalette(p);
  }

  ui_.build_led = new LedIndicator(panel);
  ui_.build_led->move(46, 8);

  ui_.process_caption = MakeLabel(panel, "[Process 1 of 1]");
  ui_.process_caption->setGeometry(66, 7, 110, 14);
  ui_.process_description = MakeLabel(panel, "Checking for bad records");
  ui_.process_description->setGeometry(180, 7, 372, 14);
}

void MainWindow::CreateDownloadPanel() {
  QFrame* panel = ui_.download_panel = MakePanel(centralWidget(), QFrame::Raised);
  // Repainted after MakePanel filled it with the form colour, so the panel stands out from the
  // grid behind it.
  Fill(panel, kDownloadPanelColor);
  panel->setGeometry(175, 70, 457, 370);
  panel->hide();

  ui_.download_intro_label =
      MakeLabel(panel, "To get the necessary FCC Amateur database for this program, go to:");
  ui_.download_intro_label->setGeometry(10, 10, 437, 14);

  ui_.download_address_edit = new QLineEdit(panel);
  ui_.download_address_edit->setGeometry(10, 30, 410, 20);
  ui_.download_address_edit->setFont(WindowFont(8));
  ui_.download_address_edit->setText(kFccDownloadPage);

  ui_.go_button = new HoverButton(panel);
  ui_.go_button->SetCaption("Go");
  ui_.go_button->setFont(WindowFont(8));
  // As wide as its caption needs in the font the window found, with a margin
  // on each side, and never narrower than 18 pixels.
  const int go_width =
      std::max(18, QFontMetrics(ui_.go_button->font()).horizontalAdvance("Go") + 8);
  // The height of 18 and the y of 31 centre the button on the 20-pixel address box at y 30. If
  // "Go" measures 14 pixels the button is 22 wide; if it measured 8, the 16 would be raised to the
  // minimum of 18.
  ui_.go_button->setGeometry(425, 31, go_width, 18);

  QLabel* service = ui_.service_label = MakeLabel(panel, "Under Amateur Radio Service, click on");
  // adjustSize must come first: the next label's x is computed from this label's width.
  service->adjustSize();
  service->move(10, 60);
  QLabel* licenses = ui_.licenses_label = MakeLabel(panel, "Licenses");
  QFont underlined = WindowFont(8);
  underlined.setUnderline(true);
  licenses->setFont(underlined);
  licenses->adjustSize();
  // Four pixels after the first label's right edge, on the same line, so the two read as one
  // sentence with "Licenses" underlined.
  licenses->move(service->x() + service->width() + 4, 60);

  ui_.download_picture = new QLabel(panel);
  ui_.download_picture->setPixmap(MakeDownloadPicture());
  // Centred across the panel's 457-pixel width; an odd remainder drops its extra pixel on the
  // right.
  ui_.download_picture->setGeometry((457 - kDownloadPictureWidth) / 2, 80, kDownloadPictureWidth,
                                    kDownloadPictureHeight);

  // One instruction per line; the top-left alignment keeps the first line at the top of the
  // 118-pixel box however many lines there are.
  ui_.download_steps_label = MakeLabel(panel, DownloadInstructions(folder_).join('\n'));
  ui_.download_steps_label->setGeometry(6, 246, 447, 118);
  ui_.download_steps_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // A click anywhere on the panel closes it (eventFilter).
  for (QWidget* w :
       {static_cast<QWidget*>(panel), static_cast<QWidget*>(ui_.download_intro_label),
        static_cast<QWidget*>(ui_.download_steps_label), static_cast<QWidget*>(ui_.service_label),
        static_cast<QWidget*>(ui_.licenses_label), static_cast<QWidget*>(ui_.download_picture)})
    w->installEventFilter(this);
}

void MainWindow::CreateAdvancedSearch() {
  QFrame* frame = ui_.advanced_search_frame = MakePanel(centralWidget(), QFrame::Raised);
  // The frame is sized to the panel's own constants, and the panel then fills it from 0,0, so the
  // two always match.
  frame->setGeometry(174, 121, AdvancedSearchPanel::kWidth, AdvancedSearchPanel::kHeight);
  frame->hide();
  // The panel gets the window itself, not only the frame as its parent.
  ui_.advanced_search_panel = new AdvancedSearchPanel(*this, frame);
  ui_.advanced_search_panel->setGeometry(0, 0, AdvancedSearchPanel::kWidth,
                                         AdvancedSearchPanel::kHeight);
}

void MainWindow::CreateMenus() {
  // Each menu is owned by the window and uses the same 8-point window font as the controls.
  auto menu = [this] {
    auto* m = new QMenu(this);
    m->setFont(WindowFont(8));
    return m;
  };
  ui_.grid_menu = menu();
  ui_.clear_grid_action = ui_.grid_menu->addAction("Clear grid");
  ui_.copy_cell_action = ui_.grid_menu->addAction("Copy cell to clipboard");
  ui_.copy_row_action = ui_.grid_menu->addAction("Copy row to clipboard");
  ui_.copy_mailing_action = ui_.grid_menu->addAction("Copy mailing to clipboard");
  ui_.copy_address_action = ui_.grid_menu->addAction("Copy address to clipboard");
  ui_.save_grid_action = ui_.grid_menu->addAction("Save grid to file");
  ui_.renumber_rows_action = ui_.grid_menu->addAction("Renumber rows");
  ui_.auto_scroll_action = ui_.grid_menu->addAction("Auto scroll");
  // Being checkable, the entry inverts its check mark before it triggers, which the auto-scroll
  // handler reads as the new state.
  ui_.auto_scroll_action->setCheckable(true);

  ui_.call_edit_menu = menu();
  ui_.paste_last_call_action = ui_.call_edit_menu->addAction("Paste Last Call");
}

// Every named object of the window, the advanced-search panel's included. The
// first column is the component name: the object's Qt object name, the prefix
// of its keys in Tovalin.ini ("<name>.Text"), and what tests and the
// end-to-end scripts find it by; these names appear nowhere else in the code.
// The second is the designer class the placement store matches
// class-qualified persisted properties with ("TPanel.Top" applies to the
// "TPanel" components only); objects without one are not stored. A new
// Tovalin.ini lists the keys in this order.
void MainWindow::NameComponents() {
  // Requires CreateAdvancedSearch to have run: the panel's own controls are named from its Ui()
  // here.
  const AdvancedSearchPanelUi& panel = ui_.advanced_search_panel->Ui();
  // A designer_class of nullptr means the object is named but not registered with the placement
  // store.
  const struct {
    const char* name;
    const char* designer_class;
    QObject* object;
  } components[] = {
      {"Form1", nullptr, this},
      {"Form1Client", nullptr, ui_.client},
      {"Panel8", "TPanel", ui_.tool_bar},
      {"Panel1", "TPanel", ui_.tool_bar_controls},
      {"Panel2", "TPanel", ui_.download_instructions_bevel},
      {"SpeedButton17", "TSpeedButton", ui_.download_instructions_button},
      {"Panel3", "TPanel", ui_.create_database_bevel},
      {"SpeedButton7", "TSpeedButton", ui_.create_database_button},
      {"LEDS1", "TLED", ui_.lookup_led},
      {"Panel4", "TPanel", ui_.search_bevel},
      {"SpeedButton1", "TSpeedButton", ui_.search_button},
      {"Edit1", "TEdit", ui_.call_edit},
      {"Panel5", "TPanel", ui_.notice_label},
      {"Panel6", "TPanel", ui_.advanced_search_bevel},
      {"SpeedButton4", "TSpeedButton", ui_.advanced_search_button},
      {"Panel7", "TPanel", ui_.expand_bevel},
      {"SpeedButton2", "TSpeedButton", ui_.expand_button},
      {"Panel11", "TPanel", ui_.editing_bevel},
      {"SpeedButton8", "TSpeedButton", ui_.editing_button},
      {"Panel12", "TPanel", ui_.sort_bevel},
      {"SpeedButton12", "TSpeedButton", ui_.sort_button},
      {"Panel13", "TPanel", ui_.quit_bevel},
      {"SpeedButton13", "TSpeedButton", ui_.quit_button},
      {"Panel14", "TPanel", ui_.help_bevel},
      {"SpeedButton3", "TSpeedButton", ui_.help_button},
      {"StringGrid1", "TStringGrid", ui_.grid_view},
      {"StatusBar1", "TStatusBar", ui_.status_bar},
      {"StatusBar1Text", nullptr, ui_.status_text},
      {"Panel9", "TPanel", ui_.build_panel},
      {"PieProgressBar1", "TPieProgressBar", ui_.build_progress},
      {"LED1", "TLED", ui_.build_led},
      {"Label4", "TLabel", ui_.process_caption},
      {"Label3", "TLabel", ui_.process_description},
      {"Panel10", "TPanel", ui_.download_panel},
      {"Label1", "TLabel", ui_.download_intro_label},
      {"Edit2", "TEdit", ui_.download_address_edit},
      {"EncartaButton1", "TEncartaButton", ui_.go_button},
      {"Label5", "TLabel", ui_.service_label},
      {"Label6", "TLabel", ui_.licenses_label},
      {"Image1", "TImage", ui_.download_picture},
      {"Label2", "TLabel", ui_.download_steps_label},
      {"DownloadButton", nullptr, ui_.download_button},
      {"UpdateButton", nullptr, ui_.update_button},
      {"AddressesButton", nullptr, ui_.addresses_button},
      {"AddressesPanel", nullptr, ui_.addresses_panel},
      {"WeeklyAddressLabel", nullptr, ui_.weekly_address_label},
      {"WeeklyAddressEdit", nullptr, ui_.weekly_address_edit},
      {"DailyAddressLabel", nullptr, ui_.daily_address_label},
      {"DailyAddressEdit", nullptr, ui_.daily_address_edit},
      {"AddressesNote", nullptr, ui_.addresses_note},
      {"AddressesCloseButton", nullptr, ui_.addresses_close_button},
      {"DownloadStatusText", nullptr, ui_.download_status},
      {"DownloadProgressBar", nullptr, ui_.download_progress},
      {"PopupMenu1", "TPopupMenu", ui_.grid_menu},
      {"Cleargrid1", "TMenuItem", ui_.clear_grid_action},
      {"CopyCell1", "TMenuItem", ui_.copy_cell_action},
      {"Copytoclipboard1", "TMenuItem", ui_.copy_row_action},
      {"CopyToClipMail1", "TMenuItem", ui_.copy_mailing_action},
      {"CopyAddress1", "TMenuItem", ui_.copy_address_action},
      {"SaveGrid1", "TMenuItem", ui_.save_grid_action},
      {"RenumberRows1", "TMenuItem", ui_.renumber_rows_action},
      {"AutoScroll1", "TMenuItem", ui_.auto_scroll_action},
      {"PopupMenu3", "TPopupMenu", ui_.call_edit_menu},
      {"PasteLast1", "TMenuItem", ui_.paste_last_call_action},
      {"Panel15", "TPanel", ui_.advanced_search_frame},
      {"AdvancedPanel", nullptr, ui_.advanced_search_panel},
      {"Label7", "TLabel", panel.title_label},
      {"LEDS2", "TLED", panel.scan_led},
      {"PieProgressBar2", "TPieProgressBar", panel.scan_progress},
      {"SpeedButton5", "TSpeedButton", panel.first_names_button},
      {"SpeedButton21", "TSpeedButton", panel.criteria_help_button},
      {"Label11", nullptr, panel.call_label},
      {"Label12", nullptr, panel.address_label},
      {"Label13", nullptr, panel.po_box_label},
      {"Label14", nullptr, panel.town_label},
      {"Label15", nullptr, panel.state_label},
      {"Label16", nullptr, panel.zip_label},
      {"Label18", nullptr, panel.class_label},
      {"Edit1AS", "TEdit", panel.call_edit},
      {"Edit2AS", "TEdit", panel.name_edit},
      {"Edit3AS", "TEdit", panel.address_edit},
      {"Edit4AS", "TEdit", panel.town_edit},
      {"Edit5AS", "TEdit", panel.state_edit},
      {"Edit6AS", "TEdit", panel.zip_edit},
      {"Edit7AS", "TEdit", panel.class_edit},
      {"Edit8AS", "TEdit", panel.po_box_edit},
      {"CheckBox6", "TCheckBox", panel.first_letter_check},
      {"Label8", "TLabel", panel.name_label},
      {"Label9", "TLabel", panel.first_name_label},
      {"Panel24", "TPanel", panel.exclude_frame},
      {"SpeedButton14", "TSpeedButton", panel.exclude_button},
      {"CheckBox1", "TCheckBox", panel.format_checks[0]},
      {"CheckBox2", "TCheckBox", panel.format_checks[1]},
      {"CheckBox3", "TCheckBox", panel.format_checks[2]},
      {"CheckBox4", "TCheckBox", panel.format_checks[3]},
      {"CheckBox5", "TCheckBox", panel.format_checks[4]},
      {"SpeedButton6", "TSpeedButton", panel.search_button},
      {"SpeedButton11", "TSpeedButton", panel.similar_button},
      {"SpeedButton10", "TSpeedButton", panel.clear_button},
      {"SpeedButton9", "TSpeedButton", panel.close_button},
      {"PopupMenu4", "TPopupMenu", panel.name_menu},
      {"PasteInName1", "TMenuItem", panel.paste_name_action},
      {"Timer2", "TTimer", panel.search_blink_timer},
      {"Timer3", "TTimer", panel.similar_blink_timer},
      {"Panel17", "TPanel", panel.criteria_help},
      {"Label10", "TLabel", panel.criteria_help->TextLabel()},
      {"Panel16", "TPanel", panel.first_names},
      {"Label19", nullptr, panel.first_names->TitleLabel()},
      {"Memo3", "TMemo", panel.first_names->List()},
      {"EncartaButton2", "TEncartaButton", panel.first_names->CloseButton()},
      {"Timer1", "TTimer", ui_.lookup_blink_timer},
      {"SaveDialog1", "TSaveDialog", ui_.save_dialog},
      {"fisHotKey1", "TfisHotKey", ui_.clear_grid_hot_key},
  };
  // Every listed pointer must already be set, since each is dereferenced; Own is called in table
  // order, which gives the key order of a new Tovalin.ini.
  for (const auto& c : components) {
    c.object->setObjectName(c.name);
    // Only objects with a designer class are registered; the others keep just their object name,
    // for lookups by name.
    if (c.designer_class) Own(c.object, c.designer_class);
  }
}

}  // namespace tovalin
