// The call lookup in the window: the Search button, Enter and clicks in the
// call box, the red notice, the blinking of Timer1 and LEDS1, the status-bar
// history, "Paste Last Call" and the hot key.
//
// The running state is the Search button's caption: "Searching" while a lookup
// runs. The scan lets pending events run once every time slice (about 20 ms),
// so a second press of the button is handled inside the scan; it puts the
// window back to idle at once, and the scan, reading the caption after each
// slice, ends without a "Not found" row.

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/speed_button.h"
#include "app/window_wait.h"
#include "core/base/text.h"
#include "core/search/call_lookup.h"
#include "core/search/notices.h"
#include "grid/grid_model.h"
#include "widgets/led_indicator.h"

namespace tovalin {

namespace {

int g_notice_milliseconds = 1000;
int g_time_slice_milliseconds = 20;

const QString kSearchCaption = QStringLiteral("Search");
const QString kSearchingCaption = QStringLiteral("Searching");

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Bytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The history keeps growing until it passes this many characters.
constexpr qsizetype kHistoryLimit = 120;

}  // namespace

// Pointer offset from the desktop's centre before the lookup's warnings.
constexpr QPoint kPointerLookupWarning{10, 35};

void TForm1::SetNoticeMilliseconds(int milliseconds) { g_notice_milliseconds = milliseconds; }

void TForm1::SetTimeSliceMilliseconds(int milliseconds) {
  g_time_slice_milliseconds = milliseconds;
}

int TForm1::TimeSliceMilliseconds() { return g_time_slice_milliseconds; }

void TForm1::ShowNotice(const QString& text) {
  Panel5->setText(text);
  Panel5->show();
  Panel5->raise();
  ProcessPendingEvents();
  // The window repaints while the notice stands, but takes no input: keys and
  // clicks wait until the notice has gone, as they would for a sleeping thread.
  WaitMilliseconds(g_notice_milliseconds, true);
  Panel5->hide();
}

void TForm1::SpeedButton1Click() {
  const std::string typed = Bytes(Edit1->text());
  switch (CheckLookupText(typed)) {
    case LookupCheck::kNothing:
      return;
    case LookupCheck::kWildCardWarning:
      MovePointer(kPointerLookupWarning);
      dialogs_->Warning(this, Latin1(kWarningWildCard));
      Edit1->clear();
      return;
    case LookupCheck::kInvalidCallSign:
      ShowNotice(Latin1(kNoticeInvalidCallSign));
      return;
    case LookupCheck::kProceed:
      break;
  }
  if (SpeedButton1->text() == kSearchingCaption) {
    StopLookup();
    return;
  }
  if (!IsDatabaseBuilt(folder_.Database())) {
    MovePointer(kPointerLookupWarning);
    dialogs_->Warning(this, Latin1(kWarningNotBuilt));
    Edit1->clear();
    return;
  }
  RunLookupScan(std::string(Trim(typed)));
}

void TForm1::StopLookup() {
  Edit1->clear();
  Edit1->setEnabled(true);
  Edit1->setFocus();
  Timer1->stop();
  SpeedButton1->SetCaptionColor(kNavy);
  SpeedButton1->setText(kSearchCaption);
  SpeedButton4->setEnabled(true);
  LEDS1->SetLit(false);
}

void TForm1::RunLookupScan(const std::string& text) {
  const QString t = Latin1(text);
  SpeedButton4->setEnabled(false);
  Edit1->setEnabled(false);
  SpeedButton7->setEnabled(false);  // no build while a lookup reads the database
  SpeedButton1->setText(kSearchingCaption);
  Timer1->start(250);
  Edit1->setText(t);

  const bool wild_card = text.find('*') != std::string::npos;
  bool first_line = true;
  std::string log_error;
  TimeSlice slice(g_time_slice_milliseconds);
  ScanHooks hooks;
  hooks.yield = [&](uint64_t) {
    if (first_line) {
      first_line = false;
      if (wild_card) grid_->setColumnWidth(kColCall, kWildCardCallWidth);
      Panel1->setFocus();
      last_call_ = t;
    }
    if (!slice.Due() && log_error.empty()) return false;
    ProcessPendingEvents();
    if (SpeedButton1->text() == kSearchCaption || !log_error.empty()) {
      // Stopped by a second press (or by a failed log write): no "Not found" row.
      grid_->SetRecordFound(true);
      Edit1->setEnabled(true);
      return true;
    }
    if (wild_card) grid_->setColumnWidth(kColCall, kWildCardCallWidth);
    return false;
  };
  // A failed write of an existing search log ends the lookup with its message.
  LineSink sink = [&](std::string_view line) { grid_->BreakOutCall(line, &log_error); };

  // A stopped lookup stays on the stack until its scan ends; another lookup
  // may run inside it meanwhile.
  ++lookups_running_;
  const ScanResult result = RunLookup(index_, text, hooks, sink);
  --lookups_running_;
  EndLookup(t, result, log_error);
}

void TForm1::EndLookup(const QString& t, const ScanResult& result, const std::string& log_error) {
  GridAutoScroll();
  std::string error = log_error;
  if (result.end == ScanEnd::kReadError) {
    error = result.message;
    grid_->SetRecordFound(true);  // a failed read is not a "Not found"
  }
  if (grid_->State().record_found) {
    grid_->SetRecordFound(false);
  } else {
    GridAddNotFoundRow(t, error.empty());
  }
  if (error.empty()) search_log_.AppendSeparator(&error);
  AddToHistory(t);
  Edit1->clear();
  Edit1->setEnabled(true);
  Edit1->setFocus();
  SetOptimalGridCellWidth();
  Timer1->stop();
  SpeedButton4->setEnabled(true);
  if (lookups_running_ == 0) SpeedButton7->setEnabled(true);
  SpeedButton1->SetCaptionColor(kNavy);
  SpeedButton1->setText(kSearchCaption);
  LEDS1->SetLit(false);
  if (!error.empty()) ShowError(Latin1(error));
}

void TForm1::AddToHistory(const QString& c) {
  QString h = StatusText();
  if (h.isEmpty()) {
    h = c;
  } else if (h.size() <= kHistoryLimit) {
    h += ", " + c;
  } else {
    const qsizetype comma = h.indexOf(',');
    if (comma >= 0) h.remove(0, comma + 1);
    h += ", " + c;
  }
  SetStatusText(h);
}

QString TForm1::StatusText() const { return StatusBar1Text->text(); }

void TForm1::SetStatusText(const QString& text) { StatusBar1Text->setText(text); }

bool TForm1::Edit1KeyPress(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (CheckCallBoxEnter(Bytes(Edit1->text())) == LookupCheck::kProceed)
    SpeedButton1Click();
  else
    ShowNotice(Latin1(kNoticeInvalidCallSign));
  return true;
}

void TForm1::Edit1Click() {
  ClearSelection();
  if (Edit1->text() == "Call") Edit1->clear();
}

void TForm1::PasteLast1Click() {
  if (Panel15->isVisible())
    AdvancedPanel->Edit1AS->setText(last_call_);
  else
    Edit1->setText(last_call_);
}

void TForm1::fisHotKey1HotKey() { Cleargrid1Click(); }

void TForm1::Timer1Timer() {
  if (timer1_phase_ == 0) {
    LEDS1->SetLit(true);
    SpeedButton1->SetCaptionColor(kNavy);
    timer1_phase_ = 1;
  } else {
    LEDS1->SetLit(false);
    SpeedButton1->SetCaptionColor(kRed);
    timer1_phase_ = 0;
  }
}

}  // namespace tovalin
