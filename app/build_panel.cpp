// "Create Database" in the window: the command, and the build panel (Panel9)
// that shows the build's eight processes through the build callbacks.
//
// The panel's pauses (the blinking caption, the flashed notice, the second
// after a process, the two seconds at the end) let every event except user
// input run, so the window repaints while it waits; user input cannot start
// anything because the window takes none while a build runs.

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/speed_button.h"
#include "app/window_wait.h"
#include "core/importer/create_database.h"
#include "grid/grid_model.h"
#include "widgets/led_indicator.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

double g_pause_scale = 1.0;

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool EndsWithPause(int process) {
  return process == 2 || process == 3 || process == 4 || process == 6 || process == 8;
}

}  // namespace

// Pointer offsets from the desktop's centre.
constexpr QPoint kPointerBuildConfirm{-25, 35};
constexpr QPoint kPointerBuildWarning{10, 35};

class WindowBuildCallbacks : public BuildCallbacks {
 public:
  explicit WindowBuildCallbacks(TForm1& form) : form_(form) {}

  void OnProcessStarted(int number, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    PauseAfterProcess();
    process_ = number;
    PieProgressBar* bar = form_.PieProgressBar1;
    bar->SetPosition(0);
    // The callbacks report whole percentages, so the bar's full mark stays
    // at 100 whatever the process measures.
    if (!scale)
      bar->SetTextUnit("?");
    else if (number == 6 || number == 8)
      bar->SetTextUnit("%");
    form_.ProcessLabel(Latin1(caption), Latin1(description));
  }

  void OnProgress(int percent) override {
    form_.PieProgressBar1->SetPosition(percent);
    if (slice_.Due()) ProcessPendingEvents();
  }

  void OnNotice(std::string_view text) override {
    QLabel* label = form_.Label3;
    label->setText(Latin1(text));
    for (int i = 0; i < 2; ++i) {
      label->show();
      TForm1::Pause(500);
      label->hide();
      TForm1::Pause(250);
    }
    label->show();
    TForm1::Pause(3000);
  }

  void OnFatalError(std::string_view message, BuildErrorKind kind) override {
    const QString text = Latin1(message);
    switch (kind) {
      case BuildErrorKind::kWarning:
        form_.MovePointer(kPointerBuildWarning);
        form_.Dlg().Warning(&form_, text);
        break;
      case BuildErrorKind::kPlain:
        form_.Dlg().Message(&form_, text);
        break;
      case BuildErrorKind::kIoError:
        form_.ShowError(text);
        break;
    }
  }

  void OnFinished() override {
    PauseAfterProcess();
    form_.PieProgressBar1->SetPosition(0);
    form_.LED1->SetLit(false);
    form_.Label4->clear();
    form_.Label3->setText(Latin1(kProcessingEndText));
    TForm1::Pause(2000);
    form_.Panel9->hide();
  }

 private:
  void PauseAfterProcess() {
    if (EndsWithPause(process_)) TForm1::Pause(1000);
    process_ = 0;
  }

  TForm1& form_;
  TimeSlice slice_;
  int process_ = 0;
};

void TForm1::SetPauseScale(double scale) { g_pause_scale = scale; }

void TForm1::Pause(int milliseconds) {
  WaitMilliseconds(static_cast<int>(milliseconds * g_pause_scale), false);
}

void TForm1::ProcessLabel(const QString& caption, const QString& description) {
  Label3->setText(description);
  Label3->show();
  Label4->setText(caption);
  for (int i = 0; i < 3; ++i) {
    Label4->show();
    Pause(250);
    Label4->hide();
    Pause(250);
  }
  Label4->show();
  ProcessPendingEvents();
}

void TForm1::SpeedButton7Click() {
  ClearSelection();
  // The database may not be rewritten under a running search.
  if (SearchRunning() || build_running_) return;
  if (!FccFilesPresent(folder_.FccDir())) {
    dialogs_->Message(this, Latin1(kFccFilesMissingMessage));
    return;
  }
  MovePointer(kPointerBuildConfirm);
  const std::string date = GetFileDateText(folder_.Fcc(kEnFile));
  if (!dialogs_->Confirm(this, Latin1(BuildConfirmationText(date)))) return;
  RunBuild();
}

void TForm1::RunBuild() {
  build_running_ = true;
  BlockInput(true);
  // The labels show nothing until the first process reports.
  Label4->clear();
  Label3->clear();
  Panel9->show();
  Panel9->raise();
  LED1->SetLit(true);
  PieProgressBar1->SetPosition(0);
  ProcessPendingEvents();

  WindowBuildCallbacks callbacks(*this);
  PositionIndex positions;
  const BuildResult result =
      CreateDatabase(folder_.FccDir(), callbacks, &record_count_, &positions);
  // The new database is searchable at once.
  if (result.ok) index_.SetPositions(std::move(positions));

  BlockInput(false);
  build_running_ = false;
  if (result.ok) return;
  // The previous database and index are untouched and stay searchable.
  Panel9->hide();
  LED1->SetLit(false);
  PieProgressBar1->SetPosition(0);
  if (result.kind != BuildErrorKind::kIoError) EndProgram();
}

void TForm1::EndProgram() {
  program_ended_ = true;
  hide();
  QCoreApplication::exit(1);
}

bool TForm1::IsUserInput(const QEvent* event) {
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

void TForm1::BlockInput(bool block) {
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
