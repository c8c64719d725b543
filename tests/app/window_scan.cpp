// WindowScan, the one way the window runs a scan, on a scan of numbered
// lines: the window's turns, the first-line call, a stop from a handler that
// runs in a turn, and what it says about running and winding down.

#include "app/window_scan.h"

#include <QTimer>
#include <QtTest>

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

}  // namespace

class WindowScanTest : public QObject {
  Q_OBJECT

 private slots:
  // With a time slice of 0 the window has a turn at every line.
  void aTurnAtEveryLine() {
    WindowScan scan(0);
    const ScanSwitches switches;
    std::vector<uint64_t> turns;
    int after_turns = 0, first_lines = 0, accepted = 0;
    bool running_in_turn = false, busy_in_turn = false;
    const ScanSwitches* switches_seen = nullptr;
    WindowScan::Callbacks callbacks;
    callbacks.switches = &switches;
    callbacks.first_line = [&] { ++first_lines; };
    callbacks.before_turn = [&](uint64_t lines_read) {
      turns.push_back(lines_read);
      running_in_turn = scan.Running(ScanKind::kSimilar) && !scan.Running(ScanKind::kLookup);
      busy_in_turn = scan.Busy();
    };
    callbacks.after_turn = [&] { ++after_turns; };
    callbacks.accepted = [&](std::string_view line) { accepted += line == "line"; };
    const ScanResult result = scan.Run(
        ScanKind::kSimilar,
        [&](const ScanHooks& hooks, const LineSink& sink) {
          switches_seen = hooks.switches;
          return NumberedScan(25, hooks, sink);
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
    QCOMPARE(switches_seen, &switches);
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

  // The window's first turn comes before the first line: what is pending is
  // served, and a stop there ends the scan at its first line.
  void firstTurnBeforeTheFirstLine() {
    WindowScan scan(60000);  // no turn of its own within this short scan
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

  // A long time slice gives no turn to a scan that ends sooner.
  void noTurnWithinATimeSlice() {
    WindowScan scan(60000);
    int turns = 0;
    WindowScan::Callbacks callbacks;
    callbacks.before_turn = [&](uint64_t) { ++turns; };
    const ScanResult result = scan.Run(ScanKind::kLookup, Numbered(100000), callbacks);
    QCOMPARE(result.end, ScanEnd::kEndOfFile);
    QCOMPARE(turns, 0);
  }
};

QTEST_GUILESS_MAIN(WindowScanTest)
#include "window_scan.moc"
