// A long action as the model side meets it: where it may stop, what its
// display is told, and that the waits of its commands keep events flowing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QVA_LongAction.h"
#include "QVA_MainThread.h"

using namespace std::chrono_literals;

namespace {

// Records what an action shows and answers Cancel when told.
class TRecordingDisplay : public TLongActionDisplay {
public:
  void Begin(const std::string& Title) override { Calls.push_back("begin " + Title); }
  void Progress(const std::string& Text, int Percent) override {
    Calls.push_back("progress " + Text + " " + std::to_string(Percent) + "%");
  }
  bool CancelRequested() override { return CancelPressed; }
  void End() override { Calls.push_back("end"); }
  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump();
  }
  std::vector<std::string> Calls;
  bool CancelPressed = false;
  int Pumps = 0;
  std::function<void()> OnPump;
};

class LongAction : public ::testing::Test {
protected:
  void SetUp() override { SetLongActionDisplay(&display); }
  void TearDown() override { SetLongActionDisplay(nullptr); }
  TRecordingDisplay display;
};

TEST_F(LongAction, TheDisplayShowsItemCountAndStepAndClosesWithTheAction) {
  {
    TLongAction action("Reading units");
    action.SetItem("PADM4 at 12", 3, 4);
    TLongAction::Step("Reading the unit's programming");
    EXPECT_EQ(action.ProgressText(), "PADM4 at 12 (3 of 4): Reading the unit's programming");
    // An action started inside joins the running one.
    TLongAction inner("Saving");
    inner.SetItem("SWTDN12 at 20", 4, 4);
    EXPECT_EQ(TLongAction::Current(), &action);
  }
  EXPECT_EQ(TLongAction::Current(), nullptr);
  EXPECT_EQ(display.Calls, (std::vector<std::string>{"begin Reading units", "progress PADM4 at 12 (3 of 4) 50%",
                                                     "progress PADM4 at 12 (3 of 4): Reading the unit's programming 50%",
                                                     "progress SWTDN12 at 20 (4 of 4) 75%", "end"}));
}

TEST_F(LongAction, ACancelStopsAtTheNextSafePointOnceAndNeverInsideWorkThatMustFinish) {
  struct TCase {
    const char* Name;
    bool ByDisplay;  // Cancel pressed on the display, or asked by the owner
    bool Fenced;     // the safe point lies in work that must finish
    bool Raises;
  };
  const TCase cases[] = {
      {"display cancel", true, false, true},
      {"owner cancel", false, false, true},
      {"display cancel inside unfinished work", true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    display.CancelPressed = false;
    TLongAction action("Transfer");
    EXPECT_NO_THROW(TLongAction::SafePoint());
    if (c.ByDisplay)
      display.CancelPressed = true;
    else
      action.Cancel();
    {
      std::optional<TLongAction::TNoCancel> fence;
      if (c.Fenced) fence.emplace();
      if (c.Raises) {
        EXPECT_THROW(TLongAction::SafePoint(), ELongActionCancelled);
      } else {
        EXPECT_NO_THROW(TLongAction::SafePoint());
      }
    }
    // The clean-up after the stop runs its commands; the owner still sees it.
    if (c.Raises) {
      EXPECT_NO_THROW(TLongAction::SafePoint());
    }
    EXPECT_TRUE(action.Cancelled());
  }
  // Outside an action nothing stops.
  EXPECT_NO_THROW(TLongAction::SafePoint());
}

TEST_F(LongAction, ACommandsWaitProcessesEventsDuringTheActionOnlyAndASleepEndsOnCancel) {
  auto wait = [] {
    TMainThread::TBlockedWait blocked;
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(TLongAction::PumpInterval);
      TMainThread::Instance().BlockedWaitTick();
    }
  };
  wait();
  EXPECT_EQ(display.Pumps, 0);
  TLongAction action("Reading units");
  display.Pumps = 0;
  wait();
  EXPECT_GE(display.Pumps, 5);
  // Events that run inside a pass do not start another one.
  int nested = 0;
  display.OnPump = [&] {
    std::this_thread::sleep_for(TLongAction::PumpInterval * 2);
    TLongAction::PumpIfDue();
    ++nested;
  };
  const int before = display.Pumps;
  std::this_thread::sleep_for(TLongAction::PumpInterval);
  TLongAction::PumpIfDue();
  EXPECT_EQ(display.Pumps, before + 1);
  display.OnPump = [&] { display.CancelPressed = true; };
  EXPECT_FALSE(action.Sleep(10s));
  // A pause a device needs runs out whole, Cancel or not, with events
  // processed meanwhile.
  display.OnPump = nullptr;
  const int pumpsBefore = display.Pumps;
  const auto started = std::chrono::steady_clock::now();
  TLongAction::Pause(4 * TLongAction::LongestPumpInterval);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 4 * TLongAction::LongestPumpInterval);
  EXPECT_GE(display.Pumps, pumpsBefore + 2);
}

// On a busy machine painting the window takes long: the passes still leave
// the action two thirds of its time, and the next one is never put off past
// the longest interval, so the window answers within 100 ms.
TEST_F(LongAction, PassesThatTakeLongAreSpacedSoTheActionKeepsMostOfItsTime) {
  using Clock = std::chrono::steady_clock;
  TLongAction action("Reading units");
  Clock::duration pumping{};
  display.OnPump = [&] {
    const auto started = Clock::now();
    std::this_thread::sleep_for(10ms);
    pumping += Clock::now() - started;
  };
  const auto started = Clock::now();
  int passes = 0;
  while (Clock::now() - started < 600ms) {
    const int before = display.Pumps;
    TLongAction::PumpIfDue();
    if (display.Pumps == before) continue;
    ++passes;
    EXPECT_LE(TLongAction::NextPumpDue() - Clock::now(), TLongAction::LongestPumpInterval);
  }
  const auto spent = Clock::now() - started;
  EXPECT_LE(pumping * 100 / spent, 40) << "of the action's time went to passes";
  EXPECT_GE(passes, 5);
}

}  // namespace
