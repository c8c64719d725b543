#include "app/window_scan.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtGlobal>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/window_wait.h"

namespace tovalin {

namespace {

constexpr uint32_t kFirstLetterBit = 1u << kCallFormatCount;

// A scan that finds lines faster than the window adds them waits once this
// many are waiting, so that a scan accepting most of the file holds only a
// part of it in memory at a time.
constexpr size_t kMostWaitingLines = size_t{1} << 16;

// Lines go to the caller's sink in pieces of at most this many, and a turn
// hands lines over for at most this long before the window serves its events
// again (the rest follows at once).
constexpr size_t kLinesPerPiece = 512;
constexpr qint64 kHandOverBudgetMs = 8;

}  // namespace

uint32_t LiveSwitches::Pack(const ScanSwitches& switches) {
  uint32_t bits = switches.first_letter ? kFirstLetterBit : 0;
  for (size_t i = 0; i < kCallFormatCount; ++i)
    if (switches.formats.ticked[i]) bits |= 1u << i;
  return bits;
}

ScanSwitches LiveSwitches::Unpack(uint32_t bits) {
  ScanSwitches switches;
  switches.first_letter = (bits & kFirstLetterBit) != 0;
  for (size_t i = 0; i < kCallFormatCount; ++i) switches.formats.ticked[i] = (bits >> i) & 1u;
  return switches;
}

// What the scan's thread and the window's thread share while a scan runs.
// The scan's thread calls Yield() for every line, Accept() for every accepted
// line and Finish() at its end; the window's thread calls the rest.
class WindowScan::Handoff {
 public:
  Handoff(bool in_step, QAbstractEventDispatcher* window) : in_step_(in_step), window_(window) {}

  // --- The scan's thread ---------------------------------------------------

  // True when the scan is to stop. In step with the window, waits until the
  // window has taken its turn for this line.
  bool Yield(uint64_t lines_read) {
    lines_read_.store(lines_read, std::memory_order_relaxed);
    if (!first_line_seen_) {
      first_line_seen_ = true;
      first_line_.store(true, std::memory_order_release);
    }
    if (in_step_) {
      std::unique_lock lock(mutex_);
      turn_wanted_ = lines_read;
      window_->wakeUp();
      scan_wake_.wait(lock, [&] { return turn_served_ >= lines_read || stop_; });
    }
    return stop_flag_.load(std::memory_order_relaxed);
  }

  void Accept(std::string_view line) {
    std::unique_lock lock(mutex_);
    if (ends_.size() >= kMostWaitingLines && !stop_) {
      room_wanted_ = true;
      window_->wakeUp();
      scan_wake_.wait(lock, [&] { return ends_.size() < kMostWaitingLines || stop_; });
    }
    if (stop_) return;  // nothing is handed over after a stop
    text_.append(line);
    ends_.push_back(text_.size());
  }

  void Finish(ScanResult result) {
    {
      std::lock_guard lock(mutex_);
      result_ = std::move(result);
      finished_ = true;
    }
    window_->wakeUp();
  }

  // --- The window's thread -------------------------------------------------

  void RequestStop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      stop_flag_.store(true, std::memory_order_relaxed);
      text_.clear();
      ends_.clear();
    }
    scan_wake_.notify_all();
  }

  struct Status {
    bool finished = false;
    bool room_wanted = false;
    uint64_t turn_wanted = 0;  // in step: the line the scan waits at
  };
  Status Now() {
    std::lock_guard lock(mutex_);
    return {finished_, room_wanted_, turn_wanted_};
  }

  // Moves the accepted lines waiting into *text and *ends (which must be
  // empty); true when there were any.
  bool TakeAccepted(std::string* text, std::vector<size_t>* ends) {
    {
      std::lock_guard lock(mutex_);
      text->swap(text_);
      ends->swap(ends_);
      room_wanted_ = false;
    }
    scan_wake_.notify_all();
    return !ends->empty();
  }

  void TurnServed(uint64_t lines_read) {
    {
      std::lock_guard lock(mutex_);
      turn_served_ = lines_read;
    }
    scan_wake_.notify_all();
  }

  uint64_t LinesRead() const { return lines_read_.load(std::memory_order_relaxed); }
  bool FirstLineRead() const { return first_line_.load(std::memory_order_acquire); }
  bool StopRequested() const { return stop_flag_.load(std::memory_order_relaxed); }
  ScanResult TakeResult() {
    std::lock_guard lock(mutex_);
    return std::move(result_);
  }

 private:
  const bool in_step_;
  QAbstractEventDispatcher* const window_;

  bool first_line_seen_ = false;  // the scan's thread's own
  std::atomic<uint64_t> lines_read_{0};
  std::atomic<bool> first_line_{false};
  std::atomic<bool> stop_flag_{false};  // read for every line without the lock

  std::mutex mutex_;
  std::condition_variable scan_wake_;  // the scan waits for room or for its turn
  bool stop_ = false;
  bool finished_ = false;
  bool room_wanted_ = false;
  uint64_t turn_wanted_ = 0;
  uint64_t turn_served_ = 0;
  // Accepted lines not yet taken by the window: their bytes back to back,
  // and where each one ends.
  std::string text_;
  std::vector<size_t> ends_;
  ScanResult result_;
};

