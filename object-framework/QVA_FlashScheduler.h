// Periodic reloads. A dialog that shows live values registers an object, its
// verbs and an interval; every interval after the previous reload ended the
// object is loaded again through its agent, in the main thread. The ticks
// come from a timer thread that only waits and hands each tick to the main
// thread through the dispatcher.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QVA_FlashAgent.h"
#include "QVA_FlashComponent.h"

enum TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThreadedTimer;

// Waits an interval at a time while resumed; each full wait is a tick run by
// the timer in the main thread. A signal ends the wait without a tick.
class TTimerThread {
public:
  explicit TTimerThread(TThreadedTimer* ATimer);
  ~TTimerThread();
  TTimerThread(const TTimerThread&) = delete;
  TTimerThread& operator=(const TTimerThread&) = delete;

  void SetInterval(uint32_t Value);
  void Suspend();
  void Resume();
  // The auto-reset event: the wait in progress ends and a new one starts.
  void Signal();
  void Terminate();
  // Returns when the thread has ended; in the main thread, ticks it is
  // waiting to hand over are let through (the timer ignores them).
  void WaitFor();
  bool GetSuspended();

private:
  void Execute();

  TThreadedTimer* FTimer;
  std::mutex FLock;
  std::condition_variable FEvent;
  uint32_t FInterval = 1000;
  bool FSuspended = true;
  bool FSignalled = false;
  bool FTerminated = false;
  std::atomic<bool> FFinished{false};
  std::thread FThread;
};

class TThreadedTimer : public TComponent {
  QVA_CLASS(TThreadedTimer, TComponent)
public:
  explicit TThreadedTimer(TComponent* AOwner = nullptr);
  ~TThreadedTimer() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t GetInterval() const { return FInterval; }
  // A running timer starts its interval again.
  void SetInterval(uint32_t Value);
  TThreadPriority GetThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
  // The tick, in the main thread; what OnTimer raises is swallowed.
  void DoTimer();

  // An interval of 0 runs only when this is true.
  bool AllowZero = false;
  std::function<void(TObject* Sender)> OnTimer;

private:
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  TThreadPriority FThreadPriority = tpNormal;
  bool FDestroyingTimer = false;
  TTimerThread* FThread;
};

class TFlashTask : public TBASEObject {
  QVA_CLASS(TFlashTask, TBASEObject)
public:
  TFlashTask();
  ~TFlashTask() override;

  // The tick: no tick arrives while the work runs, and the next one comes a
  // full interval after it ended. Work that raises leaves the timer off.
  void OnTimer(TObject* Sender);
  void Stop();
  virtual void DoTimerTrigger() {}

  TThreadedTimer* GetTimer() const { return FTimer; }
  bool GetStopped() const { return FStopped; }

protected:
  TThreadedTimer* FTimer;
  bool FStopped = false;
};

class TFlashRefreshTask : public TFlashTask {
  QVA_CLASS(TFlashRefreshTask, TFlashTask)
public:
  TFlashRefreshTask() = default;
  void DoTimerTrigger() override;
  void SeTPersistableObject(TPersistableObject* Object) { FObject = Object; }
  TPersistableObject* GetPersistableObject() const { return FObject; }
  void SetVerbs(const TVerbs& Verbs) { FVerbs = Verbs; }
  const TVerbs& GetVerbs() const { return FVerbs; }
  bool GetBusy() const { return FBusy; }

private:
  bool FBusy = false;
  TPersistableObject* FObject = nullptr;
  TVerbs FVerbs;
};

class TFlashScheduler : public TBASEObject {
  QVA_CLASS(TFlashScheduler, TBASEObject)
public:
  TFlashScheduler() = default;
  ~TFlashScheduler() override;

  // A new task, already running.
  TFlashRefreshTask* RegisterFlashRefreshEvent(TPersistableObject* Object, const TVerbs& Verbs, int32_t Interval);
  // Stops the task and frees it, or keeps it until the scheduler goes when
  // it is reloading at this moment (the call comes from inside its reload).
  void UnRegisterFlashRefreshEvent(TFlashTask* Task);

  int ActiveCount() const { return static_cast<int>(FActive.size()); }
  int RetiredCount() const { return static_cast<int>(FRetired.size()); }

private:
  std::vector<TFlashTask*> FActive;
  std::vector<TFlashTask*> FRetired;
};

// The global scheduler, made when the program starts.
TFlashScheduler* FlashScheduler();
