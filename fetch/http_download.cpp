/*
 * Downloads one address into a .part file with libcurl, resuming a .part left on the disk by a
 * byte range and retrying after failures the next attempt may get past. DownloadToPart makes a
 * Downloader whose Run loops over Attempts; each Attempt sets up an easy handle whose header, body
 * and progress callbacks reach back into the Downloader through attempt_, which points at the
 * attempt's result only while that attempt runs. The body callback checks the zip signature before
 * anything is written, BeginBody chooses append or truncate from the status and Content-Range, and
 * Report turns byte counts into a smoothed rate for the caller. Run sorts each attempt's result
 * into done, not modified, a failure kind or a retry, with a growing delay and counts that cap the
 * retries.
 */
#include "fetch/http_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

#include "fetch/output_file.h"

namespace tovalin::fetch {

// The User-Agent sent with every request of every attempt.
const char* const kBrowserUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

namespace {

using Clock = std::chrono::steady_clock;

// libcurl's global setup runs once per process, on whichever thread first starts a download;
// call_once makes any concurrent first callers wait for that one call.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Only `text` is folded to lower case, so `prefix` must already be lower case; e.g. "HTTP/1.1 200
// OK" matches "http/". ASCII letters only.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Header lines from libcurl end in CR LF, so those are stripped from the end along with blanks and
// tabs; only blanks and tabs are stripped from the front.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The headers of the answer being received; a redirect's answer is replaced
// by the next one.
struct ResponseHeaders {
  std::string etag, last_modified, content_range, content_type, content_encoding;

  // Called for every header line, the status line included. A status line resets every field, so
  // after a redirect only the final answer's headers remain. Lines without a colon, such as the
  // blank line closing the headers, are ignored, and a name must match in full length,
  // case-insensitively.
  void Line(std::string_view line) {
    if (StartsWithNoCase(line, "http/")) {
      *this = ResponseHeaders();
      return;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = line.substr(0, colon);
    std::string value(Trim(line.substr(colon + 1)));
    auto is = [name](std::string_view want) {
      return name.size() == want.size() && StartsWithNoCase(name, want);
    };
    if (is("etag")) etag = value;
    if (is("last-modified")) last_modified = value;
    if (is("content-range")) content_range = value;
    if (is("content-type")) content_type = value;
    if (is("content-encoding")) content_encoding = value;
  }
  // Since gzip and deflate are asked for, an encoded answer's body reaches the .part decoded, so
  // its length no longer matches the server's byte offsets for a later range request.
  bool Encoded() const { return !content_encoding.empty() && content_encoding != "identity"; }
};

// "bytes START-END/SIZE" or "bytes */SIZE": the start (or nullopt for "*") and the size.
bool ParseContentRange(std::string_view text, std::optional<uint64_t>* start,
                       std::optional<uint64_t>* size) {
  if (!StartsWithNoCase(text, "bytes ")) return false;
  text.remove_prefix(6);
  auto number = [](std::string_view digits, uint64_t* value) {
    // At most 19 digits keeps n below 10^19, which fits in uint64_t, so the accumulation cannot
    // overflow.
    if (digits.empty() || digits.size() > 19) return false;
    uint64_t n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    *value = n;
    return true;
  };
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view range = text.substr(0, slash), whole = text.substr(slash + 1);
  uint64_t value = 0;
  *size = whole != "*" && number(whole, &value) ? std::optional<uint64_t>(value) : std::nullopt;
  if (range == "*") {
    *start = std::nullopt;
    return true;
  }
  size_t dash = range.find('-');
  if (dash == std::string_view::npos || !number(range.substr(0, dash), &value)) return false;
  *start = value;
  return true;
}

// The host name for messages; when libcurl cannot parse the address, the whole address is returned
// instead.
std::string HostOf(const std::string& url) {
  std::string host = url;
  CURLU* handle = curl_url();
  char* part = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  }
  curl_url_cleanup(handle);
  return host;
}

// Whether a .part can be resumed: it exists, and begins with the zip signature.
uint64_t ResumableSize(const std::filesystem::path& part) {
  // Returns the .part's size when it begins with "PK", else 0, which the caller treats as "start
  // from zero". E.g. a saved web page returns 0, and a missing file returns 0 as well.
  int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char head[2] = {};
  ssize_t n = ::read(fd, head, 2);
  off_t size = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  if (n != 2 || head[0] != 'P' || head[1] != 'K' || size < 2) return 0;
  return static_cast<uint64_t>(size);
}

// How one request ended.
struct AttemptResult {
  // What curl_easy_perform returned; the flags below are set by the callbacks while it runs.
  CURLcode code = CURLE_OK;
  long status = 0;
  bool cancelled = false;
  bool stalled = false;
  bool not_zip = false;
  bool range_mismatch = false;
  int write_error = 0;
  bool encoded = false;
  // True when a connect time was measured or any status arrived; this separates a timeout before
  // connecting (reported as no network) from a stall.
  bool connected = false;
  // Counts only the bytes of this attempt, not the resumed part before `offset_`.
  uint64_t written = 0;  // body bytes written to the .part
  std::string curl_message;
  ResponseHeaders headers;
  std::optional<std::time_t> file_time;
};

// One per DownloadToPart call; request_ is a reference, so the request must outlive Run.
class Downloader {
 public:
  explicit Downloader(const DownloadRequest& request)
      : request_(request), part_validators_(request.part_validators) {}

