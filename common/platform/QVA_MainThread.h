// The main-thread dispatcher: the one place where worker threads hand work to
// the main thread (Synchronize), where messages are posted to objects that
// live in the main thread, and where timers fire. The GUI program drains it
// from its event loop (a backend wakes that loop); headless code and tests
// call ProcessMessages themselves.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A message posted to a target, like a posted window message.
struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  std::string Text;  // payload of text-carrying messages (server lines)
};

// An object that receives posted messages in the main thread. It must be
// destroyed in the main thread; its destructor drops what is still queued for it.
class TMessageTarget {
public:
  TMessageTarget();
  virtual ~TMessageTarget();
  TMessageTarget(const TMessageTarget&) = delete;
  TMessageTarget& operator=(const TMessageTarget&) = delete;
  virtual void HandleMessage(const TMessage& Message) = 0;
};

// What the GUI event loop provides: a way to be woken when work is queued and
// when the next timer falls due.
class TMainThreadBackend {
public:
  virtual ~TMainThreadBackend() = default;
  // Called from any thread after something was queued.
  virtual void WakeUp() = 0;
  // Called in the main thread when the earliest timer changes; Due is absent
  // when no timer is left.
  virtual void ScheduleTimer(std::chrono::steady_clock::time_point Due) = 0;
  // The main thread is blocked in a command's wait and has been for Waited;
  // called at least every 100 ms while it lasts. The GUI repaints its
  // windows here and shows the busy cursor; it must run nothing else, and
  // user input stays queued until the wait ends.
  virtual void BlockedWaitTick(std::chrono::milliseconds Waited) { (void)Waited; }
  // The outermost blocked wait has ended.
  virtual void BlockedWaitEnded() {}
};

class TMainThread {
public:
  using Clock = std::chrono::steady_clock;

  static TMainThread& Instance();

  // The thread that calls this becomes the main thread (the first caller of
  // Instance() is, until then).
  void BindToCurrentThread();
  bool IsMainThread() const;

  // Runs Fn in the main thread and returns when it has run; exceptions raised
  // by Fn reach the caller. In the main thread Fn runs at once.
  void Synchronize(const std::function<void()>& Fn);
  // Queues Fn to run in the main thread; returns at once.
  void Queue(std::function<void()> Fn);
  // Queues a message for Target; dropped if Target is destroyed first.
  void Post(TMessageTarget* Target, const TMessage& Message);

  // Runs everything queued and every due timer; returns how many ran. An
  // exception raised by one of them goes to the program's exception handling
  // and ends neither this call nor whoever called it.
  int ProcessMessages();
  // Waits up to Timeout for work to arrive, processing it; returns when
  // Done() is true or the time is up. Returns Done(). Done is checked after
  // each pass, and a pass runs when work is queued, a timer falls due or
  // Notify() is called: a Done that reads what another thread changes must
  // have that thread call Notify(), or name Recheck, how often to look again
  // regardless (for state that tells nobody, such as a test's server).
  bool ProcessMessagesUntil(const std::function<bool()>& Done, std::chrono::milliseconds Timeout,
                            std::chrono::milliseconds Recheck = std::chrono::milliseconds::zero());
  // Blocks until something is queued, a timer falls due, Notify() is called
  // or Timeout passes (main thread only).
  void WaitForWork(std::chrono::milliseconds Timeout);
  // Any thread: makes a wait of the main thread's look again at what it
  // waits for, without queueing work.
  void Notify();

  // Timers fire in the main thread from ProcessMessages, every Interval.
  uint32_t SetTimer(std::chrono::milliseconds Interval, std::function<void()> Fn);
  void KillTimer(uint32_t Id);

  void SetBackend(TMainThreadBackend* Backend);

  // A wait that blocks the main thread (a command waiting for its reply):
  // while one lasts, BlockedWaitTick is to be called every BlockedWaitSlice
  // at least, so the GUI can keep its windows painted. Waits may nest.
  static constexpr std::chrono::milliseconds BlockedWaitSlice{40};
  class TBlockedWait {
  public:
    TBlockedWait();
    ~TBlockedWait();
    TBlockedWait(const TBlockedWait&) = delete;
    TBlockedWait& operator=(const TBlockedWait&) = delete;
  };
  void BlockedWaitTick();
  // When the wait of the calling thread next has to call BlockedWaitTick:
  // the repaint of a blocked wait, or the events of a long action. Far in
  // the future when none is due (no blocked wait, or not the main thread).
  Clock::time_point NextBlockedWaitTick() const;

  // For TMessageTarget.
  void Unregister(TMessageTarget* Target);

private:
  TMainThread();
  struct Job {
    std::function<void()> Fn;
    TMessageTarget* Target = nullptr;
    TMessage Message;
  };
  struct Timer {
    std::chrono::milliseconds Interval;
    Clock::time_point Due;
    std::function<void()> Fn;
  };
  void Wake();
  // Blocks until something is queued, the earliest timer falls due, Notify()
  // is called or Until passes.
  void WaitForWorkUntil(Clock::time_point Until);
  void Reschedule();
  int RunDueTimers();
  // Runs Fn; an exception it raises is reported, not passed on.
  static void RunReporting(const std::function<void()>& Fn);

  // Main thread only.
  int FBlockedDepth = 0;
  Clock::time_point FBlockedSince;
  Clock::time_point FLastBlockedTick;

  mutable std::mutex FLock;
  std::condition_variable FWork;
  std::deque<Job> FQueue;
  std::map<uint32_t, Timer> FTimers;
  uint32_t FNextTimer = 1;
  // Counts the calls of Notify(), so a wait knows it was told to look again.
  uint64_t FNotices = 0;
  std::thread::id FMainId;
  TMainThreadBackend* FBackend = nullptr;
};

// The platform's ProcessMessages: lets queued work run while the main thread
// waits on something.
inline void ProcessMessages() { TMainThread::Instance().ProcessMessages(); }
