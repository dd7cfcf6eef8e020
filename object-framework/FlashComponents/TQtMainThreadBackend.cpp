#include "TQtMainThreadBackend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>

TQtMainThreadBackend::TQtMainThreadBackend(QObject* Parent) : QObject(Parent) {
  FTimer.setSingleShot(true);
  // A coarse timer may fire a little early, and the dispatcher only reschedules
  // after a timer has actually run.
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TQtMainThreadBackend::TimerFired);
  TMainThread::Instance().SetBackend(this);
}

TQtMainThreadBackend::~TQtMainThreadBackend() { TMainThread::Instance().SetBackend(nullptr); }

void TQtMainThreadBackend::WakeUp() {
  if (FWakePending.exchange(true)) return;
  // Posting an event is safe from any thread; the call runs in our thread.
  QMetaObject::invokeMethod(this, &TQtMainThreadBackend::Drain, Qt::QueuedConnection);
}

void TQtMainThreadBackend::Drain() {
  // Cleared first, so work queued while we drain wakes us again.
  FWakePending.store(false);
  TMainThread::Instance().ProcessMessages();
}

void TQtMainThreadBackend::ScheduleTimer(std::chrono::steady_clock::time_point Due) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, Due] { ScheduleTimer(Due); }, Qt::QueuedConnection);
    return;
  }
  FDue = Due;
  StartTimer();
}

void TQtMainThreadBackend::StartTimer() {
  if (FDue == std::chrono::steady_clock::time_point::max()) {
    FTimer.stop();
    return;
  }
  using namespace std::chrono;
  const auto left = ceil<milliseconds>(FDue - steady_clock::now()).count();
  FTimer.start(int(std::clamp<decltype(left)>(left, 0, 24 * 3600 * 1000)));
}

void TQtMainThreadBackend::TimerFired() {
  if (std::chrono::steady_clock::now() < FDue) {
    StartTimer();
    return;
  }
  TMainThread::Instance().ProcessMessages();
}

void TQtMainThreadBackend::BlockedWaitTick(std::chrono::milliseconds Waited) {
  if (!FBusyCursor && Waited >= BusyCursorDelay) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FBusyCursor = true;
  }
  // Only painting: the event loop is not entered, so no input, timer or
  // queued work of the window system runs inside the command's wait. A
  // widget that changed has asked its window for an update; delivering just
  // those requests paints what changed, and a window nothing changed in is
  // left alone instead of being drawn whole again every slice.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void TQtMainThreadBackend::BlockedWaitEnded() {
  if (!FBusyCursor) return;
  FBusyCursor = false;
  QGuiApplication::restoreOverrideCursor();
}
