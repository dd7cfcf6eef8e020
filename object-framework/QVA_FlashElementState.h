// Change and destroy notification of elements: the per-element publisher,
// the subscriptions that enter it, and the subscribers through which bound
// controls, expression evaluators and explorer nodes follow model items.
// Notices are direct calls in the changing thread, not bus deliveries; the
// subscriptions still answer AcceptMessage for bus messages of the
// object-state kinds.
#pragma once

#include <vector>

#include "QVA_TInfoBus.h"

class TFlashElement;
class TManagedFlashObject;
class TFlashElementStateSubscriber;
class TFlashElementStateSubscriberList;

class TCustomFlashElementStateSubscription : public TSubscription {
  QVA_CLASS(TCustomFlashElementStateSubscription, TSubscription)
public:
  using TSubscription::TSubscription;
  virtual void ObservedObjectChanged() = 0;
  virtual void ObservedObjectDestroyed() = 0;
};

class TFlashElementStatePublisher : public TPublisher {
  QVA_CLASS(TFlashElementStatePublisher, TPublisher)
public:
  explicit TFlashElementStatePublisher(TManagedFlashObject* AElement) : FElement(AElement) {}
  ~TFlashElementStatePublisher() override;
  TFlashElementStatePublisher(const TFlashElementStatePublisher&) = delete;
  TFlashElementStatePublisher& operator=(const TFlashElementStatePublisher&) = delete;

  // Every subscription, last registered first.
  void Changed();
  // Every subscription, last registered first, is told; the list is then
  // empty. When a subscriber raises, the others are still told and the first
  // error is passed on: no subscription may keep pointing at the element.
  void Destroying();
  void RegisterListner(TCustomFlashElementStateSubscription* Subscription);
  void UnregisterListner(TCustomFlashElementStateSubscription* Subscription);

  TManagedFlashObject* GetElement() const { return FElement; }
  int Count() const { return static_cast<int>(FSubscriptions.size()); }

private:
  TManagedFlashObject* FElement;
  std::vector<TCustomFlashElementStateSubscription*> FSubscriptions;
};

class TFlashElementStateSubscription : public TCustomFlashElementStateSubscription {
  QVA_CLASS(TFlashElementStateSubscription, TCustomFlashElementStateSubscription)
public:
  explicit TFlashElementStateSubscription(TFlashElementStateSubscriber* Subscriber);
  ~TFlashElementStateSubscription() override;

  TFlashElement* GetObservedObject() const { return FElement; }
  void SetObservedObject(TFlashElement* Element);
  bool AcceptMessage(const TInfoBusMessage& Message) override;
  void ObservedObjectChanged() override;
  void ObservedObjectDestroyed() override;
  virtual void RegisterObject(TFlashElement* Element);
  virtual void UnregisterObject(TFlashElement* Element);

private:
  TFlashElementStateSubscriber* FOwner;
  TFlashElement* FElement = nullptr;
};

class TFlashElementStateSubscriptionList : public TCustomFlashElementStateSubscription {
  QVA_CLASS(TFlashElementStateSubscriptionList, TCustomFlashElementStateSubscription)
public:
  explicit TFlashElementStateSubscriptionList(TFlashElementStateSubscriberList* Subscriber);
  ~TFlashElementStateSubscriptionList() override;

  void AddObservedObject(TFlashElement* Element);
  void RemoveObservedObject(TFlashElement* Element);
  void Clear();
  int Count() const { return static_cast<int>(FElements.size()); }
  TFlashElement* GetItem(int Index) const { return FElements.at(static_cast<size_t>(Index)); }
  bool AcceptMessage(const TInfoBusMessage& Message) override;
  void ObservedObjectChanged() override;
  void ObservedObjectDestroyed() override;
  virtual void RegisterObject(TFlashElement* Element);
  virtual void UnregisterObject(TFlashElement* Element);

private:
  TFlashElementStateSubscriberList* FOwner;
  std::vector<TFlashElement*> FElements;
};

// Follows one element. Its handlers receive (subscriber, element, nil result,
// TObjectChangedMessage or TObjectDestroyedMessage class).
class TFlashElementStateSubscriber : public TCustomStateSubscriber {
  QVA_CLASS(TFlashElementStateSubscriber, TCustomStateSubscriber)
public:
  TFlashElementStateSubscriber(TFlashElement* Element, bool SubscribeNow, TStateEvent AOnStateMessage);
  ~TFlashElementStateSubscriber() override;

  TFlashElement* GetObservedObject() const { return FElement; }
  void SetObservedObject(TFlashElement* Element);
  TFlashElementStateSubscription* GetSubscription() const { return FSubscription; }
  virtual void ObservedObjectChanged();
  virtual void ObservedObjectDestroyed();

protected:
  void DoSubscribe() override;
  void DoUnsubscribe() override;

private:
  TFlashElement* FElement = nullptr;
  TFlashElementStateSubscription* FSubscription;
};

// Follows several elements; its handlers learn only that one of them changed
// or went away (the observed element they receive is nil).
class TFlashElementStateSubscriberList : public TCustomStateSubscriber {
  QVA_CLASS(TFlashElementStateSubscriberList, TCustomStateSubscriber)
public:
  TFlashElementStateSubscriberList(TFlashElement* FirstElement, bool SubscribeNow, TStateEvent AOnStateMessage);
  ~TFlashElementStateSubscriberList() override;

  void AddObservedObject(TFlashElement* Element);
  void Clear();
  TFlashElementStateSubscriptionList* GetSubscription() const { return FSubscription; }
  virtual void ObservedObjectChanged();
  virtual void ObservedObjectDestroyed();

protected:
  void DoSubscribe() override;
  void DoUnsubscribe() override;

private:
  TFlashElementStateSubscriptionList* FSubscription;
};
