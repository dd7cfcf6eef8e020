/*
 * Runs the progress, event processing and cancelling of one long user action at a time. The
 * outermost TLongAction becomes GCurrent and owns all state; one created inside it forwards to it.
 * Steps, waits and cancel checks process window events at a measured spacing, and SafePoint turns
 * a recorded Cancel into an exception. Exceptions from the display are caught and logged, so a
 * failing window does not stop the action.
 */
#include "QVA_LongAction.h"

#include <algorithm>
#include <utility>

#include <thread>

#include "QVA_CaughtExceptions.h"
#include "QVA_LongActionStops.h"
#include "QVA_MainThread.h"
#include "QVA_UserQuestions.h"

namespace {

TLongActionDisplay* GDisplay = nullptr;
// Main thread only: actions are user actions.
TLongAction* GCurrent = nullptr;
// What the running action's Cancel ended a wait for, told when it ends.
std::string& StoppedWait() {
  static std::string what;
  return what;
}

}  // namespace

void SetLongActionDisplay(TLongActionDisplay* Display) { GDisplay = Display; }
TLongActionDisplay* LongActionDisplay() { return GDisplay; }

TLongAction::TLongAction(const std::string& Title) : TLongAction(Title, nullptr) {}

TLongAction::TLongAction(const std::string& Title, std::function<void(const std::string& Text)> ShowProgress)
    : FTitle(Title), FShowProgress(std::move(ShowProgress)), FOuter(GCurrent), FLastPump(Clock::now()) {
  // A joined action leaves GCurrent alone and shows no display; its destructor returns early in
  // the same way.
  if (FOuter) return;
  GCurrent = this;
  if (!FShowProgress && GDisplay) {
    try {
      GDisplay->Begin(FTitle);
      // Set only after Begin succeeded; when Begin throws, Progress, CancelRequested and End are
      // not called for this action.
      FDisplayShown = true;
    } catch (...) {
      LogCaughtException("Showing the progress of " + FTitle);
    }
  }
}

TLongAction::~TLongAction() {
  if (FOuter) return;
  GCurrent = nullptr;
  // Taking the note out with exchange also clears it, so the next action does not report the same
  // stopped wait again.
  if (const std::string stopped = std::exchange(StoppedWait(), std::string()); !stopped.empty()) {
    // Told once the action's clean-up is over and its window closed, not
    // from within the unwinding.
    const std::string caption = FTitle;
    const std::string text = FTitle + " was stopped as asked. The Marlo server had not answered while " + stopped +
                             ", so that was not waited for any longer.";
    try {
      TMainThread::Instance().Queue([caption, text] { ShowNotice(caption, text); });
    } catch (...) {
      LogCaughtException("Telling that " + FTitle + " was stopped");
    }
  }
  if (!FDisplayShown || !GDisplay) return;
  try {
    GDisplay->End();
  } catch (...) {
    LogCaughtException("Closing the progress of " + FTitle);
  }
}

TLongAction* TLongAction::Current() { return GCurrent; }

void TLongAction::SetItem(const std::string& Item, int Index, int Count) {
  if (FOuter) return FOuter->SetItem(Item, Index, Count);
  FItem = Item;
  FIndex = Index;
  FCount = Count;
  // The old step belongs to the previous item and would otherwise be shown behind the new one.
  FStep.clear();
  Show();
}

void TLongAction::Step(const std::string& Text) {
  if (!GCurrent) return;
  GCurrent->FStep = Text;
  GCurrent->Show();
  PumpIfDue();
}

// SetItem("PADM4 at 12", 3, 250) followed by Step("Reading programming") gives "PADM4 at 12 (3 of
// 250): Reading programming". A Count of 0 leaves out the bracket.
std::string TLongAction::ProgressText() const {
  if (FOuter) return FOuter->ProgressText();
  std::string text = FItem;
  if (FCount > 0) text += " (" + std::to_string(FIndex) + " of " + std::to_string(FCount) + ")";
  if (!FStep.empty()) text += (text.empty() ? "" : ": ") + FStep;
  return text;
}

void TLongAction::Show() {
  const std::string text = ProgressText();
  try {
    if (FShowProgress)
      FShowProgress(text);
    else if (FDisplayShown && GDisplay)
      GDisplay->Progress(text, FCount > 0 ? (FIndex - 1) * 100 / FCount : 0);
  } catch (...) {
    LogCaughtException("Showing the progress of " + FTitle);
  }
}

