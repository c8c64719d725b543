/*
 * Runs the window's Download, Update, Create Database and Addresses commands. Each press passes
 * MayBegin, then Begin records the activity and makes a fresh stop flag, and the work goes to the
 * FetchWorker through Run; the function that work returns finishes on the window's side, starting
 * with End. Progress from the worker goes through ProgressSlot, so the window is asked to draw
 * only after it has taken the previous value. Dialogs, offers and builds wait in WhenIdle until no
 * search (and usually no build) runs. Addresses are loaded at construction and written back only
 * when they differ from the stored ones.
 */
#include "app/download_commands.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/latin1.h"
#include "app/main_window.h"
#include "fetch/daily_update.h"
#include "fetch/weekly_data.h"
#include "fetch/weekly_download.h"
#include "settings/ini_file.h"
#include "widgets/hover_button.h"
#include "widgets/pie_progress_bar.h"

namespace tovalin {

namespace {

// The environment variable that changes the weekly file's address when its
// box is empty (tovalin-cli reads it too).
constexpr const char* kWeeklyUrlVariable = "TOVALIN_FCC_URL";
// How often a waiting command looks again whether the window is free.
constexpr int kIdlePollMs = 50;
// Where Tovalin.ini keeps the addresses.
constexpr const char* kAddressSection = "Download";
constexpr const char* kWeeklyAddressKey = "WeeklyAddress";
constexpr const char* kDailyAddressKey = "DailyAddress";

// Decimal megabytes with one decimal: 12,345,678 bytes gives "12.3".
QString Megabytes(uint64_t bytes) {
  return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
}

// "1:05" or "1:02:05".
QString Duration(double seconds) {
  // Rounded to whole seconds first: 3725.4 becomes 3725, which is "1:02:05"; 65 gives "1:05". The
  // minutes wrap at 60 only in the hour form.
  const long s = std::lround(seconds);
  if (s >= 3600) {
    return QString::asprintf("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  }
  return QString::asprintf("%ld:%02ld", s / 60, s % 60);
}

int Percent(uint64_t done, uint64_t total) {
  // A zero total gives 0 instead of dividing by zero.
  if (total == 0) return 0;
  // Clamped, so 150 done of 100 still shows 100.
  return static_cast<int>(std::min<uint64_t>(done * 100 / total, 100));
}

// "Downloading l_amat.zip: 12.3 of 180.0 MB, 2.1 MB/s, 1:20 left".
QString TransferText(const std::string& name, const fetch::TransferProgress& p) {
  QString text = "Downloading " + QString::fromStdString(name) + ": " + Megabytes(p.bytes);
  // The total, the rate and the time left are each added only when known; with none of them the
  // text is "Downloading l_amat.zip: 12.3 MB".
  if (p.total) text += " of " + Megabytes(*p.total);
  text += " MB";
  if (p.bytes_per_second > 0) {
    text += ", " + QString::number(p.bytes_per_second / 1e6, 'f', 1) + " MB/s";
  }
  if (p.seconds_left) text += ", " + Duration(*p.seconds_left) + " left";
  return text;
}

int TransferPercent(const fetch::TransferProgress& p) {
  // With no known total the bar stays at 0 for the whole transfer.
  return p.total ? Percent(p.bytes, *p.total) : 0;
}

// The address in a box; an empty box means the environment's, else the FCC's.
std::string AddressOf(const QString& box, const char* variable, const char* fcc_address) {
  // Trimmed first, so a box of spaces counts as empty.
  const QString text = box.trimmed();
  if (!text.isEmpty()) return text.toStdString();
  const char* value = std::getenv(variable);
  // An unset or empty variable both fall through to the FCC's address.
  return value != nullptr && *value != '\0' ? value : fcc_address;
}

// The daily files that could not be fetched, one line for each reason:
// "Cannot download l_am_mon.zip, l_am_tue.zip: <why>".
QStringList DownloadFailureLines(const std::vector<std::string>& failures) {
  // A vector, not a map, so the lines keep the order in which each reason first appeared.
  std::vector<std::pair<std::string, std::string>> by_reason;  // reason, names
  for (const std::string& failure : failures) {
    const size_t colon = failure.find(": ");
    // A failure is read as "name: reason"; without ": " the whole text is the reason and the name
    // is empty.
    const std::string name = colon == std::string::npos ? std::string() : failure.substr(0, colon);
    const std::string reason = colon == std::string::npos ? failure : failure.substr(colon + 2);
    auto same = std::find_if(by_reason.begin(), by_reason.end(),
                             [&](const auto& entry) { return entry.first == reason; });
    if (same == by_reason.end()) {
      by_reason.emplace_back(reason, name);
    } else if (!name.empty()) {
      // Names join with ", ". "a.zip: timeout", "b.zip: timeout" and "c.zip: refused" make two
      // entries, "a.zip, b.zip" and "c.zip". A nameless failure adds no name to an existing
      // reason.
      same->second += (same->second.empty() ? "" : ", ") + name;
    }
  }
  QStringList lines;
  for (const auto& [reason, names] : by_reason) {
    // A reason whose failures all lacked a name reads "a daily file".
    lines << "Cannot download " + QString::fromStdString(names.empty() ? "a daily file" : names) +
                 ": " + QString::fromStdString(reason);
  }
  return lines;
}

}  // namespace

// The newest progress of the running command, handed from the worker to the
// window: the worker keeps overwriting it, and asks the window to draw only
// when the window has taken the one before. So the window draws as often as
// it can, never falls behind, and a fast transfer costs it nothing.
class DownloadCommands::ProgressSlot {
 public:
  // Worker thread: true when the window has to be asked to draw.
  bool Set(QString text, int percent) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The text is always overwritten, so the draw that is already asked for shows the newest
    // value.
    text_ = std::move(text);
    percent_ = percent;
    // A draw is still queued; asking again would only pile up requests.
    if (pending_) return false;
    pending_ = true;
    return true;
  }
  // User-interface thread.
  std::pair<QString, int> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared under the lock before returning, so the next Set asks for a new draw.
    pending_ = false;
    return {text_, percent_};
  }

