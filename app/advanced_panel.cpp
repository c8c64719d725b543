// The advanced-search panel outside its scans: the filters and their look,
// "Clear" and "Close", the two help panels, the names list and dragging the
// panel by its background.

#include "app/advanced_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/criteria_help_panel.h"
#include "app/names_panel.h"
#include "app/speed_button.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

const QColor kBeige(231, 223, 173);
const QColor kYellow(255, 255, 0);

// First-letter mode moves both name labels by this many pixels.
constexpr int kLabelShift = 4;

}  // namespace

// Builds one byte per UTF-16 code unit, so the result has exactly text.size() bytes. Any unit
// above 0xFF, each half of a surrogate pair included, becomes '\x7F'. Example: "Ä" (0xC4) stays
// byte 0xC4, while "€" (0x20AC) becomes 0x7F.
std::string Latin1(const QString& text) {
  std::string bytes(static_cast<size_t>(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    bytes[static_cast<size_t>(i)] = c <= 0xFF ? static_cast<char>(c) : '\x7F';
  }
  return bytes;
}

// The size is passed explicitly, so the view needs no terminating null and any embedded null bytes
// are kept.
QString FromLatin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A font with no point size set falls through to its pixel size, which is rounded to the nearest
// pixel and never drops below 1. Example: 8 px x 1.25 = 10.5, which becomes 11. A font with
// neither size set comes back unchanged.
QFont ScaledFont(QFont font, double factor) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor + 0.5)));
  }
  return font;
}

// Integer rounding, since (200l + c) / (2c) equals floor(100l/c + 0.5). Example: 1 line of 200
// gives 400 / 400 = 1, so 0.5 % rounds up. 1 line of 201 gives 401 / 402 = 0.
int ScanProgressPercent(uint64_t lines_read, int64_t record_count) {
  if (record_count <= 0) return 100;
  const auto count = static_cast<uint64_t>(record_count);
  if (lines_read >= count) return 100;
  return static_cast<int>((200 * lines_read + count) / (2 * count));  // halves round up
}

// Shared by every panel. SetTimeSliceMilliseconds changes it for all of them at once.
int TAdvancedPanel::timeSliceMs_ = 20;

void TAdvancedPanel::SetTimeSliceMilliseconds(int milliseconds) { timeSliceMs_ = milliseconds; }

TAdvancedPanel::TAdvancedPanel(QWidget* parent) : QWidget(parent) {
  BuildLayout();
  ConnectHandlers();
}

TAdvancedPanel::~TAdvancedPanel() = default;

// The Edit1AS menu is connected only when the host supplies popupMenu3. The box's custom
// context-menu policy means it shows no menu otherwise.
void TAdvancedPanel::SetHost(AdvancedPanelHost host) {
  host_ = std::move(host);
  if (host_.popupMenu3) {
    // "Paste Last Call" pastes into Edit1AS while the panel is visible; the
    // window's handler decides which box gets it.
    connect(Edit1AS, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
      // Boxes are disabled while a scan runs, so no menu opens during a scan.
      if (Edit1AS->isEnabled()) host_.popupMenu3->exec(Edit1AS->mapToGlobal(at));
    });
  }
}

void TAdvancedPanel::ConnectHandlers() {
  connect(SpeedButton6, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton6Click);
  connect(SpeedButton11, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton11Click);
  connect(SpeedButton10, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton10Click);
  connect(SpeedButton9, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton9Click);
  connect(SpeedButton5, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton5Click);
  connect(SpeedButton21, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton21Click);
  connect(SpeedButton14, &QAbstractButton::clicked, this, &TAdvancedPanel::SpeedButton14Click);
  // "clicked" fires only on user clicks, while "toggled" also fires on programmatic setChecked
  // calls.
  for (QCheckBox* box : formatBoxes_) {
    connect(box, &QAbstractButton::clicked, this, &TAdvancedPanel::CheckBox1Click);
    // Ticks restored by the placement store colour the frame as well.
    connect(box, &QAbstractButton::toggled, this, &TAdvancedPanel::UpdateExcludeLook);
  }
  // Connected on "toggled" rather than "clicked", so ticks set by code also move the labels.
  connect(CheckBox6, &QCheckBox::toggled, this, &TAdvancedPanel::CheckBox6Click);
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
    connect(box, &QAbstractButton::toggled, this, &TAdvancedPanel::UpdateSwitches);
  connect(Panel17, &TCriteriaHelpPanel::clicked, this, &TAdvancedPanel::Panel17Click);
  connect(Panel16, &TNamesPanel::closeClicked, this, &TAdvancedPanel::EncartaButton2Click);
  connect(Panel16, &TNamesPanel::memoClicked, this, &TAdvancedPanel::Memo3Click);
  connect(PasteInName1, &QAction::triggered, this, &TAdvancedPanel::PasteInName1Click);
  connect(Edit2AS, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (Edit2AS->isEnabled()) PopupMenu4->exec(Edit2AS->mapToGlobal(at));
  });
  // Enter in any box searches, as "Search" does.
  for (QLineEdit* box : boxes_)
    connect(box, &QLineEdit::returnPressed, this, &TAdvancedPanel::SpeedButton6Click);
  connect(Timer2, &QTimer::timeout, this, &TAdvancedPanel::Timer2Timer);
  connect(Timer3, &QTimer::timeout, this, &TAdvancedPanel::Timer3Timer);
}

