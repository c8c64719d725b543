// "Search" on the advanced-search panel: the checks, the scan of the whole
// database through the core with the window served every time slice, the
// blinking of Timer2, the progress, and the end with its "Not found" row.

#include <QLineEdit>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/speed_button.h"
#include "app/window_wait.h"
#include "core/base/program_folder.h"
#include "core/search/advanced_search.h"
#include "core/search/notices.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

void TAdvancedPanel::SpeedButton6Click() { RunAdvancedSearch(); }

AdvancedBoxes TAdvancedPanel::BoxTexts() const {
  auto text = [](const QLineEdit* box) { return Latin1(box->text()); };
  AdvancedBoxes boxes;
  boxes.call = text(Edit1AS);
  boxes.name = text(Edit2AS);
  boxes.address = text(Edit3AS);
  boxes.town = text(Edit4AS);
  boxes.state = text(Edit5AS);
  boxes.zip = text(Edit6AS);
  boxes.licence_class = text(Edit7AS);
  boxes.po_box = text(Edit8AS);
  return boxes;
}

void TAdvancedPanel::RunAdvancedSearch() {
  // While the similar scan runs, or while a stopped scan is still winding
  // down, this button does nothing: one scan at a time.
  if (similarRunning_ || (!advancedRunning_ && scanDepth_ > 0)) return;
  if (!advancedRunning_ && host_.otherSearchRunning && host_.otherSearchRunning()) return;

  switch (CheckAdvancedBoxes(BoxTexts())) {
    case AdvancedCheck::kNothingToSearch:
      return;
    case AdvancedCheck::kSpecialCharacters:
      Warn(FromLatin1(kNoticeQuoteAndStar), kPointerSpecialChars);
      return;
    case AdvancedCheck::kProceed:
      break;
  }
  if (advancedRunning_) {  // the second press stops the scan
    StopAdvancedScan();
    return;
  }
  const std::filesystem::path database = ProgramFolder(host_.programFolder).Database();
  if (!DatabaseReady(database)) return;

  advancedRunning_ = true;
  BeginScanLook(SpeedButton6, Timer2);
  const AdvancedBoxes boxes = BoxTexts();
  const ScanResult result =
      ScanWithWindowTurns(advancedRunning_, [&](const ScanHooks& hooks, const LineSink& accepted) {
        return RunAdvancedScan(database, boxes, switches_, hooks, accepted);
      });

  // A stop, the position-pattern notice and a read error end the scan early:
  // no "Not found" row follows.
  bool ended_early = result.end == ScanEnd::kStopped;
  if (result.end == ScanEnd::kNotice) {
    Warn(FromLatin1(result.message), kPointerSpecialChars);
    ended_early = true;
  } else if (result.end == ScanEnd::kReadError) {
    if (host_.showError) host_.showError(FromLatin1(result.message));
    ended_early = true;
  }
  if (host_.autoScroll) host_.autoScroll();
  const bool found = ended_early || result.Found() || (host_.recordFound && host_.recordFound());
  if (found) {
    if (host_.setRecordFound) host_.setRecordFound(false);
  } else if (host_.addNotFoundRow) {
    host_.addNotFoundRow(host_.edit1 ? host_.edit1->text() : QString());
  }
  // After a stop the panel is idle already; no other scan can have started
  // meanwhile, so returning it to idle again changes nothing.
  EndAdvancedScanLook();
  if (host_.edit1) host_.edit1->setEnabled(true);
  if (host_.speedButton1) host_.speedButton1->setEnabled(true);
}

// A second press, "Clear" or "Close": the panel returns to idle at once, and
// the scan loop ends itself at its next line.
void TAdvancedPanel::StopAdvancedScan() { EndAdvancedScanLook(); }

void TAdvancedPanel::EndAdvancedScanLook() {
  advancedRunning_ = false;
  EndScanLook(SpeedButton6, "Search", Timer2);
}

void TAdvancedPanel::Timer2Timer() { Blink(SpeedButton6, &timer2Phase_); }

}  // namespace tovalin