 private:
  std::mutex mutex_;
  QString text_;
  int percent_ = 0;
  // True from the Set that asked for a draw until the window's Take.
  bool pending_ = false;
};

namespace {

// The daily update builds on the worker; the window's build panel shows that
// build on the user-interface thread. Each process, the notice, a failure and
// the end wait there until the panel has shown them (it pauses between
// processes); a percentage is posted, and only when it changes, so that the
// build's call for every line costs next to nothing. The panel is begun with
// the first report.
class WorkerBuildPanel : public BuildCallbacks {
 public:
  WorkerBuildPanel(FetchWorker& worker, DownloadHost& host) : worker_(worker), host_(host) {}

  void OnProcessStarted(int number, std::string_view caption, std::string_view description,
                        std::optional<uint64_t> scale) override {
    // Reset so a new process posts its first percentage even when it equals the last one of the
    // process before.
    percent_ = -1;
    // The views are copied into strings so the queued call owns its text.
    worker_.Call([this, number, c = std::string(caption), d = std::string(description), scale] {
      Panel().OnProcessStarted(number, c, d, scale);
    });
  }
  void OnProgress(int percent) override {
    // Unchanged percentages are dropped; percent_ is read and written only on the worker.
    if (percent == percent_) return;
    percent_ = percent;
    // Post does not wait, unlike the Call of the other reports.
    worker_.Post([this, percent] { Panel().OnProgress(percent); });
  }
  void OnNotice(std::string_view text) override {
    worker_.Call([this, t = std::string(text)] { Panel().OnNotice(t); });
  }
  void OnFatalError(std::string_view message, BuildErrorKind kind) override {
    worker_.Call([this, m = std::string(message), kind] { Panel().OnFatalError(m, kind); });
  }
  void OnFinished() override {
    worker_.Call([this] { Panel().OnFinished(); });
  }

