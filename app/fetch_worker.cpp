/*
 * Runs queued tasks on one std::thread and hands their results to this QObject's thread through
 * queued invocations. Run appends a task under the mutex and wakes Loop. Loop takes tasks in order
 * and passes each returned function to Post. The destructor sets stopping_, empties the queue,
 * wakes both the loop and any Call waiter, then joins.
 */
#include "app/fetch_worker.h"

#include <QMetaObject>
#include <memory>
#include <utility>

namespace tovalin {

// thread_ is the last member declared, so the loop starts only after the mutex, the condition
// variable and the queue exist.
FetchWorker::FetchWorker(QObject* parent) : QObject(parent), thread_([this] { Loop(); }) {}

FetchWorker::~FetchWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void FetchWorker::Run(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

void FetchWorker::Post(std::function<void()> f) {
  if (!f) return;
  // Under the lock, so that the destructor cannot begin in between: once it
  // has, nothing is posted any more, and what was posted goes with the object.
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_) return;
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void FetchWorker::Call(const std::function<void()>& f) {
  // The flag is shared so the queued lambda still owns it if Call returns early through stopping_.
  auto done = std::make_shared<bool>(false);
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopping_) return;
  QMetaObject::invokeMethod(
      this,
      [this, f, done] {
        f();
        {
          std::lock_guard<std::mutex> inner(mutex_);
          *done = true;
        }
        wake_.notify_all();
      },
      Qt::QueuedConnection);
  // The wait also ends on stopping_, which lets the destructor's notify_all release a caller here
  // before the join.
  wake_.wait(lock, [&] { return *done || stopping_; });
}

void FetchWorker::Loop() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    Post(task());
  }
}

}  // namespace tovalin
