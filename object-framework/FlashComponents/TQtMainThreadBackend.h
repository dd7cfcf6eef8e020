// Drains the main-thread dispatcher from the Qt event loop: work queued by
// worker threads (Synchronize, Post) and the dispatcher's timers run between
// Qt events, in the thread that owns the QApplication. While the main thread
// is blocked in a command's wait, it keeps the windows painted and shows the
// busy cursor; input stays queued for when the wait ends.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>

#include "QVA_MainThread.h"

class TQtMainThreadBackend : public QObject, public TMainThreadBackend {
  Q_OBJECT
public:
  // Create in the Qt main thread; it installs itself as the dispatcher's
  // backend and removes itself when destroyed.
  explicit TQtMainThreadBackend(QObject* Parent = nullptr);
  ~TQtMainThreadBackend() override;

  void WakeUp() override;
  void ScheduleTimer(std::chrono::steady_clock::time_point Due) override;
  void BlockedWaitTick(std::chrono::milliseconds Waited) override;
  void BlockedWaitEnded() override;

  // How long a wait lasts before the busy cursor shows.
  static constexpr std::chrono::milliseconds BusyCursorDelay{300};

private:
  void Drain();
  void TimerFired();
  void StartTimer();

  // One pending drain is enough however many times workers wake us.
  std::atomic<bool> FWakePending{false};
  QTimer FTimer;
  std::chrono::steady_clock::time_point FDue = std::chrono::steady_clock::time_point::max();
  bool FBusyCursor = false;
};
