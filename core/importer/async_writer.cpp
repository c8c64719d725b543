/*
 * Writes lines to a file through a second thread. The caller fills block_. HandOff waits until the
 * thread has finished pending_, swaps the block in and sets busy_. Run writes pending_ outside the
 * lock, then clears busy_ and wakes the caller. Open must come first, and Close hands off what is
 * left before Stop joins the thread.
 */
#include "core/importer/async_writer.h"

namespace tovalin {

bool AsyncFileWriter::Open(const std::filesystem::path& path, std::string* error) {
  // Stops the thread of any earlier Open before thread_ is assigned again.
  Abandon();
  if (!file_.Open(path, error)) return false;
  failed_ = false;
  busy_ = stopping_ = false;
  block_.clear();
  block_.reserve(kBlockSize + 4096);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void AsyncFileWriter::WriteLine(std::string_view text) {
  block_.append(text);
  EndLine();
}

void AsyncFileWriter::HandOff() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  pending_.swap(block_);
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
  block_.clear();
}

void AsyncFileWriter::Run() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;  // stopping with nothing left to write
    lock.unlock();
    // Once a write fails, later blocks are dropped unwritten.
    if (!failed_.load(std::memory_order_relaxed)) {
      file_.Write(pending_);
      if (!file_.Ok()) failed_ = true;
    }
    pending_.clear();
    lock.lock();
    busy_ = false;
    lock.unlock();
    changed_.notify_all();
  }
}

void AsyncFileWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool AsyncFileWriter::Close(std::string* error) {
  if (!thread_.joinable()) return file_.Close(error);
  if (!block_.empty()) HandOff();
  Stop();
  return file_.Close(error);
}

void AsyncFileWriter::Abandon() {
  Stop();
  file_.Abandon();
  block_.clear();
}

}  // namespace tovalin
