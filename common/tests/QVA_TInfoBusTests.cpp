/*
 * Tests the message bus that carries messages from publishers to subscribers, along with the event
 * and listener lists. A sent message gets an ID, passes the hook that may cancel it, and is
 * offered to each subscription, whose filter decides whether its subscriber's handler is called
 * with a copy. Messages still being delivered sit on a stack, which is how a repeat from inside a
 * handler is refused and endless nesting is stopped. The bus is shared by all the tests, so
 * subscriptions and hooks set on it have to be taken off again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QVA_TInfoBus.h"
#include "QVA_TMulticastedEvent.h"
#include "QVA_TResultListenerManager.h"

namespace {
// Something lines are published about (an administrator in the program).
class TAdministrator : public TObject {
  QVA_CLASS(TAdministrator, TObject)
};

// A subscriber of every message, for driving the bus directly.
class TAllSubscription : public TSubscription {
  QVA_CLASS(TAllSubscription, TSubscription)
public:
  using TSubscription::TSubscription;
  bool AcceptMessage(const TInfoBusMessage&) override { return true; }
};

// Holds its subscription as a member, so the bus has a pointer into this object for as long as it
// is subscribed.
class TAllSubscriber : public TSubscriber {
  QVA_CLASS(TAllSubscriber, TSubscriber)
public:
  TAllSubscriber() : FSubscription(this) {}
  // Unsubscribing has to happen in this destructor. In the base class's destructor the virtual
  // call would no longer reach the override below, and the bus would keep a pointer to a member
  // that is gone.
  ~TAllSubscriber() override { Unsubscribe(); }
  TAllSubscription FSubscription;

protected:
  void DoSubscribe() override { InfoBus()->AddSubscription(&FSubscription); }
  void DoUnsubscribe() override { InfoBus()->RemoveSubscription(&FSubscription); }
};

TInfoBus& Bus() { return *InfoBus(); }
}  // namespace

TEST(InfoBusDelivery, StringSubscribersReceiveCopiesOfTheirAdministratorsLines) {
  TAdministrator admin, other;
  TStringPublisher publisher(&admin);
  std::vector<std::string> mine, all;
  TObject* seenObserved = nullptr;
  // The last argument subscribes at once, so no separate call is needed before publishing.
  TStringSubscriber forAdmin(
      &admin,
      [&](TObject*, TObject* observed, TMessageResult* r, const std::string& text) {
        seenObserved = observed;
        EXPECT_TRUE(r->GetMessageReceived());
        mine.push_back(text);
      },
      true);
  // Without an observed object the subscriber takes lines about any administrator, so it must end
  // up with the same texts as the first one.
  TStringSubscriber forAll(
      nullptr, [&](TObject*, TObject*, TMessageResult*, const std::string& text) { all.push_back(text); }, true);
  TStringSubscriber forOther(
      &other, [&](TObject*, TObject*, TMessageResult*, const std::string&) { FAIL() << "wrong administrator"; },
      true);

  publisher.Publish("event 1");
  publisher.Publish("");  // sends the previous text again
  publisher.Publish("event 1");  // same text after the first delivery ended: delivered
  EXPECT_EQ(mine, (std::vector<std::string>{"event 1", "event 1", "event 1"}));
  EXPECT_EQ(all, mine);
  EXPECT_EQ(seenObserved, &admin);
  EXPECT_EQ(publisher.LastText, "event 1");
  EXPECT_TRUE(Bus().GetIdle());
}

TEST(InfoBusDelivery, ResultsAreCollectedAndTheSendersMessageIsNotTouched) {
  TAdministrator admin;
  TStringSubscriber a(
      &admin, [](TObject*, TObject*, TMessageResult*, const std::string&) {}, true);
  // Passing no text handler leaves the general receive event, set on the next line, as the place
  // to see the raw message.
  TStringSubscriber b(nullptr, nullptr, true);
  b.OnReceiveMessage = [](TObject*, TInfoBusMessage& m, TSubscription*, TMessageResult*) {
    // Changes just the copy that this subscriber was given; the sender's text is checked to be
    // "line" afterwards.
    static_cast<TStringMessage&>(m).Message = "changed by subscriber";
  };
  TStringMessage m;
  m.ObservedObject = &admin;
  m.Message = "line";
  TMessageResultList results;
  Bus().SendMessage(&m, &results);
  // One result for each of the two subscribers that accepted the message, in the order of their
  // subscriptions.
  ASSERT_EQ(results.GetCount(), 2);
  EXPECT_TRUE(results.GetItem(0)->GetMessageReceived());
  EXPECT_FALSE(results.GetItem(0)->GetDuplicateRefused());
  EXPECT_EQ(m.Message, "line");
  EXPECT_GT(m.MessageID, 0);
}

TEST(InfoBusDelivery, MessageIDsCountUpAndCancelledMessagesReachNobodyButIdleRuns) {
  TStringSubscriber s(nullptr, nullptr, true);
  int received = 0, idle = 0;
  s.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) { ++received; };
  Bus().OnIdle = [&](TObject*) { ++idle; };
  // Cancelling here comes before any subscriber is asked, yet the message has still used up an ID
  // and the idle event still runs, once for each send.
  Bus().OnBeforeSend = [](TInfoBusMessage& m, TMessageResultList*) { m.Cancelled = true; };
  TStringMessage m1, m2;
  Bus().SendMessage(&m1, nullptr);
  Bus().SendMessage(&m2, nullptr);
  EXPECT_EQ(m2.MessageID, m1.MessageID + 1);
  EXPECT_EQ(received, 0);
  EXPECT_EQ(idle, 2);
  // The idle hook captures local variables of this test, so leaving it on the shared bus would let
  // a later send reach a dead stack frame.
  Bus().OnBeforeSend = nullptr;
  Bus().OnIdle = nullptr;
  EXPECT_THROW(Bus().SendMessage(nullptr, nullptr), ENoMessageError);
}

TEST(InfoBusStack, RepublishingTheSameLineInsideAHandlerIsRefusedAsDuplicate) {
  TAdministrator admin;
  TStringPublisher publisher(&admin);
  int deliveries = 0, duplicates = 0;
  TMessageResultList innerResults;
  TStringSubscriber s(
      &admin,
      [&](TObject*, TObject*, TMessageResult*, const std::string& text) {
        ++deliveries;
        // The outer message is still on the stack with the same class, administrator and text, so
        // this one is refused, as is the direct send below. That makes two duplicates for one
        // delivery.
        publisher.Publish(text);  // the same line again, through the administrator
        TStringMessage again;
        again.ObservedObject = &admin;
        again.Message = text;
        // A refused message still gives the sender a result, marked as a duplicate and not as
        // received.
        Bus().SendMessage(&again, &innerResults);
      },
      true);
  Bus().OnDuplicateMessage = [&](TInfoBusMessage&) { ++duplicates; };
  publisher.Publish("E 12 on");
  // The counter it captures is a local variable, so the hook must not outlive the test.
  Bus().OnDuplicateMessage = nullptr;
  EXPECT_EQ(deliveries, 1);
  EXPECT_EQ(duplicates, 2);
  ASSERT_EQ(innerResults.GetCount(), 1);
  EXPECT_TRUE(innerResults.GetItem(0)->GetDuplicateRefused());
  EXPECT_FALSE(innerResults.GetItem(0)->GetMessageReceived());
  EXPECT_EQ(Bus().GetMessageStack().Count(), 0);
}

TEST(InfoBusStack, FiveHundredAndOneNestedDeliveriesSucceedAndTheNextOverflows) {
  TAdministrator admin;
  int depth = 0, deepest = 0;
  std::string error;
  TStringSubscriber s(&admin, nullptr, true);
  s.OnStringMessage = [&](TObject*, TObject*, TMessageResult*, const std::string&) {
    ++depth;
    // The peak is kept separately because depth is not counted down again once the exception
    // unwinds through the handlers.
    deepest = std::max(deepest, depth);
    TStringMessage next;  // each nested message differs, or it is refused as a duplicate
    next.ObservedObject = &admin;
    next.Message = "level " + std::to_string(depth);
    // The handler at depth 1 sends "level 1", and so on. The one at depth 501 sends "level 501",
    // and that send is the one that raises.
    Bus().SendMessage(&next, nullptr);
    --depth;
  };
  TStringMessage first;
  first.ObservedObject = &admin;
  first.Message = "level 0";
  try {
    Bus().SendMessage(&first, nullptr);
    FAIL() << "no overflow";
  } catch (const EMessageStackError& e) {
    error = e.Message;
  }
  EXPECT_EQ(error, "Message Stack overflow, maximum allowed messages exceeded");
  EXPECT_EQ(deepest, 501);
  // Unwinding must have taken every message off the stack again, or the bus would stay full for
  // later sends.
  EXPECT_EQ(Bus().GetMessageStack().Count(), 0);
  EXPECT_TRUE(Bus().GetIdle());
}

TEST(InfoBusStack, SubscriberExceptionReachesSenderAndLaterSubscribersGetNothing) {
  TStringSubscriber first(nullptr, nullptr, true);
  TStringSubscriber second(nullptr, nullptr, true);
  int secondGot = 0;
  // This subscriber was created first and so is served first, which means its exception comes
  // before the second one's turn.
  first.OnReceiveMessage = [](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) {
    throw Exception("handler failed");
  };
  second.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) { ++secondGot; };
  TStringMessage m;
  EXPECT_THROW(Bus().SendMessage(&m, nullptr), Exception);
  EXPECT_EQ(secondGot, 0);
  // The bus must drop its sending state even when a handler throws; otherwise it would never count
  // as idle again.
  EXPECT_FALSE(Bus().GetSending());
  EXPECT_TRUE(Bus().GetIdle());
  EXPECT_EQ(Bus().GetMessageStack().Count(), 0);
}

TEST(InfoBusMatching, MessagesMatchByClassAndContent) {
  TAdministrator a, b;
  TStringMessage s1, s2;
  s1.ObservedObject = s2.ObservedObject = &a;
  s1.Message = "x";
  s2.Message = "X";
  // The IDs differ on purpose: two messages match by class, observed object and text, whatever
  // their IDs are.
  s1.MessageID = 1;
  s2.MessageID = 2;
  EXPECT_FALSE(s1.Match(s2));  // case counts
  s2.Message = "x";
  EXPECT_TRUE(s1.Match(s2));
  s2.ObservedObject = &b;
  EXPECT_FALSE(s1.Match(s2));

  TObjectChangedMessage c1, c2;
  TObjectDestroyedMessage d1;
  c1.ObservedObject = c2.ObservedObject = d1.ObservedObject = &a;
  c1.MessageID = 5;
  c2.MessageID = 6;
  // The same ID as c1, to show that it does not make up for a different class.
  d1.MessageID = 5;
  EXPECT_TRUE(c1.Match(c2));
  EXPECT_FALSE(c1.Match(d1));  // exactly the same class only
  // The inner comparison expects its caller to have checked the class already, and asserts when
  // that was not done.
  EXPECT_THROW(c1.InternalMatch(d1), EAssertionFailed);
  EXPECT_EQ(TObjectStateMessage().GetDebugString(), "Observed Object = nil");
  EXPECT_EQ(c1.GetDebugString(),
            "Observed Object = [" + std::to_string(reinterpret_cast<uintptr_t>(&a)) + "] TAdministrator");
}

TEST(InfoBusSubscriptions, UnsubscribingInsideAHandlerStopsAtOnceAndSlotStaysUntilPurge) {
  TAllSubscriber first, second;
  int secondGot = 0;
  first.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) {
    // Runs while the bus is still working through its list, before the second subscriber's turn,
    // so the second must not receive even the message now being delivered.
    second.Unsubscribe();
  };
  second.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) { ++secondGot; };
  first.Subscribe();
  second.Subscribe();
  auto& list = Bus().GetSubscriptionList();
  // Taken after both have subscribed, so the last slot, slots - 1, belongs to the second
  // subscriber.
  const int slots = list.GetSubscriptionCount();
  TStringMessage m;
  Bus().SendMessage(&m, nullptr);
  EXPECT_EQ(secondGot, 0);
  EXPECT_EQ(list.GetSubscriptionCount(), slots);  // the container stays
  // The slot is emptied but not removed, so positions do not shift under the delivery that is
  // walking the list.
  EXPECT_EQ(list.GetSubscriptions(slots - 1), nullptr);
  EXPECT_TRUE(list.HasDeletions);

  first.OnReceiveMessage = nullptr;
  // Deleted slots are cleared out after some number of sends. The limit of 600 makes the test
  // fail, and not hang, if that never happens.
  for (int i = 0; i < 600 && list.HasDeletions; ++i) {
    TStringMessage n;
    Bus().SendMessage(&n, nullptr);
  }
  EXPECT_FALSE(list.HasDeletions);
  // Packed: no empty or deleted slot is left, and positions are renumbered.
  for (int i = 0; i < list.GetSubscriptionCount(); ++i) EXPECT_NE(list.GetSubscriptions(i), nullptr);
  // The container's index must follow the packing, or it would point at another subscription's
  // slot.
  const int at = first.FSubscription.GetContainer()->Index;
  EXPECT_EQ(list.GetSubscriptions(at), &first.FSubscription);
}

TEST(InfoBusSubscriptions, SubscriptionAddedDuringDeliveryMissesThatMessage) {
  TAllSubscriber first;
  TAllSubscriber late;
  int lateGot = 0;
  late.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) { ++lateGot; };
  // Runs again for the second message, when the other subscriber is already on the bus;
  // subscribing twice does nothing, so it still gets that message just once.
  first.OnReceiveMessage = [&](TObject*, TInfoBusMessage&, TSubscription*, TMessageResult*) { late.Subscribe(); };
  first.Subscribe();
  TStringMessage m1, m2;
  Bus().SendMessage(&m1, nullptr);
  EXPECT_EQ(lateGot, 0);
  Bus().SendMessage(&m2, nullptr);
  EXPECT_EQ(lateGot, 1);
}

TEST(InfoBusSubscriptions, DuplicateSubscriptionAndNilArgumentsAreRefused) {
  TAdministrator admin;
  TStringSubscriber s(&admin, nullptr, true);
  const int slots = Bus().GetSubscriptionList().GetSubscriptionCount();
  s.Subscribe();  // already subscribed: nothing happens
  EXPECT_EQ(Bus().GetSubscriptionList().GetSubscriptionCount(), slots);
  try {
    // Goes past the subscriber's own check straight to the bus, which raises where Subscribe
    // quietly returns.
    Bus().AddSubscription(s.GetSubscription());
    FAIL();
  } catch (const EInfoBusError& e) {
    EXPECT_EQ(e.Message, "Attempting to add duplicate subscription to subscription list");
  }
  // Each class refuses a nil argument in its constructor with its own exception, so no half-built
  // object can reach the bus.
  EXPECT_THROW(TSubscription(nullptr), ENoSubscriberError);
  EXPECT_THROW(TTrigger(nullptr), ENoPublisherError);
  EXPECT_THROW(TStringPublisher(nullptr), ENoObservedObjectError);
}

TEST(InfoBusSubscriptions, ObservedObjectChangeIsFollowedOnTheBus) {
  TAdministrator a, b;
  TStringPublisher pa(&a), pb(&b);
  std::vector<std::string> got;
  TStringSubscriber s(
      &a, [&](TObject*, TObject*, TMessageResult*, const std::string& t) { got.push_back(t); }, true);
  pa.Publish("from a");
  // Changes the filter of a live subscription without unsubscribing: lines about the old object
  // stop and those about the new one arrive.
  s.SetObservedObject(&b);
  pa.Publish("from a again");
  pb.Publish("from b");
  EXPECT_EQ(got, (std::vector<std::string>{"from a", "from b"}));
  s.Unsubscribe();
  pb.Publish("after unsubscribe");
  EXPECT_EQ(got.size(), 2u);
}

TEST(InfoBusSubscriptions, StateSubscriberDispatchesByMessageKind) {
  class TStateSubscription : public TSubscription {
  public:
    using TSubscription::TSubscription;
    // Accepts a state message of any kind, so the choice of handler is left to the subscriber,
    // which is what this test is about.
    bool AcceptMessage(const TInfoBusMessage& m) override { return QVAIs<TObjectStateMessage>(&m); }
  };
  TCustomStateSubscriber sub;
  TStateSubscription subscription(&sub);
  std::vector<std::string> calls;
  // Builds a handler that notes its label and the message class. The label is captured by value
  // and the list by reference, so the list has to outlive the handlers.
  auto rec = [&](const char* what) {
    return [&calls, what](TObject*, TObject*, TMessageResult*, TClass c) {
      calls.push_back(std::string(what) + ":" + c->ClassName());
    };
  };
  sub.OnStateMessage = rec("state");
  sub.OnObjectChanged = rec("changed");
  sub.OnObjectDestroyed = rec("destroyed");
  // Added to the bus directly, so it must also be removed by hand before the local objects go out
  // of scope.
  Bus().AddSubscription(&subscription);
  TAdministrator a;
  TObjectChangedMessage changed;
  TObjectDestroyedMessage destroyed;
  TObjectCreatedMessage created;  // no OnObjectCreated: only the general event
  changed.ObservedObject = destroyed.ObservedObject = created.ObservedObject = &a;
  Bus().SendMessage(&changed, nullptr);
  Bus().SendMessage(&destroyed, nullptr);
  Bus().SendMessage(&created, nullptr);
  Bus().RemoveSubscription(&subscription);
  // The general state event comes first for each message, then the specific one when it is set;
  // the created message has no specific handler and leaves a single entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"state:TObjectChangedMessage", "changed:TObjectChangedMessage",
                                             "state:TObjectDestroyedMessage", "destroyed:TObjectDestroyedMessage",
                                             "state:TObjectCreatedMessage"}));
}

TEST(InfoBusListeners, MulticastedEventCallsListenersInOrderAndResultListenersRemove) {
  TMulticastedEvent ev;
  TQVAEventData data;
  ev.SetEventData(&data);
  std::vector<int> order;
  // The event passes itself as the sender, together with the data object set on it beforehand.
  ev.AddListener([&](TObject* sender, TQVAEventData* d) {
    EXPECT_EQ(sender, &ev);
    EXPECT_EQ(d, &data);
    order.push_back(1);
  });
  ev.AddListener(nullptr);  // no method: skipped
  // The returned value identifies this listener for the later removal.
  auto* second = ev.AddListener([&](TObject*, TQVAEventData*) { order.push_back(2); });
  ev.NotifyListeners();
  ev.RemoveListener(second);
  ev.NotifyListeners();
  // The first round calls both listeners in the order they were added; the second finds just the
  // first one left.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));

  TResultListenerManager m;
  m.AddObject(new TResultListener(7, nullptr));
  m.AddObject(new TResultListener(9, nullptr));
  // Removal goes by position, not by command ID, so the listener with ID 9 moves up to index 0. An
  // index past the end raises, as the last check shows.
  m.Remove(0);
  ASSERT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetItem(0)->CommandID, 9);
  EXPECT_THROW(m.Remove(3), EListError);
}