  // User-interface thread: whether the build began (the panel is shown).
  bool Began() const { return panel_ != nullptr; }

 private:
  BuildCallbacks& Panel() {
    // The panel is made at the first report, so Began stays false when the update never reached a
    // build.
    if (!panel_) panel_ = host_.BeginWorkerBuild();
    return *panel_;
  }

  FetchWorker& worker_;
  DownloadHost& host_;
  int percent_ = -1;                       // worker thread
  std::unique_ptr<BuildCallbacks> panel_;  // user-interface thread
};

}  // namespace

DownloadCommands::DownloadCommands(DownloadHost& host, const MainWindowUi& ui)
    : host_(host),
      ui_(ui),
      progress_(std::make_shared<ProgressSlot>()),
      worker_(std::make_unique<FetchWorker>()) {
  connect(ui_.download_button, &HoverButton::Clicked, this, &DownloadCommands::OnDownloadClicked);
  connect(ui_.update_button, &HoverButton::Clicked, this, &DownloadCommands::OnUpdateClicked);
  connect(ui_.addresses_button, &HoverButton::Clicked, this, &DownloadCommands::OnAddressesClicked);
  connect(ui_.addresses_close_button, &HoverButton::Clicked, this, [this] {
    ui_.addresses_panel->hide();
    // Closing the panel saves the addresses and shows a failed write.
    SaveAddresses(true);
  });
  // Loaded before the placeholders and the status are set.
  LoadAddresses();
  // What an empty box stands for.
  ui_.weekly_address_edit->setPlaceholderText(
      QString::fromStdString(AddressOf(QString(), kWeeklyUrlVariable, fetch::kFccWeeklyUrl)));
  ui_.daily_address_edit->setPlaceholderText(
      QString::fromStdString(AddressOf(QString(), fetch::kDailyUrlVariable, fetch::kFccDailyUrl)));
  // Starts a worker task that fills the status text with what the database holds.
  DatabaseChanged();
}

DownloadCommands::~DownloadCommands() {
  // The worker's task ends at its next check; the worker goes first and waits.
  if (cancel_) cancel_->store(true);
}

std::string DownloadCommands::WeeklyUrl() const {
  return AddressOf(ui_.weekly_address_edit->text(), kWeeklyUrlVariable, fetch::kFccWeeklyUrl);
}

std::string DownloadCommands::DailyUrl() const {
  return AddressOf(ui_.daily_address_edit->text(), fetch::kDailyUrlVariable, fetch::kFccDailyUrl);
}

// --- The running command ---------------------------------------------------------

void DownloadCommands::Begin(Activity activity, const QString& status) {
  activity_ = activity;
  // A fresh flag for each command, so a task that has ended but still holds its flag cannot stop
  // the next one.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  ShowStatus(status);
  // The preparing stage shows only text, no progress bar.
  if (activity == Activity::kPreparing) return;
  ui_.download_progress->SetPosition(0);
  ui_.download_progress->show();
}

bool DownloadCommands::End() {
  activity_ = Activity::kIdle;
  // The running task keeps its own copy of the flag, so resetting it here does not free the flag
  // under the worker.
  cancel_.reset();
  ui_.download_progress->hide();
  ui_.download_button->SetCaption("Download");
  ui_.update_button->SetCaption("Update");
  // Returns false after closing the window, and every caller then stops. The close calls
  // WindowClosing again, which now finds nothing running and lets the window go.
  if (!close_pending_) return true;
  close_pending_ = false;
  host_.HostWindow()->close();
  return false;
}

bool DownloadCommands::WindowClosing() {
  // The placement store reports a store that cannot be written.
  SaveAddresses(false);
  // Nothing runs: the window may close now.
  if (!Busy()) return false;
  close_pending_ = true;
  // A preparing stage that is waiting in WhenIdle may have no running task to see the flag; End
  // still closes the window once that stage ends.
  if (cancel_) cancel_->store(true);
  ShowStatus("Stopping before the window closes...");
  return true;
}

void DownloadCommands::WhenIdle(std::function<void()> then, bool no_build) {
  // A closed window asks nothing more.
  if (!host_.HostWindow()->isVisible()) return;
  if (!host_.HostScanBusy() && !(no_build && host_.HostBuildRunning())) {
    then();
    return;
  }
  // The timer has this object as its context, so the retry is dropped if the commands are
  // destroyed first.
  QTimer::singleShot(kIdlePollMs, this, [this, then = std::move(then), no_build]() mutable {
    WhenIdle(std::move(then), no_build);
  });
}

void DownloadCommands::ShowStatus(const QString& text) {
  // A long message is cut in the middle; the whole of it is the tip.
  QLabel* label = ui_.download_status;
  label->setToolTip(text);
  // The 4 pixels leave a margin inside the label's maximum width.
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->maximumWidth() - 4));
}