  DownloadOutcome Run();

 private:
  AttemptResult Attempt(uint64_t offset, bool conditional);
  bool Cancelled() const { return request_.cancel != nullptr && request_.cancel->load(); }
  // Waits before a retry; false when cancelled meanwhile.
  bool WaitBeforeRetry(std::chrono::milliseconds delay);
  DownloadOutcome Fail(FetchError kind, std::string message);
  DownloadOutcome Finish(DownloadStatus status);
  void Report(bool force);

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnTransferInfo(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
  size_t Body(const char* data, size_t size);
  bool BeginBody(long status);
  bool Write(const char* data, size_t size);

  const DownloadRequest& request_;
  HttpValidators part_validators_;  // the version the .part holds, as far as known
  DownloadOutcome outcome_;
  Clock::time_point start_ = Clock::now();
  std::string host_;

  // The attempt under way.
  AttemptResult* attempt_ = nullptr;
  CURL* curl_ = nullptr;
  uint64_t offset_ = 0;  // size of the .part when the attempt began
  // 0 after a 200 (the file restarts), `offset_` after a matching 206; progress is base_ plus the
  // attempt's written bytes.
  uint64_t base_ = 0;    // where this answer's body starts in the file
  std::string head_;     // the body's first bytes, until the signature is checked
  bool body_begun_ = false;
  OutputFile file_;
  std::optional<uint64_t> total_;
  curl_off_t last_received_ = 0;     // body bytes of this answer at the last look
  Clock::time_point last_activity_;  // when they last grew (or the attempt began)

  // Progress and rate.
  Clock::time_point last_report_{};
  Clock::time_point rate_time_ = Clock::now();
  uint64_t rate_bytes_ = 0;
  double rate_ = 0;
};

DownloadOutcome Downloader::Run() {
  InitCurlOnce();
  host_ = HostOf(request_.url);
  // Reset whenever an attempt writes bytes; `reconnects` counts every retried attempt regardless.
  int fruitless = 0;  // attempts in a row that brought nothing
  int reconnects = 0;
  std::chrono::milliseconds delay = request_.limits.retry_delay;
  uint64_t offset = ResumableSize(request_.part_file);
  if (offset == 0) {
    std::error_code ec;
    std::filesystem::remove(request_.part_file, ec);  // nothing worth resuming
  }
  rate_bytes_ = offset;
  for (;;) {
    // Checked before each attempt, so a cancel during the retry wait or just after it stops here.
    if (Cancelled()) return Fail(FetchError::kCancelled, "The download was cancelled.");
    // A conditional request only when nothing is resumed: a .part means the
    // last download of a new version did not finish.
    AttemptResult result = Attempt(offset, offset == 0 && !request_.have.empty());
    ++outcome_.attempts;
    outcome_.bytes_received += result.written;
    if (result.file_time) outcome_.last_modified_time = result.file_time;
    if (result.cancelled) return Fail(FetchError::kCancelled, "The download was cancelled.");
    // A stall aborts the transfer from the progress callback; it is mapped to a timeout so the
    // switch below reports it as a stall.
    if (result.stalled) result.code = CURLE_OPERATION_TIMEDOUT;
    if (result.write_error != 0) {
      return Fail(IsDiskFull(result.write_error) ? FetchError::kDiskFull : FetchError::kFileError,
                  WriteErrorMessage(request_.part_file, result.write_error));
    }
    if (result.not_zip) {
      bool page = result.headers.content_type.find("html") != std::string::npos;
      return Fail(FetchError::kNotZip, std::string("The server did not send a zip file") +
                                           (page ? " but a web page" : "") +
                                           ": check the address " + request_.url + ".");
    }
    bool restart = false;  // the next attempt starts from zero
    switch (result.code) {
      case CURLE_OK:
        if (result.status == 304) return Finish(DownloadStatus::kNotModified);
        // The validators of the final answer, so the caller can later ask for this same version
        // conditionally.
        outcome_.validators = {result.headers.etag, result.headers.last_modified};
        return Finish(DownloadStatus::kDone);
      case CURLE_HTTP_RETURNED_ERROR: {
        const long s = result.status;
        // 416: the range asked for lies beyond the file. If the server's size equals the .part's
        // size, the .part is already whole and keeps the validators it was started with.
        if (s == 416) {
          std::optional<uint64_t> start, size;
          ParseContentRange(result.headers.content_range, &start, &size);
          if (size && *size == offset && offset > 0) {
            // The .part already holds the whole file.
            outcome_.validators = part_validators_;
            return Finish(DownloadStatus::kDone);
          }
          restart = true;  // the .part does not fit the file
          break;
        }
        if (s == 403) {
          return Fail(
              FetchError::kRefused,
              "The server refused the download (HTTP 403 Forbidden): " + request_.url + ".");
        }
        if (s == 404 || s == 410) {
          return Fail(FetchError::kNotFound, "No file at this address (HTTP " + std::to_string(s) +
                                                 " Not Found): " + request_.url + ".");
        }
        // These server errors are retried from the same offset; every other status fails at once.
        if (s == 500 || s == 502 || s == 503 || s == 504) break;
        return Fail(FetchError::kHttp,
                    "The server answered HTTP " + std::to_string(s) + " for " + request_.url + ".");
      }
      // Transport breaks: retried, resuming from whatever reached the .part.
      case CURLE_PARTIAL_FILE:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_HTTP2:
      case CURLE_HTTP2_STREAM:
        break;
      // Body returning short ends the transfer with this code. A 206 whose start does not match
      // the .part restarts from zero; disk, signature and cancel cases were already handled above.
      case CURLE_WRITE_ERROR:
        if (result.range_mismatch) {
          restart = true;
          break;
        }
        return Fail(FetchError::kFileError, "Cannot write " + request_.part_file.string() + ".");
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return Fail(FetchError::kNoNetwork, "Cannot find the server " + host_ +
                                                ": no network connection, or a wrong address.");
      case CURLE_COULDNT_CONNECT:
        return Fail(FetchError::kNoNetwork, "Cannot connect to " + host_ +
                                                ": no network connection, or the server is down.");
      case CURLE_OPERATION_TIMEDOUT:
        if (!result.connected) {
          return Fail(FetchError::kNoNetwork,
                      "Cannot connect to " + host_ + ": no answer (no network connection?).");
        }
        return Fail(FetchError::kStalled,
                    "The download stalled: no data came from " + host_ + " for " +
                        std::to_string(request_.limits.stall_timeout.count()) +
                        " seconds. What arrived is kept; download again to resume.");
      case CURLE_URL_MALFORMAT:
      case CURLE_UNSUPPORTED_PROTOCOL:
        return Fail(FetchError::kBadAddress,
                    "Cannot download from \"" + request_.url + "\": " + result.curl_message + ".");
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_ISSUER_ERROR:
        return Fail(FetchError::kSecureChannel,
                    "The secure connection to " + host_ + " failed: " + result.curl_message + ".");
      default:
        return Fail(FetchError::kHttp,
                    "The download from " + host_ + " failed: " + result.curl_message + ".");
    }
    // Only the cases that the next attempt may get past come here. A
    // content-encoded answer cannot be resumed by a byte range of the file.
    if (result.encoded) restart = true;
    // The offset comes from the .part on the disk, so bytes written by the failed attempt are
    // resumed from; a restart gives 0.
    offset = restart ? 0 : ResumableSize(request_.part_file);
    fruitless = result.written > 0 ? 0 : fruitless + 1;
    if (result.written > 0) delay = request_.limits.retry_delay;
    // Example: with max_retries 3, the fourth attempt in a row that writes nothing fails the call;
    // max_reconnects caps all retries even when each brings data.
    if (fruitless > request_.limits.max_retries || ++reconnects > request_.limits.max_reconnects) {
      return Fail(FetchError::kConnectionLost,
                  "The connection to " + host_ + " kept breaking off (" +
                      std::to_string(outcome_.attempts) +
                      " attempts). What arrived is kept; download again to resume.");
    }
    if (!WaitBeforeRetry(delay)) {
      return Fail(FetchError::kCancelled, "The download was cancelled.");
    }
    // After a fruitless attempt the delay doubles up to eight times the base: with a 1 s base, 1,
    // 2, 4, 8, 8 s.
    if (result.written == 0) delay = std::min(delay * 2, request_.limits.retry_delay * 8);
    // A restart deletes the .part only now, after the wait, so the next attempt's truncate or
    // resume sees no stale file.
    if (offset == 0) {
      std::error_code ec;
      std::filesystem::remove(request_.part_file, ec);
    }
  }
}

// Sleeps in steps of at most 50 ms so a cancel is seen within about that long.
bool Downloader::WaitBeforeRetry(std::chrono::milliseconds delay) {
  const Clock::time_point until = Clock::now() + delay;
  while (Clock::now() < until) {
    if (Cancelled()) return false;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(std::chrono::milliseconds(50), until - Clock::now()));
  }
  return !Cancelled();
}

DownloadOutcome Downloader::Fail(FetchError kind, std::string message) {
  outcome_.failure = {kind, std::move(message)};
  return Finish(kind == FetchError::kCancelled ? DownloadStatus::kCancelled
                                               : DownloadStatus::kFailed);
}

// The file size is read from the disk rather than counted. On kDone, total_ and base_ are set to
// it so the forced report shows the file as complete.
DownloadOutcome Downloader::Finish(DownloadStatus status) {
  outcome_.status = status;
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(request_.part_file, ec);
  outcome_.file_size = ec ? 0 : static_cast<uint64_t>(size);
  outcome_.seconds = SecondsSince(start_);
  if (status == DownloadStatus::kDone) {
    total_ = outcome_.file_size;
    base_ = outcome_.file_size;
    if (attempt_ == nullptr) Report(true);
  }
  return outcome_;
}

// Per-attempt state is reset first because the callbacks read it; offset 0 means the body replaces
// the .part.
AttemptResult Downloader::Attempt(uint64_t offset, bool conditional) {
  AttemptResult result;
  attempt_ = &result;
  offset_ = offset;
  base_ = offset;
  head_.clear();
  body_begun_ = false;
  total_.reset();
  last_received_ = 0;
  last_activity_ = Clock::now();

  curl_ = curl_easy_init();
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  std::string range;
  if (offset > 0) {
    range = std::to_string(offset) + "-";
    const HttpValidators& part = part_validators_;
    // A strong ETag is the safer check; a date serves when there is none.
    if (!part.etag.empty() && part.etag.rfind("W/", 0) != 0) {
      headers = curl_slist_append(headers, ("If-Range: " + part.etag).c_str());
    } else if (!part.last_modified.empty()) {
      headers = curl_slist_append(headers, ("If-Range: " + part.last_modified).c_str());
    }
  } else if (conditional) {
    if (!request_.have.etag.empty()) {
      headers = curl_slist_append(headers, ("If-None-Match: " + request_.have.etag).c_str());
    }
    if (!request_.have.last_modified.empty()) {
      headers =
          curl_slist_append(headers, ("If-Modified-Since: " + request_.have.last_modified).c_str());
    }
  }
  curl_easy_setopt(curl_, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, kBrowserUserAgent);
  curl_easy_setopt(curl_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  // With FAILONERROR, statuses of 400 and above end as CURLE_HTTP_RETURNED_ERROR and their body is
  // never written; the status is still read back below.
  curl_easy_setopt(curl_, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl_, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl_, CURLOPT_BUFFERSIZE, 64L * 1024);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request_.limits.connect_timeout.count()));
  // A second stall check: below 1 byte per second for stall_timeout seconds, at least one second.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max<int64_t>(1, request_.limits.stall_timeout.count())));
  if (!range.empty()) curl_easy_setopt(curl_, CURLOPT_RANGE, range.c_str());
  if (headers != nullptr) curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Downloader::OnHeader);
  curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Downloader::OnBody);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &Downloader::OnTransferInfo);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);

  result.code = curl_easy_perform(curl_);
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t connect_time = 0;
  curl_easy_getinfo(curl_, CURLINFO_CONNECT_TIME_T, &connect_time);
  result.connected = connect_time > 0 || result.status > 0;
  curl_off_t file_time = -1;
  if (curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &file_time) == CURLE_OK && file_time >= 0) {
    result.file_time = static_cast<std::time_t>(file_time);
  }
  result.curl_message = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(result.code);
  result.encoded = result.headers.Encoded();
  // A successful transfer that never began a body sent nothing or fewer than the two signature
  // bytes, so it counts as not a zip.
  if (result.code == CURLE_OK && result.status != 304 && !body_begun_ && !result.cancelled) {
    result.not_zip = true;  // an empty body, or fewer than two bytes
  }
  // Closing can fail on its own (e.g. while flushing); that error is kept unless the writes
  // already reported one.
  if (file_.is_open()) {
    file_.Close();
    if (file_.error() != 0 && result.write_error == 0) result.write_error = file_.error();
  }
  if (result.written > 0) Report(true);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl_);
  curl_ = nullptr;
  attempt_ = nullptr;
  return result;
}