namespace {

// The core scan on the scan's thread: the hooks report each line to the
// handoff and pick up a change of the live switches before the line is tested.
ScanResult ScanOnItsThread(WindowScan::Handoff& handoff, const WindowScan::CoreScan& scan,
                           const LiveSwitches* live) {
  uint32_t bits = live ? live->Bits() : 0;
  ScanSwitches switches = LiveSwitches::Unpack(bits);
  ScanHooks hooks;
  if (live) hooks.switches = &switches;
  hooks.yield = [&](uint64_t lines_read) {
    const bool stop = handoff.Yield(lines_read);
    if (live && live->Bits() != bits) {
      bits = live->Bits();
      switches = LiveSwitches::Unpack(bits);
    }
    return stop;
  };
  return scan(hooks, [&handoff](std::string_view line) { handoff.Accept(line); });
}

// The scan's thread; leaving the scope early (an exception on the window's
// side) stops the scan and waits for it.
class ScanThread {
 public:
  ScanThread(WindowScan::Handoff& handoff, const WindowScan::CoreScan& scan,
             const LiveSwitches* live)
      : handoff_(handoff),
        thread_([&handoff, &scan, live] { handoff.Finish(ScanOnItsThread(handoff, scan, live)); }) {
  }
  ~ScanThread() {
    if (thread_.joinable()) {
      handoff_.RequestStop();
      thread_.join();
    }
  }
  ScanThread(const ScanThread&) = delete;
  ScanThread& operator=(const ScanThread&) = delete;
  void Join() { thread_.join(); }

 private:
  WindowScan::Handoff& handoff_;
  std::thread thread_;
};

// The accepted lines the window has taken from the handoff and not yet given
// to the caller.
class TakenLines {
 public:
  bool Empty() const { return next_ >= ends_.size(); }
  bool Take(WindowScan::Handoff& handoff) {
    if (!Empty()) return true;
    text_.clear();
    ends_.clear();
    next_ = 0;
    return handoff.TakeAccepted(&text_, &ends_);
  }
  void Clear() { next_ = ends_.size(); }
  // The next piece of at most kLinesPerPiece lines.
  const WindowScan::LineBatch& NextPiece() {
    piece_.clear();
    for (; next_ < ends_.size() && piece_.size() < kLinesPerPiece; ++next_) {
      const size_t begin = next_ == 0 ? 0 : ends_[next_ - 1];
      piece_.emplace_back(text_.data() + begin, ends_[next_] - begin);
    }
    return piece_;
  }

 private:
  std::string text_;
  std::vector<size_t> ends_;
  size_t next_ = 0;
  WindowScan::LineBatch piece_;
};

}  // namespace

ScanResult WindowScan::Run(ScanKind kind, const CoreScan& scan, Callbacks callbacks) {
  Q_ASSERT(!Busy());
  ++depth_;
  running_ = kind;
  on_stop_ = callbacks.on_stop;
  const bool in_step = time_slice_ms_ <= 0;
  Handoff handoff(in_step, QThread::currentThread()->eventDispatcher());
  handoff_ = &handoff;
  // The window's first turn shows the running look. In step it comes before
  // the first line; otherwise the scan starts first and reads meanwhile.
  std::optional<ScanThread> thread;
  if (!in_step) thread.emplace(handoff, scan, callbacks.switches);
  ProcessPendingEvents();
  if (in_step) thread.emplace(handoff, scan, callbacks.switches);

  TakenLines taken;
  bool first_line_told = false;
  // Hands the accepted lines over, within the time budget unless all_of_them;
  // after a stop they are dropped.
  auto hand_over = [&](bool all_of_them) {
    QElapsedTimer clock;
    clock.start();
    while (taken.Take(handoff)) {
      if (!first_line_told && callbacks.first_line) callbacks.first_line();
      first_line_told = true;
      if (!Running(kind)) {
        taken.Clear();
        continue;
      }
      const LineBatch& piece = taken.NextPiece();
      if (callbacks.accepted) callbacks.accepted(piece);
      if (!all_of_them && clock.elapsed() >= kHandOverBudgetMs) return;
    }
    if (!first_line_told && handoff.FirstLineRead()) {
      first_line_told = true;
      if (callbacks.first_line) callbacks.first_line();
    }
  };

  bool tick_due = false;
  QTimer tick;
  if (!in_step) {
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(time_slice_ms_);
    QObject::connect(&tick, &QTimer::timeout, [&tick_due] { tick_due = true; });
    tick.start();
  }

  uint64_t turn_served = 0;
  for (;;) {
    const Handoff::Status status = handoff.Now();
    const bool turn = in_step ? status.turn_wanted > turn_served : tick_due;
    if (turn) {
      tick_due = false;
      const uint64_t lines_read = in_step ? status.turn_wanted : handoff.LinesRead();
      if (Running(kind) && callbacks.before_turn) callbacks.before_turn(lines_read);
      hand_over(in_step);
      // In step, the pending events are served while the scan waits at its line.
      if (in_step) ProcessPendingEvents();
      if (Running(kind) && callbacks.after_turn) callbacks.after_turn();
      if (in_step) {
        turn_served = lines_read;
        handoff.TurnServed(lines_read);
      }
    } else if (status.finished || status.room_wanted || !taken.Empty()) {
      hand_over(in_step);
    }
    if (status.finished && taken.Empty() && !taken.Take(handoff)) break;
    QCoreApplication::processEvents(taken.Empty()
                                        ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                        : QEventLoop::AllEvents);
  }
  thread->Join();
  tick.stop();

  ScanResult result = handoff.TakeResult();
  // A scan asked to stop ends stopped, even when it read its last line
  // before it noticed; a read error or a notice that ended it stays.
  if (handoff.StopRequested() && result.end != ScanEnd::kReadError &&
      result.end != ScanEnd::kNotice)
    result.end = ScanEnd::kStopped;
  handoff_ = nullptr;
  running_.reset();
  on_stop_ = nullptr;
  --depth_;
  return result;
}

void WindowScan::Stop() {
  if (!Running()) return;
  running_.reset();
  if (handoff_) handoff_->RequestStop();
  const std::function<void()> on_stop = std::move(on_stop_);
  on_stop_ = nullptr;
  if (on_stop) on_stop();
}

}  // namespace tovalin