// The tip holds the whole text even when the label shows it cut.
QString DownloadCommands::StatusText() const { return ui_.download_status->toolTip(); }

void DownloadCommands::ShowProgress() {
  // Taken even when nothing runs, so the pending flag is cleared and later reports can ask to draw
  // again.
  const auto [text, percent] = progress_->Take();
  // A report that arrives after End is not drawn.
  if (!Busy()) return;
  ShowStatus(text);
  ui_.download_progress->SetPosition(percent);
}

void DownloadCommands::ShowError(const QString& text) {
  host_.HostDialogs().Error(host_.HostWindow(), text);
}

void DownloadCommands::ShowMessage(const QString& text) {
  host_.HostDialogs().Message(host_.HostWindow(), text);
}

bool DownloadCommands::AddressUsable(const std::string& url) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return true;
  ShowError("Invalid address \"" + QString::fromStdString(url) +
            "\": it must begin with http:// or https://.");
  return false;
}

void DownloadCommands::DatabaseChanged() {
  const std::filesystem::path folder = host_.FccFolder();
  // Reading the folder runs on the worker, and the text shows only if no command has begun by the
  // time it comes back.
  worker_->Run([this, folder]() -> std::function<void()> {
    const QString text = QString::fromStdString(fetch::DescribeDatabaseData(folder));
    return [this, text] {
      if (!Busy()) ShowStatus(text);
    };
  });
}

bool DownloadCommands::MayBegin(Activity command, const QString& stopping) {
  // cancel_ is set here because Begin made it for this activity. While Update is still preparing,
  // the activity is kPreparing, so a second press is ignored by the Busy check below.
  if (activity_ == command) {  // the second press
    cancel_->store(true);
    ShowStatus(stopping);
    return false;
  }
  if (Busy() || host_.HostBuildRunning()) return false;
  // Saved, with failures shown, before the command reads the addresses.
  SaveAddresses(true);
  return true;
}

void DownloadCommands::ReportProgress(QString text, int percent) {
  // A draw is posted only when the window has taken the previous progress.
  if (progress_->Set(std::move(text), percent)) {
    worker_->Post([this] { ShowProgress(); });
  }
}

// --- Download --------------------------------------------------------------------

