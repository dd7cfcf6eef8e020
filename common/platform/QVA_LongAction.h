// A long user action (reading a network's units, saving many units, a
// transfer ...) that keeps the window alive: while it runs, the window
// system's events are processed between its commands and while each command
// waits, a progress display says what is being done, and a Cancel stops the
// action at its next safe point. Input to every other window is held meanwhile
// (the progress display is modal), so nothing the user does can start a second
// command on the same connection.
//
// The model side marks the action's steps and its safe points; the GUI fills
// the display seam (TLongActionDisplay). Without a display (headless code and
// tests) nothing is shown or pumped and only Cancel() cancels.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "QVA_Exception.h"

// Raised at a safe point of a cancelled action; raised once per action, so
// the clean-up that follows (ending sessions) runs its commands normally.
QVA_DECLARE_EXCEPTION(ELongActionCancelled, EAbort);

// What the GUI provides.
class TLongActionDisplay {
public:
  virtual ~TLongActionDisplay() = default;
  // Shows the modal progress display with its Cancel.
  virtual void Begin(const std::string& Title) = 0;
  virtual void Progress(const std::string& Text, int Percent) = 0;
  // True once the user asked to cancel since Begin.
  virtual bool CancelRequested() = 0;
  virtual void End() = 0;
  // Processes the window system's pending events (painting, timers, input to
  // the modal window); must not wait for more.
  virtual void Pump() = 0;
  // Waits for the window system's events until Deadline and processes them,
  // returning once some were processed or Deadline has passed. False when
  // this display cannot wait for events: the action then sleeps and pumps at
  // its own pace.
  virtual bool WaitForEvents(std::chrono::steady_clock::time_point Deadline) {
    (void)Deadline;
    return false;
  }
};

// Installs the display (not owned); nullptr removes it.
void SetLongActionDisplay(TLongActionDisplay* Display);
TLongActionDisplay* LongActionDisplay();

class TLongAction {
public:
  using Clock = std::chrono::steady_clock;
  // How often events are processed at most while an action runs: well inside
  // the 100 ms a window may stay unresponsive, and short enough that a step
  // of the action's own of up to 10 ms still leaves the window answering
  // within 20 ms of the main thread's time.
  static constexpr std::chrono::milliseconds PumpInterval{10};
  // A pass that itself takes long (a window painted on a busy machine) is
  // followed by twice its time of the action's own work, up to this: the
  // passes never take more than a third of the action's time, however slow
  // the machine, and the window still answers well within 100 ms.
  static constexpr std::chrono::milliseconds LongestPumpInterval{50};

  // Shows the program's progress display while the action lasts.
  explicit TLongAction(const std::string& Title);
  // For an action run from a modal window that shows its own progress and
  // offers its own stop (which calls Cancel): no display of ours, the text
  // of each step goes to ShowProgress.
  TLongAction(const std::string& Title, std::function<void(const std::string& Text)> ShowProgress);
  ~TLongAction();
  TLongAction(const TLongAction&) = delete;
  TLongAction& operator=(const TLongAction&) = delete;

  // The action running now (the outermost), or nullptr. An action started
  // while another runs joins it: it shows nothing of its own.
  static TLongAction* Current();

  // The item being worked on, Index counted from 1 ("PADM4 at 12", 3, 250).
  void SetItem(const std::string& Item, int Index, int Count);
  // The step of the current item ("Reading programming"); ignored when no
  // action runs.
  static void Step(const std::string& Text);
  // The text the display shows now.
  std::string ProgressText() const;

  void Cancel();
  // Processes events when due and answers whether the action was cancelled.
  bool Cancelled();
  // A point where the current action may stop: raises ELongActionCancelled
  // when it was cancelled (once per action, and not inside a TNoCancel).
  static void SafePoint();
  // Waits for Duration with events processed; returns early, false, when the
  // action is cancelled.
  bool Sleep(std::chrono::milliseconds Duration);
  // Waits for Duration with events processed when an action runs; a Cancel
  // does not shorten it (a pause a device needs between writes).
  static void Pause(std::chrono::milliseconds Duration);

  // Processes events when the last pass is PumpInterval old (or longer,
  // after a pass that took long); called by the
  // waits of commands and between commands. Never raises.
  static void PumpIfDue() noexcept;
  // When PumpIfDue next has something to do; far in the future when no
  // action runs.
  static Clock::time_point NextPumpDue() noexcept;

  // Work that must finish once started (a unit that was added to the
  // database gets its programming): safe points inside do not raise.
  class TNoCancel {
  public:
    TNoCancel();
    ~TNoCancel();
    TNoCancel(const TNoCancel&) = delete;
    TNoCancel& operator=(const TNoCancel&) = delete;

  private:
    TLongAction* FAction;
  };

private:
  void Show();
  void Pump() noexcept;
  // Processes events as they come until Deadline where the display can wait
  // for them; false where it cannot (or outside the main thread, or from
  // within a pass).
  static bool WaitForEvents(Clock::time_point Deadline) noexcept;

  std::string FTitle;
  std::function<void(const std::string&)> FShowProgress;
  TLongAction* FOuter = nullptr;
  bool FDisplayShown = false;
  bool FCancelled = false;
  bool FCancelRaised = false;
  int FNoCancelDepth = 0;
  std::string FItem;
  int FIndex = 0;
  int FCount = 0;
  std::string FStep;
  Clock::time_point FLastPump;
  Clock::duration FPumpSpacing = PumpInterval;
};
