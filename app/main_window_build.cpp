// "Create Database" in the window: the command, and the build panel over the
// tool bar that shows the build's eight processes through the build callbacks.
// The daily update builds on the download worker; its build reports to the
// same panel (BeginWorkerBuild, EndWorkerBuild).
//
// The panel's pauses (the blinking caption, the flashed notice, the second
// after a process, the two seconds at the end) let every event except user
// input run, so the window repaints while it waits; user input cannot start
// anything because the window takes none while a build runs.

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <system_error>

#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "app/window_wait.h"
#include "core/importer/create_database.h"
#include "fetch/weekly_data.h"
#include "grid/grid_model.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

bool EndsWithPause(int process) {
  return process == 2 || process == 3 || process == 4 || process == 6 || process == 8;
}

}  // namespace

// Pointer offsets from the desktop's centre.
constexpr QPoint kPointerBuildConfirm{-25, 35};
constexpr QPoint kPointerBuildWarning{10, 35};

class BuildPanelCallbacks : public BuildCallbacks {
 public:
  explicit BuildPanelCallbacks(MainWindow& window)
      : window_(window), ui_(window.ui_), slice_(window.timings_.time_slice_ms) {}

  void OnProcessStarted(int number, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    PauseAfterProcess();
    process_ = number;
    PieProgressBar* bar = ui_.build_progress;
    bar->SetPosition(0);
    // The callbacks report whole percentages, so the bar's full mark stays
    // at 100 whatever the process measures.
    if (!scale)
      bar->SetTextUnit("?");
    else if (number == 6 || number == 8)
      bar->SetTextUnit("%");
    window_.ShowProcess(ToQString(caption), ToQString(description));
  }

  void OnProgress(int percent) override {
    ui_.build_progress->SetPosition(percent);
    if (slice_.Due()) ProcessPendingEvents();
  }

  void OnNotice(std::string_view text) override {
    QLabel* label = ui_.process_description;
    label->setText(ToQString(text));
    for (int i = 0; i < 2; ++i) {
      label->show();
      window_.Pause(500);
      label->hide();
      window_.Pause(250);
    }
    label->show();
    window_.Pause(3000);
  }

  void OnFatalError(std::string_view message, BuildErrorKind kind) override {
    const QString text = ToQString(message);
    switch (kind) {
      case BuildErrorKind::kWarning:
        window_.MovePointer(kPointerBuildWarning);
        window_.dialogs_->Warning(&window_, text);
        break;
      case BuildErrorKind::kPlain:
        window_.dialogs_->Message(&window_, text);
        break;
      case BuildErrorKind::kIoError:
        window_.ShowError(text);
        break;
    }
  }

  void OnFinished() override {
    PauseAfterProcess();
    ui_.build_progress->SetPosition(0);
    ui_.build_led->SetLit(false);
    ui_.process_caption->clear();
    ui_.process_description->setText(ToQString(kProcessingEndText));
    window_.Pause(2000);
    ui_.build_panel->hide();
  }

 private:
  void PauseAfterProcess() {
    if (EndsWithPause(process_)) window_.Pause(1000);
    process_ = 0;
  }

  MainWindow& window_;
  const MainWindowUi& ui_;
  TimeSlice slice_;
  int process_ = 0;
};

void MainWindow::Pause(int milliseconds) const {
  WaitMilliseconds(static_cast<int>(milliseconds * timings_.pause_scale), false);
}

// The process's description, then its caption blinking three times.
void MainWindow::ShowProcess(const QString& caption, const QString& description) {
  ui_.process_description->setText(description);
  ui_.process_description->show();
  ui_.process_caption->setText(caption);
  for (int i = 0; i < 3; ++i) {
    ui_.process_caption->show();
    Pause(250);
    ui_.process_caption->hide();
    Pause(250);
  }
  ui_.process_caption->show();
  ProcessPendingEvents();
}

void MainWindow::OnCreateDatabaseClicked() {
  ClearSelection();
  // The database may not be rewritten under a running search, nor under one
  // that is winding down, nor while a download or an update runs.
  if (scan_.Busy() || build_running_ || downloads_->Busy()) return;
  // A downloaded l_amat.zip is used when it is newer than the unpacked files;
  // looking into it, and unpacking it, is the download worker's.
  std::error_code ec;
  if (std::filesystem::exists(folder_.Fcc(fetch::kWeeklyZipFile), ec)) {
    downloads_->CreateDatabaseFromZip();
    return;
  }
  if (!FccFilesPresent(folder_.FccDir())) {
    dialogs_->Message(this, ToQString(kFccFilesMissingMessage));
    return;
  }
  MovePointer(kPointerBuildConfirm);
  const std::string date = GetFileDateText(folder_.Fcc(kEnFile));
  if (!dialogs_->Confirm(this, ToQString(BuildConfirmationText(date)))) return;
  RunBuild(nullptr);
}

bool MainWindow::ConfirmBuild(const QString& text) {
  MovePointer(kPointerBuildConfirm);
  return dialogs_->Confirm(this, text);
}

void MainWindow::RunBuild(fetch::WeeklyUnpack* unpack) {
  ShowBuildPanel();
  BuildPanelCallbacks callbacks(*this);
  PositionIndex positions;
  int32_t record_count = record_count_;
  const BuildResult result = CreateDatabase(folder_.FccDir(), callbacks, &record_count, &positions);
  // The files an unpack replaced go to previous/ only once a database is
  // built from the new ones; otherwise they are put back.
  if (unpack != nullptr) {
    if (result.ok) {
      unpack->Keep();
    } else {
      unpack->Undo();
    }
  }
  EndBuild(result, record_count, std::move(positions));
}

std::unique_ptr<BuildCallbacks> MainWindow::BeginWorkerBuild() {
  ShowBuildPanel();
  return std::make_unique<BuildPanelCallbacks>(*this);
}

void MainWindow::EndWorkerBuild(const BuildResult& result, int32_t record_count,
                                PositionIndex positions) {
  EndBuild(result, record_count, std::move(positions));
}

void MainWindow::ShowBuildPanel() {
  build_running_ = true;
  BlockInput(true);
  // The labels show nothing until the first process reports.
  ui_.process_caption->clear();
  ui_.process_description->clear();
  ui_.build_panel->show();
  ui_.build_panel->raise();
  ui_.build_led->SetLit(true);
  ui_.build_progress->SetPosition(0);
  ProcessPendingEvents();
}

void MainWindow::EndBuild(const BuildResult& result, int32_t record_count,
                          PositionIndex positions) {
  if (result.ok) {
    record_count_ = record_count;
    // The new database is searchable at once.
    index_.SetPositions(std::move(positions));
  }
  BlockInput(false);
  build_running_ = false;
  // The status bar says again what the database holds.
  downloads_->DatabaseChanged();
  if (result.ok) return;
  // The previous database and index are untouched and stay searchable.
  ui_.build_panel->hide();
  ui_.build_led->SetLit(false);
  ui_.build_progress->SetPosition(0);
  if (result.kind != BuildErrorKind::kIoError) EndProgram();
}

void MainWindow::EndProgram() {
  program_ended_ = true;
  hide();
  QCoreApplication::exit(1);
}

bool MainWindow::IsUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

void MainWindow::BlockInput(bool block) {
  // The window stays drawn as it is (a disabled Qt window would grey the build
  // panel out); its input is dropped instead.
  if (block == input_blocked_) return;
  input_blocked_ = block;
  if (block)
    QCoreApplication::instance()->installEventFilter(this);
  else
    QCoreApplication::instance()->removeEventFilter(this);
}

}  // namespace tovalin
