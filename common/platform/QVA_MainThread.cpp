#include "QVA_MainThread.h"

#include <exception>

#include "QVA_ExceptionTracer.h"
#include "QVA_LongAction.h"
#include <future>
#include <vector>

TMessageTarget::TMessageTarget() = default;
TMessageTarget::~TMessageTarget() { TMainThread::Instance().Unregister(this); }

TMainThread::TMainThread() : FMainId(std::this_thread::get_id()) {}

TMainThread& TMainThread::Instance() {
  static TMainThread instance;
  return instance;
}

void TMainThread::BindToCurrentThread() {
  std::lock_guard g(FLock);
  FMainId = std::this_thread::get_id();
}

bool TMainThread::IsMainThread() const {
  std::lock_guard g(FLock);
  return std::this_thread::get_id() == FMainId;
}

void TMainThread::Wake() {
  FWork.notify_all();
  TMainThreadBackend* backend;
  {
    std::lock_guard g(FLock);
    backend = FBackend;
  }
  if (backend) backend->WakeUp();
}

void TMainThread::Synchronize(const std::function<void()>& Fn) {
  if (IsMainThread()) {
    Fn();
    return;
  }
  std::promise<void> done;
  auto fut = done.get_future();
  Queue([&Fn, &done] {
    try {
      Fn();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  fut.get();
}

void TMainThread::Queue(std::function<void()> Fn) {
  {
    std::lock_guard g(FLock);
    FQueue.push_back(Job{std::move(Fn), nullptr, {}});
  }
  Wake();
}

void TMainThread::Post(TMessageTarget* Target, const TMessage& Message) {
  {
    std::lock_guard g(FLock);
    FQueue.push_back(Job{nullptr, Target, Message});
  }
  Wake();
}

void TMainThread::Unregister(TMessageTarget* Target) {
  std::lock_guard g(FLock);
  for (auto& j : FQueue)
    if (j.Target == Target) j.Target = nullptr;
}

int TMainThread::ProcessMessages() {
  int ran = 0;
  // Only what was queued before this pass runs, so a handler that posts again
  // cannot keep the caller here forever.
  size_t budget;
  {
    std::lock_guard g(FLock);
    budget = FQueue.size();
  }
  while (budget-- > 0) {
    Job job;
    {
      std::lock_guard g(FLock);
      if (FQueue.empty()) break;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    if (job.Fn) {
      RunReporting(job.Fn);
      ++ran;
    } else if (job.Target) {
      RunReporting([&job] { job.Target->HandleMessage(job.Message); });
      ++ran;
    }
  }
  ran += RunDueTimers();
  return ran;
}

int TMainThread::RunDueTimers() {
  int ran = 0;
  const auto now = Clock::now();
  std::vector<uint32_t> due;
  {
    std::lock_guard g(FLock);
    for (auto& [id, t] : FTimers)
      if (t.Due <= now) due.push_back(id);
  }
  for (uint32_t id : due) {
    std::function<void()> fn;
    {
      std::lock_guard g(FLock);
      auto it = FTimers.find(id);
      if (it == FTimers.end()) continue;  // killed by an earlier timer of this pass
      it->second.Due = now + it->second.Interval;
      fn = it->second.Fn;
    }
    RunReporting(fn);
    ++ran;
  }
  if (!due.empty()) Reschedule();
  return ran;
}

bool TMainThread::ProcessMessagesUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout,
                                       std::chrono::milliseconds Recheck) {
  const auto end = Clock::now() + Timeout;
  for (;;) {
    ProcessMessages();
    if (Done()) return true;
    const auto now = Clock::now();
    if (now >= end) return false;
    WaitForWorkUntil(Recheck > Recheck.zero() ? std::min(end, now + Recheck) : end);
  }
}

void TMainThread::WaitForWork(std::chrono::milliseconds Timeout) { WaitForWorkUntil(Clock::now() + Timeout); }

void TMainThread::WaitForWorkUntil(Clock::time_point Until) {
  std::unique_lock g(FLock);
  // A timer falling due is work as well: the wait ends when it is due.
  for (const auto& [id, t] : FTimers) Until = std::min(Until, t.Due);
  const uint64_t notices = FNotices;
  FWork.wait_until(g, Until, [this, notices] { return !FQueue.empty() || FNotices != notices; });
}

void TMainThread::Notify() {
  {
    std::lock_guard g(FLock);
    ++FNotices;
  }
  FWork.notify_all();
}

uint32_t TMainThread::SetTimer(std::chrono::milliseconds Interval, std::function<void()> Fn) {
  uint32_t id;
  {
    std::lock_guard g(FLock);
    id = FNextTimer++;
    FTimers[id] = Timer{Interval, Clock::now() + Interval, std::move(Fn)};
  }
  Reschedule();
  return id;
}

void TMainThread::KillTimer(uint32_t Id) {
  {
    std::lock_guard g(FLock);
    FTimers.erase(Id);
  }
  Reschedule();
}

void TMainThread::SetBackend(TMainThreadBackend* Backend) {
  {
    std::lock_guard g(FLock);
    FBackend = Backend;
  }
  if (Backend) {
    Reschedule();
    Backend->WakeUp();
  }
}

void TMainThread::Reschedule() {
  TMainThreadBackend* backend;
  Clock::time_point due = Clock::time_point::max();
  {
    std::lock_guard g(FLock);
    backend = FBackend;
    for (auto& [id, t] : FTimers) due = std::min(due, t.Due);
  }
  if (backend) backend->ScheduleTimer(due);
}

void TMainThread::RunReporting(const std::function<void()>& Fn) {
  // Whatever processes messages (a command waiting for its reply, the GUI's
  // event loop) has its own work to finish: a failure of unrelated work that
  // ran inside it is the program's to report, not the caller's to receive.
  try {
    Fn();
  } catch (...) {
    ExceptionTracer().HandleCurrentException();
  }
}

TMainThread::TBlockedWait::TBlockedWait() {
  TMainThread& mt = Instance();
  if (mt.FBlockedDepth++ == 0) mt.FBlockedSince = mt.FLastBlockedTick = Clock::now();
}

TMainThread::TBlockedWait::~TBlockedWait() {
  TMainThread& mt = Instance();
  if (--mt.FBlockedDepth > 0) return;
  // Between the commands of a long action the window gets its events too.
  TLongAction::PumpIfDue();
  TMainThreadBackend* backend;
  {
    std::lock_guard g(mt.FLock);
    backend = mt.FBackend;
  }
  if (backend) backend->BlockedWaitEnded();
}

TMainThread::Clock::time_point TMainThread::NextBlockedWaitTick() const {
  if (FBlockedDepth == 0 || !IsMainThread()) return Clock::time_point::max();
  if (TLongAction::Current()) return TLongAction::NextPumpDue();
  return FLastBlockedTick + BlockedWaitSlice / 2;
}

void TMainThread::BlockedWaitTick() {
  if (FBlockedDepth == 0) return;
  // A long action keeps its window alive by processing events, which paints
  // as well; the repaint-only tick is for waits outside one.
  if (TLongAction::Current()) {
    TLongAction::PumpIfDue();
    return;
  }
  const auto now = Clock::now();
  // Half the promised interval: a busy machine may be late by as much again.
  if (now - FLastBlockedTick < BlockedWaitSlice / 2) return;
  FLastBlockedTick = now;
  TMainThreadBackend* backend;
  {
    std::lock_guard g(FLock);
    backend = FBackend;
  }
  if (backend) backend->BlockedWaitTick(std::chrono::duration_cast<std::chrono::milliseconds>(now - FBlockedSince));
}
