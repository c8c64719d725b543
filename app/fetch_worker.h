#pragma once
// FetchWorker: the one thread on which the window runs the fetch library
// (downloads, zips, the daily update), so that network and archive work never
// holds up the user-interface thread.
//
// Tasks run one after the other, in the order they were given. A task returns
// a function that then runs on the user-interface thread (the thread that made
// the worker), where it shows the outcome. While it runs, a task hands its
// progress over with Post (queued, in order with everything else it posts) or
// with Call, which waits until the user-interface thread has run the function:
// the database build's callbacks need that, because the build panel draws and
// pauses on that thread while the build waits.
//
// Destroying the worker drops every posted function that has not run, makes
// Call return at once, and waits for the running task to end; the owner sets
// that task's cancel flag first. The user-interface thread never waits for the
// worker otherwise.

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tovalin {

class FetchWorker : public QObject {
  Q_OBJECT

 public:
  // Runs on the worker thread; what it returns runs on the user-interface
  // thread (it may be empty).
  using Task = std::function<std::function<void()>()>;

  explicit FetchWorker(QObject* parent = nullptr);
  ~FetchWorker() override;
  FetchWorker(const FetchWorker&) = delete;
  FetchWorker& operator=(const FetchWorker&) = delete;

  void Run(Task task);

  // From the worker thread: `f` runs later on the user-interface thread.
  void Post(std::function<void()> f);
  // From the worker thread: `f` runs on the user-interface thread, and Call
  // returns once it has (or at once when the worker is going away).
  void Call(const std::function<void()>& f);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopping_ = false;  // set by the destructor: no more posts, no more tasks
  std::thread thread_;
};

}  // namespace tovalin
