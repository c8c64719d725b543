// The advanced-search panel outside its scans: the filters and their look,
// "Clear" and "Close", the two help panels, the first-names list and dragging
// the panel by its background.

#include "app/advanced_search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "app/criteria_help_panel.h"
#include "app/first_names_panel.h"
#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"

namespace tovalin {

namespace {

const QColor kBeige(231, 223, 173);
const QColor kYellow(255, 255, 0);

// First-letter mode moves both name captions by this many pixels.
constexpr int kLabelShift = 4;

}  // namespace

int ScanProgressPercent(uint64_t lines_read, int64_t record_count) {
  if (record_count <= 0) return 100;
  const auto count = static_cast<uint64_t>(record_count);
  if (lines_read >= count) return 100;
  return static_cast<int>((200 * lines_read + count) / (2 * count));  // halves round up
}

AdvancedSearchPanel::AdvancedSearchPanel(AdvancedSearchHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
  BuildLayout();
  ConnectHandlers();
}

AdvancedSearchPanel::~AdvancedSearchPanel() = default;

void AdvancedSearchPanel::ConnectHandlers() {
  connect(ui_.search_button, &QAbstractButton::clicked, this,
          &AdvancedSearchPanel::RunAdvancedSearch);
  connect(ui_.similar_button, &QAbstractButton::clicked, this,
          &AdvancedSearchPanel::RunSimilarSearch);
  connect(ui_.clear_button, &QAbstractButton::clicked, this, &AdvancedSearchPanel::OnClearClicked);
  connect(ui_.close_button, &QAbstractButton::clicked, this, &AdvancedSearchPanel::OnCloseClicked);
  connect(ui_.first_names_button, &QAbstractButton::clicked, this,
          &AdvancedSearchPanel::OnFirstNamesToggled);
  connect(ui_.criteria_help_button, &QAbstractButton::clicked, this,
          &AdvancedSearchPanel::OnCriteriaHelpToggled);
  connect(ui_.exclude_button, &QAbstractButton::clicked, this,
          &AdvancedSearchPanel::OnExcludeClicked);
  for (QCheckBox* box : ui_.format_checks) {
    connect(box, &QAbstractButton::clicked, this, &AdvancedSearchPanel::OnFormatCheckClicked);
    // Ticks restored by the placement store colour the frame as well.
    connect(box, &QAbstractButton::toggled, this, &AdvancedSearchPanel::UpdateExcludeLook);
  }
  connect(ui_.first_letter_check, &QCheckBox::toggled, this,
          &AdvancedSearchPanel::OnFirstLetterToggled);
  for (QCheckBox* box : ui_.format_checks)
    connect(box, &QAbstractButton::toggled, this, &AdvancedSearchPanel::UpdateSwitches);
  connect(ui_.first_letter_check, &QAbstractButton::toggled, this,
          &AdvancedSearchPanel::UpdateSwitches);
  connect(ui_.criteria_help, &CriteriaHelpPanel::Clicked, this,
          &AdvancedSearchPanel::CloseCriteriaHelp);
  connect(ui_.first_names, &FirstNamesPanel::CloseClicked, this,
          &AdvancedSearchPanel::CloseFirstNames);
  connect(ui_.first_names, &FirstNamesPanel::NameClicked, this,
          &AdvancedSearchPanel::OnFirstNameClicked);
  connect(ui_.paste_name_action, &QAction::triggered, this, &AdvancedSearchPanel::OnPasteName);
  connect(ui_.name_edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (ui_.name_edit->isEnabled()) ui_.name_menu->exec(ui_.name_edit->mapToGlobal(at));
  });
  // "Paste Last Call" pastes into the "Call:" box while the panel is visible;
  // the window's handler decides which box gets it.
  connect(ui_.call_edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (ui_.call_edit->isEnabled()) host_.PasteLastCallMenu().exec(ui_.call_edit->mapToGlobal(at));
  });
  // Enter in any box searches, as "Search" does.
  for (QLineEdit* box : boxes_)
    connect(box, &QLineEdit::returnPressed, this, &AdvancedSearchPanel::RunAdvancedSearch);
  connect(ui_.search_blink_timer, &QTimer::timeout, this, &AdvancedSearchPanel::OnSearchBlink);
  connect(ui_.similar_blink_timer, &QTimer::timeout, this, &AdvancedSearchPanel::OnSimilarBlink);
}

void AdvancedSearchPanel::SetFirstNames(const QString& text) { ui_.first_names->SetNames(text); }

bool AdvancedSearchPanel::AdvancedRunning() const {
  return host_.Scan().Running(ScanKind::kAdvanced);
}

bool AdvancedSearchPanel::SimilarRunning() const {
  return host_.Scan().Running(ScanKind::kSimilar);
}

void AdvancedSearchPanel::SetBoxesEnabled(bool enabled) {
  for (QLineEdit* box : boxes_) box->setEnabled(enabled);
}

void AdvancedSearchPanel::StopScan() {
  if (AnyScanRunning()) host_.Scan().Stop();
}

void AdvancedSearchPanel::OnSearchBlink() { search_blink_.Step(*ui_.scan_led, *ui_.search_button); }

void AdvancedSearchPanel::OnSimilarBlink() {
  similar_blink_.Step(*ui_.scan_led, *ui_.similar_button);
}

// --- Filters ----------------------------------------------------------------

