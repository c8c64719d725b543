// Times the main window on a program folder: its start with the index loaded,
// its memory when idle, call lookups typed into the call box (wall time, and
// the longest time between two turns of the event loop while the scan runs),
// and how soon a second press of "Search" ends a running scan. Usage:
//   window_bench FOLDER TEXT... [--runs N]
// FOLDER is a program folder with a built FCCdatabase/; each TEXT is looked
// up N times (default 5) on a cleared grid. Run it with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "grid/grid_model.h"
#include "tests/app/scripted_dialogs.h"

using namespace tovalin;

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Resident memory of the process in MB.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Records the longest time between two turns of the event loop: a timer of
// 1 ms fires at the first turn after each millisecond (a zero-interval timer
// would keep the window's thread busy and take a core from a scan running on
// a thread of its own).
class GapMeter {
 public:
  GapMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    longest_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  // The longest gap in milliseconds, the end of the measured run included.
  double Stop() {
    longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
    timer_.stop();
    return double(longest_) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

void Lookup(MainWindow& form, const QString& text) {
  form.Ui().call_edit->setText(text);
  form.OnSearchClicked();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "Usage: window_bench FOLDER TEXT... [--runs N]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<QString> texts;
  int runs = 5;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      texts.push_back(QString::fromLatin1(argv[i]));
  }

  // Start: creation (the index and the settings loaded), shown, first activation.
  QElapsedTimer start;
  start.start();
  auto dialogs = std::make_shared<test::ScriptedDialogs>();
  auto form = std::make_unique<MainWindow>(folder, dialogs, WindowTimings{.notice_ms = 0});
  form->show();
  while (form->FirstActivation()) QCoreApplication::processEvents();
  const double start_ms = double(start.nsecsElapsed()) / 1e6;
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  std::printf("start: %.1f ms (index lines %zu), idle RSS %.1f MB\n", start_ms,
              form->Index().Positions().Lines().size(), ResidentMegabytes());

  GapMeter gaps;
  for (const QString& text : texts) {
    std::vector<double> times, longest;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
      form->OnClearGrid();
      gaps.Start();
      QElapsedTimer clock;
      clock.start();
      Lookup(*form, text);
      times.push_back(double(clock.nsecsElapsed()) / 1e6);
      longest.push_back(gaps.Stop());
      rows = form->Grid().rowCount() - 2;
    }
    std::printf(
        "lookup %-10s rows %6d  median %7.1f ms  (min %7.1f)  longest event gap: median %5.1f ms, "
        "max %5.1f ms\n",
        qPrintable(text), rows, Median(times), *std::min_element(times.begin(), times.end()),
        Median(longest), *std::max_element(longest.begin(), longest.end()));
  }

  // A second press during a running scan: from the press to the end of the scan.
  if (!texts.empty()) {
    std::vector<double> stops;
    for (int run = 0; run < runs; ++run) {
      form->OnClearGrid();
      QElapsedTimer since_press;
      bool pressed = false;
      QElapsedTimer running;
      QTimer press;
      press.setSingleShot(true);
      press.setInterval(30);
      QObject::connect(&press, &QTimer::timeout, [&] {
        pressed = true;
        since_press.start();
        form->OnSearchClicked();  // the second press
      });
      press.start();
      running.start();
      Lookup(*form, texts.front());
      if (pressed) stops.push_back(double(since_press.nsecsElapsed()) / 1e6);
    }
    if (!stops.empty())
      std::printf(
          "stop %-10s  press to end of scan: median %.2f ms, max %.2f ms (%zu of %d runs)\n",
          qPrintable(texts.front()), Median(stops), *std::max_element(stops.begin(), stops.end()),
          stops.size(), runs);
    else
      std::printf("stop: every scan ended before the second press\n");
  }
  form->OnClearGrid();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  std::printf("after the lookups: RSS %.1f MB\n", ResidentMegabytes());
  return 0;
}