// --- Shared by both scans ----------------------------------------------------

void TAdvancedPanel::SetBoxesEnabled(bool enabled) {
  for (QLineEdit* box : boxes_) box->setEnabled(enabled);
}

void TAdvancedPanel::Warn(const QString& text, QPoint pointer) {
  if (host_.warning) host_.warning(text, pointer);
}

void TAdvancedPanel::ShowProgress(uint64_t lines_read) {
  // With no recordCount supplied, the count is 0 and the bar shows 100.
  const int64_t record_count = host_.recordCount ? host_.recordCount() : 0;
  PieProgressBar2->SetPosition(ScanProgressPercent(lines_read, record_count));
}

// Each call flips the phase between 0 and 1 and sets the LED and caption to match. Each scan keeps
// its own phase through the int it passes in.
void TAdvancedPanel::Blink(TSpeedButton* button, int* phase) {
  if (*phase == 0) {
    LEDS2->SetLit(true);
    button->SetCaptionColor(kNavy);
    *phase = 1;
  } else {
    LEDS2->SetLit(false);
    button->SetCaptionColor(kRed);
    *phase = 0;
  }
}

void TAdvancedPanel::StopRunningScan() {
  if (advancedRunning_) StopAdvancedScan();
  if (similarRunning_) StopSimilarScan();
}

// --- Filters ----------------------------------------------------------------

// The running scan reads these for every line, so a change applies from the
// next line on.
void TAdvancedPanel::UpdateSwitches() {
  // Index i of formats.ticked corresponds to formatBoxes_[i], that is, CheckBox1 through CheckBox5
  // in order.
  for (size_t i = 0; i < formatBoxes_.size(); ++i)
    switches_.formats.ticked[i] = formatBoxes_[i]->isChecked();
  switches_.first_letter = CheckBox6->isChecked();
}

void TAdvancedPanel::UpdateExcludeLook() {
  bool any = false;
  for (const QCheckBox* box : formatBoxes_) any = any || box->isChecked();
  QPalette p = Panel24->palette();
  p.setColor(QPalette::Window, any ? QColor(255, 0, 0) : kBeige);
  Panel24->setPalette(p);
  SpeedButton14->SetCaptionColor(any ? kYellow : kNavy);
}

void TAdvancedPanel::SpeedButton14Click() {
  bool any = false;
  for (const QCheckBox* box : formatBoxes_) any = any || box->isChecked();
  // Works as a toggle. If any box is ticked, all are cleared; if none is ticked, all are ticked.
  for (QCheckBox* box : formatBoxes_) box->setChecked(!any);
  UpdateExcludeLook();
}

void TAdvancedPanel::CheckBox1Click() {
  UpdateExcludeLook();
  // The panel takes the focus itself, since it has a click-focus policy.
  setFocus(Qt::OtherFocusReason);
}

void TAdvancedPanel::CheckBox6Click() {
  const bool on = CheckBox6->isChecked();
  // Only a change moves the labels: the upper one shows where they stand.
  if ((Label8->text() != "Name:") == on) return;
  // Ticking moves both labels up by 4 pixels; unticking moves them back down by 4.
  const int shift = on ? -kLabelShift : kLabelShift;
  Label8->setText(on ? "1st letter/" : "Name:");
  Label8->move(Label8->x(), Label8->y() + shift);
  Label9->move(Label9->x(), Label9->y() + shift);
  Label9->setVisible(on);
}

// --- Clear and Close --------------------------------------------------------

bool TAdvancedPanel::AnyBoxFilled() const {
  for (const QLineEdit* box : boxes_)
    if (!box->text().isEmpty()) return true;
  return false;
}

