#pragma once
// WindowScan: how the window runs a scan of the database (the call lookup,
// the advanced search, the similar search) and stays responsive meanwhile.
// Every running search goes through the window's one WindowScan.
//
// Run() runs the core scan on a thread of its own and gives the window a
// turn at once, so that it shows the running look while the first lines are
// read. The window's thread goes on serving its events (paints, the blink
// timers, clicks, key presses) the whole time, and every time slice
// (WindowTimings::time_slice_ms, 20 ms in the program) it takes a turn: the
// caller's before_turn runs with the lines read so far (the progress bar),
// then the lines the scan has accepted since the last turn go to the caller's
// sink as one batch, in file order, then the caller's after_turn runs. When
// the scan has ended, the lines it accepted last are handed over, and Run()
// returns. A slice of 0 runs the scan in step with the window, as if both ran
// on one thread: the window's first turn comes before the first line, and the
// scan waits at every line until the window has taken a turn and served every
// pending event (the tests act between two lines so).
//
// A handler that runs meanwhile may call Stop() (a second press of the button
// that started the scan, "Clear", "Close", closing the window), and so may
// the caller's sink (the search log could not be written). The caller's
// on_stop runs at once and puts its controls back to idle; no line is handed
// over after it; the scan ends at its next line and Run() returns with
// ScanEnd::kStopped.
//
// One scan at a time: Busy() holds while a Run() is on the stack, a stopped
// scan winding down included, and no caller starts a scan then. Running()
// tells whether a scan runs and has not been asked to stop, and which one.
//
// The switches a scan reads for every line (the call-format filters and the
// first-letter mode) are a LiveSwitches that the window writes and the scan's
// thread reads: a change applies from the next line the scan reads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/search/scan_hooks.h"

namespace tovalin {

enum class ScanKind { kLookup, kAdvanced, kSimilar };

// ScanSwitches that one thread writes and another reads at any moment: the
// six switches are kept in one atomic word.
class LiveSwitches {
 public:
  void Set(const ScanSwitches& switches) { bits_.store(Pack(switches), std::memory_order_relaxed); }
  ScanSwitches Get() const { return Unpack(Bits()); }
  // The switches packed into one word; equal words are equal switches.
  uint32_t Bits() const { return bits_.load(std::memory_order_relaxed); }

  static uint32_t Pack(const ScanSwitches& switches);
  static ScanSwitches Unpack(uint32_t bits);

 private:
  std::atomic<uint32_t> bits_{0};
};

class WindowScan {
 public:
  // The core scan to run: it reads the database, asks the hooks after every
  // line and hands each accepted line to the sink. It runs on the scan's own
  // thread, so it may read nothing that the window changes meanwhile.
  using CoreScan = std::function<ScanResult(const ScanHooks& hooks, const LineSink& accepted)>;
  // Accepted lines handed to the window together, in file order; the views
  // are valid during the call only.
  using LineBatch = std::vector<std::string_view>;

  // What the caller does while its scan runs; every member may be left empty.
  // All of them run on the window's thread.
  struct Callbacks {
    std::function<void(const LineBatch& lines)> accepted;
    std::function<void()> first_line;  // the first line has been read; before any accepted line
    std::function<void(uint64_t lines_read)> before_turn;
    std::function<void()> after_turn;  // not after a turn that stopped the scan
    std::function<void()> on_stop;     // Stop() was called
    // The filters as they are now, read by the scan for every line (null: the
    // ones it was started with).
    const LiveSwitches* switches = nullptr;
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

  // What a running scan's thread and the window's thread share (window_scan.cpp).
  class Handoff;

 private:
  int time_slice_ms_;
  std::optional<ScanKind> running_;
  std::function<void()> on_stop_;
  Handoff* handoff_ = nullptr;  // the running scan's, while Run() is on the stack
  int depth_ = 0;
};

}  // namespace tovalin
