/*
 * Pins down the notice protocol between model elements and their subscribers: when a change is
 * announced, in what order subscribers hear of it, and what destruction does to their
 * subscriptions. Several tests count subscriptions on the element's publisher to show that none is
 * doubled or left behind. Others let handlers raise while an object is being destroyed, and check
 * that destruction completes, the GUI lock is released and the failure arrives at the error path.
 * Reading an attribute is part of the protocol, since a change is announced only if the value was
 * read since the last announcement.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaughtExceptionTestSupport.h"
#include "FrameworkTestSupport.h"
#include "QVA_MainThread.h"
#include "QVA_TGuiController.h"

namespace {

using TLog = std::vector<std::string>;

// Logs every state notice under a tag; any class other than the changed message is written as
// destroyed. The caller owns the returned subscriber, and the log is captured by reference, so it
// must outlive the last notice.
TFlashElementStateSubscriber* Recorder(TFlashElement* e, TLog& log, const std::string& tag) {
  auto* s = new TFlashElementStateSubscriber(e, true, [&log, tag](TObject*, TObject*, TMessageResult*, TClass k) {
    log.push_back(tag + (k == TObjectChangedMessage::StaticClass() ? ":changed" : ":destroyed"));
  });
  return s;
}

TEST(ManagedFlashObject, AnnouncesOnceUntilARead) {
  auto* a = new TStringAttribute(nullptr, "Label");
  TNoticeCounter n(a);

  a->SetAsString("one");  // fresh: nobody has read it yet
  EXPECT_EQ(n.Changes, 0);

  a->GetAsString();
  a->SetAsString("two");
  a->SetAsString("three");  // no read in between
  // "two" is announced and "three" is not, because nobody read the value in between.
  EXPECT_EQ(n.Changes, 1);

  a->GetAsString();
  a->SetAsString("four");
  EXPECT_EQ(n.Changes, 2);
  a->Free();
  EXPECT_EQ(n.Destructions, 1);
}

TEST(ManagedFlashObject, SubscribersAreToldInReverseOrderOfSubscription) {
  auto* a = new TIntegerAttribute(nullptr, "Level");
  TLog log;
  TFlashElementStateSubscriber* s1 = Recorder(a, log, "1");
  TFlashElementStateSubscriber* s2 = Recorder(a, log, "2");
  TFlashElementStateSubscriber* s3 = Recorder(a, log, "3");

  // This read arms the change notice; without it the log would hold only the destructions.
  a->AsString();
  a->SetAsInteger(4);
  a->Free();
  EXPECT_EQ(log, (TLog{"3:changed", "2:changed", "1:changed", "3:destroyed", "2:destroyed", "1:destroyed"}));
  delete s1;
  delete s2;
  delete s3;
}

TEST(ManagedFlashObject, DestructionTellsEachSubscriberThenLeavesItWatchingNothing) {
  auto* a = new TStringAttribute(nullptr, "Label");
  TLog log;
  // The state handler hears of destruction as well, and before OnObjectDestroyed does, hence the
  // log order "state", "destroyed".
  TFlashElementStateSubscriber sub(a, true, [&](TObject* s, TObject* observed, TMessageResult* r, TClass) {
    EXPECT_EQ(observed, a);
    EXPECT_EQ(r, nullptr);
    EXPECT_NE(s, nullptr);
    log.push_back("state");
  });
  sub.OnObjectDestroyed = [&](TObject*, TObject* observed, TMessageResult*, TClass k) {
    EXPECT_EQ(observed, a);
    EXPECT_EQ(k, TObjectDestroyedMessage::StaticClass());
    log.push_back("destroyed");
  };

  a->Free();
  EXPECT_EQ(log, (TLog{"state", "destroyed"}));
  EXPECT_EQ(sub.GetObservedObject(), nullptr);
  EXPECT_EQ(sub.GetSubscription()->GetObservedObject(), nullptr);

  // Subscribing again must not bring back the pointer to the freed element.
  sub.Unsubscribe();
  sub.Subscribe();
  EXPECT_EQ(sub.GetSubscription()->GetObservedObject(), nullptr);

  auto* b = new TStringAttribute(nullptr, "Other");
  sub.SetObservedObject(b);
  EXPECT_EQ(sub.GetSubscription()->GetObservedObject(), b);
  EXPECT_EQ(b->GetPublisher()->Count(), 1);
  // Both handlers expect the observed object to be a, so they are removed before b is destroyed
  // and sends its own notice.
  sub.OnStateMessage = nullptr;
  sub.OnObjectDestroyed = nullptr;
  b->Free();
}

TEST(ManagedFlashObject, PublisherNeverHoldsASubscriptionTwice) {
  auto* a = new TStringAttribute(nullptr, "Label");
  TFlashElementStateSubscriberList list(a, true, nullptr);
  list.AddObservedObject(a);
  EXPECT_EQ(list.GetSubscription()->Count(), 1);
  EXPECT_EQ(a->GetPublisher()->Count(), 1);

  TFlashElementStateSubscriber one(a, true, nullptr);
  // Registers an element that this subscriber already watches. The count of 2 is one subscription
  // for the list and one for this subscriber.
  one.GetSubscription()->RegisterObject(a);
  EXPECT_EQ(a->GetPublisher()->Count(), 2);
  a->Free();
}

TEST(ManagedFlashObject, OneDestroyedElementMakesAListStopWatchingAll) {
  auto* a = new TStringAttribute(nullptr, "A");
  auto* b = new TStringAttribute(nullptr, "B");
  int destroyed = 0;
  // Starts as non-null, so the nullptr found later must have been written by the handler.
  TObject* seen = a;
  TFlashElementStateSubscriberList list(a, true, [&](TObject*, TObject* observed, TMessageResult*, TClass k) {
    if (k == TObjectDestroyedMessage::StaticClass()) ++destroyed;
    seen = observed;
  });
  list.AddObservedObject(b);

  a->Free();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(seen, nullptr);  // a list learns only that one of them went
  EXPECT_EQ(list.GetSubscription()->Count(), 0);
  EXPECT_EQ(b->GetPublisher()->Count(), 0);
  b->Free();
}

TEST(ManagedFlashObject, UnsubscribedSubscriberStopsWatchingAndResubscribingWatchesAgain) {
  auto* a = new TStringAttribute(nullptr, "A");
  TNoticeCounter n(a);
  n.Subscriber.Unsubscribe();
  EXPECT_EQ(a->GetPublisher()->Count(), 0);
  n.Subscriber.Subscribe();
  EXPECT_EQ(a->GetPublisher()->Count(), 1);
  a->Free();
}

TEST(ManagedFlashObject, DestructionHoldsTheGuiLockOnlyWhileItRuns) {
  TGuiController* c = TGuiController::Create();
  auto* a = new TStringAttribute(nullptr, "A");
  // -1 cannot be a real lock count, so a handler that never ran would fail the check.
  int locksSeen = -1;
  TFlashElementStateSubscriber sub(a, true, [&](TObject*, TObject*, TMessageResult*, TClass) {
    locksSeen = c->GetLockCount();
  });
  a->Free();
  EXPECT_EQ(locksSeen, 1);
  EXPECT_EQ(c->GetLockCount(), 0);
  c->Free();
}

// An edit bound to "Rooms[1].Name" refreshes after the room went; its
// expression no longer resolves. However the room goes, the failure reaches
// the program's error path and nothing leaves a destructor.
TEST(ManagedFlashObject, ARefreshOrNoticeThatRaisesWhileAnObjectGoesIsReportedAndTheProgramGoesOn) {
  TErrorPathRecorder errors;
  TGuiController* c = TGuiController::Create();
  TControlElement edit;
  edit.OnUpdate = [](TObject*) { throw EFlashExpressionError("Invalid Expression \"Rooms[1].Name\""); };
  // There are two ways to fail: this handler dirties the edit, whose refresh then raises, while
  // raiseOnNotice raises from inside the notice itself.
  auto dirtyOnNotice = [&edit](TObject*, TObject*, TMessageResult*, TClass) { edit.Dirty(); };
  auto raiseOnNotice = [](TObject*, TObject*, TMessageResult*, TClass) { throw Exception("subscriber failed"); };

  auto* deleted = new TStringAttribute(nullptr, "Name");
  TFlashElementStateSubscriber onDeleted(deleted, true, dirtyOnNotice);
  // Destroys the object without going through Free(), so the protection has to work for a plain
  // delete as well.
  delete deleted;  // as an owning list frees it

  auto* freed = new TStringAttribute(nullptr, "Name");
  TFlashElementStateSubscriber onFreed(freed, true, dirtyOnNotice);
  freed->Free();

  // The room's parts go inside its own destruction.
  auto* room = new TTestObject(nullptr, "Room");
  TFlashElementStateSubscriber onPart(room->Name, true, dirtyOnNotice);
  delete room;

  auto* told = new TStringAttribute(nullptr, "Name");
  TFlashElementStateSubscriber raising(told, true, raiseOnNotice);
  delete told;

  EXPECT_EQ(c->GetLockCount(), 0);
  EXPECT_EQ(c->GetDirtyCount(), 0);
  TMainThread::Instance().ProcessMessages();
  // Three refresh failures come from the deleted name, the freed name and the name inside the
  // room; the fourth is the subscriber's own exception. They appear in the order the objects went.
  EXPECT_EQ(errors.Reported, (std::vector<std::string>{"EFlashExpressionError: Invalid Expression \"Rooms[1].Name\"",
                                                       "EFlashExpressionError: Invalid Expression \"Rooms[1].Name\"",
                                                       "EFlashExpressionError: Invalid Expression \"Rooms[1].Name\"",
                                                       "Exception: subscriber failed"}));
  c->Free();
}

// A bound control whose notice raises while its object is freed: the object
// still goes, every other subscriber is told, and the failure is reported
// once.
TEST(ManagedFlashObject, FreeCompletesWhenASubscriberRaisesOnItsNotice) {
  // Reports through a reference that its destructor ran, so the flag must outlive the object.
  struct TWatchedName : TStringAttribute {
    explicit TWatchedName(bool& Gone) : TStringAttribute(nullptr, "Name"), FGone(Gone) {}
    ~TWatchedName() override { FGone = true; }
    bool& FGone;
  };
  TErrorPathRecorder errors;
  bool gone = false;
  auto* name = new TWatchedName(gone);
  TLog log;
  // Subscribed before the raising one and therefore told after it, since notices go out in reverse
  // order. Its log entry proves that the exception did not cut the round short.
  std::unique_ptr<TFlashElementStateSubscriber> told(Recorder(name, log, "edit"));
  TFlashElementStateSubscriber raising(name, true, [](TObject*, TObject*, TMessageResult*, TClass) {
    throw Exception("subscriber failed");
  });

  EXPECT_NO_THROW(name->Free());
  EXPECT_TRUE(gone);
  EXPECT_EQ(log, TLog{"edit:destroyed"});
  TMainThread::Instance().ProcessMessages();
  EXPECT_EQ(errors.Reported, std::vector<std::string>{"Exception: subscriber failed"});
}

TEST(FlashElement, BaseHooks) {
  TFlashElement* e = new TFlashElement();
  // At this level the empty expression yields the element itself and an unknown name yields nil
  // rather than an error.
  EXPECT_EQ(e->EvaluateExpression(""), e);
  EXPECT_EQ(e->EvaluateExpression("Name"), nullptr);
  try {
    e->SetAsString("x");
    FAIL();
  } catch (const Exception& x) {
    EXPECT_EQ(x.Message, "Unable to set FlashElement as a string");
  }
  e->Free();
}

}  // namespace