void TAdvancedPanel::SpeedButton10Click() {
  // The question is asked only when some box holds text. Without askYesNo, the boxes are cleared
  // without asking.
  if (AnyBoxFilled()) {
    if (host_.askYesNo && !host_.askYesNo("Clear edit boxs?", kPointerClearQuestion)) return;
  }
  // Any running scan is stopped, whether or not the boxes held anything.
  StopRunningScan();
  for (QLineEdit* box : boxes_) box->clear();
}

void TAdvancedPanel::SpeedButton9Click() {
  StopRunningScan();
  // Hides the parent frame, or the panel itself when it has no parent.
  QWidget* frame = parentWidget() ? parentWidget() : this;
  frame->hide();
  // Re-enables the tool bar's call box and its "Search" button.
  if (host_.edit1) host_.edit1->setEnabled(true);
  if (host_.speedButton1) host_.speedButton1->setEnabled(true);
  if (host_.clearSelection) host_.clearSelection();
  if (host_.edit1) host_.edit1->setFocus(Qt::OtherFocusReason);
}

// --- Help panels ------------------------------------------------------------

void TAdvancedPanel::SpeedButton21Click() {
  // The two help panels exclude each other: showing one releases the other's button and hides its
  // panel. The shown panel is centred horizontally. Example: a 200 px panel in the 443 px panel
  // gets x = 221 - 100 = 121.
  if (SpeedButton21->isChecked()) {
    SpeedButton5->SetDown(false);
    Panel16->hide();
    Panel17->move(width() / 2 - Panel17->width() / 2, kHelpTop);
    Panel17->show();
    Panel17->raise();
  } else {
    Panel17->hide();
  }
}

void TAdvancedPanel::SpeedButton5Click() {
  if (SpeedButton5->isChecked()) {
    SpeedButton21->SetDown(false);
    Panel17->hide();
    Panel16->move(width() / 2 - Panel16->width() / 2, kHelpTop);
    Panel16->show();
    Panel16->raise();
  } else {
    Panel16->hide();
  }
}

// Releasing the toggle here means its next press opens the panel again.
void TAdvancedPanel::Panel17Click() {
  SpeedButton21->SetDown(false);
  Panel17->hide();
}

void TAdvancedPanel::EncartaButton2Click() {
  SpeedButton5->SetDown(false);
  Panel16->hide();
}

void TAdvancedPanel::Memo3Click() { pickedName_ = Panel16->CursorLine(); }

void TAdvancedPanel::PasteInName1Click() {
  const QString criterion = NameToCriterion(pickedName_);
  // Nothing picked yet: keep what the box holds rather than empty it.
  if (criterion.isEmpty()) return;
  Edit2AS->setText(criterion);
}

// --- Dragging by the background ---------------------------------------------

void TAdvancedPanel::mousePressEvent(QMouseEvent* event) {
  QWidget* frame = parentWidget();
  // A drag starts only with the left button, and only when the frame has a parent to move within.
  // Any other press goes to the default handler.
  if (event->button() != Qt::LeftButton || !frame || !frame->parentWidget()) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  // The offset is the pointer's global position minus the frame's position. Subtracting it on each
  // move keeps the grab point under the pointer.
  dragOffset_ = event->globalPosition().toPoint() - frame->pos();
  event->accept();
}

void TAdvancedPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  QWidget* frame = parentWidget();
  // Not null here: dragging_ becomes true only after both the frame and its parent were checked.
  const QRect area = frame->parentWidget()->rect();
  QPoint to = event->globalPosition().toPoint() - dragOffset_;
  // Kept inside the window, as the system's move would keep it.
  to.setX(std::clamp(to.x(), 0, std::max(0, area.width() - frame->width())));
  to.setY(std::clamp(to.y(), 0, std::max(0, area.height() - frame->height())));
  frame->move(to);
  event->accept();
}

void TAdvancedPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A release of any button ends the drag.
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

// A caption label takes its own mouse press (no drag) and reports a click.
bool TAdvancedPanel::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  // Applies only to labels that are direct children of the panel, which are the ones the filter is
  // installed on.
  if (label && label->parentWidget() == this) {
    // Swallowing the press keeps it from reaching the panel's mousePressEvent, so a click on a
    // label never starts a drag.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A click counts only for a left-button release inside the label. The release is swallowed
      // either way.
      if (mouse->button() == Qt::LeftButton &&
          label->rect().contains(mouse->position().toPoint()) && host_.captionLabelClicked)
        host_.captionLabelClicked();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tovalin
