// Times the advanced and the similar search of the advanced-search panel in
// the real main window, and the longest time between two turns of the event
// loop while a scan runs. Usage:
//   panel_bench FOLDER advanced|similar CRITERION [RUNS]
// FOLDER is a program folder with FCCdatabase/Tovalmaster.dat; CRITERION is
// the "Name:" box of an advanced search or the "Call:" box of a similar one.
// Prints one line per run and the median. Run it with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "app/advanced_search_panel.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "core/search/advanced_search.h"
#include "core/search/similar_search.h"
#include "grid/grid_model.h"
#include "tests/app/scripted_dialogs.h"

using namespace tovalin;

namespace {

// CPU time of the process (all threads), in milliseconds.
double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "Usage: panel_bench FOLDER advanced|similar CRITERION [RUNS]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const bool similar = std::string(argv[2]) == "similar";
  const QString criterion = QString::fromLatin1(argv[3]);
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

  auto dialogs = std::make_shared<test::ScriptedDialogs>();
  MainWindow form(folder, dialogs, WindowTimings{.notice_ms = 0});
  form.show();
  form.OnActivated();
  form.OnAdvancedSearchClicked();
  AdvancedSearchPanel* panel = form.Ui().advanced_search_panel;
  // Whatever the placement store restored: only the criterion counts.
  for (int n = 1; n <= 8; ++n) panel->Box(n)->clear();
  for (int n = 1; n <= 5; ++n) panel->FormatBox(n)->setChecked(false);
  panel->Ui().first_letter_check->setChecked(false);

  // A timer of 1 ms fires at the first turn of the event loop after each
  // millisecond: the gaps between its ticks are the times the window went
  // unserved (to within 1 ms). A zero-interval timer would keep the window's
  // thread busy the whole time and take a core from a scan on its own thread.
  QElapsedTimer clock;
  qint64 last_tick = 0;
  qint64 longest_gap = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest_gap = std::max(longest_gap, now - last_tick);
    last_tick = now;
  });

  // The same scan through the core alone, without hooks and without a grid:
  // what the command-line tool pays, less its start and its output.
  {
    const std::string text = criterion.toStdString();
    AdvancedBoxes boxes;
    if (!similar) boxes.name = text;
    std::vector<double> core_times;
    std::vector<double> core_cpu;
    uint64_t accepted = 0;
    for (int run = 0; run < runs; ++run) {
      const double cpu_start = CpuMilliseconds();
      QElapsedTimer core_clock;
      core_clock.start();
      const ScanResult result = similar
                                    ? RunSimilarScan(folder / "FCCdatabase" / "Tovalmaster.dat",
                                                     text, boxes, {}, {}, [](std::string_view) {})
                                    : RunAdvancedScan(folder / "FCCdatabase" / "Tovalmaster.dat",
                                                      boxes, {}, {}, [](std::string_view) {});
      core_times.push_back(double(core_clock.nsecsElapsed()) / 1e6);
      core_cpu.push_back(CpuMilliseconds() - cpu_start);
      accepted = result.lines_accepted;
    }
    std::sort(core_times.begin(), core_times.end());
    std::sort(core_cpu.begin(), core_cpu.end());
    std::printf("core scan alone: median %.1f ms (CPU %.1f ms), %llu lines accepted\n",
                core_times[core_times.size() / 2], core_cpu[core_cpu.size() / 2],
                static_cast<unsigned long long>(accepted));
  }

  std::vector<double> totals;
  std::vector<double> cpu_totals;
  for (int run = 0; run < runs; ++run) {
    form.OnClearGrid();
    if (similar) {
      panel->Ui().call_edit->setText(criterion);
    } else {
      panel->Ui().name_edit->setText(criterion);
    }
    longest_gap = 0;
    const double cpu_start = CpuMilliseconds();
    clock.start();
    last_tick = 0;
    probe.start();
    (similar ? panel->Ui().similar_button : panel->Ui().search_button)->click();
    const qint64 total = clock.nsecsElapsed();
    const double cpu = CpuMilliseconds() - cpu_start;
    probe.stop();
    // The end of the scan counts as the last turn.
    longest_gap = std::max(longest_gap, total - last_tick);
    const int rows = form.Grid().rowCount() - 2;
    totals.push_back(double(total) / 1e6);
    cpu_totals.push_back(cpu);
    std::printf(
        "run %d: %.1f ms (CPU %.1f ms), %d rows, longest gap between event-loop turns %.1f ms\n",
        run + 1, double(total) / 1e6, cpu, rows, double(longest_gap) / 1e6);
  }
  std::sort(totals.begin(), totals.end());
  std::sort(cpu_totals.begin(), cpu_totals.end());
  std::printf("median: %.1f ms (CPU %.1f ms)\n", totals[totals.size() / 2],
              cpu_totals[cpu_totals.size() / 2]);
  return 0;
}
