/*
 * Waits that keep the event loop turning: WaitMilliseconds loops over posted and pending events,
 * sleeping up to 5 ms between rounds, until the time has passed.
 */
#include "app/window_wait.h"

#include <QCoreApplication>
#include <QThread>

namespace tovalin {

void WaitMilliseconds(int milliseconds, bool defer_user_input) {
  const QEventLoop::ProcessEventsFlags flags =
      defer_user_input ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(flags);
    const qint64 left = milliseconds - clock.elapsed();
    // A wait of 0 or less still serves one round of events before returning.
    if (left <= 0) return;
    // Short sleeps keep the window repainting while the pause runs.
    QThread::msleep(static_cast<unsigned long>(left < 5 ? left : 5));
  }
}

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace tovalin
