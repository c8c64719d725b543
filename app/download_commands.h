#pragma once
// DownloadCommands: getting the FCC's files from the window. "Download" (on
// the download-instructions panel) fetches the weekly l_amat.zip and offers to
// build from it; "Update" fetches the daily files that are missing, applies
// them and builds; "Create Database" unpacks l_amat.zip first when it is newer
// than the unpacked EN.dat, AM.dat and HD.dat. "Addresses" shows where the two
// come from; the boxes are kept in the [Download] section of Tovalin.ini
// (written only when they change, so that a store of a run that never
// touched them stays as it was).
//
// The fetch library runs on the window's FetchWorker. Its progress (bytes,
// rate, time left; the unpacking and the writing of the updated files) shows
// in the status bar's progress bar and text, and the text says what the
// database is current to when nothing runs. One of these commands runs at a
// time; a second press of the button that started it stops it, and so does
// closing the window, which then closes once the worker has ended. A build
// that follows runs as "Create Database" runs, on the build panel with the
// window taking no input; its confirmation and the messages go through the
// dialog seam, and only while no search runs. Every failure leaves the old
// files and the old database as they were.

#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/fetch_worker.h"
#include "core/base/position_index.h"
#include "core/importer/build_callbacks.h"
#include "core/importer/create_database.h"
#include "fetch/http_download.h"

class QWidget;

namespace tovalin {

class Dialogs;
struct MainWindowUi;

namespace fetch {
struct BuildSource;
struct DailyUpdateResult;
class WeeklyUnpack;
}  // namespace fetch

// What the commands need of the window.
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;

  virtual QWidget* HostWindow() = 0;
  virtual Dialogs& HostDialogs() = 0;
  virtual std::filesystem::path FccFolder() const = 0;
  // Tovalin.ini, the placement store.
  virtual std::filesystem::path SettingsFile() const = 0;
  virtual bool HostScanBusy() const = 0;
  virtual bool HostBuildRunning() const = 0;
  // The build's confirmation, with the pointer where "Create Database" puts it.
  virtual bool ConfirmBuild(const QString& text) = 0;
  // The build of "Create Database" on this thread; with an unpack, the
  // unpacked files are kept when the build succeeds and put back otherwise.
  virtual void RunBuild(fetch::WeeklyUnpack* unpack) = 0;
  // A build that runs on the worker: the panel is shown and the window takes
  // no input until EndWorkerBuild; the callbacks draw on the panel (on this
  // thread).
  virtual std::unique_ptr<BuildCallbacks> BeginWorkerBuild() = 0;
  virtual void EndWorkerBuild(const BuildResult& result, int32_t record_count,
                              PositionIndex positions) = 0;
};

class DownloadCommands : public QObject {
  Q_OBJECT

 public:
  enum class Activity { kIdle, kPreparing, kDownloading, kUnpacking, kUpdating };

  DownloadCommands(DownloadHost& host, const MainWindowUi& ui);
  ~DownloadCommands() override;

  Activity CurrentActivity() const { return activity_; }
  bool Busy() const { return activity_ != Activity::kIdle; }
  // The status bar's text of these commands (it may be shown shortened).
  QString StatusText() const;
  // The addresses in use: the box's text, else the environment variable the
  // command-line tool reads too, else the FCC's.
  std::string WeeklyUrl() const;
  std::string DailyUrl() const;
  // The time-outs and retries of the transfers (tests shorten them).
  void SetLimits(const fetch::DownloadLimits& limits) { limits_ = limits; }

  // "Create Database" with l_amat.zip in the folder: the choice of the source
  // and its confirmation, then the unpack and the build.
  void CreateDatabaseFromZip();
  // Closing the window: keeps the addresses, stops what runs and returns true
  // when the window must wait for it (it is closed again once the worker has
  // ended).
  bool WindowClosing();
  // After a build (or a failed one): the status text says anew what the
  // database holds.
  void DatabaseChanged();

 public slots:
  void OnDownloadClicked();
  void OnUpdateClicked();
  void OnAddressesClicked();

 private:
  class ProgressSlot;

  // A press of "Download" or "Update": true when its command may begin. A
  // second press of the running one stops it instead; while another command
  // or a build runs, nothing begins.
  bool MayBegin(Activity command, const QString& stopping);
  void Begin(Activity activity, const QString& status);
  // Back to idle; false when the window is to close instead of going on.
  bool End();
  // Runs `then` once no search runs (and, with no_build, no build either).
  void WhenIdle(std::function<void()> then, bool no_build = true);
  void ShowStatus(const QString& text);
  // Worker thread: the running command's progress, drawn by ShowProgress.
  void ReportProgress(QString text, int percent);
  void ShowProgress();
  void ShowError(const QString& text);
  void ShowMessage(const QString& text);
  bool AddressUsable(const std::string& url);
  void LoadAddresses();
  // Writes the addresses when they differ from the stored ones; a failure is
  // shown when `report`.
  void SaveAddresses(bool report);

  void OfferBuild(const fetch::BuildSource& source);
  void StartUnpack(const fetch::BuildSource& source);
  void StartUpdate(const QString& current_to);
  void FinishUpdate(const fetch::DailyUpdateResult& result);

  DownloadHost& host_;
  const MainWindowUi& ui_;
  fetch::DownloadLimits limits_;
  Activity activity_ = Activity::kIdle;
  bool close_pending_ = false;
  QString stored_weekly_, stored_daily_;  // the addresses as Tovalin.ini holds them
  // The running command's stop flag (a fresh one for each command).
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::shared_ptr<ProgressSlot> progress_;
  // Last: it goes first, so its thread has ended before the rest goes.
  std::unique_ptr<FetchWorker> worker_;
};

}  // namespace tovalin
