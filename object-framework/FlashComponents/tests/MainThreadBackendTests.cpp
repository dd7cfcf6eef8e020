/*
 * Checks that calls, timers and messages handed to TMainThread get run while only the Qt event
 * loop turns, as long as a TQtMainThreadBackend is alive. Each test binds the dispatcher to its
 * own thread, then creates the backend, then lets SpinQtUntil turn the loop.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "QVA_MainThread.h"
#include "TQtMainThreadBackend.h"

using namespace std::chrono_literals;

namespace {

// Spins the Qt event loop (never the dispatcher directly) until Done or the bound.
bool SpinQtUntil(const std::function<bool()>& Done, std::chrono::milliseconds Bound) {
  const auto end = std::chrono::steady_clock::now() + Bound;
  // Done is asked before the clock, so a condition already met gives true even when the bound has
  // run out.
  while (!Done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace

TEST(QtMainThreadBackend, WorkerSynchronizeRunsWhileQtLoopSpins) {
  TMainThread::Instance().BindToCurrentThread();
  TQtMainThreadBackend backend;

  std::atomic<bool> workerDone{false};
  std::thread::id ranIn;
  int result = 0;
  std::thread worker([&] {
    for (int i = 1; i <= 20; ++i)
      TMainThread::Instance().Synchronize([&, i] {
        ranIn = std::this_thread::get_id();
        result += i;
      });
    workerDone = true;
  });
  const bool finished = SpinQtUntil([&] { return workerDone.load(); }, 5000ms);
  // If the Qt loop failed to serve the worker, it is still blocked in Synchronize and join would
  // hang. Draining the dispatcher by hand lets it finish, and finished stays false so the failure
  // is still reported.
  if (!finished) TMainThread::Instance().ProcessMessagesUntil([&] { return workerDone.load(); }, 5000ms, 5ms);
  worker.join();
  EXPECT_TRUE(finished) << "the Qt loop never drained the dispatcher";
  // 1 + 2 + ... + 20 = 210, so a lost or doubled call would change the sum.
  EXPECT_EQ(result, 210);
  EXPECT_EQ(ranIn, std::this_thread::get_id());
}

TEST(QtMainThreadBackend, DispatcherTimersFireFromTheQtLoop) {
  TMainThread::Instance().BindToCurrentThread();
  TQtMainThreadBackend backend;

  int ticks = 0;
  const uint32_t id = TMainThread::Instance().SetTimer(20ms, [&] { ++ticks; });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(SpinQtUntil([&] { return ticks >= 3; }, 3000ms));
  TMainThread::Instance().KillTimer(id);
  // Three ticks of 20 ms take about 60 ms; the bound leaves 5 ms of slack for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 55ms);

  // A killed timer stays quiet.
  const int seen = ticks;
  // The condition is never met, so this spins for the whole 100 ms, five periods of the killed
  // timer.
  SpinQtUntil([] { return false; }, 100ms);
  EXPECT_EQ(ticks, seen);
}

TEST(QtMainThreadBackend, PostedMessageReachesItsTargetAfterBackendGoesAway) {
  TMainThread::Instance().BindToCurrentThread();
  struct TTarget : TMessageTarget {
    std::vector<uint32_t> Got;
    void HandleMessage(const TMessage& M) override { Got.push_back(M.Msg); }
  } target;
  {
    TQtMainThreadBackend backend;
    // The posting thread is joined before the loop spins, so Post must return without waiting for
    // the message to be handled.
    std::thread([&] { TMainThread::Instance().Post(&target, TMessage{7, 0, 0, {}}); }).join();
    EXPECT_TRUE(SpinQtUntil([&] { return !target.Got.empty(); }, 3000ms));
  }
  // Without a backend the dispatcher still works headless.
  std::thread([&] { TMainThread::Instance().Post(&target, TMessage{8, 0, 0, {}}); }).join();
  TMainThread::Instance().ProcessMessages();
  EXPECT_EQ(target.Got, (std::vector<uint32_t>{7, 8}));
}
