#include "app/window_scan.h"

#include <QtGlobal>

#include "app/window_wait.h"

namespace tovalin {

ScanResult WindowScan::Run(ScanKind kind, const CoreScan& scan, Callbacks callbacks) {
  Q_ASSERT(!Busy());
  ++depth_;
  running_ = kind;
  on_stop_ = callbacks.on_stop;
  ProcessPendingEvents();

  bool first_line = true;
  TimeSlice slice(time_slice_ms_);
  ScanHooks hooks;
  hooks.switches = callbacks.switches;
  hooks.yield = [&](uint64_t lines_read) {
    if (first_line) {
      first_line = false;
      if (callbacks.first_line) callbacks.first_line();
    }
    if (Running(kind) && slice.Due()) {
      if (callbacks.before_turn) callbacks.before_turn(lines_read);
      ProcessPendingEvents();
      slice.Restart();  // the next slice of scanning starts after the window's turn
      if (Running(kind) && callbacks.after_turn) callbacks.after_turn();
    }
    return !Running(kind);
  };
  // A scan stopped during the first turn ends at its first line.
  const ScanResult result = scan(hooks, callbacks.accepted);
  running_.reset();
  on_stop_ = nullptr;
  --depth_;
  return result;
}

void WindowScan::Stop() {
  if (!Running()) return;
  running_.reset();
  const std::function<void()> on_stop = std::move(on_stop_);
  on_stop_ = nullptr;
  if (on_stop) on_stop();
}

}  // namespace tovalin
