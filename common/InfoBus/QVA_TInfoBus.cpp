/*
 * Delivers each message synchronously, in the sender's thread. TStringPublisher and TStringTrigger
 * build a message and pass it to TInfoBus::SendMessage, which numbers it and walks the
 * subscription list. A subscription that accepts the message copies it and hands the copy to its
 * subscriber, whose handlers fill in a result. Handlers may send, subscribe and unsubscribe during
 * a delivery: the message stack refuses a message matching one still being delivered, and the list
 * lock keeps slots in place until the outermost delivery ends. Subscriptions belong to their
 * subscribers, while the list owns only the containers that link to them.
 */
#include "QVA_TInfoBus.h"

#include <atomic>
#include <memory>

#include "QVA_SysUtils.h"
#include "QVA_Tick.h"

// ---------------------------------------------------------------------------
// Messages

void TInfoBusMessage::AssignTo(TInfoBusMessage& Dest) const { Dest.MessageID = MessageID; }

bool TInfoBusMessage::Match(const TInfoBusMessage& Other) const {
  return Other.ClassType() == ClassType() && InternalMatch(Other);
}

bool TInfoBusMessage::InternalMatch(const TInfoBusMessage& Other) const {
  // The overrides in derived classes call this first and then static_cast Other to their own
  // class, so the exact class must already agree here.
  QVAAssert(Other.ClassType() == ClassType(), "InternalMatch called with an incorrect class of Message");
  return MessageID == Other.MessageID;
}

void TObjectStateMessage::AssignTo(TInfoBusMessage& Dest) const {
  // A Dest of another class skips this part and receives only the base fields.
  if (auto* d = dynamic_cast<TObjectStateMessage*>(&Dest)) d->ObservedObject = ObservedObject;
  TInfoBusMessage::AssignTo(Dest);
}

bool TObjectStateMessage::InternalMatch(const TInfoBusMessage& Other) const {
  // An equal MessageID settles it, as when the same message object is sent again while still on
  // the stack. Otherwise two messages of one class match when they concern the same object.
  if (TInfoBusMessage::InternalMatch(Other)) return true;
  return static_cast<const TObjectStateMessage&>(Other).ObservedObject == ObservedObject;
}

std::string TObjectStateMessage::GetDebugString() const {
  if (!ObservedObject) return "Observed Object = nil";
  return "Observed Object = [" + std::to_string(reinterpret_cast<uintptr_t>(ObservedObject)) + "] " +
         ObservedObject->ClassName();
}

void TStringMessage::AssignTo(TInfoBusMessage& Dest) const {
  if (auto* d = dynamic_cast<TStringMessage*>(&Dest)) {
    d->ObservedObject = ObservedObject;
    d->Message = Message;
  }
  TInfoBusMessage::AssignTo(Dest);
}

bool TStringMessage::InternalMatch(const TInfoBusMessage& Other) const {
  if (TInfoBusMessage::InternalMatch(Other)) return true;
  const auto& o = static_cast<const TStringMessage&>(Other);
  // Both object and text must agree. A handler that republishes "A" about the same object while
  // "A" is being delivered is refused, but "B" goes through.
  return o.ObservedObject == ObservedObject && o.Message == Message;
}

// ---------------------------------------------------------------------------
// Results and stack

void TMessageResultList::AddResult(TMessageResult* Result) {
  if (IndexOfObject(Result) < 0) AddObject(Result);
}

void TMessageStack::Push(TInfoBusMessage* Message) {
  if (Count() > MaxMessages)
    throw EMessageStackError("Message Stack overflow, maximum allowed messages exceeded");
  if (Unique) {
    // The whole stack is searched, not just its top, so a loop that runs through several other
    // messages is also stopped.
    for (TInfoBusMessage* m : FMessages)
      if (m->Match(*Message))
        throw EMessageStackDuplicateMessageError(
            "Message matches an existing  message on Stack: Uniqueness in Force");
  }
  FMessages.push_back(Message);
}

void TMessageStack::Pop(TInfoBusMessage* Message) {
  // Deliveries nest strictly, so each one must remove its own message before the outer one can
  // remove its own.
  if (FMessages.empty() || FMessages.back() != Message)
    throw EMessageStackError("Message was not the last on the stack, Pop Failed");
  FMessages.pop_back();
}

// ---------------------------------------------------------------------------
// Subscriptions

TSubscription::TSubscription(TSubscriber* Subscriber) : FSubscriber(Subscriber) {
  if (!Subscriber) throw ENoSubscriberError("Nil pointer passed to TSubscription.Create");
}

TSubscription::~TSubscription() {
  // A subscription freed while still on the bus leaves a deleted slot
  // behind rather than a dangling one.
  if (FContainer) FContainer->Delete();
}

