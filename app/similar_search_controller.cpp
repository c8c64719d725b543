// "Similar" on the advanced-search panel: calls of the same length and digit
// whose letters differ from the "Call:" box's only within the letter groups,
// narrowed by the other boxes, with Timer3 blinking. No "Not found" row.

#include <QLineEdit>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/speed_button.h"
#include "app/window_wait.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/search/notices.h"
#include "core/search/similar_search.h"
#include "widgets/led.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

void TAdvancedPanel::SpeedButton11Click() { RunSimilarSearch(); }

void TAdvancedPanel::RunSimilarSearch() {
  // While the advanced scan runs, or while a stopped scan is still winding
  // down, this button does nothing: one scan at a time.
  if (advancedRunning_ || (!similarRunning_ && scanDepth_ > 0)) return;
  if (!similarRunning_ && host_.otherSearchRunning && host_.otherSearchRunning()) return;

  const std::string criterion(Trim(Latin1(Edit1AS->text())));
  if (FromLatin1(criterion) != Edit1AS->text()) Edit1AS->setText(FromLatin1(criterion));
  switch (CheckSimilarCriterion(criterion)) {
    case SimilarCheck::kNothingToSearch:
      return;
    case SimilarCheck::kTooShort:
      Warn(FromLatin1(kNoticeInvalidSimilarCall), kPointerSpecialChars);
      return;
    case SimilarCheck::kSpecialCharacters:
      Warn(FromLatin1(kNoticeSpecialInCall), kPointerSpecialChars);
      return;
    case SimilarCheck::kProceed:
      break;
  }
  if (similarRunning_) {  // the second press stops the scan
    StopSimilarScan();
    return;
  }
  const std::filesystem::path database = ProgramFolder(host_.programFolder).Database();
  if (!IsDatabaseBuilt(database)) {
    Warn(FromLatin1(kWarningNotBuilt), kPointerNotBuilt);
    if (host_.edit1) host_.edit1->clear();
    return;
  }

  // The scan starts.
  similarRunning_ = true;
  SpeedButton11->setText("Searching");
  if (host_.edit1) host_.edit1->setEnabled(false);
  Timer3->start();
  SetBoxesEnabled(false);
  PieProgressBar2->SetPosition(0);

  ScanResult result;
  {
    const ScanDepthGuard depth(&scanDepth_);
    // The window shows the running state before the first line is read.
    ProcessPendingEvents();
    TimeSlice slice(timeSliceMs_);
    ScanHooks hooks;
    hooks.switches = &switches_;
    hooks.yield = [&](uint64_t lines_read) {
      if (slice.Due()) {
        ShowProgress(lines_read);
        ProcessPendingEvents();
        slice.Restart();  // the next slice of scanning starts after the window's turn
      }
      return !similarRunning_;
    };
    result = RunSimilarScan(database, criterion, BoxTexts(), switches_, hooks,
                            [&](std::string_view line) {
                              if (host_.breakOutCall) host_.breakOutCall(line);
                              if (host_.fitColumns) host_.fitColumns();
                            });
  }
  if (result.end == ScanEnd::kReadError && host_.showError)
    host_.showError(FromLatin1(result.message));

  EndSimilarScanLook();
  if (host_.edit1) host_.edit1->setEnabled(true);
  if (host_.setRecordFound) host_.setRecordFound(false);
}

// A second press, "Clear" or "Close": the panel returns to idle at once, and
// the scan loop ends itself at its next line.
void TAdvancedPanel::StopSimilarScan() { EndSimilarScanLook(); }

void TAdvancedPanel::EndSimilarScanLook() {
  similarRunning_ = false;
  if (host_.fitColumns) host_.fitColumns();
  Timer3->stop();
  SetBoxesEnabled(true);
  SpeedButton11->SetCaptionColor(kNavy);
  SpeedButton11->setText("Similar");
  PieProgressBar2->SetPosition(0);
  LEDS2->SetLit(false);
}

void TAdvancedPanel::Timer3Timer() { Blink(SpeedButton11, &timer3Phase_); }

}  // namespace tovalin
