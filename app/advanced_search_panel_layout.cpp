// The controls of the advanced-search panel and their places (443 x 329).
// They are created in the order of the panel's design, which is also the
// order the keyboard focus moves in; the window names them afterwards
// (main_window_layout.cpp).

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "app/advanced_search_panel.h"
#include "app/criteria_help_panel.h"
#include "app/first_names_panel.h"
#include "app/window_font.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

const QColor kBeige(231, 223, 173);
const QColor kBoxColour(255, 255, 206);

// Rows of the eight boxes, top to bottom in this visual order.
constexpr int kFirstRowTop = 34;
constexpr int kRowStep = 26;
constexpr int kLabelRight = 78;  // labels end here, right-aligned
constexpr int kBoxLeft = 84;
constexpr int kBoxWidth = 348;
constexpr int kBoxHeight = 21;

QLabel* MakeLabel(QWidget* parent, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* MakeBox(QWidget* parent, int row) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(kBoxLeft, kFirstRowTop + row * kRowStep, kBoxWidth, kBoxHeight);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, kBoxColour);
  p.setColor(QPalette::Text, QColor(0, 0, 128));
  box->setPalette(p);
  return box;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& caption, const QRect& place) {
  auto* box = new QCheckBox(caption, parent);
  box->setGeometry(place);
  return box;
}

}  // namespace