bool TSubscription::AcceptMessage(const TInfoBusMessage&) { return false; }

TMessageResult* TSubscription::CreateMessageResult() { return new TMessageResult(); }

TMessageResult* TSubscription::ReceiveMessage(const TInfoBusMessage& Message) {
  if (!AcceptMessage(Message)) return nullptr;
  return NotifyMessage(Message);
}

// Each subscriber works on a private copy, so changes made by one handler don't reach the next
// subscriber or the sender. The copy dies on return, so a handler must not keep a reference to it.
// Should the handler throw, the unique_ptr frees the result too; only a normal return passes it to
// the caller.
TMessageResult* TSubscription::NotifyMessage(const TInfoBusMessage& Message) {
  std::unique_ptr<TMessageResult> result(CreateMessageResult());
  std::unique_ptr<TObject> made(Message.ClassType()->Create());
  auto* copy = dynamic_cast<TInfoBusMessage*>(made.get());
  QVAAssert(copy != nullptr, "Message class " + Message.ClassName() + " has no virtual constructor");
  copy->Assign(Message);
  FSubscriber->ReceiveMessage(*copy, this, result.get());
  return result.release();
}

bool TSubscription::GetSubscribed() const { return FSubscriber->GetSubscribed(); }

bool TStringSubscription::AcceptMessage(const TInfoBusMessage& Message) {
  const auto* m = dynamic_cast<const TStringMessage*>(&Message);
  return m && (ObservedObject == nullptr || ObservedObject == m->ObservedObject);
}

// ---------------------------------------------------------------------------
// Subscribers

TSubscriber::~TSubscriber() { Unsubscribe(); }

void TSubscriber::Subscribe() {
  if (FSubscribed) return;
  DoSubscribe();
  // Set only after DoSubscribe: TInfoBus::AddSubscription throws when the subscriber already
  // reports itself as subscribed. If DoSubscribe throws, the flag stays false and Subscribe can be
  // tried again.
  FSubscribed = true;
}

void TSubscriber::Unsubscribe() {
  if (!FSubscribed) return;
  DoUnsubscribe();
  FSubscribed = false;
}

void TSubscriber::ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription, TMessageResult* Result) {
  if (Result) Result->SetMessageReceived(true);
  if (OnReceiveMessage) OnReceiveMessage(this, Message, Subscription, Result);
}

TStringSubscriber::TStringSubscriber(TObject* ObservedObject, TStringEvent AOnStringMessage, bool SubscribeNow)
    : OnStringMessage(std::move(AOnStringMessage)),
      FObservedObject(ObservedObject),
      FSubscription(new TStringSubscription(this)) {
  FSubscription->ObservedObject = ObservedObject;
  if (SubscribeNow) Subscribe();
}

TStringSubscriber::~TStringSubscriber() {
  // Must run here, while virtual calls still reach this class's DoUnsubscribe, and before the
  // subscription it takes off the bus is freed.
  Unsubscribe();
  delete FSubscription;
}

void TStringSubscriber::SetObservedObject(TObject* Object) {
  if (Object == FObservedObject) return;
  FObservedObject = Object;
  FSubscription->ObservedObject = Object;
}

void TStringSubscriber::DoSubscribe() {
  // The bus is gone during late program shutdown. Subscribing then does nothing, though Subscribe
  // still sets its flag.
  if (TInfoBus* bus = InfoBus()) bus->AddSubscription(FSubscription);
}

void TStringSubscriber::DoUnsubscribe() {
  if (TInfoBus* bus = InfoBus()) bus->RemoveSubscription(FSubscription);
}

void TStringSubscriber::ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription,
                                       TMessageResult* Result) {
  // The general OnReceiveMessage handler runs first and sees the same copy, so what it changes is
  // visible to OnStringMessage.
  TSubscriber::ReceiveMessage(Message, Subscription, Result);
  if (auto* m = dynamic_cast<TStringMessage*>(&Message))
    if (OnStringMessage) OnStringMessage(this, m->ObservedObject, Result, m->Message);
}

void TCustomStateSubscriber::ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription,
                                            TMessageResult* Result) {
  TSubscriber::ReceiveMessage(Message, Subscription, Result);
  auto* m = dynamic_cast<TObjectStateMessage*>(&Message);
  if (!m) return;
  const TClass c = m->ClassType();
  // OnStateMessage fires for every state message, before at most one of the specific events below.
  // It receives the class so that one handler can tell the kinds apart.
  if (OnStateMessage) OnStateMessage(this, m->ObservedObject, Result, c);
  if (QVAIs<TObjectChangedMessage>(m)) {
    if (OnObjectChanged) OnObjectChanged(this, m->ObservedObject, Result, c);
  } else if (QVAIs<TObjectCreatedMessage>(m)) {
    if (OnObjectCreated) OnObjectCreated(this, m->ObservedObject, Result, c);
  } else if (QVAIs<TObjectDestroyedMessage>(m)) {
    if (OnObjectDestroyed) OnObjectDestroyed(this, m->ObservedObject, Result, c);
  }
}