void TLongAction::Cancel() {
  if (FOuter) return FOuter->Cancel();
  FCancelled = true;
}

bool TLongAction::Cancelled() {
  if (FOuter) return FOuter->Cancelled();
  // Events go first, so that a press of Cancel still waiting in the queue is seen by the check
  // below.
  PumpIfDue();
  if (!FCancelled && FDisplayShown && GDisplay) {
    try {
      FCancelled = GDisplay->CancelRequested();
    } catch (...) {
      LogCaughtException("Reading the Cancel of " + FTitle);
    }
  }
  return FCancelled;
}

void TLongAction::SafePoint() {
  TLongAction* action = GCurrent;
  if (!action || action->FNoCancelDepth > 0 || action->FCancelRaised || !action->Cancelled()) return;
  // Set before the throw, so that safe points passed during the clean-up return quietly.
  action->FCancelRaised = true;
  throw ELongActionCancelled(action->FTitle + " cancelled");
}

void NoteWaitStoppedByCancel(const std::string& What) { StoppedWait() = What; }

bool TLongAction::Sleep(std::chrono::milliseconds Duration) {
  const auto end = Clock::now() + Duration;
  // A Cancel can only arrive while events are processed: the sleep waits for
  // events where the display can, else until the next pass is due.
  while (!Cancelled()) {
    if (Clock::now() >= end) return true;
    if (!WaitForEvents(end)) std::this_thread::sleep_until(std::min(end, NextPumpDue()));
  }
  return false;
}

void TLongAction::Pause(std::chrono::milliseconds Duration) {
  const auto end = Clock::now() + Duration;
  while (Clock::now() < end) {
    if (WaitForEvents(end)) continue;
    // With no action running NextPumpDue is the far future, so this sleeps straight through to
    // end.
    std::this_thread::sleep_until(std::min(end, NextPumpDue()));
    PumpIfDue();
  }
}

bool TLongAction::WaitForEvents(Clock::time_point Deadline) noexcept {
  TLongAction* action = GCurrent;
  if (!action || !GDisplay || action->FLastPump == Clock::time_point::max() ||
      !TMainThread::Instance().IsMainThread())
    return false;
  // The far-future stamp marks a pass as under way: handlers run by these events find nothing due
  // in PumpIfDue and cannot wait here again.
  const Clock::time_point last = std::exchange(action->FLastPump, Clock::time_point::max());
  bool waited = false;
  try {
    waited = GDisplay->WaitForEvents(Deadline);
  } catch (...) {
    LogCaughtException("Processing window events during " + action->FTitle);
  }
  // Waiting is not the action's work: the spacing of passes stays as it was.
  action->FLastPump = waited ? Clock::now() : last;
  return waited;
}

void TLongAction::PumpIfDue() noexcept {
  TLongAction* action = GCurrent;
  // A command run by a worker thread meanwhile must not touch the windows.
  if (!action || Clock::now() - action->FLastPump < action->FPumpSpacing || !TMainThread::Instance().IsMainThread())
    return;
  action->Pump();
}

TLongAction::Clock::time_point TLongAction::NextPumpDue() noexcept {
  const TLongAction* action = GCurrent;
  // While it pumps, the last pass is stamped as lying in the future.
  if (!action || action->FLastPump == Clock::time_point::max()) return Clock::time_point::max();
  return action->FLastPump + action->FPumpSpacing;
}

void TLongAction::Pump() noexcept {
  // Stamped first: whatever the events run must not pump again from inside.
  const auto started = Clock::now();
  FLastPump = Clock::time_point::max();
  if (GDisplay) {
    try {
      GDisplay->Pump();
    } catch (...) {
      LogCaughtException("Processing window events during " + FTitle);
    }
  }
  FLastPump = Clock::now();
  // A pass of 3 ms would give 6 and is raised to 10 ms, one of 15 ms gives 30 ms, and one of 40 ms
  // is held at 50 ms.
  FPumpSpacing = std::clamp<Clock::duration>(2 * (FLastPump - started), PumpInterval, LongestPumpInterval);
}

TLongAction::TNoCancel::TNoCancel() : FAction(GCurrent) {
  // A count rather than a flag, so that leaving an inner scope does not reopen the safe points of
  // an outer one.
  if (FAction) ++FAction->FNoCancelDepth;
}

TLongAction::TNoCancel::~TNoCancel() {
  if (FAction) --FAction->FNoCancelDepth;
}
