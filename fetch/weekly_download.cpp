/*
 * Keeps the validators of the weekly download in a small key=value file beside the zip, and drives
 * one download from them. DownloadWeeklyZip reads that state and drops the .part when the address
 * changed. It hands the zip's and the .part's validators to DownloadToPart and writes the state
 * again as soon as a .part is started. After a complete transfer it checks and installs the zip
 * through InstallDownloadedZip, then records the new zip's validators. DescribeDownload turns the
 * result into one line for the user.
 */
#include "fetch/weekly_download.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "core/base/program_folder.h"
#include "fetch/output_file.h"
#include "fetch/weekly_data.h"

namespace tovalin::fetch {

namespace {

// The keys in the order they are written; Field maps each one to its member of WeeklyState, so a
// key added here needs a branch there as well.
constexpr std::string_view kKeys[] = {"url", "zip-etag", "zip-last-modified", "part-etag",
                                      "part-last-modified"};

std::string* Field(WeeklyState& state, std::string_view key) {
  if (key == kKeys[0]) return &state.url;
  if (key == kKeys[1]) return &state.zip.etag;
  if (key == kKeys[2]) return &state.zip.last_modified;
  if (key == kKeys[3]) return &state.part.etag;
  if (key == kKeys[4]) return &state.part.last_modified;
  return nullptr;
}

// A value stays on its line: line breaks, which no header can hold, are dropped.
std::string OneLine(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

}  // namespace

WeeklyState ReadWeeklyState(const std::filesystem::path& fcc_folder) {
  WeeklyState state;
  std::string text, error;
  if (!ReadWholeFile(fcc_folder / kWeeklyStateFile, &text, &error)) return state;
  // Splits on '\n' only, and a last line without one still counts. The key is everything before
  // the first '=', so a value may hold '=': "url=a=b" gives the url "a=b". Lines without '=' and
  // unknown keys are skipped, and a key given twice keeps its last value.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (std::string* field = Field(state, line.substr(0, eq))) field->assign(line.substr(eq + 1));
  }
  return state;
}

bool WriteWeeklyState(const std::filesystem::path& fcc_folder, const WeeklyState& state) {
  // Field needs a non-const state, hence the copy. Every key is written, empty ones too, so the
  // file always has all five lines.
  WeeklyState copy = state;
  std::string text;
  for (std::string_view key : kKeys) {
    text.append(key).append("=").append(OneLine(*Field(copy, key))).append("\n");
  }
  return ReplaceSmallFile(fcc_folder / kWeeklyStateFile, text, nullptr);
}

WeeklyDownloadResult DownloadWeeklyZip(const std::filesystem::path& fcc_folder,
                                       const WeeklyDownloadOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  WeeklyDownloadResult result;
  // The seconds cover the whole call, the check and install included, measured on the steady
  // clock.
  auto finish = [&](WeeklyDownloadStatus status) {
    result.status = status;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
  };
  std::error_code ec;
  std::filesystem::create_directories(fcc_folder, ec);
  if (ec) {
    result.failure = {FetchError::kFileError,
                      "Cannot create the folder " + fcc_folder.string() + ": " + ec.message()};
    return finish(WeeklyDownloadStatus::kFailed);
  }
  const std::filesystem::path zip = fcc_folder / kWeeklyZipFile;
  const std::filesystem::path part = fcc_folder / kWeeklyPartFile;
  WeeklyState state = ReadWeeklyState(fcc_folder);
  // A missing state file gives an empty url, so unless options.url is empty too, a first run also
  // discards any .part and clears both sets of validators.
  if (state.url != options.url) {
    // The zip and the .part came from another address: nothing of them
    // identifies what this address serves.
    std::filesystem::remove(part, ec);
    state.zip = {};
    state.part = {};
  }

  DownloadRequest request;
  request.url = options.url;
  request.part_file = part;
  // The zip's validators are offered only while the zip itself exists, so a deleted zip cannot be
  // answered "not modified".
  if (std::filesystem::is_regular_file(zip, ec)) request.have = state.zip;
  request.part_validators = state.part;
  request.on_progress = options.on_progress;
  request.cancel = options.cancel;
  request.limits = options.limits;
  // Recorded as soon as a .part starts, so that a cancelled or failed run leaves behind the
  // validators the next run needs to resume it.
  request.on_part_started = [&](const HttpValidators& validators) {
    state.url = options.url;
    state.part = validators;
    WriteWeeklyState(fcc_folder, state);
  };
  DownloadOutcome outcome = DownloadToPart(request);
  result.bytes_received = outcome.bytes_received;
  result.resumed = outcome.resumed;
  switch (outcome.status) {
    case DownloadStatus::kNotModified:
      result.zip_size = std::filesystem::file_size(zip, ec);
      return finish(WeeklyDownloadStatus::kUpToDate);
    case DownloadStatus::kCancelled:
      result.failure = outcome.failure;
      return finish(WeeklyDownloadStatus::kCancelled);
    case DownloadStatus::kFailed:
      result.failure = outcome.failure;
      return finish(WeeklyDownloadStatus::kFailed);
    case DownloadStatus::kDone:
      break;
  }
  if (options.on_checking) options.on_checking();
  FetchFailure failure;
  const bool installed = InstallDownloadedZip(fcc_folder, &failure);
  // After the install the .part is gone either way (renamed or removed), so its validators are
  // cleared. The zip's validators change only when the new zip replaced the old one; otherwise the
  // old zip and its validators stay.
  state.url = options.url;
  state.part = {};
  if (installed) state.zip = outcome.validators;
  WriteWeeklyState(fcc_folder, state);
  if (!installed) {
    result.failure = failure;
    return finish(WeeklyDownloadStatus::kFailed);
  }
  result.zip_size = std::filesystem::file_size(zip, ec);
  return finish(WeeklyDownloadStatus::kInstalled);
}

std::string DescribeDownload(const WeeklyDownloadResult& result) {
  char text[160];
  switch (result.status) {
    case WeeklyDownloadStatus::kUpToDate:
      return std::string(kWeeklyZipFile) + " is already up to date.";
    case WeeklyDownloadStatus::kInstalled:
      // Decimal megabytes with one place: 123456789 bytes in 12.34 s give "Downloaded l_amat.zip:
      // 123.5 MB in 12.3 s.".
      std::snprintf(text, sizeof text, "Downloaded %s: %.1f MB in %.1f s%s.", kWeeklyZipFile,
                    static_cast<double>(result.zip_size) / 1e6, result.seconds,
                    result.resumed ? " (resumed)" : "");
      return text;
    case WeeklyDownloadStatus::kCancelled:
    case WeeklyDownloadStatus::kFailed:
      break;
  }
  // Cancelled and failed downloads show the failure's own message.
  return result.failure.message;
}

}  // namespace tovalin::fetch
