// The controls of the advanced-search panel and their places (443 x 329).

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/criteria_help_panel.h"
#include "app/names_panel.h"
#include "app/speed_button.h"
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

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, int row) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(kBoxLeft, kFirstRowTop + row * kRowStep, kBoxWidth, kBoxHeight);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, kBoxColour);
  p.setColor(QPalette::Text, QColor(0, 0, 128));
  box->setPalette(p);
  return box;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption,
                        const QRect& place) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(place);
  return box;
}

}  // namespace

void TAdvancedPanel::BuildLayout() {
  setObjectName("AdvancedPanel");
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
  Label7 = MakeLabel(this, "Label7", "Advanced Search");
  QFont title = ScaledFont(font(), 1.25);
  title.setBold(true);
  title.setUnderline(true);
  Label7->setFont(title);
  Label7->move(10, 6);
  Label7->adjustSize();
  const int title_right = Label7->x() + Label7->width();
  LEDS2 = new LedIndicator(this);
  LEDS2->setObjectName("LEDS2");
  LEDS2->move(title_right + 8, 10);
  PieProgressBar2 = new PieProgressBar(this);
  PieProgressBar2->setObjectName("PieProgressBar2");
  PieProgressBar2->setGeometry(title_right + 26, 6, 33, 20);
  PieProgressBar2->SetBarColor(QColor(0, 0, 128));
  PieProgressBar2->SetBorderWidth(0);
  PieProgressBar2->SetDecimals(0);
  PieProgressBar2->SetMax(100);
  PieProgressBar2->SetTextUnit("%");
  QFont small = font();
  small.setPixelSize(8);
  PieProgressBar2->setFont(small);

  // The two help toggles in the top right corner: names list, criteria help.
  SpeedButton5 = new TSpeedButton("SpeedButton5", "?", true, this);
  SpeedButton5->setGeometry(397, 4, 18, 22);
  SpeedButton5->setToolTip("Program help");
  SpeedButton21 = new TSpeedButton("SpeedButton21", "?", true, this);
  SpeedButton21->setGeometry(419, 4, 18, 22);
  SpeedButton21->setToolTip("Program help");

  // The eight boxes, each behind its label. The visual order differs from the
  // numbering: PO Box (Edit8AS) stands under Address, Class (Edit7AS) last.
  struct Row {
    const char* label_name;
    const char* caption;
    const char* box_name;
    QLineEdit** box;
  };
  const Row rows[] = {
      {"Label11", "Call:", "Edit1AS", &Edit1AS},    {nullptr, nullptr, "Edit2AS", &Edit2AS},
      {"Label12", "Address:", "Edit3AS", &Edit3AS}, {"Label13", "PO Box:", "Edit8AS", &Edit8AS},
      {"Label14", "Town:", "Edit4AS", &Edit4AS},    {"Label15", "State:", "Edit5AS", &Edit5AS},
      {"Label16", "Zip:", "Edit6AS", &Edit6AS},     {"Label18", "Class:", "Edit7AS", &Edit7AS},
  };
  for (int row = 0; row < 8; ++row) {
    *rows[row].box = MakeBox(this, rows[row].box_name, row);
    if (!rows[row].label_name) continue;
    QLabel* label = MakeLabel(this, rows[row].label_name, rows[row].caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(20, kFirstRowTop + row * kRowStep + 3, kLabelRight - 20, 15);
  }
  boxes_ = {Edit1AS, Edit2AS, Edit3AS, Edit4AS, Edit5AS, Edit6AS, Edit7AS, Edit8AS};

  // First-letter mode: the check box in front of "Name:" and the two labels,
  // which read "1st letter/" over "1st name:" when it is ticked.
  const int name_top = kFirstRowTop + kRowStep;
  CheckBox6 = MakeCheckBox(this, "CheckBox6", QString(), QRect(6, name_top + 3, 16, 16));
  CheckBox6->setToolTip("First letter of the first name");
  Label8 = MakeLabel(this, "Label8", "Name:");
  Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label8->setGeometry(20, name_top + 3, kLabelRight - 20, 13);
  Label9 = MakeLabel(this, "Label9", "1st name:");
  Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label9->setGeometry(20, name_top + 3 + 13 + 4, kLabelRight - 20, 13);
  Label9->hide();

  // "Exclude" on its own frame, then the five call-format filters.
  const int filter_top = kFirstRowTop + 8 * kRowStep + 6;
  Panel24 = new QFrame(this);
  Panel24->setObjectName("Panel24");
  Panel24->setFrameShape(QFrame::Panel);
  Panel24->setFrameShadow(QFrame::Sunken);
  Panel24->setAutoFillBackground(true);
  Panel24->setGeometry(10, filter_top, 74, 28);
  SpeedButton14 = new TSpeedButton("SpeedButton14", "Exclude", false, Panel24);
  SpeedButton14->setGeometry(3, 3, 68, 22);
  const char* format_names[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
  const char* format_captions[] = {"1x2", "2x1", "2x2", "1x3", "2x3"};
  for (int i = 0; i < 5; ++i) {
    formatBoxes_[i] = MakeCheckBox(this, format_names[i], format_captions[i],
                                   QRect(kBoxLeft + 10 + i * 68, filter_top + 5, 58, 18));
  }
  CheckBox1 = formatBoxes_[0];
  CheckBox2 = formatBoxes_[1];
  CheckBox3 = formatBoxes_[2];
  CheckBox4 = formatBoxes_[3];
  CheckBox5 = formatBoxes_[4];

  // The four buttons, left to right.
  const int button_top = filter_top + 40;
  const struct {
    const char* name;
    const char* caption;
    TSpeedButton** button;
  } buttons[] = {{"SpeedButton6", "Search", &SpeedButton6},
                 {"SpeedButton11", "Similar", &SpeedButton11},
                 {"SpeedButton10", "Clear", &SpeedButton10},
                 {"SpeedButton9", "Close", &SpeedButton9}};
  for (int i = 0; i < 4; ++i) {
    *buttons[i].button = new TSpeedButton(buttons[i].name, buttons[i].caption, false, this);
    (*buttons[i].button)->setGeometry(10 + i * 107, button_top, 101, 26);
  }

  // The "Name:" box's menu.
  PopupMenu4 = new QMenu(this);
  PopupMenu4->setObjectName("PopupMenu4");
  PasteInName1 = PopupMenu4->addAction("Paste in focused name");
  PasteInName1->setObjectName("PasteInName1");
  Edit2AS->setContextMenuPolicy(Qt::CustomContextMenu);
  Edit1AS->setContextMenuPolicy(Qt::CustomContextMenu);

  // Blink timers of the two scans; they run only while their scan runs.
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(250);
  Timer3 = new QTimer(this);
  Timer3->setObjectName("Timer3");
  Timer3->setInterval(250);

  // The two help panels, hidden until their buttons go down.
  Panel17 = new TCriteriaHelpPanel(this);
  Panel17->FitTo(kWidth - 4);
  Panel16 = new TNamesPanel(this);

  // Caption labels answer a click with the window's Label2Click and take the
  // press themselves, so a click on a caption never drags the panel.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    label->installEventFilter(this);
}

}  // namespace tovalin
