// The frame that the panel's two scans ("Search" and "Similar") share: the
// database test, the running look, the core scan with the window served once
// per time slice, and the idle look again.

#include <QLineEdit>
#include <QTimer>

#include "app/advanced_panel.h"
#include "app/speed_button.h"
#include "app/window_wait.h"
#include "core/base/program_folder.h"
#include "core/search/notices.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

bool TAdvancedPanel::DatabaseReady(const std::filesystem::path& database) {
  if (IsDatabaseBuilt(database)) return true;
  Warn(FromLatin1(kWarningNotBuilt), kPointerNotBuilt);
  if (host_.edit1) host_.edit1->clear();
  return false;
}

void TAdvancedPanel::BeginScanLook(TSpeedButton* button, QTimer* timer) {
  button->setText("Searching");
  if (host_.edit1) host_.edit1->setEnabled(false);
  timer->start();
  SetBoxesEnabled(false);
  PieProgressBar2->SetPosition(0);
}

ScanResult TAdvancedPanel::ScanWithWindowTurns(const bool& running, const CoreScan& scan) {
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
    return !running;
  };
  return scan(hooks, [&](std::string_view line) {
    if (host_.breakOutCall) host_.breakOutCall(line);
    if (host_.fitColumns) host_.fitColumns();
  });
}

void TAdvancedPanel::EndScanLook(TSpeedButton* button, const QString& caption, QTimer* timer) {
  if (host_.fitColumns) host_.fitColumns();
  timer->stop();
  SetBoxesEnabled(true);
  button->SetCaptionColor(kNavy);
  button->setText(caption);
  PieProgressBar2->SetPosition(0);
  LEDS2->SetLit(false);
}

}  // namespace tovalin