// ---------------------------------------------------------------------------
// Subscription list

TSubscriptionContainer::TSubscriptionContainer(TSubscription* Subscription) {
  QVAAssert(Subscription->FContainer == nullptr,
            "Attempting to place a subscription into a container when it already has a container");
  FSubscription = Subscription;
  Subscription->FContainer = this;
}

TSubscriptionContainer::~TSubscriptionContainer() { Delete(); }

void TSubscriptionContainer::Delete() {
  // Both directions of the link are cut, so whichever side is destroyed first, the other holds no
  // dangling pointer. A second call changes nothing.
  if (FSubscription) FSubscription->FContainer = nullptr;
  FSubscription = nullptr;
  Index = -1;
}

TSubscriptionList::~TSubscriptionList() {
  // Empty slots are harmless, since deleting nullptr does nothing. Each container's destructor
  // unties its subscription, which lives on with its subscriber.
  for (auto* c : FContainers) delete c;
}

void TSubscriptionList::AddSubscription(TSubscription* Subscription) {
  auto* c = new TSubscriptionContainer(Subscription);
  FContainers.push_back(c);
  c->Index = static_cast<int>(FContainers.size()) - 1;
}

void TSubscriptionList::ExtractSubscription(TSubscription* Subscription) {
  TSubscriptionContainer* c = Subscription->GetContainer();
  if (!c) return;
  // Read before Delete, which resets Index to -1.
  const int i = c->Index;
  if (Locked) {
    // A delivery is walking the list, so the container stays in its slot without a subscription.
    // The walk then gets nullptr from GetSubscriptions and passes over it.
    c->Delete();
  } else {
    if (i >= 0 && i < GetSubscriptionCount() && FContainers[size_t(i)] == c) FContainers[size_t(i)] = nullptr;
    delete c;
  }
  HasDeletions = true;
}

void TSubscriptionList::LockList() {
  Locked = true;
  ++LockCount;
}

void TSubscriptionList::UnlockList() {
  // Nested deliveries each take a lock. With LockCount at 2, the inner unlock leaves 1 and
  // returns, and only the outer one releases the list and may purge it.
  if (--LockCount > 0) return;
  LockCount = 0;
  Locked = false;
  if (HasDeletions) PurgeList();
}

void TSubscriptionList::PurgeList() {
  // HasDeletions stays true on these early returns, so later outermost unlocks keep counting up to
  // the real compaction.
  if (++PurgeCount <= 500) return;
  PurgeCount = 0;
  std::vector<TSubscriptionContainer*> kept;
  for (auto* c : FContainers) {
    if (!c) continue;
    if (c->IsDeleted()) {
      delete c;
      continue;
    }
    // Survivors keep their order but move forward, so Index must follow: with slots A, empty, B,
    // the container B goes from 2 to 1. ExtractSubscription finds the slot through this number.
    c->Index = static_cast<int>(kept.size());
    kept.push_back(c);
  }
  FContainers.swap(kept);
  HasDeletions = false;
}

