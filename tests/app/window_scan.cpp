// WindowScan, the one way the window runs a scan, on scans of numbered
// lines: in step with the window (a turn at every line, the first-line call,
// a stop from a handler that runs in a turn, the live switches), and on its
// own thread beside a window that goes on serving its events (a stop, the
// hand-over of many lines in order).

#include "app/window_scan.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace tovalin;

namespace {

// Reads `lines` lines, asking the hooks after each; every tenth is accepted.
ScanResult NumberedScan(int lines, const ScanHooks& hooks, const LineSink& accepted) {
  ScanResult result;
  for (int i = 1; i <= lines; ++i) {
    ++result.lines_read;
    if (hooks.yield && hooks.yield(result.lines_read)) {
      result.end = ScanEnd::kStopped;
      return result;
    }
    if (i % 10 == 0) {
      ++result.lines_accepted;
      if (accepted) accepted("line");
    }
  }
  return result;
}

WindowScan::CoreScan Numbered(int lines) {
  return [lines](const ScanHooks& hooks, const LineSink& accepted) {
    return NumberedScan(lines, hooks, accepted);
  };
}

// Counts the lines handed over and checks that they come in file order: each
// one is its line number.
struct NumberedLines {
  int count = 0;
  bool in_order = true;
  void Add(const WindowScan::LineBatch& lines) {
    for (const std::string_view line : lines) in_order &= line == std::to_string(++count);
  }
};

}  // namespace

class WindowScanTest : public QObject {
  Q_OBJECT

 private slots:
  // With a time slice of 0 the window has a turn at every line, and a switch
  // changed in a turn applies from that line on.
  void aTurnAtEveryLine() {
    WindowScan scan(0);
    LiveSwitches switches;
    std::vector<uint64_t> turns;
    int after_turns = 0, first_lines = 0, accepted = 0;
    bool running_in_turn = false, busy_in_turn = false;
    std::vector<bool> first_letter_seen;
    WindowScan::Callbacks callbacks;
    callbacks.switches = &switches;
    callbacks.first_line = [&] { ++first_lines; };
    callbacks.before_turn = [&](uint64_t lines_read) {
      turns.push_back(lines_read);
      running_in_turn = scan.Running(ScanKind::kSimilar) && !scan.Running(ScanKind::kLookup);
      busy_in_turn = scan.Busy();
      if (lines_read == 20) switches.Set({.formats = {}, .first_letter = true});
    };
    callbacks.after_turn = [&] { ++after_turns; };
    callbacks.accepted = [&](const WindowScan::LineBatch& lines) {
      for (const std::string_view line : lines) accepted += line == "line";
    };
    const ScanResult result = scan.Run(
        ScanKind::kSimilar,
        [&](const ScanHooks& hooks, const LineSink& sink) {
          ScanHooks watched = hooks;
          watched.yield = [&](uint64_t lines_read) {
            const bool stop = hooks.yield(lines_read);
            first_letter_seen.push_back(hooks.switches->first_letter);
            return stop;
          };
          return NumberedScan(25, watched, sink);
        },
        callbacks);
    QCOMPARE(result.end, ScanEnd::kEndOfFile);
    QCOMPARE(result.lines_read, uint64_t{25});
    QCOMPARE(turns.size(), size_t{25});
    QCOMPARE(turns.front(), uint64_t{1});
    QCOMPARE(turns.back(), uint64_t{25});
    QCOMPARE(after_turns, 25);
    QCOMPARE(first_lines, 1);
    QCOMPARE(accepted, 2);
    QCOMPARE(first_letter_seen.size(), size_t{25});
    QCOMPARE(std::count(first_letter_seen.begin(), first_letter_seen.end(), true), 6);
    QVERIFY(first_letter_seen[19] && !first_letter_seen[18]);
    QVERIFY(running_in_turn && busy_in_turn);
    QVERIFY(!scan.Running() && !scan.Busy());
  }

  // A handler that runs in a turn stops the scan: its caller is idle at once,
  // the scan ends at that line, and the scan is busy until Run returns.
  void stopFromATurn() {
    WindowScan scan(0);
    int stops = 0;
    uint64_t lines_at_stop = 0;
    int turns_after_stop = 0;
    bool busy_at_stop = false;
    uint64_t lines_read = 0;
    QTimer press;  // a second press of the button, handled in a turn
    press.setInterval(0);
    connect(&press, &QTimer::timeout, [&] {
      if (lines_read < 40) return;
      press.stop();
      lines_at_stop = lines_read;
      scan.Stop();
      scan.Stop();  // a stopped scan is not stopped again
    });
    WindowScan::Callbacks callbacks;
    callbacks.before_turn = [&](uint64_t n) { lines_read = n; };
    callbacks.after_turn = [&] { turns_after_stop += lines_at_stop > 0; };
    callbacks.on_stop = [&] {
      ++stops;
      busy_at_stop = scan.Busy() && !scan.Running();
    };
    press.start();
    const ScanResult result = scan.Run(ScanKind::kAdvanced, Numbered(1000), callbacks);
    QCOMPARE(result.end, ScanEnd::kStopped);
    QVERIFY(lines_at_stop >= 40);
    QCOMPARE(result.lines_read, lines_at_stop);
    QCOMPARE(stops, 1);
    QVERIFY(busy_at_stop);
    QCOMPARE(turns_after_stop, 0);
    QVERIFY(!scan.Busy());
    scan.Stop();  // nothing runs: nothing happens
    QCOMPARE(stops, 1);
  }

