/*
 * Carries an element's change and destroy notices to the handlers that follow it. The publisher
 * calls the subscriptions entered in it, a subscription passes the notice to its owning
 * subscriber, and the subscriber fires OnStateMessage and then the handler for that kind of
 * notice. Publisher and subscriptions are linked by raw pointers without ownership, so a
 * subscription has to leave the publisher before either is freed. The single form tracks one
 * element, the list form a set of them.
 */
#include "QVA_FlashElementState.h"

#include <algorithm>
#include <exception>

#include "QVA_FlashElement.h"

// ---------------------------------------------------------------------------
// Publisher

TFlashElementStatePublisher::~TFlashElementStatePublisher() = default;

void TFlashElementStatePublisher::Changed() {
  // A handler may subscribe or unsubscribe; the list is read afresh each step.
  for (int i = Count() - 1; i >= 0; --i) {
    // Handlers may shorten the list during the walk: if the call for index 3 leaves two entries,
    // index 2 is skipped and the walk goes on at 1. Without the test the next access would run
    // past the end.
    if (i >= Count()) continue;
    FSubscriptions[static_cast<size_t>(i)]->ObservedObjectChanged();
  }
}

void TFlashElementStatePublisher::Destroying() {
  std::exception_ptr first;
  while (!FSubscriptions.empty()) {
    // Taken off the list before the call, so the loop ends even when the notice raises. A
    // subscription deleted by an earlier handler has already left through its destructor and is
    // not touched here.
    TCustomFlashElementStateSubscription* s = FSubscriptions.back();
    FSubscriptions.pop_back();
    try {
      s->ObservedObjectDestroyed();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TFlashElementStatePublisher::RegisterListner(TCustomFlashElementStateSubscription* Subscription) {
  // Kept free of duplicates, so that a single erase in UnregisterListner removes the subscription
  // completely.
  if (std::find(FSubscriptions.begin(), FSubscriptions.end(), Subscription) == FSubscriptions.end())
    FSubscriptions.push_back(Subscription);
}

void TFlashElementStatePublisher::UnregisterListner(TCustomFlashElementStateSubscription* Subscription) {
  auto it = std::find(FSubscriptions.begin(), FSubscriptions.end(), Subscription);
  // Not finding it is normal: Destroying takes entries off before telling them, and a subscription
  // list then clears itself and asks to leave again.
  if (it != FSubscriptions.end()) FSubscriptions.erase(it);
}

namespace {
// An element without a publisher is passed over like a null one, here and in Leave.
void Enter(TFlashElement* Element, TCustomFlashElementStateSubscription* Subscription) {
  if (Element && Element->GetPublisher()) Element->GetPublisher()->RegisterListner(Subscription);
}
void Leave(TFlashElement* Element, TCustomFlashElementStateSubscription* Subscription) {
  if (Element && Element->GetPublisher()) Element->GetPublisher()->UnregisterListner(Subscription);
}
}  // namespace

// ---------------------------------------------------------------------------
// Single subscription

TFlashElementStateSubscription::TFlashElementStateSubscription(TFlashElementStateSubscriber* Subscriber)
    : TCustomFlashElementStateSubscription(Subscriber), FOwner(Subscriber) {}

TFlashElementStateSubscription::~TFlashElementStateSubscription() { UnregisterObject(FElement); }

void TFlashElementStateSubscription::SetObservedObject(TFlashElement* Element) {
  if (Element == FElement) return;
  // The old element is left first, while FElement still names it; null on either side is fine, as
  // Enter and Leave pass over it.
  UnregisterObject(FElement);
  FElement = Element;
  RegisterObject(Element);
}

void TFlashElementStateSubscription::RegisterObject(TFlashElement* Element) { Enter(Element, this); }
void TFlashElementStateSubscription::UnregisterObject(TFlashElement* Element) { Leave(Element, this); }

void TFlashElementStateSubscription::ObservedObjectChanged() { FOwner->ObservedObjectChanged(); }

void TFlashElementStateSubscription::ObservedObjectDestroyed() {
  // The publisher is emptying its list; no need to leave it.
  FElement = nullptr;
  // FElement is already null here, so a handler may pick a new element at once and
  // SetObservedObject will not reach back into the dying one.
  FOwner->ObservedObjectDestroyed();
}

bool TFlashElementStateSubscription::AcceptMessage(const TInfoBusMessage& Message) {
  auto* m = dynamic_cast<const TObjectStateMessage*>(&Message);
  if (!m) return false;
  // With nothing observed, object-state messages are accepted whatever object they concern; with
  // an element set, just those about that element.
  if (!FElement) return true;
  if (m->ObservedObject != FElement) return false;
  if (QVAIs<TObjectDestroyedMessage>(m)) {
    // Leave the publisher as well, so it never holds a subscription that no
    // longer watches it.
    UnregisterObject(FElement);
    FElement = nullptr;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Subscription list

TFlashElementStateSubscriptionList::TFlashElementStateSubscriptionList(TFlashElementStateSubscriberList* Subscriber)
    : TCustomFlashElementStateSubscription(Subscriber), FOwner(Subscriber) {}

TFlashElementStateSubscriptionList::~TFlashElementStateSubscriptionList() { Clear(); }

void TFlashElementStateSubscriptionList::AddObservedObject(TFlashElement* Element) {
  if (!Element) return;
  if (std::find(FElements.begin(), FElements.end(), Element) != FElements.end()) return;
  FElements.push_back(Element);
  RegisterObject(Element);
}

void TFlashElementStateSubscriptionList::RemoveObservedObject(TFlashElement* Element) {
  if (!Element) return;
  auto it = std::find(FElements.begin(), FElements.end(), Element);
  if (it != FElements.end()) FElements.erase(it);
  UnregisterObject(Element);
}

void TFlashElementStateSubscriptionList::Clear() {
  for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) UnregisterObject(*it);
  FElements.clear();
}

void TFlashElementStateSubscriptionList::RegisterObject(TFlashElement* Element) { Enter(Element, this); }
void TFlashElementStateSubscriptionList::UnregisterObject(TFlashElement* Element) { Leave(Element, this); }

void TFlashElementStateSubscriptionList::ObservedObjectChanged() { FOwner->ObservedObjectChanged(); }

void TFlashElementStateSubscriptionList::ObservedObjectDestroyed() {
  // One death drops the whole set: with A, B and C followed, the end of B also takes the
  // subscription off A and C. The owner is told afterwards, so its handler meets an empty list and
  // can fill it anew.
  Clear();
  FOwner->ObservedObjectDestroyed();
}

bool TFlashElementStateSubscriptionList::AcceptMessage(const TInfoBusMessage& Message) {
  auto* m = dynamic_cast<const TObjectStateMessage*>(&Message);
  if (!m) return false;
  auto it = std::find_if(FElements.begin(), FElements.end(),
                         [&](TFlashElement* e) { return static_cast<TObject*>(e) == m->ObservedObject; });
  if (it == FElements.end()) return false;
  // A bus message about a destroyed element removes just that one, unlike a direct destroy notice.
  // The pointer is passed by value, so erasing its slot does not disturb the call.
  if (QVAIs<TObjectDestroyedMessage>(m)) RemoveObservedObject(*it);
  return true;
}

// ---------------------------------------------------------------------------
// Subscribers

TFlashElementStateSubscriber::TFlashElementStateSubscriber(TFlashElement* Element, bool SubscribeNow,
                                                           TStateEvent AOnStateMessage)
    : FElement(Element), FSubscription(new TFlashElementStateSubscription(this)) {
  FSubscription->SetObservedObject(Element);
  OnStateMessage = std::move(AOnStateMessage);
  if (SubscribeNow) Subscribe();
}

TFlashElementStateSubscriber::~TFlashElementStateSubscriber() {
  Unsubscribe();
  // DoUnsubscribe works through FSubscription, so the subscription is deleted last; its own
  // destructor leaves the publisher if it is still entered.
  delete FSubscription;
}

void TFlashElementStateSubscriber::SetObservedObject(TFlashElement* Element) {
  if (Element == FElement) return;
  FElement = Element;
  FSubscription->SetObservedObject(Element);
}

void TFlashElementStateSubscriber::DoSubscribe() {
  TCustomStateSubscriber::DoSubscribe();
  // FElement outlives an unsubscribe, so subscribing again takes up the same element that
  // DoUnsubscribe had cleared from the subscription.
  if (FSubscription->GetObservedObject() != FElement) FSubscription->SetObservedObject(FElement);
}

void TFlashElementStateSubscriber::DoUnsubscribe() {
  FSubscription->SetObservedObject(nullptr);
  TCustomStateSubscriber::DoUnsubscribe();
}

void TFlashElementStateSubscriber::ObservedObjectChanged() {
  const TClass kind = TObjectChangedMessage::StaticClass();
  if (OnStateMessage) OnStateMessage(this, FElement, nullptr, kind);
  if (OnObjectChanged) OnObjectChanged(this, FElement, nullptr, kind);
}

void TFlashElementStateSubscriber::ObservedObjectDestroyed() {
  const TClass kind = TObjectDestroyedMessage::StaticClass();
  // Kept for the handlers, which still receive the dying element although GetObservedObject
  // already returns null.
  TFlashElement* e = FElement;
  // Forgotten first: a handler that raises must not leave it behind.
  FElement = nullptr;
  if (OnStateMessage) OnStateMessage(this, e, nullptr, kind);
  if (OnObjectDestroyed) OnObjectDestroyed(this, e, nullptr, kind);
}

TFlashElementStateSubscriberList::TFlashElementStateSubscriberList(TFlashElement* FirstElement, bool SubscribeNow,
                                                                   TStateEvent AOnStateMessage)
    : FSubscription(new TFlashElementStateSubscriptionList(this)) {
  FSubscription->AddObservedObject(FirstElement);
  OnStateMessage = std::move(AOnStateMessage);
  if (SubscribeNow) Subscribe();
}

TFlashElementStateSubscriberList::~TFlashElementStateSubscriberList() {
  Unsubscribe();
  delete FSubscription;
}

void TFlashElementStateSubscriberList::AddObservedObject(TFlashElement* Element) {
  FSubscription->AddObservedObject(Element);
}

void TFlashElementStateSubscriberList::Clear() { FSubscription->Clear(); }

void TFlashElementStateSubscriberList::DoSubscribe() { TCustomStateSubscriber::DoSubscribe(); }

void TFlashElementStateSubscriberList::DoUnsubscribe() {
  // Unlike the single subscriber, nothing here remembers the elements, so after subscribing again
  // they have to be added anew.
  FSubscription->Clear();
  TCustomStateSubscriber::DoUnsubscribe();
}

void TFlashElementStateSubscriberList::ObservedObjectChanged() {
  const TClass kind = TObjectChangedMessage::StaticClass();
  if (OnStateMessage) OnStateMessage(this, nullptr, nullptr, kind);
  if (OnObjectChanged) OnObjectChanged(this, nullptr, nullptr, kind);
}

void TFlashElementStateSubscriberList::ObservedObjectDestroyed() {
  const TClass kind = TObjectDestroyedMessage::StaticClass();
  if (OnStateMessage) OnStateMessage(this, nullptr, nullptr, kind);
  if (OnObjectDestroyed) OnObjectDestroyed(this, nullptr, nullptr, kind);
}
