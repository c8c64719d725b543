#include "fetch/daily_apply.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fetch/output_file.h"
#include "fetch/zip_archive.h"

namespace tovalin::fetch {

namespace {

// The weekly is handed to the merge in blocks of this size: large enough that
// the unchanged runs go out in few writes, small enough to poll for a cancel.
constexpr size_t kChunk = size_t{8} << 20;

FetchFailure CancelledFailure() { return {FetchError::kCancelled, "The update was cancelled."}; }

// No FCC line comes near a block: a weekly line that does not end within one
// is a damaged or foreign file, and the merge stops there rather than hold it.
FetchFailure LineTooLongFailure(const std::string& where, uint64_t offset) {
  return {FetchError::kFileError, "Cannot read file " + where + ": the line at byte " +
                                      std::to_string(offset) + " is longer than " +
                                      std::to_string(kChunk) +
                                      " bytes; the file is damaged or of another kind."};
}

FetchFailure ReadFailure(const std::filesystem::path& path, int error) {
  return {FetchError::kFileError,
          "Cannot read " + path.string() + ": " + std::strerror(error) + "."};
}

// One weekly file: a loose file mapped into memory, or a member of the zip
// read through libzip (one archive handle per thread).
class WeeklyInput {
 public:
  WeeklyInput() = default;
  ~WeeklyInput() {
    if (map_ != nullptr) ::munmap(map_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  WeeklyInput(const WeeklyInput&) = delete;
  WeeklyInput& operator=(const WeeklyInput&) = delete;

  bool Open(const WeeklyBase& base, RecordType type, FetchFailure* failure) {
    const char* name = RecordFileName(type);
    if (base.kind == WeeklyBase::Kind::kZip) {
      if (!archive_.Open(base.path, failure)) return false;
      member_ = archive_.Find(name);
      if (member_ == nullptr) {
        *failure = {FetchError::kMissingMember,
                    "The archive " + base.path.string() + " holds no " + name + "."};
        return false;
      }
      size_ = member_->size;
      where_ = base.path.string() + " (" + name + ")";
      return true;
    }
    path_ = base.path / name;
    where_ = path_.string();
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
      *failure = ReadFailure(path_, errno);
      return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    if (size_ == 0) return true;
    void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map == MAP_FAILED) {
      *failure = ReadFailure(path_, errno);
      return false;
    }
    map_ = static_cast<char*>(map);
    ::madvise(map_, size_, MADV_SEQUENTIAL);
    return true;
  }

  uint64_t size() const { return size_; }

  // Hands the file to `feed` from its start, in blocks; feed returns the bytes
  // it took, and what it left comes again at the start of the next block.
  bool Stream(const std::function<size_t(std::string_view, bool)>& feed,
              std::atomic<uint64_t>* progress, const std::atomic<bool>* cancel,
              FetchFailure* failure) {
    if (member_ != nullptr) return StreamMember(feed, progress, cancel, failure);
    uint64_t offset = 0;
    const size_t window = kChunk;
    do {
      if (cancel != nullptr && cancel->load()) {
        *failure = CancelledFailure();
        return false;
      }
      const size_t length = static_cast<size_t>(std::min<uint64_t>(window, size_ - offset));
      const bool last = offset + length == size_;
      const size_t taken = feed(std::string_view(map_ + offset, length), last);
      if (taken == 0 && !last) {
        *failure = LineTooLongFailure(where_, offset);
        return false;
      }
      offset += taken;
      progress->fetch_add(taken);
      Release(offset);
      if (last) break;
    } while (true);
    return true;
  }

  // Unmaps the pages below `offset` that the merge is done with: they stay in
  // the page cache, but the process no longer holds the whole weekly mapped
  // (its resident size stays that of the build's). A later Whole() maps them
  // again on demand.
  void Release(uint64_t offset) {
    static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t end = offset / page * page;
    if (end <= released_) return;
    ::madvise(map_ + released_, static_cast<size_t>(end - released_), MADV_DONTNEED);
    released_ = end;
  }

  // The whole file in memory.
  bool Whole(std::string_view* whole, FetchFailure* failure) {
    if (member_ == nullptr) {
      *whole = std::string_view(map_, static_cast<size_t>(size_));
      return true;
    }
    whole_.clear();
    whole_.reserve(static_cast<size_t>(size_));
    if (!archive_.ReadMember(
            *member_,
            [this](const char* data, size_t size) {
              whole_.append(data, size);
              return true;
            },
            failure)) {
      return false;
    }
    *whole = whole_;
    return true;
  }

 private:
  bool StreamMember(const std::function<size_t(std::string_view, bool)>& feed,
                    std::atomic<uint64_t>* progress, const std::atomic<bool>* cancel,
                    FetchFailure* failure) {
    std::string buffer;
    buffer.reserve(2 * kChunk);
    bool cancelled = false, too_long = false;
    uint64_t fed = 0;  // bytes of the member taken by the merge
    const bool read = archive_.ReadMember(
        *member_,
        [&](const char* data, size_t size) {
          if (cancel != nullptr && cancel->load()) {
            cancelled = true;
            return false;
          }
          buffer.append(data, size);
          progress->fetch_add(size);
          if (buffer.size() >= kChunk) {
            const size_t taken = feed(buffer, false);
            if (taken == 0) {
              too_long = true;
              return false;
            }
            fed += taken;
            buffer.erase(0, taken);
          }
          return true;
        },
        failure);
    if (cancelled) *failure = CancelledFailure();
    if (too_long) *failure = LineTooLongFailure(where_, fed);
    if (!read) return false;
    feed(buffer, true);
    return true;
  }

  std::filesystem::path path_;
  std::string where_;  // the file (or the zip and member) in messages
  int fd_ = -1;
  char* map_ = nullptr;
  uint64_t size_ = 0;
  uint64_t released_ = 0;  // the pages below this offset are unmapped
  ZipArchive archive_;
  const ZipMember* member_ = nullptr;
  std::string whole_;
};

// The merge's output going to a file (large writes, the first failure kept).
class FileSink : public ByteSink {
 public:
  explicit FileSink(OutputFile* file) : file_(file) {}
  void Write(const char* data, size_t size) override { file_->Write(data, size); }

