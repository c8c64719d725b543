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
#include "widgets/led_indicator.h"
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
  if (!DatabaseReady(database)) return;

  similarRunning_ = true;
  BeginScanLook(SpeedButton11, Timer3);
  const AdvancedBoxes boxes = BoxTexts();
  const ScanResult result =
      ScanWithWindowTurns(similarRunning_, [&](const ScanHooks& hooks, const LineSink& accepted) {
        return RunSimilarScan(database, criterion, boxes, switches_, hooks, accepted);
      });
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
  EndScanLook(SpeedButton11, "Similar", Timer3);
}

void TAdvancedPanel::Timer3Timer() { Blink(SpeedButton11, &timer3Phase_); }

}  // namespace tovalin
