// The call lookup in the window: the Search button, Enter and clicks in the
// call box, the red notice, the blinking LED and caption, the status-bar
// history, "Paste Last Call" and the clear-grid hot key.
//
// The lookup runs through the window's WindowScan (window_scan.h): while it
// runs, the Search button reads "Searching" and a second press stops it; the
// window is idle again at once, and the stopped lookup adds no "Not found" row.

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "app/window_wait.h"
#include "core/base/text.h"
#include "core/search/call_lookup.h"
#include "core/search/notices.h"
#include "grid/grid_model.h"
#include "widgets/led_indicator.h"

namespace tovalin {

namespace {

const QString kSearchCaption = QStringLiteral("Search");
const QString kSearchingCaption = QStringLiteral("Searching");

// The Call column's width while a wild-card lookup runs.
constexpr int kWildCardCallWidth = 54;

// The history keeps growing until it passes this many characters.
constexpr qsizetype kHistoryLimit = 120;

// Pointer offset from the desktop's centre before the lookup's warnings.
constexpr QPoint kPointerLookupWarning{10, 35};

}  // namespace

void MainWindow::ShowNotice(const QString& text) {
  ui_.notice_label->setText(text);
  ui_.notice_label->show();
  ui_.notice_label->raise();
  ProcessPendingEvents();
  // The window repaints while the notice stands, but takes no input: keys and
  // clicks wait until the notice has gone, as they would for a sleeping thread.
  WaitMilliseconds(timings_.notice_ms, true);
  ui_.notice_label->hide();
}

void MainWindow::GridAddNotFoundRow(const QString& text, bool log_it) {
  const std::string searched = ToBytes(text);
  grid_->GridAddNotFoundRow(searched);
  std::string error;
  if (log_it && !search_log_.AppendNotFound(searched, &error)) ShowError(ToQString(error));
  ShowNotice(ToQString(kNoticeCallNotFound));
}

void MainWindow::OnSearchClicked() {
  // One scan at a time: while a search of the advanced-search panel runs, or
  // a stopped scan winds down, the button does nothing.
  if (scan_.Busy() && !scan_.Running(ScanKind::kLookup)) return;
  const std::string typed = ToBytes(ui_.call_edit->text());
  switch (CheckLookupText(typed)) {
    case LookupCheck::kNothing:
      return;
    case LookupCheck::kWildCardWarning:
      MovePointer(kPointerLookupWarning);
      dialogs_->Warning(this, ToQString(kWarningWildCard));
      ui_.call_edit->clear();
      return;
    case LookupCheck::kInvalidCallSign:
      ShowNotice(ToQString(kNoticeInvalidCallSign));
      return;
    case LookupCheck::kProceed:
      break;
  }
  if (scan_.Running(ScanKind::kLookup)) {  // the second press
    scan_.Stop();
    return;
  }
  if (!IsDatabaseBuilt(folder_.Database())) {
    MovePointer(kPointerLookupWarning);
    dialogs_->Warning(this, ToQString(kWarningNotBuilt));
    ui_.call_edit->clear();
    return;
  }
  RunLookupScan(std::string(Trim(typed)));
}

// The idle look, at once after a stop and again at the lookup's end.
void MainWindow::ShowLookupIdle() {
  ui_.call_edit->clear();
  ui_.call_edit->setEnabled(true);
  ui_.call_edit->setFocus();
  ui_.lookup_blink_timer->stop();
  ui_.search_button->SetCaptionColor(kNavy);
  ui_.search_button->setText(kSearchCaption);
  ui_.advanced_search_button->setEnabled(true);
  ui_.lookup_led->SetLit(false);
}

void MainWindow::RunLookupScan(const std::string& text) {
  const QString t = ToQString(text);
  ui_.advanced_search_button->setEnabled(false);
  ui_.call_edit->setEnabled(false);
  ui_.create_database_button->setEnabled(false);  // no build while a lookup reads the database
  ui_.search_button->setText(kSearchingCaption);
  ui_.lookup_blink_timer->start(250);
  ui_.call_edit->setText(t);

  const bool wild_card = text.find('*') != std::string::npos;
  auto narrow_call_column = [&] {
    if (wild_card) grid_->setColumnWidth(kColCall, kWildCardCallWidth);
  };
  std::string log_error;
  WindowScan::Callbacks callbacks;
  callbacks.first_line = [&] {
    narrow_call_column();
    ui_.tool_bar_controls->setFocus();
    last_call_ = t;
  };
  callbacks.after_turn = narrow_call_column;
  callbacks.on_stop = [this] { ShowLookupIdle(); };
  // A failed write of an existing search log ends the lookup with its message.
  callbacks.accepted = [&](const WindowScan::LineBatch& lines) {
    if (!grid_->BreakOutCalls(lines, &log_error) && !log_error.empty()) scan_.Stop();
  };
  const ScanResult result = scan_.Run(
      ScanKind::kLookup,
      [&](const ScanHooks& hooks, const LineSink& accepted) {
        return RunLookup(index_, text, hooks, accepted);
      },
      callbacks);
  EndLookup(t, result, log_error);
}

void MainWindow::EndLookup(const QString& text, const ScanResult& result,
                           const std::string& log_error) {
  GridAutoScroll();
  std::string error = log_error;
  // Neither a stopped lookup nor a failed read is a "Not found".
  if (result.end == ScanEnd::kStopped) grid_->SetRecordFound(true);
  if (result.end == ScanEnd::kReadError) {
    error = result.message;
    grid_->SetRecordFound(true);
  }
  if (grid_->State().record_found) {
    grid_->SetRecordFound(false);
  } else {
    GridAddNotFoundRow(text, error.empty());
  }
  if (error.empty()) search_log_.AppendSeparator(&error);
  AddToHistory(text);
  SetOptimalGridCellWidth();
  ShowLookupIdle();
  ui_.create_database_button->setEnabled(true);
  if (!error.empty()) {
    ShowError(ToQString(error));
  } else if (!result.warning.empty()) {
    // Why the call may not have been found: the index or the database is damaged.
    MovePointer(kPointerLookupWarning);
    dialogs_->Warning(this, ToQString(result.warning));
  }
}

void MainWindow::AddToHistory(const QString& text) {
  QString h = StatusText();
  if (h.isEmpty()) {
    h = text;
  } else if (h.size() <= kHistoryLimit) {
    h += ", " + text;
  } else {
    const qsizetype comma = h.indexOf(',');
    if (comma >= 0) h.remove(0, comma + 1);
    h += ", " + text;
  }
  SetStatusText(h);
}

QString MainWindow::StatusText() const { return ui_.status_text->text(); }

void MainWindow::SetStatusText(const QString& text) { ui_.status_text->setText(text); }

// Enter in the call box searches; anything but a call or a wild-card text
// gets the notice instead.
bool MainWindow::OnCallEditKey(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (CheckCallBoxEnter(ToBytes(ui_.call_edit->text())) == LookupCheck::kProceed)
    OnSearchClicked();
  else
    ShowNotice(ToQString(kNoticeInvalidCallSign));
  return true;
}

void MainWindow::OnCallEditClicked() {
  ClearSelection();
  if (ui_.call_edit->text() == "Call") ui_.call_edit->clear();
}

void MainWindow::OnPasteLastCall() {
  if (ui_.advanced_search_frame->isVisible())
    ui_.advanced_search_panel->Ui().call_edit->setText(last_call_);
  else
    ui_.call_edit->setText(last_call_);
}

void MainWindow::OnLookupBlink() { lookup_blink_.Step(*ui_.lookup_led, *ui_.search_button); }

}  // namespace tovalin
