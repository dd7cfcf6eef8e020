/*
 * Runs repeated reloads in the main thread, timed by one waiting thread per task. A full wait in
 * TTimerThread is handed through TMainThread to the timer's DoTimer, which calls the task, which
 * loads its object. The task keeps its timer off while the work runs. The suspend, signal and
 * terminate flags are shared under FLock, and a main thread that waits for a timer thread to end
 * has to go on serving the ticks handed to it.
 */
#include "QVA_FlashScheduler.h"

#include <chrono>

#include "QVA_CaughtExceptions.h"
#include "QVA_MainThread.h"

// ---------------------------------------------------------------------------
// TTimerThread

TTimerThread::TTimerThread(TThreadedTimer* ATimer) : FTimer(ATimer), FThread([this] { Execute(); }) {}

TTimerThread::~TTimerThread() {
  Terminate();
  WaitFor();
}

void TTimerThread::Execute() {
  std::unique_lock lock(FLock);
  while (!FTerminated) {
    FEvent.wait(lock, [this] { return FTerminated || !FSuspended; });
    if (FTerminated) break;
    const auto interval = std::chrono::milliseconds(FInterval);
    // True means a flag cut the wait short, so there is no tick: a signal starts a fresh interval,
    // and a suspension goes back to the wait above. Only a timeout with no flag set goes on to the
    // tick.
    if (FEvent.wait_for(lock, interval, [this] { return FTerminated || FSignalled || FSuspended; })) {
      FSignalled = false;
      continue;
    }
    // The tick calls Suspend and Resume from the main thread, and both take FLock; holding it here
    // would deadlock.
    lock.unlock();
    try {
      TMainThread::Instance().Synchronize([this] { FTimer->DoTimer(); });
    } catch (...) {
      // DoTimer keeps what the tick raises; nothing else should reach here,
      // and nothing may end the timer thread.
      ReportCaughtExceptionLater("The timer thread");
    }
    lock.lock();
  }
  FFinished = true;
  // The main thread may be waiting for this end in WaitFor.
  TMainThread::Instance().Notify();
}

void TTimerThread::SetInterval(uint32_t Value) {
  std::lock_guard g(FLock);
  FInterval = Value;
}

void TTimerThread::Suspend() {
  {
    std::lock_guard g(FLock);
    FSuspended = true;
  }
  FEvent.notify_all();
}

void TTimerThread::Resume() {
  {
    std::lock_guard g(FLock);
    FSuspended = false;
  }
  FEvent.notify_all();
}

void TTimerThread::Signal() {
  {
    std::lock_guard g(FLock);
    FSignalled = true;
  }
  FEvent.notify_all();
}

void TTimerThread::Terminate() {
  {
    std::lock_guard g(FLock);
    FTerminated = true;
  }
  FEvent.notify_all();
}

bool TTimerThread::GetSuspended() {
  std::lock_guard g(FLock);
  return FSuspended;
}

void TTimerThread::WaitFor() {
  if (!FThread.joinable()) return;
  TMainThread& main = TMainThread::Instance();
  if (main.IsMainThread()) {
    // The thread may be waiting for this very thread to run its tick.
    while (!FFinished) main.ProcessMessagesUntil([this] { return FFinished.load(); }, std::chrono::milliseconds(100));
  }
  FThread.join();
}

// ---------------------------------------------------------------------------
// TThreadedTimer

TThreadedTimer::TThreadedTimer(TComponent* AOwner) : TComponent(AOwner), FThread(new TTimerThread(this)) {
  FThread->SetInterval(FInterval);
}

TThreadedTimer::~TThreadedTimer() {
  SetEnabled(false);
  // Set before WaitFor, which may still let a waiting tick through; DoTimer then drops it instead
  // of calling OnTimer.
  FDestroyingTimer = true;
  FThread->Terminate();
  FThread->Signal();
  FThread->Resume();
  FThread->WaitFor();
  delete FThread;
}

void TThreadedTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FEnabled) {
    // With interval 0 the timer counts as enabled but the thread stays suspended; a later
    // SetInterval(500) switches it off and on again and so starts it.
    if (FInterval != 0 || AllowZero) {
      FThread->Signal();
      FThread->Resume();
    }
  } else {
    FThread->Suspend();
  }
}

void TThreadedTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  const bool was = FEnabled;
  SetEnabled(false);
  FInterval = Value;
  FThread->SetInterval(Value);
  SetEnabled(was);
}

void TThreadedTimer::DoTimer() {
  if (!FEnabled || !OnTimer || FDestroyingTimer || IsDestroying()) return;
  try {
    OnTimer(this);
  } catch (...) {
    // A failing tick must not reach the timer thread; the task it ran falls
    // silent until it is registered again.
    LogCaughtException("A timed reload");
  }
}

// ---------------------------------------------------------------------------
// Tasks

TFlashTask::TFlashTask() : FTimer(new TThreadedTimer()) {}

TFlashTask::~TFlashTask() { delete FTimer; }

void TFlashTask::OnTimer(TObject*) {
  FTimer->SetEnabled(false);
  if (!FStopped) DoTimerTrigger();
  // Stop may be called from inside the work, hence this second look at FStopped. With an interval
  // of 1000 and a reload of 400, ticks come about 1400 milliseconds apart.
  if (!FStopped) FTimer->SetEnabled(true);
}

void TFlashTask::Stop() {
  FStopped = true;
  FTimer->SetEnabled(false);
}

void TFlashRefreshTask::DoTimerTrigger() {
  if (FBusy || FStopped || !FObject) return;
  FBusy = true;
  try {
    FObject->StorageLoad(FVerbs);
  } catch (...) {
    // Left true, the flag would block every later reload and send the task to FRetired when it is
    // unregistered.
    FBusy = false;
    throw;
  }
  FBusy = false;
}

// ---------------------------------------------------------------------------
// TFlashScheduler

TFlashScheduler::~TFlashScheduler() {
  // All tasks stop before the first is deleted, because deleting one may run main-thread messages,
  // the ticks of the others among them.
  for (TFlashTask* t : FActive) t->Stop();
  for (auto it = FActive.rbegin(); it != FActive.rend(); ++it) delete *it;
  FActive.clear();
  for (TFlashTask* t : FRetired) delete t;
  FRetired.clear();
}

TFlashRefreshTask* TFlashScheduler::RegisterFlashRefreshEvent(TPersistableObject* Object, const TVerbs& Verbs,
                                                              int32_t Interval) {
  auto* task = new TFlashRefreshTask();
  // A negative interval becomes 0, and since AllowZero is false by default such a task is
  // registered but does not tick.
  task->GetTimer()->SetInterval(static_cast<uint32_t>(Interval < 0 ? 0 : Interval));
  task->SeTPersistableObject(Object);
  task->SetVerbs(Verbs);
  task->GetTimer()->OnTimer = [task](TObject* Sender) { task->OnTimer(Sender); };
  task->GetTimer()->SetEnabled(true);
  FActive.push_back(task);
  return task;
}

void TFlashScheduler::UnRegisterFlashRefreshEvent(TFlashTask* Task) {
  for (int i = static_cast<int>(FActive.size()) - 1; i >= 0; --i) {
    auto* task = dynamic_cast<TFlashRefreshTask*>(FActive[static_cast<size_t>(i)]);
    if (!task || task != Task) continue;
    FActive.erase(FActive.begin() + i);
    task->Stop();
    // A busy task is further up this very call stack: OnTimer and DoTimerTrigger still use its
    // fields after the reload returns, so it has to be kept.
    if (task->GetBusy())
      FRetired.push_back(task);
    else
      delete task;
  }
}

namespace {
struct TSchedulerModule {
  TSchedulerModule() {
    // The dispatcher outlives the scheduler, whose timers may need it to end.
    (void)TMainThread::Instance();
    Scheduler = new TFlashScheduler();
  }
  ~TSchedulerModule() {
    delete Scheduler;
    Scheduler = nullptr;
  }
  TFlashScheduler* Scheduler;
};
TSchedulerModule& SchedulerModule() {
  static TSchedulerModule module;
  return module;
}
// Made when the program starts, not on first use.
[[maybe_unused]] const bool gSchedulerMade = (SchedulerModule(), true);
}  // namespace

TFlashScheduler* FlashScheduler() { return SchedulerModule().Scheduler; }