void DownloadCommands::OnDownloadClicked() {
  if (!MayBegin(Activity::kDownloading, "Stopping the download...")) return;
  const std::string url = WeeklyUrl();
  if (!AddressUsable(url)) return;
  Begin(Activity::kDownloading, "Downloading " + QString::fromStdString(url));
  ui_.download_button->SetCaption("Stop");

  fetch::WeeklyDownloadOptions options;
  options.url = url;
  options.limits = limits_;
  // The task gets the raw flag, and its lambda below keeps a shared copy, so the flag outlives End
  // resetting cancel_.
  options.cancel = cancel_.get();
  options.on_progress = [this](const fetch::TransferProgress& p) {
    // Runs on the worker, like every progress callback here.
    ReportProgress(TransferText(fetch::kWeeklyZipFile, p), TransferPercent(p));
  };
  options.on_checking = [this] {
    // Checking shows a full bar.
    ReportProgress(QString("Checking ") + fetch::kWeeklyZipFile, 100);
  };
  const std::filesystem::path folder = host_.FccFolder();
  worker_->Run([this, options, folder, cancel = cancel_]() -> std::function<void()> {
    const fetch::WeeklyDownloadResult result = fetch::DownloadWeeklyZip(folder, options);
    fetch::BuildSource source;
    bool database_older = false;
    // A build source is chosen only when the zip is installed or already current; otherwise source
    // stays default and database_older false.
    if (result.status == fetch::WeeklyDownloadStatus::kInstalled ||
        result.status == fetch::WeeklyDownloadStatus::kUpToDate) {
      source = fetch::ChooseBuildSource(folder);
      database_older = fetch::DatabaseOlderThanSource(source);
    }
    return [this, result, source, database_older] {
      // A window that is closing gets no status, no message and no offer.
      if (!End()) return;
      const QString text = QString::fromStdString(fetch::DescribeDownload(result));
      switch (result.status) {
        case fetch::WeeklyDownloadStatus::kCancelled:
          ShowStatus("The download was stopped; what arrived is kept, and Download resumes it.");
          return;
        case fetch::WeeklyDownloadStatus::kFailed:
          ShowStatus(text);
          WhenIdle([this, text] { ShowError(text); });
          return;
        case fetch::WeeklyDownloadStatus::kUpToDate:
          // A current zip with a database older than it falls through to the build offer.
          if (!database_older) {
            ShowStatus(text);
            WhenIdle([this, text] { ShowMessage(text); });
            return;
          }
          break;
        case fetch::WeeklyDownloadStatus::kInstalled:
          break;
      }
      ShowStatus(text);
      // The offer waits until no search or build runs.
      WhenIdle([this, source] { OfferBuild(source); });
    };
  });
}

// --- Create Database from the zip --------------------------------------------------

void DownloadCommands::CreateDatabaseFromZip() {
  // Ignored while anything runs, with no message.
  if (Busy() || host_.HostBuildRunning()) return;
  Begin(Activity::kPreparing, QString("Looking into ") + fetch::kWeeklyZipFile);
  const std::filesystem::path folder = host_.FccFolder();
  worker_->Run([this, folder]() -> std::function<void()> {
    const fetch::BuildSource source = fetch::ChooseBuildSource(folder);
    return [this, source] {
      if (!End()) return;
      // The status is refreshed before the offer.
      DatabaseChanged();
      WhenIdle([this, source] { OfferBuild(source); });
    };
  });
}

void DownloadCommands::OfferBuild(const fetch::BuildSource& source) {
  // Another command may have begun meanwhile.
  if (Busy()) return;
  if (source.kind == fetch::BuildSourceKind::kNone) {
    ShowMessage(ToQString(kFccFilesMissingMessage));
    return;
  }
  if (!host_.ConfirmBuild(QString::fromStdString(fetch::SourceConfirmationText(source)))) return;
  // A zip is unpacked first; any other source builds at once with no unpack to keep or put back.
  if (source.kind == fetch::BuildSourceKind::kZip) {
    StartUnpack(source);
  } else {
    host_.RunBuild(nullptr);
  }
}

