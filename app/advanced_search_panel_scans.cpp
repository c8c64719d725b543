// "Search" and "Similar" on the advanced-search panel: the checks of the
// boxes, the scan of the whole database through the window's WindowScan, the
// blink and the progress while it runs, and the end.
//
// Both buttons follow one rule. While another scan runs, or a stopped one is
// still winding down, a press does nothing (one scan at a time). Otherwise the
// boxes are checked, and a press of the button whose scan runs stops it.

#include <QLineEdit>
#include <QTimer>

#include "app/advanced_search_panel.h"
#include "app/latin1.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/search/advanced_search.h"
#include "core/search/notices.h"
#include "core/search/similar_search.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

AdvancedBoxes AdvancedSearchPanel::BoxTexts() const {
  AdvancedBoxes boxes;
  boxes.call = ToBytes(ui_.call_edit->text());
  boxes.name = ToBytes(ui_.name_edit->text());
  boxes.address = ToBytes(ui_.address_edit->text());
  boxes.town = ToBytes(ui_.town_edit->text());
  boxes.state = ToBytes(ui_.state_edit->text());
  boxes.zip = ToBytes(ui_.zip_edit->text());
  boxes.licence_class = ToBytes(ui_.class_edit->text());
  boxes.po_box = ToBytes(ui_.po_box_edit->text());
  return boxes;
}

bool AdvancedSearchPanel::DatabaseReady(const std::filesystem::path& database) {
  if (IsDatabaseBuilt(database)) return true;
  host_.Warn(ToQString(kWarningNotBuilt), kPointerNotBuilt);
  host_.LookupCallEdit().clear();
  return false;
}

std::optional<ScanResult> AdvancedSearchPanel::PressScanButton(
    ScanKind kind, CommandButton* button, const QString& idle_caption, QTimer* blink_timer,
    const std::function<bool()>& boxes_allow_scan, const BoxScan& scan) {
  WindowScan& window_scan = host_.Scan();
  if (window_scan.Busy() && !window_scan.Running(kind)) return std::nullopt;
  if (!boxes_allow_scan()) return std::nullopt;
  if (window_scan.Running(kind)) {  // the second press
    window_scan.Stop();
    return std::nullopt;
  }
  const std::filesystem::path database = host_.Database();
  if (!DatabaseReady(database)) return std::nullopt;
  const AdvancedBoxes boxes = BoxTexts();

  button->setText("Searching");
  host_.LookupCallEdit().setEnabled(false);
  blink_timer->start();
  // The focus leaves the box before the boxes are disabled, so that Qt does
  // not pass it on to a check box, where the next Space would tick it. Each
  // row the scan adds moves it on to the tool bar.
  setFocus(Qt::OtherFocusReason);
  SetBoxesEnabled(false);
  ui_.scan_progress->SetPosition(0);

  WindowScan::Callbacks callbacks;
  callbacks.switches = &switches_;
  callbacks.accepted = [this](const WindowScan::LineBatch& lines) {
    host_.BreakOutCalls(lines);
    host_.SetOptimalGridCellWidth();
  };
  callbacks.before_turn = [this](uint64_t lines_read) {
    ui_.scan_progress->SetPosition(ScanProgressPercent(lines_read, host_.RecordCount()));
  };
  // A stop returns the panel to idle at once; the scan ends at its next line.
  callbacks.on_stop = [=, this] { EndScanLook(button, idle_caption, blink_timer); };
  return window_scan.Run(
      kind,
      [&](const ScanHooks& hooks, const LineSink& accepted) {
        return scan(database, boxes, hooks, accepted);
      },
      callbacks);
}

void AdvancedSearchPanel::EndScanLook(CommandButton* button, const QString& idle_caption,
                                      QTimer* blink_timer) {
  host_.SetOptimalGridCellWidth();
  blink_timer->stop();
  SetBoxesEnabled(true);
  button->SetCaptionColor(kNavy);
  button->setText(idle_caption);
  ui_.scan_progress->SetPosition(0);
  ui_.scan_led->SetLit(false);
}

void AdvancedSearchPanel::RunAdvancedSearch() {
  const std::optional<ScanResult> result = PressScanButton(
      ScanKind::kAdvanced, ui_.search_button, "Search", ui_.search_blink_timer,
      [this] {
        switch (CheckAdvancedBoxes(BoxTexts())) {
          case AdvancedCheck::kNothingToSearch:
            return false;
          case AdvancedCheck::kSpecialCharacters:
            host_.Warn(ToQString(kNoticeQuoteAndStar), kPointerSpecialChars);
            return false;
          case AdvancedCheck::kProceed:
            break;
        }
        return true;
      },
      [this](const std::filesystem::path& database, const AdvancedBoxes& boxes,
             const ScanHooks& hooks, const LineSink& accepted) {
        return RunAdvancedScan(database, boxes, switches_.Get(), hooks, accepted);
      });
  if (!result) return;

  // A stop, the position-pattern notice and a read error end the scan early:
  // no "Not found" row follows.
  bool ended_early = result->end == ScanEnd::kStopped;
  if (result->end == ScanEnd::kNotice) {
    host_.Warn(ToQString(result->message), kPointerSpecialChars);
    ended_early = true;
  } else if (result->end == ScanEnd::kReadError) {
    host_.ShowError(ToQString(result->message));
    ended_early = true;
  }
  host_.GridAutoScroll();
  if (ended_early || result->Found() || host_.RecordFound())
    host_.SetRecordFound(false);
  else
    host_.GridAddNotFoundRow(host_.LookupCallEdit().text());
  // After a stop the panel is idle already; returning it to idle again
  // changes nothing.
  EndScanLook(ui_.search_button, "Search", ui_.search_blink_timer);
  host_.LookupCallEdit().setEnabled(true);
  host_.LookupSearchButton().setEnabled(true);
}

// Calls of the same length and digit whose letters differ from the "Call:"
// box's only within the letter groups, narrowed by the other boxes. No "Not
// found" row.
void AdvancedSearchPanel::RunSimilarSearch() {
  std::string criterion;
  const std::optional<ScanResult> result = PressScanButton(
      ScanKind::kSimilar, ui_.similar_button, "Similar", ui_.similar_blink_timer,
      [this, &criterion] {
        criterion = std::string(Trim(ToBytes(ui_.call_edit->text())));
        if (ToQString(criterion) != ui_.call_edit->text())
          ui_.call_edit->setText(ToQString(criterion));
        switch (CheckSimilarCriterion(criterion)) {
          case SimilarCheck::kNothingToSearch:
            return false;
          case SimilarCheck::kTooShort:
            host_.Warn(ToQString(kNoticeInvalidSimilarCall), kPointerSpecialChars);
            return false;
          case SimilarCheck::kSpecialCharacters:
            host_.Warn(ToQString(kNoticeSpecialInCall), kPointerSpecialChars);
            return false;
          case SimilarCheck::kProceed:
            break;
        }
        return true;
      },
      [this, &criterion](const std::filesystem::path& database, const AdvancedBoxes& boxes,
                         const ScanHooks& hooks, const LineSink& accepted) {
        return RunSimilarScan(database, criterion, boxes, switches_.Get(), hooks, accepted);
      });
  if (!result) return;
  if (result->end == ScanEnd::kReadError) host_.ShowError(ToQString(result->message));

  EndScanLook(ui_.similar_button, "Similar", ui_.similar_blink_timer);
  host_.LookupCallEdit().setEnabled(true);
  host_.SetRecordFound(false);
}

}  // namespace tovalin
