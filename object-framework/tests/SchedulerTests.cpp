/*
 * These tests check that the scheduler reloads an object at an interval and that timers tick, stop
 * and restart as set. The reloads run in the main thread, so the tests must keep processing its
 * messages through PumpUntil; a plain sleep would leave them waiting. A reading object records the
 * start, end and thread of each load, and a hook lets a test act in the middle of one. The time
 * limits are loose at the top and tight at the bottom, so a slow machine does not fail them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "FlashModelTestSupport.h"
#include "QVA_FlashScheduler.h"
#include "QVA_MainThread.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A live reading: each load records when it ran and in which thread.
class TReading : public TPersistableObject {
  QVA_CLASS(TReading, TPersistableObject)
public:
  using TPersistableObject::TPersistableObject;
  // The start is noted before the hook runs and the end only after the work. A hook that throws
  // therefore leaves a start without an end.
  void StorageLoad(const TVerbs& Verbs) override {
    Starts.push_back(Clock::now());
    Threads.push_back(std::this_thread::get_id());
    LastVerbs = Verbs;
    if (During) During();
    std::this_thread::sleep_for(Work);
    Ends.push_back(Clock::now());
  }
  std::vector<Clock::time_point> Starts, Ends;
  std::vector<std::thread::id> Threads;
  TVerbs LastVerbs;
  milliseconds Work{0};
  std::function<void()> During;
};

// Returns as soon as the condition holds or the bound has passed. With a condition that stays
// false it simply keeps messages running for that long.
bool PumpUntil(const std::function<bool()>& Done, milliseconds Bound = milliseconds(5000)) {
  return TMainThread::Instance().ProcessMessagesUntil(Done, Bound, milliseconds(5));
}

class SchedulerTest : public ::testing::Test {
protected:
  void SetUp() override { reading = NewFlash<TReading>(&server); }
  // The scheduler goes first, so no task is left that could reload a freed object.
  void TearDown() override {
    delete scheduler;
    reading->Free();
  }
  TTextIdWorkSpace server;
  TReading* reading = nullptr;
  TFlashScheduler* scheduler = new TFlashScheduler();
};

TEST_F(SchedulerTest, ReloadsOneIntervalAfterThePreviousReloadEnded) {
  // Longer than the interval of 100 on purpose: if the interval ran from start to start, the next
  // load would follow at once, without the gap checked below.
  reading->Work = milliseconds(120);
  const auto registered = Clock::now();
  scheduler->RegisterFlashRefreshEvent(reading, {"LiveValues", "Sensor"}, 100);
  ASSERT_TRUE(PumpUntil([&] { return reading->Ends.size() >= 3; }));
  EXPECT_EQ(reading->LastVerbs, (TVerbs{"LiveValues", "Sensor"}));
  // 95 instead of 100 leaves a little room for timer rounding.
  EXPECT_GE(reading->Starts[0] - registered, milliseconds(95));
  for (size_t i = 1; i < reading->Starts.size(); ++i) {
    EXPECT_GE(reading->Starts[i] - reading->Ends[i - 1], milliseconds(95)) << i;
    EXPECT_LT(reading->Starts[i] - reading->Ends[i - 1], milliseconds(1000)) << i;
  }
  for (auto id : reading->Threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SchedulerTest, UnregisteringInsideTheReloadRetiresTheTask) {
  TFlashRefreshTask* task = scheduler->RegisterFlashRefreshEvent(reading, {"LiveValues"}, 20);
  // The task is still running its reload here, so it cannot be freed on the spot. It is taken out
  // of the active ones and kept as retired, which is why the pointer can still be read below.
  reading->During = [&] { scheduler->UnRegisterFlashRefreshEvent(task); };
  ASSERT_TRUE(PumpUntil([&] { return !reading->Ends.empty(); }));
  EXPECT_EQ(scheduler->ActiveCount(), 0);
  EXPECT_EQ(scheduler->RetiredCount(), 1);
  EXPECT_TRUE(task->GetStopped());
  // Long enough for several intervals of 20 ms, so a task that had not stopped would show a second
  // start.
  PumpUntil([] { return false; }, milliseconds(150));
  EXPECT_EQ(reading->Starts.size(), 1u);
}

TEST_F(SchedulerTest, AFailingReloadStopsTheTaskWhichCanThenBeFreed) {
  TFlashRefreshTask* task = scheduler->RegisterFlashRefreshEvent(reading, {"LiveValues"}, 20);
  reading->During = [] { throw Exception("server gone"); };
  // Waits for a start and not for an end, because the hook throws before the end is recorded.
  ASSERT_TRUE(PumpUntil([&] { return !reading->Starts.empty(); }));
  PumpUntil([] { return false; }, milliseconds(150));
  EXPECT_EQ(reading->Starts.size(), 1u);
  EXPECT_FALSE(task->GetBusy());
  // The failed task is no longer busy, so it is freed at once and does not join the retired ones;
  // the pointer must not be used after this.
  scheduler->UnRegisterFlashRefreshEvent(task);
  EXPECT_EQ(scheduler->ActiveCount(), 0);
  EXPECT_EQ(scheduler->RetiredCount(), 0);
}

TEST(ThreadedTimerTest, ZeroIntervalsRunOnlyWhenAllowedAndANewIntervalRestarts) {
  int ticks = 0;
  {
    TThreadedTimer timer;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(0);
    timer.SetEnabled(true);
    PumpUntil([] { return false; }, milliseconds(100));
    EXPECT_EQ(ticks, 0);
  }
  {
    TThreadedTimer timer;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    // At this interval no tick could arrive within the 3 seconds below, so two ticks show that the
    // new interval took effect.
    timer.SetInterval(10000);
    timer.SetEnabled(true);
    timer.SetInterval(30);  // restarts with the new interval
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }, milliseconds(3000)));
    timer.SetEnabled(false);
    // Lets a tick that was already on its way arrive before the count is taken.
    PumpUntil([] { return false; }, milliseconds(50));
    const int stopped = ticks;
    PumpUntil([] { return false; }, milliseconds(100));
    EXPECT_EQ(ticks, stopped);
  }
}

}  // namespace