void AdvancedSearchPanel::BuildLayout() {
  resize(kWidth, kHeight);
  // The panel itself can hold the focus (a click on a call-format box moves
  // it here).
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kBeige);
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(p);

  // Title, LED and progress bar.
  ui_.title_label = MakeLabel(this, "Advanced Search");
  QFont title = ScaledFont(font(), 1.25);
  title.setBold(true);
  title.setUnderline(true);
  ui_.title_label->setFont(title);
  ui_.title_label->move(10, 6);
  ui_.title_label->adjustSize();
  const int title_right = ui_.title_label->x() + ui_.title_label->width();
  ui_.scan_led = new LedIndicator(this);
  ui_.scan_led->move(title_right + 8, 10);
  ui_.scan_progress = new PieProgressBar(this);
  ui_.scan_progress->setGeometry(title_right + 26, 6, 33, 20);
  ui_.scan_progress->SetBarColor(QColor(0, 0, 128));
  ui_.scan_progress->SetBorderWidth(0);
  ui_.scan_progress->SetDecimals(0);
  ui_.scan_progress->SetMax(100);
  ui_.scan_progress->SetTextUnit("%");
  QFont small = font();
  small.setPixelSize(8);
  ui_.scan_progress->setFont(small);

  // The two help toggles in the top right corner: first names, criteria help.
  ui_.first_names_button = new CommandButton("?", true, this);
  ui_.first_names_button->setGeometry(397, 4, 18, 22);
  ui_.first_names_button->setToolTip("Program help");
  ui_.criteria_help_button = new CommandButton("?", true, this);
  ui_.criteria_help_button->setGeometry(419, 4, 18, 22);
  ui_.criteria_help_button->setToolTip("Program help");

  // The eight boxes, each behind its caption. The name's captions come
  // after the boxes (first-letter mode below).
  struct Row {
    QLabel** label;
    const char* caption;
    QLineEdit** box;
  };
  const Row rows[] = {
      {&ui_.call_label, "Call:", &ui_.call_edit},
      {nullptr, nullptr, &ui_.name_edit},
      {&ui_.address_label, "Address:", &ui_.address_edit},
      {&ui_.po_box_label, "PO Box:", &ui_.po_box_edit},
      {&ui_.town_label, "Town:", &ui_.town_edit},
      {&ui_.state_label, "State:", &ui_.state_edit},
      {&ui_.zip_label, "Zip:", &ui_.zip_edit},
      {&ui_.class_label, "Class:", &ui_.class_edit},
  };
  for (int row = 0; row < 8; ++row) {
    *rows[row].box = MakeBox(this, row);
    if (!rows[row].label) continue;
    QLabel* label = MakeLabel(this, rows[row].caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(20, kFirstRowTop + row * kRowStep + 3, kLabelRight - 20, 15);
    *rows[row].label = label;
  }
  boxes_ = {ui_.call_edit,  ui_.name_edit, ui_.address_edit, ui_.town_edit,
            ui_.state_edit, ui_.zip_edit,  ui_.class_edit,   ui_.po_box_edit};

  // First-letter mode: the check box in front of "Name:" and the two
  // captions, which read "1st letter/" over "1st name:" when it is ticked.
  const int name_top = kFirstRowTop + kRowStep;
  ui_.first_letter_check = MakeCheckBox(this, QString(), QRect(6, name_top + 3, 16, 16));
  ui_.first_letter_check->setToolTip("First letter of the first name");
  ui_.name_label = MakeLabel(this, "Name:");
  ui_.name_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui_.name_label->setGeometry(20, name_top + 3, kLabelRight - 20, 13);
  ui_.first_name_label = MakeLabel(this, "1st name:");
  ui_.first_name_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui_.first_name_label->setGeometry(20, name_top + 3 + 13 + 4, kLabelRight - 20, 13);
  ui_.first_name_label->hide();

  // "Exclude" on its own frame, then the five call-format filters.
  const int filter_top = kFirstRowTop + 8 * kRowStep + 6;
  ui_.exclude_frame = new QFrame(this);
  ui_.exclude_frame->setFrameShape(QFrame::Panel);
  ui_.exclude_frame->setFrameShadow(QFrame::Sunken);
  ui_.exclude_frame->setAutoFillBackground(true);
  ui_.exclude_frame->setGeometry(10, filter_top, 74, 28);
  ui_.exclude_button = new CommandButton("Exclude", false, ui_.exclude_frame);
  ui_.exclude_button->setGeometry(3, 3, 68, 22);
  const char* format_captions[] = {"1x2", "2x1", "2x2", "1x3", "2x3"};
  for (int i = 0; i < 5; ++i) {
    ui_.format_checks[i] = MakeCheckBox(this, format_captions[i],
                                        QRect(kBoxLeft + 10 + i * 68, filter_top + 5, 58, 18));
  }

  // The four buttons, left to right.
  const int button_top = filter_top + 40;
  const struct {
    const char* caption;
    CommandButton** button;
  } buttons[] = {{"Search", &ui_.search_button},
                 {"Similar", &ui_.similar_button},
                 {"Clear", &ui_.clear_button},
                 {"Close", &ui_.close_button}};
  for (int i = 0; i < 4; ++i) {
    *buttons[i].button = new CommandButton(buttons[i].caption, false, this);
    (*buttons[i].button)->setGeometry(10 + i * 107, button_top, 101, 26);
  }

  // The "Name:" box's menu.
  ui_.name_menu = new QMenu(this);
  ui_.paste_name_action = ui_.name_menu->addAction("Paste in focused name");
  ui_.name_edit->setContextMenuPolicy(Qt::CustomContextMenu);
  ui_.call_edit->setContextMenuPolicy(Qt::CustomContextMenu);

  // Blink timers of the two scans; they run only while their scan runs.
  ui_.search_blink_timer = new QTimer(this);
  ui_.search_blink_timer->setInterval(250);
  ui_.similar_blink_timer = new QTimer(this);
  ui_.similar_blink_timer->setInterval(250);

  // The two help panels, hidden until their buttons go down.
  ui_.criteria_help = new CriteriaHelpPanel(this);
  ui_.criteria_help->FitTo(kWidth - 4);
  ui_.first_names = new FirstNamesPanel(this);

  // Caption labels answer a click with the window's CaptionLabelClicked and
  // take the press themselves, so a click on a caption never drags the panel.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    label->installEventFilter(this);
}

}  // namespace tovalin