// Returning the full length keeps the transfer going; any other value makes libcurl abort.
size_t Downloader::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* d = static_cast<Downloader*>(self);
  d->attempt_->headers.Line(std::string_view(data, size * count));
  return size * count;
}

size_t Downloader::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<Downloader*>(self)->Body(data, size * count);
}

// Decides, at the first body bytes of the final answer, where they go.
bool Downloader::BeginBody(long status) {
  // Runs once per attempt, at the first body bytes of the final answer, after its headers were
  // collected.
  AttemptResult& a = *attempt_;
  OutputFile::Mode mode = OutputFile::Mode::kTruncate;
  if (status == 206) {
    std::optional<uint64_t> start, size;
    // A 206 must start exactly at the .part's size; anything else would splice the wrong bytes, so
    // it aborts and Run restarts.
    if (!ParseContentRange(a.headers.content_range, &start, &size) || !start || *start != offset_) {
      a.range_mismatch = true;
      return false;
    }
    mode = OutputFile::Mode::kAppend;
    base_ = offset_;
    outcome_.resumed = true;
  } else {
    base_ = 0;  // a whole file (200): the .part starts again
  }
  // Later attempts of this call resume against this answer's version.
  part_validators_ = {a.headers.etag, a.headers.last_modified};
  if (request_.on_part_started) request_.on_part_started(part_validators_);
  if (!file_.Open(request_.part_file, mode)) {
    a.write_error = file_.error();
    return false;
  }
  body_begun_ = true;
  rate_bytes_ = base_;
  return true;
}