void DownloadCommands::StartUnpack(const fetch::BuildSource& source) {
  const QString what = QString("Unpacking EN.dat, AM.dat and HD.dat from ") + fetch::kWeeklyZipFile;
  Begin(Activity::kUnpacking, what);
  worker_->Run([this, source, what]() -> std::function<void()> {
    // Shared so the unpack outlives this task and reaches RunBuild through the window's side.
    auto unpack = std::make_shared<fetch::WeeklyUnpack>(source.folder);
    fetch::FetchFailure failure;
    const bool ok = unpack->Unpack(
        source.zip,
        [&](uint64_t done, uint64_t total) { ReportProgress(what, Percent(done, total)); },
        &failure);
    return [this, unpack, ok, failure] {
      // Until the build has begun the command is not over: nothing else may
      // replace the unpacked files, and closing the window puts the old ones
      // back (as the unpack goes).
      if (!ok) {
        if (!End()) return;
        const QString text = QString::fromStdString(failure.message);
        ShowStatus(text);
        WhenIdle([this, text] { ShowError(text); });
        return;
      }
      ShowStatus("EN.dat, AM.dat and HD.dat are unpacked; the database is created next.");
      // The command stays busy until the window is idle, so nothing can replace the unpacked files
      // before RunBuild.
      WhenIdle([this, unpack] {
        // When the window is closing, End returns false and the build never starts.
        if (End()) host_.RunBuild(unpack.get());
      });
    };
  });
}

// --- Update ----------------------------------------------------------------------

void DownloadCommands::OnUpdateClicked() {
  if (!MayBegin(Activity::kUpdating, "Stopping the update...")) return;
  // Only the address is checked here; the URL used by the update is read again in StartUpdate.
  if (!AddressUsable(DailyUrl())) return;
  Begin(Activity::kPreparing, "Looking at the database");
  const std::filesystem::path folder = host_.FccFolder();
  worker_->Run([this, folder]() -> std::function<void()> {
    const QString current_to = QString::fromStdString(fetch::DescribeDatabaseData(folder));
    return [this, current_to] {
      // Shown at once, while the rest waits for an idle window.
      ShowStatus(current_to);
      WhenIdle([this, current_to] {
        // The activity stays kPreparing until here, so no other command begins while this waits.
        if (!End()) return;
        // An empty description means there is no weekly data to update.
        if (current_to.isEmpty()) {
          ShowMessage(
              "The daily files are applied to the weekly file, and there is none yet: press "
              "Download first.");
          return;
        }
        const QString question = "The database holds " + current_to +
                                 ".\nDownload the FCC's daily files that are missing, apply "
                                 "them and create the new database (+/- 3 minutes)?";
        if (host_.ConfirmBuild(question)) StartUpdate(current_to);
      });
    };
  });
}

void DownloadCommands::StartUpdate(const QString& current_to) {
  // kUpdating lets a second Update press stop the run.
  Begin(Activity::kUpdating, "Updating " + current_to);
  ui_.update_button->SetCaption("Stop");

  // Shared by both lambdas, so the panel outlives the worker task and can still answer Began on
  // the window's side.
  auto panel = std::make_shared<WorkerBuildPanel>(*worker_, host_);
  fetch::DailyUpdateOptions options;
  options.fcc_folder = host_.FccFolder();
  options.download = true;
  options.daily_url = DailyUrl();
  options.limits = limits_;
  options.cancel = cancel_.get();
  // A step resets the bar to 0.
  options.on_step = [this](std::string_view text) { ReportProgress(ToQString(text), 0); };
  options.on_download_progress = [this](const std::string& name, const fetch::TransferProgress& p) {
    ReportProgress(TransferText(name, p), TransferPercent(p));
  };
  options.on_apply_progress = [this](uint64_t done, uint64_t total) {
    ReportProgress("Writing EN.dat, AM.dat and HD.dat", Percent(done, total));
  };
  options.build_callbacks = panel.get();
  worker_->Run([this, options, panel, cancel = cancel_]() -> std::function<void()> {
    // Shared so the later lambda can move the position index out of the result.
    auto result = std::make_shared<fetch::DailyUpdateResult>(fetch::RunDailyUpdate(options));
    return [this, result, panel] {
      // No report reached the panel, so there is no worker build to end.
      if (!panel->Began()) {
        FinishUpdate(*result);
        return;
      }
      // The index is replaced only while no search runs.
      WhenIdle(
          [this, result] {
            // The panel stays shown and the window takes no input until this call.
            host_.EndWorkerBuild(result->build, result->record_count,
                                 std::move(result->position_index));
            FinishUpdate(*result);
          },
          false);
    };
  });
}

