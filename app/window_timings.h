#pragma once
// How long the window's waits last. The program uses the defaults; tests and
// benchmarks pass shorter ones to the window when they make it.

namespace tovalin {

struct WindowTimings {
  // The build panel's pauses (the blinking caption, the flashed notice, the
  // second after a process), as a fraction of their written length.
  double pause_scale = 1.0;
  // How long a red notice over the call box stands.
  int notice_ms = 1000;
  // How long a build works before the window's pending events run, and how
  // often a running scan hands its lines to the window; 0 serves the window
  // at every line (a scan then waits for it at each line).
  int time_slice_ms = 20;
};

}  // namespace tovalin
