#pragma once
// WindowScan: how the window runs a scan of the database (the call lookup,
// the advanced search, the similar search) and stays responsive meanwhile.
// Every running search goes through the window's one WindowScan.
//
// Run() gives the window a turn first, so that it shows the running look
// before the first line is read, then calls the core scan. Each accepted line
// goes to the caller's sink as soon as the scan finds it. Every time slice
// (WindowTimings::time_slice_ms, 20 ms of scanning in the program) the scan
// pauses for another turn: the caller's before_turn runs with the lines read
// so far (the progress bar), then every pending event (paints, the blink
// timers, clicks, key presses), then the caller's after_turn.
//
// A handler that runs during a turn may call Stop() (a second press of the
// button that started the scan, "Clear", "Close", closing the window), and so
// may the caller's sink (the search log could not be written). The caller's
// on_stop runs at once and puts its controls back to idle; the scan ends at
// its next line and Run() returns with ScanEnd::kStopped.
//
// One scan at a time: Busy() holds while a Run() is on the stack, a stopped
// scan winding down included, and no caller starts a scan then. Running()
// tells whether a scan runs and has not been asked to stop, and which one.
//
// Callers see only Run(), Stop() and the questions, so the inside may later
// move the core scan to a worker thread that hands the accepted lines over in
// batches while this thread serves the window, without a change to them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/search/scan_hooks.h"

namespace tovalin {

enum class ScanKind { kLookup, kAdvanced, kSimilar };

class WindowScan {
 public:
  // The core scan to run: it reads the database, asks the hooks after every
  // line and hands each accepted line to the sink.
  using CoreScan = std::function<ScanResult(const ScanHooks& hooks, const LineSink& accepted)>;

  // What the caller does while its scan runs; every member may be left empty.
  struct Callbacks {
    LineSink accepted;                 // each accepted line
    std::function<void()> first_line;  // the first line has been read
    std::function<void(uint64_t lines_read)> before_turn;
    std::function<void()> after_turn;  // not after a turn that stopped the scan
    std::function<void()> on_stop;     // Stop() was called
    // The filters as they are now, read by the scan for every line (null: the
    // ones it was started with).
    const ScanSwitches* switches = nullptr;
  };

  explicit WindowScan(int time_slice_ms) : time_slice_ms_(time_slice_ms) {}
  WindowScan(const WindowScan&) = delete;
  WindowScan& operator=(const WindowScan&) = delete;

  // Runs the scan to its end or its stop. Only while !Busy().
  ScanResult Run(ScanKind kind, const CoreScan& scan, Callbacks callbacks);
  // Asks the running scan to end at its next line; nothing when none runs.
  void Stop();

  bool Running() const { return running_.has_value(); }
  bool Running(ScanKind kind) const { return running_ == kind; }
  bool Busy() const { return depth_ > 0; }

 private:
  int time_slice_ms_;
  std::optional<ScanKind> running_;
  std::function<void()> on_stop_;
  int depth_ = 0;
};

}  // namespace tovalin