 private:
  OutputFile* file_;
};

// The merge of one record type, on its own thread.
struct TypeJob {
  RecordType type = RecordType::kEn;
  const std::vector<RecordBlock>* daily = nullptr;
  std::filesystem::path output;
  // For AM.dat: the identifiers that EN.dat and HD.dat end up with.
  const std::vector<uint64_t>* en_keys = nullptr;
  const std::vector<uint64_t>* hd_keys = nullptr;

  bool ok = false;
  FetchFailure failure;
  MergeCounts counts;
  std::vector<uint64_t> keys;
  bool in_order = true;
};

void RunTypeJob(WeeklyInput& input, TypeJob* job, std::atomic<uint64_t>* progress,
                const std::atomic<bool>* cancel) {
  OutputFile out;
  FileSink sink(&out);
  auto open_output = [&] {
    if (out.Open(job->output, OutputFile::Mode::kTruncate)) return true;
    job->failure = {IsDiskFull(out.error()) ? FetchError::kDiskFull : FetchError::kFileError,
                    WriteErrorMessage(job->output, out.error())};
    return false;
  };
  auto finish = [&](RecordMerge& merge) {
    merge.Finish();
    const bool written = out.Sync() && out.Close();
    if (!written) {
      job->failure = {IsDiskFull(out.error()) ? FetchError::kDiskFull : FetchError::kFileError,
                      WriteErrorMessage(job->output, out.error())};
      return false;
    }
    job->counts = merge.counts();
    job->keys = merge.TakeKeys();
    return true;
  };
  auto make_filter = [&]() -> std::unique_ptr<MissingRowsFilter> {
    if (job->en_keys == nullptr) return nullptr;
    return std::make_unique<MissingRowsFilter>(*job->en_keys, *job->hd_keys);
  };
  if (!open_output()) return;
  {
    std::unique_ptr<MissingRowsFilter> filter = make_filter();
    RecordMerge merge(job->type, *job->daily, &sink, filter.get());
    merge.ReserveFor(input.size());
    if (!input.Stream([&](std::string_view data, bool last) { return merge.Feed(data, last); },
                      progress, cancel, &job->failure)) {
      return;
    }
    job->in_order = merge.in_order();
    if (job->in_order) {
      job->ok = finish(merge);
      return;
    }
  }
  // The weekly is not in order of identifier: merge it again, sorted.
  out.Close();
  std::string_view whole;
  if (!open_output() || !input.Whole(&whole, &job->failure)) return;
  std::unique_ptr<MissingRowsFilter> filter = make_filter();
  RecordMerge merge(job->type, *job->daily, &sink, filter.get());
  merge.FeedUnordered(whole);
  job->ok = finish(merge);
}

// Runs the jobs on threads of their own and reports the progress on the
// calling thread until all are done.
void RunJobs(std::vector<TypeJob*> jobs, std::array<WeeklyInput, 3>& inputs,
             std::atomic<uint64_t>* progress, uint64_t total,
             const std::function<void(uint64_t, uint64_t)>& on_progress,
             const std::atomic<bool>* cancel) {
  std::mutex mutex;
  std::condition_variable done_signal;
  size_t done = 0;
  std::vector<std::thread> threads;
  for (TypeJob* job : jobs) {
    threads.emplace_back([&, job] {
      RunTypeJob(inputs[static_cast<size_t>(job->type)], job, progress, cancel);
      std::lock_guard<std::mutex> lock(mutex);
      ++done;
      done_signal.notify_all();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (done < jobs.size()) {
      done_signal.wait_for(lock, std::chrono::milliseconds(100));
      if (on_progress) {
        lock.unlock();
        on_progress(progress->load(), total);
        lock.lock();
      }
    }
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace

ApplyOutcome ApplyDailyRows(const WeeklyBase& base, const DailyRows& rows,
                            const std::array<std::filesystem::path, 3>& outputs,
                            const std::function<void(uint64_t, uint64_t)>& on_progress,
                            const std::atomic<bool>* cancel) {
  ApplyOutcome outcome;
  std::array<WeeklyInput, 3> inputs;
  std::array<TypeJob, 3> jobs;
  uint64_t total = 0;
  for (RecordType type : kRecordTypes) {
    const size_t t = static_cast<size_t>(type);
    if (!inputs[t].Open(base, type, &outcome.failure)) return outcome;
    total += inputs[t].size();
    jobs[t].type = type;
    jobs[t].daily = &rows[t];
    jobs[t].output = outputs[t];
  }
  TypeJob& en = jobs[static_cast<size_t>(RecordType::kEn)];
  TypeJob& am = jobs[static_cast<size_t>(RecordType::kAm)];
  TypeJob& hd = jobs[static_cast<size_t>(RecordType::kHd)];

  // All three at once; AM.dat again, with its rows without EN.dat or HD.dat
  // rows left out, only when the result holds any (the identifiers of the
  // three results tell).
  std::atomic<uint64_t> progress{0};
  RunJobs({&en, &hd, &am}, inputs, &progress, total, on_progress, cancel);
  if (en.ok && hd.ok && am.ok) {
    MissingRowsFilter filter(en.keys, hd.keys);
    if (std::any_of(am.keys.begin(), am.keys.end(),
                    [&filter](uint64_t key) { return filter.Drops(key); })) {
      am.en_keys = &en.keys;
      am.hd_keys = &hd.keys;
      am.ok = false;
      progress -= inputs[static_cast<size_t>(RecordType::kAm)].size();
      RunJobs({&am}, inputs, &progress, total, on_progress, cancel);
    }
  }

  for (const TypeJob* job : {&en, &hd, &am}) {
    if (!job->ok) {
      outcome.failure = job->failure.failed() ? job->failure : CancelledFailure();
      std::error_code ec;
      for (const std::filesystem::path& path : outputs) std::filesystem::remove(path, ec);
      return outcome;
    }
  }
  for (size_t t = 0; t < 3; ++t) {
    outcome.counts[t] = std::move(jobs[t].counts);
    outcome.weekly_in_order[t] = jobs[t].in_order;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace tovalin::fetch