void DownloadCommands::FinishUpdate(const fetch::DailyUpdateResult& result) {
  // A closing window skips every message.
  if (!End()) return;
  const QString current_to = QString::fromStdString(result.current_to);
  // Download failures come first, followed by the missing-day line and the status line.
  QStringList lines = DownloadFailureLines(result.download_failures);
  if (result.newer_weekly_needed) {
    lines << "A day is missing among the daily files: a newer weekly file is needed (press "
             "Download).";
  }
  switch (result.status) {
    case fetch::DailyUpdateStatus::kBuilt:
      ShowStatus(current_to);
      break;
    case fetch::DailyUpdateStatus::kUpToDate:
      ShowStatus(current_to);
      lines << "The database is up to date: " + current_to + ".";
      break;
    case fetch::DailyUpdateStatus::kNoDailies:
      ShowStatus(current_to);
      lines << "No daily file applies to the weekly file: the database stays with " + current_to +
                   ".";
      break;
    case fetch::DailyUpdateStatus::kStopped:
    case fetch::DailyUpdateStatus::kCancelled:
      // A stopped update returns before any dialog, even when some downloads failed.
      ShowStatus("The update was stopped; every file is as it was.");
      return;
    case fetch::DailyUpdateStatus::kFailed: {
      const QString text = QString::fromStdString(result.failure.message);
      ShowStatus(text);
      // A failed build has shown its message on the build panel already.
      if (result.build.message.empty()) lines << text;
      break;
    }
  }
  if (lines.isEmpty()) return;
  const QString text = lines.join('\n');
  // Any download failure or a failed update makes this an error; "up to date" with no failures is
  // a plain message.
  const bool error =
      !result.download_failures.empty() || (result.status == fetch::DailyUpdateStatus::kFailed);
  WhenIdle([this, text, error] { error ? ShowError(text) : ShowMessage(text); });
}

// --- Addresses -------------------------------------------------------------------

void DownloadCommands::OnAddressesClicked() {
  QFrame* addresses = ui_.addresses_panel;
  // The button toggles the panel; hiding it saves the addresses.
  addresses->setVisible(!addresses->isVisible());
  if (!addresses->isVisible()) {
    SaveAddresses(true);
    return;
  }
  // Raised above its siblings, with the weekly box ready for typing.
  addresses->raise();
  ui_.weekly_address_edit->setFocus();
}

void DownloadCommands::LoadAddresses() {
  IniFile store;
  store.Load(host_.SettingsFile());
  // Kept so SaveAddresses can tell whether the boxes changed.
  stored_weekly_ = QString::fromStdString(store.ReadString(kAddressSection, kWeeklyAddressKey));
  stored_daily_ = QString::fromStdString(store.ReadString(kAddressSection, kDailyAddressKey));
  ui_.weekly_address_edit->setText(stored_weekly_);
  ui_.daily_address_edit->setText(stored_daily_);
}

void DownloadCommands::SaveAddresses(bool report) {
  const QString weekly = ui_.weekly_address_edit->text().trimmed();
  const QString daily = ui_.daily_address_edit->text().trimmed();
  // Unchanged boxes write nothing, so a store this run never touched stays as it was.
  if (weekly == stored_weekly_ && daily == stored_daily_) return;
  const std::filesystem::path path = host_.SettingsFile();
  IniFile store;
  // Loaded first, so the save starts from the file's current contents instead of only the two
  // keys.
  store.Load(path);
  store.WriteString(kAddressSection, kWeeklyAddressKey, weekly.toStdString());
  store.WriteString(kAddressSection, kDailyAddressKey, daily.toStdString());
  std::string error;
  if (!store.Save(path, &error)) {
    // The stored values are left as they were, so the next save tries again.
    if (report) ShowError(QString::fromStdString(error));
    return;
  }
  stored_weekly_ = weekly;
  stored_daily_ = daily;
}

}  // namespace tovalin