// The running scan reads these for every line, so a change applies from the
// next line on.
void AdvancedSearchPanel::UpdateSwitches() {
  ScanSwitches switches;
  for (size_t i = 0; i < ui_.format_checks.size(); ++i)
    switches.formats.ticked[i] = ui_.format_checks[i]->isChecked();
  switches.first_letter = ui_.first_letter_check->isChecked();
  switches_.Set(switches);
}

void AdvancedSearchPanel::UpdateExcludeLook() {
  const bool any = std::any_of(ui_.format_checks.begin(), ui_.format_checks.end(),
                               [](const QCheckBox* box) { return box->isChecked(); });
  QPalette p = ui_.exclude_frame->palette();
  p.setColor(QPalette::Window, any ? QColor(255, 0, 0) : kBeige);
  ui_.exclude_frame->setPalette(p);
  ui_.exclude_button->SetCaptionColor(any ? kYellow : kNavy);
}

// With any call format ticked "Exclude" clears them all, otherwise it ticks all.
void AdvancedSearchPanel::OnExcludeClicked() {
  const bool any = std::any_of(ui_.format_checks.begin(), ui_.format_checks.end(),
                               [](const QCheckBox* box) { return box->isChecked(); });
  for (QCheckBox* box : ui_.format_checks) box->setChecked(!any);
  UpdateExcludeLook();
}

void AdvancedSearchPanel::OnFormatCheckClicked() {
  UpdateExcludeLook();
  setFocus(Qt::OtherFocusReason);
}

void AdvancedSearchPanel::OnFirstLetterToggled() {
  const bool on = ui_.first_letter_check->isChecked();
  QLabel* upper = ui_.name_label;
  QLabel* lower = ui_.first_name_label;
  // Only a change moves the captions: the upper one shows where they stand.
  if ((upper->text() != "Name:") == on) return;
  const int shift = on ? -kLabelShift : kLabelShift;
  upper->setText(on ? "1st letter/" : "Name:");
  upper->move(upper->x(), upper->y() + shift);
  lower->move(lower->x(), lower->y() + shift);
  lower->setVisible(on);
}

// --- Clear and Close --------------------------------------------------------

bool AdvancedSearchPanel::AnyBoxFilled() const {
  return std::any_of(boxes_.begin(), boxes_.end(),
                     [](const QLineEdit* box) { return !box->text().isEmpty(); });
}

void AdvancedSearchPanel::OnClearClicked() {
  if (AnyBoxFilled() && !host_.Ask("Clear edit boxs?", kPointerClearQuestion)) return;
  StopScan();
  for (QLineEdit* box : boxes_) box->clear();
}

void AdvancedSearchPanel::OnCloseClicked() {
  StopScan();
  QWidget* frame = parentWidget() ? parentWidget() : this;
  frame->hide();
  host_.LookupCallEdit().setEnabled(true);
  host_.LookupSearchButton().setEnabled(true);
  host_.ClearSelection();
  host_.LookupCallEdit().setFocus(Qt::OtherFocusReason);
}

// --- Help panels ------------------------------------------------------------

// At most one help panel shows: a button that goes down raises the other one
// and hides its panel.
void AdvancedSearchPanel::ToggleHelp(CommandButton* button, QWidget* help,
                                     CommandButton* other_button, QWidget* other_help) {
  if (!button->isChecked()) {
    help->hide();
    return;
  }
  other_button->SetDown(false);
  other_help->hide();
  help->move(width() / 2 - help->width() / 2, kHelpTop);
  help->show();
  help->raise();
}

void AdvancedSearchPanel::OnCriteriaHelpToggled() {
  ToggleHelp(ui_.criteria_help_button, ui_.criteria_help, ui_.first_names_button, ui_.first_names);
}

void AdvancedSearchPanel::OnFirstNamesToggled() {
  ToggleHelp(ui_.first_names_button, ui_.first_names, ui_.criteria_help_button, ui_.criteria_help);
}

void AdvancedSearchPanel::CloseCriteriaHelp() {
  ui_.criteria_help_button->SetDown(false);
  ui_.criteria_help->hide();
}

void AdvancedSearchPanel::CloseFirstNames() {
  ui_.first_names_button->SetDown(false);
  ui_.first_names->hide();
}

void AdvancedSearchPanel::OnFirstNameClicked() { picked_name_ = ui_.first_names->CursorLine(); }

void AdvancedSearchPanel::OnPasteName() {
  const QString criterion = NameToCriterion(picked_name_);
  // Nothing picked yet: keep what the box holds rather than empty it.
  if (criterion.isEmpty()) return;
  ui_.name_edit->setText(criterion);
}

// --- Dragging by the background ---------------------------------------------

void AdvancedSearchPanel::mousePressEvent(QMouseEvent* event) {
  QWidget* frame = parentWidget();
  if (event->button() != Qt::LeftButton || !frame || !frame->parentWidget()) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  drag_offset_ = event->globalPosition().toPoint() - frame->pos();
  event->accept();
}

void AdvancedSearchPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  QWidget* frame = parentWidget();
  const QRect area = frame->parentWidget()->rect();
  QPoint to = event->globalPosition().toPoint() - drag_offset_;
  // Kept inside the window, as the system's move would keep it.
  to.setX(std::clamp(to.x(), 0, std::max(0, area.width() - frame->width())));
  to.setY(std::clamp(to.y(), 0, std::max(0, area.height() - frame->height())));
  frame->move(to);
  event->accept();
}

void AdvancedSearchPanel::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

// A caption label takes its own mouse press (no drag) and reports a click.
bool AdvancedSearchPanel::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  if (label && label->parentWidget() == this) {
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
        host_.CaptionLabelClicked();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tovalin
