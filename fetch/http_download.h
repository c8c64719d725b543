#pragma once
// One HTTP(S) download into a .part file, through libcurl: resumes a .part
// with a range request, asks conditionally (ETag / Last-Modified), follows
// redirects, accepts only a body that starts with the zip signature "PK",
// reports progress, stops when asked, gives up on a stalled transfer, and
// retries a connection that closes half-way a bounded number of times.
// Runs on the caller's thread and prints nothing; several downloads may run
// at once on different threads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fetch/fetch_error.h"

namespace tovalin::fetch {

// The FCC's weekly amateur licence download.
inline constexpr const char* kFccWeeklyUrl =
    "https://data.fcc.gov/download/pub/uls/complete/l_amat.zip";

// What the server said identifies one version of the file.
struct HttpValidators {
  std::string etag;           // the ETag header as sent, quotes included
  std::string last_modified;  // the Last-Modified header as sent

  bool empty() const { return etag.empty() && last_modified.empty(); }
  bool operator==(const HttpValidators&) const = default;
};

struct TransferProgress {
  uint64_t bytes = 0;                  // bytes of the file on the disk so far
  std::optional<uint64_t> total;       // the whole file's size, once the server has said it
  double bytes_per_second = 0;         // the recent rate
  std::optional<double> seconds_left;  // at that rate, when the total is known
};

struct DownloadLimits {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  // A transfer that brings no byte for this long has stalled (whole seconds).
  std::chrono::seconds stall_timeout{30};
  // A dropped connection is retried with a range request while fewer than this
  // many attempts in a row brought nothing new ...
  int max_retries = 5;
  // ... and at most this many times in all.
  int max_reconnects = 20;
  // The wait before a retry; doubled after each attempt that brought nothing.
  std::chrono::milliseconds retry_delay{std::chrono::seconds(1)};
};

struct DownloadRequest {
  std::string url;
  std::filesystem::path part_file;
  // The version the caller already has: when the server's file still has
  // these validators the answer is "not modified". Used only when no .part is
  // being resumed.
  HttpValidators have;
  // The version the .part was started from (If-Range): when the server's file
  // has changed since, the download starts again from zero.
  HttpValidators part_validators;
  std::function<void(const TransferProgress&)> on_progress;  // optional
  // Called when an answer starts to fill the .part (200 or 206), with its
  // validators, before the first byte is written: a caller keeps them beside
  // the .part so that a later call can resume it safely. Optional.
  std::function<void(const HttpValidators&)> on_part_started;
  const std::atomic<bool>* cancel = nullptr;  // optional; polled often
  DownloadLimits limits;
};

enum class DownloadStatus { kDone, kNotModified, kCancelled, kFailed };

struct DownloadOutcome {
  DownloadStatus status = DownloadStatus::kFailed;
  FetchFailure failure;                           // kind and message when failed (or cancelled)
  uint64_t bytes_received = 0;                    // body bytes written by this call
  uint64_t file_size = 0;                         // size of the .part at the end
  double seconds = 0;                             // wall time of the whole call
  int attempts = 0;                               // requests made
  bool resumed = false;                           // a range request was answered with 206
  HttpValidators validators;                      // of the file the .part holds (the last answer's)
  std::optional<std::time_t> last_modified_time;  // Last-Modified as a time
};

// Downloads `request.url` into `request.part_file`: appends to the existing
// .part where the server allows a range request (206), starts from zero on a
// 200. On success the .part holds the whole file (the caller checks and
// installs it). On failure the .part holds at most what arrived intact (a later
// call resumes it); a body that is not a zip is never written.
DownloadOutcome DownloadToPart(const DownloadRequest& request);

// A browser-like User-Agent: the FCC's front end refuses some clients.
extern const char* const kBrowserUserAgent;

}  // namespace tovalin::fetch