  // In step, the window's first turn comes before the first line: what is
  // pending is served, and a stop there ends the scan at its first line.
  void firstTurnBeforeTheFirstLine() {
    WindowScan scan(0);
    bool served = false;
    QTimer::singleShot(0, [&] {
      served = true;
      scan.Stop();
    });
    bool served_before_reading = false;
    int before_turns = 0;
    WindowScan::Callbacks callbacks;
    callbacks.before_turn = [&](uint64_t) { ++before_turns; };
    const ScanResult result = scan.Run(
        ScanKind::kLookup,
        [&](const ScanHooks& hooks, const LineSink& accepted) {
          served_before_reading = served;
          return NumberedScan(100000, hooks, accepted);
        },
        callbacks);
    QVERIFY(served_before_reading);
    QCOMPARE(result.end, ScanEnd::kStopped);
    QCOMPARE(result.lines_read, uint64_t{1});
    QCOMPARE(before_turns, 0);
  }

  // A long time slice gives no turn to a scan that ends sooner; its lines are
  // handed over all the same, and the first-line call comes before them.
  void noTurnWithinATimeSlice() {
    WindowScan scan(60000);
    int turns = 0, accepted = 0;
    bool first_line_first = false;
    WindowScan::Callbacks callbacks;
    callbacks.before_turn = [&](uint64_t) { ++turns; };
    callbacks.first_line = [&] { first_line_first = accepted == 0; };
    callbacks.accepted = [&](const WindowScan::LineBatch& lines) {
      accepted += static_cast<int>(lines.size());
    };
    const ScanResult result = scan.Run(ScanKind::kLookup, Numbered(100000), callbacks);
    QCOMPARE(result.end, ScanEnd::kEndOfFile);
    QCOMPARE(turns, 0);
    QCOMPARE(accepted, 10000);
    QVERIFY(first_line_first);
  }

  // The scan runs on its own thread while the window serves its events: the
  // scan waits at line 1000 for a timer of the window, then a handler stops it
  // while it runs on. The lines come over in order, and none after the stop.
  void windowServedWhileTheScanRuns() {
    WindowScan scan(5);
    std::atomic<bool> waiting{false}, released{false}, timed_out{false};
    QTimer poll;  // a handler of the window, as a click would be
    poll.setInterval(1);
    NumberedLines lines;
    int lines_at_stop = -1, stops = 0;
    connect(&poll, &QTimer::timeout, [&] {
      if (waiting) released = true;
      if (lines.count >= 5000 && lines_at_stop < 0) {
        lines_at_stop = lines.count;
        scan.Stop();
      }
    });
    WindowScan::Callbacks callbacks;
    callbacks.accepted = [&](const WindowScan::LineBatch& batch) { lines.Add(batch); };
    callbacks.on_stop = [&] { ++stops; };
    poll.start();
    const ScanResult result = scan.Run(
        ScanKind::kAdvanced,
        [&](const ScanHooks& hooks, const LineSink& sink) {
          ScanResult r;
          for (uint64_t i = 1; i <= 50'000'000; ++i) {
            ++r.lines_read;
            if (hooks.yield(i)) {
              r.end = ScanEnd::kStopped;
              return r;
            }
            sink(std::to_string(i));
            if (i == 1000) {
              waiting = true;
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
              while (!released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
              timed_out = !released;
            }
          }
          return r;
        },
        callbacks);
    QVERIFY(released);
    QVERIFY(!timed_out);
    QCOMPARE(result.end, ScanEnd::kStopped);
    QCOMPARE(stops, 1);
    QVERIFY(lines.in_order);
    QVERIFY(lines_at_stop >= 5000);
    QCOMPARE(lines.count, lines_at_stop);
    QVERIFY(result.lines_read < 50'000'000);
    QVERIFY(!scan.Busy());
  }

  // A scan that accepts more lines than may wait for the window waits for
  // room; every line still arrives, in order.
  void manyLinesArriveInOrder() {
    WindowScan scan(20);
    NumberedLines lines;
    WindowScan::Callbacks callbacks;
    callbacks.accepted = [&](const WindowScan::LineBatch& batch) { lines.Add(batch); };
    const ScanResult result = scan.Run(
        ScanKind::kLookup,
        [](const ScanHooks& hooks, const LineSink& sink) {
          ScanResult r;
          for (uint64_t i = 1; i <= 300'000; ++i) {
            ++r.lines_read;
            if (hooks.yield(i)) {
              r.end = ScanEnd::kStopped;
              return r;
            }
            ++r.lines_accepted;
            sink(std::to_string(i));
          }
          return r;
        },
        callbacks);
    QCOMPARE(result.end, ScanEnd::kEndOfFile);
    QCOMPARE(lines.count, 300'000);
    QVERIFY(lines.in_order);
  }
};

QTEST_GUILESS_MAIN(WindowScanTest)
#include "window_scan.moc"