// Returning less than `size` aborts the transfer; each such return first records its reason in the
// attempt's result.
size_t Downloader::Body(const char* data, size_t size) {
  AttemptResult& a = *attempt_;
  if (Cancelled()) {
    a.cancelled = true;
    return 0;
  }
  size_t taken = 0;
  if (!body_begun_) {
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    if (status != 206) {
      // A body from the file's start: its signature is checked before
      // anything reaches the .part. (A 206 continues a .part that begins
      // with it.)
      taken = std::min(size, 2 - head_.size());
      head_.append(data, taken);
      data += taken;
      size -= taken;
      if (head_.size() < 2) return taken;
      if (head_ != "PK") {
        a.not_zip = true;
        return 0;
      }
    }
    if (!BeginBody(status)) return 0;
    // head_ is written first so the .part begins with the checked signature; after a 206 it is
    // empty.
    if (!head_.empty() && !Write(head_.data(), head_.size())) return 0;
    if (size > 0 && !Write(data, size)) return 0;
    Report(true);  // the caller hears at once that the file is coming
    // taken + size adds up to the chunk's original length, which libcurl requires for success.
    return taken + size;
  }
  if (size > 0 && !Write(data, size)) return 0;
  return taken + size;
}

bool Downloader::Write(const char* data, size_t size) {
  if (!file_.Write(data, size)) {
    attempt_->write_error = file_.error();
    return false;
  }
  attempt_->written += size;
  return true;
}

