#pragma once
// Waiting inside a handler without freezing the window: the pauses of the build
// panel, the one-second notices and the time slice of the scans.

#include <QElapsedTimer>

namespace tovalin {

// Lets pending events run for the given time, then returns. With
// defer_user_input the window keeps repainting and its timers run, but key
// presses and mouse clicks wait in the queue until the pause is over, as if the
// thread slept; otherwise every event is handled.
void WaitMilliseconds(int milliseconds, bool defer_user_input);

// Lets pending events run once.
void ProcessPendingEvents();

// A scan calls Due() once per line; it returns true about every slice
// milliseconds, when the scan should let pending events run. The clock is read
// only every few lines so that the check costs nothing measurable. A slice of
// 0 makes every line due.
class TimeSlice {
 public:
  explicit TimeSlice(int slice_ms = 20) : slice_ms_(slice_ms) { clock_.start(); }

  bool Due() {
    if (slice_ms_ <= 0) return true;
    if (++lines_ < kLinesPerClockRead) return false;
    lines_ = 0;
    if (clock_.elapsed() < slice_ms_) return false;
    clock_.restart();
    return true;
  }
  void Restart() {
    lines_ = 0;
    clock_.restart();
  }

 private:
  static constexpr int kLinesPerClockRead = 64;
  int slice_ms_;
  int lines_ = 0;
  QElapsedTimer clock_;
};

}  // namespace tovalin
