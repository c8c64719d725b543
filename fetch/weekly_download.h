#pragma once
// Downloading the weekly l_amat.zip into the FCCdatabase folder: the .part is
// resumed or restarted, a second download of the same week is answered "not
// modified" by the server (the validators of the installed zip are kept in a
// small state file beside it), and a finished download replaces l_amat.zip
// only once it has been checked. A failure leaves the old zip, the unpacked
// files and the database as they were, and at most the .part.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "fetch/http_download.h"

namespace tovalin::fetch {

// Beside l_amat.zip: the address and the validators of the installed zip and
// of the .part.
inline constexpr const char* kWeeklyStateFile = "l_amat.zip.state";

struct WeeklyState {
  std::string url;      // the address the zip and the .part came from
  HttpValidators zip;   // of the installed l_amat.zip
  HttpValidators part;  // of the answer the .part was started from
};

// A missing or unreadable state file gives an empty state.
WeeklyState ReadWeeklyState(const std::filesystem::path& fcc_folder);
bool WriteWeeklyState(const std::filesystem::path& fcc_folder, const WeeklyState& state);

struct WeeklyDownloadOptions {
  std::string url = kFccWeeklyUrl;
  std::function<void(const TransferProgress&)> on_progress;  // optional
  // Called once the download is complete, while it is being checked. Optional.
  std::function<void()> on_checking;
  const std::atomic<bool>* cancel = nullptr;  // optional
  DownloadLimits limits;
};

enum class WeeklyDownloadStatus { kInstalled, kUpToDate, kCancelled, kFailed };

struct WeeklyDownloadResult {
  WeeklyDownloadStatus status = WeeklyDownloadStatus::kFailed;
  FetchFailure failure;
  uint64_t bytes_received = 0;  // over the network, this time
  uint64_t zip_size = 0;        // of the installed l_amat.zip
  double seconds = 0;
  bool resumed = false;
};

// Fetches the zip into <fcc_folder>/l_amat.zip.part (the folder is created
// when missing) and installs it as l_amat.zip.
WeeklyDownloadResult DownloadWeeklyZip(const std::filesystem::path& fcc_folder,
                                       const WeeklyDownloadOptions& options);

// The text for a finished download: "already up to date", "downloaded ...".
std::string DescribeDownload(const WeeklyDownloadResult& result);

}  // namespace tovalin::fetch
