/*
 * Tests the shared controller that gathers elements needing a refresh and runs their update
 * handlers once it is unlocked and the message bus is idle. Marking an element dirty puts it on
 * the controller's list or, when nothing holds it back, refreshes it at once. Locks nest, and the
 * last unlock works through the list. The tests also cover handlers that throw, elements that
 * leave the list early, and the controller's reference-counted lifetime, which installs and
 * removes the bus's idle hook.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CaughtExceptionTestSupport.h"
#include "QVA_DialogService.h"
#include "QVA_MainThread.h"
#include "QVA_TGuiController.h"
#include "QVA_TInfoBus.h"

namespace {
// Holds a controller reference for the test, so the shared instance lives.
struct TControllerFixture : ::testing::Test {
  // Create hands out the shared instance and adds a reference, so the destructor must give back
  // exactly this one.
  TGuiController* C = TGuiController::Create();
  ~TControllerFixture() override { C->Free(); }
};

// The handler captures this object's address, so an instance must stay where it was built and not
// be copied or moved.
struct TCountedElement {
  TControlElement Element;
  int Updates = 0;
  TCountedElement() {
    Element.OnUpdate = [this](TObject* sender) {
      EXPECT_EQ(sender, &Element);
      ++Updates;
    };
  }
};

class TAnySubscription : public TSubscription {
public:
  using TSubscription::TSubscription;
  bool AcceptMessage(const TInfoBusMessage&) override { return true; }
};
}  // namespace

using GuiControllerLock = TControllerFixture;

TEST_F(GuiControllerLock, UnlockedAndIdleRefreshesAtOnce) {
  TCountedElement e;
  e.Element.Dirty();
  EXPECT_EQ(e.Updates, 1);
  EXPECT_EQ(C->GetDirtyCount(), 0);
}

TEST_F(GuiControllerLock, DirtiedTwiceUnderNestedLocksRefreshesOnceAtTheLastUnlock) {
  TCountedElement a, b;
  C->Lock();
  C->Lock();
  a.Element.Dirty();
  b.Element.Dirty();
  a.Element.Dirty();
  // Two different elements are waiting; the second mark on the first one adds no entry.
  EXPECT_EQ(C->GetDirtyCount(), 2);
  EXPECT_TRUE(C->GetHasDirty());
  C->UnLock();
  EXPECT_EQ(a.Updates, 0);
  C->UnLock();
  EXPECT_EQ(a.Updates, 1);
  EXPECT_EQ(b.Updates, 1);
  EXPECT_FALSE(C->GetHasDirty());
  C->UnLock();  // one too many: stays at 0
  EXPECT_EQ(C->GetLockCount(), 0);
  EXPECT_FALSE(C->GetLocked());
}

TEST_F(GuiControllerLock, ARefreshThatRaisesIsPassedOnOnceAndReportedWhenALockScopeEnds) {
  TErrorPathRecorder errors;
  TCountedElement before, after;
  TControlElement failing;
  failing.OnUpdate = [](TObject*) { throw Exception("Invalid Expression \"Rooms[1].Name\""); };

  // A plain unlock passes the error on; the failing element is not run again.
  C->Lock();
  // Marked first so that it runs first. Its exception ends the pass before the other element's
  // turn, and that element stays on the list until the next unlock refreshes it.
  failing.Dirty();
  before.Element.Dirty();
  EXPECT_THROW(C->UnLock(), Exception);
  EXPECT_EQ(before.Updates, 0);
  C->Lock();
  C->UnLock();
  EXPECT_EQ(before.Updates, 1);
  EXPECT_EQ(C->GetDirtyCount(), 0);

  // A lock scope ends in a destructor: the error goes to the error path and
  // the elements after it still refresh.
  {
    // The failing element stands between two good ones, so the counts show that both the one
    // before it and the one after it are refreshed.
    TGuiLock lock;
    before.Element.Dirty();
    failing.Dirty();
    after.Element.Dirty();
  }
  EXPECT_EQ(before.Updates, 2);
  EXPECT_EQ(after.Updates, 1);
  EXPECT_EQ(C->GetLockCount(), 0);
  EXPECT_FALSE(C->GetHasDirty());
  EXPECT_TRUE(errors.Reported.empty());  // told once the work in hand is done
  // The error waits in the main thread's queue, so the recorder stays empty until that queue is
  // processed.
  TMainThread::Instance().ProcessMessages();
  EXPECT_EQ(errors.Reported, (std::vector<std::string>{"Exception: Invalid Expression \"Rooms[1].Name\""}));
}

TEST_F(GuiControllerLock, UnlockDuringADeliveryWaitsForTheBusToBeIdle) {
  TCountedElement e;
  TSubscriber sub;
  TAnySubscription subscription(&sub);
  // Starts at -1 so that the 0 expected later also proves the handler ran.
  int updatesSeenInHandler = -1;
  sub.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) {
    TGuiLock lock;
    e.Element.Dirty();
    // Still inside the delivery: the lock's end must not refresh yet.
    updatesSeenInHandler = e.Updates;
  };
  InfoBus()->AddSubscription(&subscription);
  TStringMessage m;
  // Delivery and the idle hook both finish within this call, so the refresh can be checked as soon
  // as it returns.
  InfoBus()->SendMessage(&m, nullptr);
  InfoBus()->RemoveSubscription(&subscription);
  EXPECT_EQ(updatesSeenInHandler, 0);
  EXPECT_EQ(e.Updates, 1);  // the bus's idle hook ran it
}

TEST_F(GuiControllerLock, DestroyedElementLeavesTheDirtyList) {
  TCountedElement kept;
  int goneUpdates = 0;
  C->Lock();
  {
    // Destroyed while the lock is still held, so it has to take itself off the list; otherwise the
    // unlock would call into a dead object.
    TControlElement gone;
    gone.OnUpdate = [&](TObject*) { ++goneUpdates; };
    gone.Dirty();
    kept.Element.Dirty();
    EXPECT_EQ(C->GetDirtyCount(), 2);
  }
  EXPECT_EQ(C->GetDirtyCount(), 1);
  C->UnLock();
  EXPECT_EQ(goneUpdates, 0);
  EXPECT_EQ(kept.Updates, 1);
}

TEST_F(GuiControllerLock, UpdateThatDirtiesAnotherElementRefreshesItAtOnce) {
  TCountedElement second;
  TControlElement first;
  std::vector<std::string> order;
  first.OnUpdate = [&](TObject*) {
    order.push_back("first");
    // The lock count is already 0 while the list is being worked through, so this refresh runs in
    // the middle of the first one and is done when the call returns.
    second.Element.Dirty();
    order.push_back(second.Updates == 1 ? "second done" : "second waiting");
  };
  C->Lock();
  first.Dirty();
  C->UnLock();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second done"}));
}

// An element whose refresh takes it out of the list (a control that closes
// itself) must not cost the next waiting element its refresh.
TEST_F(GuiControllerLock, UpdateThatRemovesItsOwnEntryDoesNotCostAnotherItsRefresh) {
  TControlElement selfRemoving;
  TCountedElement after;
  // Changes the list while the controller is working through it, which could make a plain walk by
  // position skip the next entry.
  selfRemoving.OnUpdate = [&](TObject*) { C->RemoveDirtyControl(&selfRemoving); };
  C->Lock();
  selfRemoving.Dirty();
  after.Element.Dirty();
  C->UnLock();
  EXPECT_EQ(after.Updates, 1);
  EXPECT_EQ(C->GetDirtyCount(), 0);
}

TEST(GuiControllerLifetime, SharedAndReferenceCountedWithTheBusIdleHook) {
  // The test needs to start without a controller, since a reference held elsewhere would keep the
  // instance alive past the last Free below.
  ASSERT_EQ(TGuiController::Instance(), nullptr);
  TGuiController* a = TGuiController::Create();
  TGuiController* b = TGuiController::Create();
  EXPECT_EQ(a, b);
  EXPECT_TRUE(static_cast<bool>(InfoBus()->OnIdle));
  // Drops one of two references, so the instance and its idle hook must remain until the second is
  // given back.
  a->Free();
  EXPECT_EQ(TGuiController::Instance(), b);
  b->Free();
  EXPECT_EQ(TGuiController::Instance(), nullptr);
  EXPECT_FALSE(static_cast<bool>(InfoBus()->OnIdle));
}

TEST(GuiControllerLifetime, DanglingLocksAreReportedAtTheEnd) {
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  TGuiController* c = TGuiController::Create();
  GuiControllerFinalization();
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
  c->Lock();
  // The report gives the number of open locks, hence the "(2)" in the expected text.
  c->Lock();
  GuiControllerFinalization();
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.MessageBoxes()[0].Text, "Dangling locks for TGuiController class (2)");
  EXPECT_EQ(dialogs.MessageBoxes()[0].Buttons, (TMsgDlgButtons{mbOK}));
  // Both locks are released before the reference is given up, so none remain open when the test
  // ends.
  c->UnLock();
  c->UnLock();
  c->Free();
}