TSubscription* TSubscriptionList::GetSubscriptions(int Index) const {
  if (Index < 0 || Index >= GetSubscriptionCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  const TSubscriptionContainer* c = FContainers[size_t(Index)];
  return c ? c->GetSubscription() : nullptr;
}

// ---------------------------------------------------------------------------
// The bus

int32_t TInfoBus::GetNextMessageID() { return static_cast<int32_t>(++FMessageCounter); }

void TInfoBus::AddSubscription(TSubscription* Subscription) {
  if (Subscription->GetSubscribed())
    throw EInfoBusError("Attempting to add duplicate subscription to subscription list");
  FSubscriptions.AddSubscription(Subscription);
}

void TInfoBus::RemoveSubscription(TSubscription* Subscription) { FSubscriptions.ExtractSubscription(Subscription); }

void TInfoBus::SendMessage(TInfoBusMessage* Message, TMessageResultList* Results) {
  if (!Message) throw ENoMessageError("Nil pointer passed to TInfoBus.SendMessage");
  std::unique_ptr<TMessageResultList> own;
  if (!Results) {
    // A temporary list lets the hooks and the delivery work with a list even when the caller wants
    // no results. It frees the collected results with it.
    own = std::make_unique<TMessageResultList>();
    Results = own.get();
  }
  FSending = true;
  auto finish = [&] {
    FSending = false;
    own.reset();
    // After a send made from inside a delivery the list is still locked by the outer one, so
    // OnIdle waits for the outermost send. It also runs after a cancelled or failed send.
    if (!FSubscriptions.Locked && OnIdle) OnIdle(this);
  };
  try {
    Message->MessageID = GetNextMessageID();
    if (OnBeforeSend) OnBeforeSend(*Message, Results);
    // OnBeforeSend can veto the message by setting Cancelled; then nothing is delivered or timed,
    // and OnMessageSent stays silent.
    if (!Message->Cancelled) {
      const int64_t start = QueryPerformanceCounter();
      InternalSendMessage(Message, Results);
      const int64_t ticks = QueryPerformanceCounter() - start;
      const int64_t perMs = QueryPerformanceFrequency() / 1000;
      // At 10,000,000 ticks per second perMs is 10,000, so 25,000 ticks give 2.5 ms. A frequency
      // below 1000 makes perMs 0, which the test keeps out of the division.
      FLastSendTime = perMs == 0 ? 0.0 : double(ticks) / double(perMs);
      if (OnMessageSent) OnMessageSent(*Message, Results, FLastSendTime);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TInfoBus::InternalSendMessage(TInfoBusMessage* Message, TMessageResultList* Results) {
  try {
    FStack.Push(Message);
  } catch (const EMessageStackDuplicateMessageError&) {
    if (Results) {
      auto* r = new TMessageResult();
      r->SetDuplicateRefused(true);
      Results->AddResult(r);
    }
    if (OnDuplicateMessage) OnDuplicateMessage(*Message);
    return;
  }
  FSubscriptions.LockList();
  auto finish = [&] {
    FSubscriptions.UnlockList();
    FStack.Pop(Message);
  };
  try {
    // The count is taken once. Subscriptions added by handlers are appended beyond n and first see
    // the next message, while the lock keeps positions below n stable.
    const int n = FSubscriptions.GetSubscriptionCount();
    for (int i = 0; i < n; ++i) {
      TSubscription* s = FSubscriptions.GetSubscriptions(i);
      if (!s) continue;
      TMessageResult* r = s->ReceiveMessage(*Message);
      if (!r) continue;
      if (Results)
        Results->AddResult(r);
      else
        delete r;
    }
  } catch (...) {
    // Lock and stack entry must be released on failure too; otherwise the list would stay locked
    // and later matching messages would be refused as duplicates.
    finish();
    throw;
  }
  finish();
}

namespace {
std::atomic<bool> gInfoBusFinalized{false};

struct TInfoBusHolder {
  TInfoBus* Bus = new TInfoBus();
  ~TInfoBusHolder() {
    // Set before the bus is freed, so code running during or after its destruction gets nullptr
    // from InfoBus instead of a dying object.
    gInfoBusFinalized.store(true);
    delete Bus;
    Bus = nullptr;
  }
};
}  // namespace

TInfoBus* InfoBus() {
  // Tested before the static is touched, because holder may already have been destroyed. The bus
  // itself is created on the first call.
  if (gInfoBusFinalized.load()) return nullptr;
  static TInfoBusHolder holder;
  return holder.Bus;
}

// ---------------------------------------------------------------------------
// Publishers

TTrigger::TTrigger(TPublisher* Publisher) : FPublisher(Publisher) {
  if (!Publisher) throw ENoPublisherError("Nil pointer passed to TTrigger.Create");
}

TStringTrigger::TStringTrigger(TPublisher* Publisher, TObject* ObservedObject)
    : TTrigger(Publisher), FObservedObject(ObservedObject) {
  if (!ObservedObject) throw ENoObservedObjectError("Cannot create TStringTrigger with nil ObservedObject");
}

void TStringTrigger::Trigger(const std::string& Text) {
  if (!Text.empty()) LastText = Text;
  TInfoBus* bus = InfoBus();
  if (!bus) return;
  // The message can live on the stack because SendMessage returns only after every delivery has
  // finished.
  TStringMessage m;
  m.ObservedObject = FObservedObject;
  m.Message = LastText;
  bus->SendMessage(&m, nullptr);
}

TStringPublisher::TStringPublisher(TObject* ObservedObject) : FTrigger(new TStringTrigger(this, ObservedObject)) {}

TStringPublisher::~TStringPublisher() { delete FTrigger; }

void TStringPublisher::Publish(const std::string& Text) {
  if (!Text.empty()) LastText = Text;
  // Passes the remembered text, so before any text has been published an empty string goes through
  // to the trigger, which falls back on its own LastText.
  FTrigger->Trigger(LastText);
}