int Downloader::OnTransferInfo(void* self, curl_off_t total, curl_off_t now, curl_off_t,
                               curl_off_t) {
  auto* d = static_cast<Downloader*>(self);
  if (d->Cancelled()) {
    d->attempt_->cancelled = true;
    return 1;
  }
  // A stall: no byte for the stall time. (libcurl's own low-speed limit, set
  // as well, averages over several seconds and so reacts later.)
  const Clock::time_point clock = Clock::now();
  if (now != d->last_received_) {
    d->last_received_ = now;
    d->last_activity_ = clock;
  } else if (clock - d->last_activity_ > d->request_.limits.stall_timeout) {
    d->attempt_->stalled = true;
    return 1;
  }
  // libcurl's total covers only this answer's body, so base_ is added to get the whole file's
  // size.
  if (total > 0 && d->body_begun_) d->total_ = d->base_ + static_cast<uint64_t>(total);
  d->Report(false);
  return 0;
}

// Every 0.5 s or more the rate is smoothed, 0.6 old and 0.4 new: 100 KB/s and an instant 200 KB/s
// give 140 KB/s. Unforced reports come at most every 200 ms, and the time left is only given once
// a total and a rate are known.
void Downloader::Report(bool force) {
  const Clock::time_point now = Clock::now();
  const uint64_t bytes = attempt_ != nullptr ? base_ + attempt_->written : base_;
  const double dt = std::chrono::duration<double>(now - rate_time_).count();
  if (dt >= 0.5) {
    double instant = static_cast<double>(bytes >= rate_bytes_ ? bytes - rate_bytes_ : 0) / dt;
    rate_ = rate_ == 0 ? instant : 0.6 * rate_ + 0.4 * instant;
    rate_time_ = now;
    rate_bytes_ = bytes;
  }
  if (!request_.on_progress) return;
  if (!force && now - last_report_ < std::chrono::milliseconds(200)) return;
  last_report_ = now;
  TransferProgress p;
  p.bytes = bytes;
  p.total = total_;
  p.bytes_per_second = rate_;
  if (total_ && rate_ > 0) {
    p.seconds_left = static_cast<double>(*total_ > bytes ? *total_ - bytes : 0) / rate_;
  }
  request_.on_progress(p);
}

}  // namespace

// The .part is left on the disk on every outcome; removing or renaming it is up to the caller.
DownloadOutcome DownloadToPart(const DownloadRequest& request) {
  Downloader downloader(request);
  return downloader.Run();
}

}  // namespace tovalin::fetch
