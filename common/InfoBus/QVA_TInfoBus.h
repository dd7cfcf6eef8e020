// The synchronous message bus: publishers hand a message to the one global
// bus, every subscription that accepts it gets its own copy at once, in the
// caller's thread. Server event and configuration lines travel on it, and its
// idle hook drives the deferred refresh of bound controls.
//
// The message base is TInfoBusMessage: TMessage is the main-thread
// dispatcher's posted message, and both meet in the server client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_Class.h"
#include "QVA_Exception.h"
#include "QVA_TBaseObject.h"

QVA_DECLARE_EXCEPTION(EMessageError, Exception);
QVA_DECLARE_EXCEPTION(ENoMessageError, EMessageError);
QVA_DECLARE_EXCEPTION(EMessageStackError, Exception);
QVA_DECLARE_EXCEPTION(EMessageStackDuplicateMessageError, Exception);
QVA_DECLARE_EXCEPTION(EInfoBusError, Exception);
QVA_DECLARE_EXCEPTION(ENoSubscriberError, Exception);
QVA_DECLARE_EXCEPTION(ENoPublisherError, Exception);
QVA_DECLARE_EXCEPTION(ENoObservedObjectError, Exception);

// ---------------------------------------------------------------------------
// Messages. Every message class must be default-constructible: the bus makes
// each subscriber's copy through the class's virtual constructor.

class TInfoBusMessage : public TObject {
  QVA_CLASS(TInfoBusMessage, TObject)
public:
  TInfoBusMessage() = default;
  TInfoBusMessage(const TInfoBusMessage&) = delete;
  TInfoBusMessage& operator=(const TInfoBusMessage&) = delete;

  // Copies through Source.AssignTo; Cancelled is never copied.
  void Assign(const TInfoBusMessage& Source) { Source.AssignTo(*this); }
  virtual void AssignTo(TInfoBusMessage& Dest) const;
  // Same exact class, and InternalMatch.
  bool Match(const TInfoBusMessage& Other) const;
  virtual bool InternalMatch(const TInfoBusMessage& Other) const;
  virtual std::string GetDebugString() const { return {}; }

  int32_t MessageID = 0;
  bool Cancelled = false;
};

class TObjectStateMessage : public TInfoBusMessage {
  QVA_CLASS(TObjectStateMessage, TInfoBusMessage)
public:
  void AssignTo(TInfoBusMessage& Dest) const override;
  bool InternalMatch(const TInfoBusMessage& Other) const override;
  std::string GetDebugString() const override;

  TObject* ObservedObject = nullptr;  // not owned
};

class TObjectCreatedMessage : public TObjectStateMessage {
  QVA_CLASS(TObjectCreatedMessage, TObjectStateMessage)
};
class TObjectChangedMessage : public TObjectStateMessage {
  QVA_CLASS(TObjectChangedMessage, TObjectStateMessage)
};
class TObjectDestroyedMessage : public TObjectStateMessage {
  QVA_CLASS(TObjectDestroyedMessage, TObjectStateMessage)
};

class TStringMessage : public TInfoBusMessage {
  QVA_CLASS(TStringMessage, TInfoBusMessage)
public:
  void AssignTo(TInfoBusMessage& Dest) const override;
  bool InternalMatch(const TInfoBusMessage& Other) const override;
  std::string GetDebugString() const override { return Message; }

  TObject* ObservedObject = nullptr;  // not owned
  std::string Message;
};

// ---------------------------------------------------------------------------
// Results

class TMessageResult : public TObject {
  QVA_CLASS(TMessageResult, TObject)
public:
  static constexpr uint8_t mrMessageReceived = 0x01;
  static constexpr uint8_t mrDuplicateRefused = 0x02;

  bool GetMessageReceived() const { return Flags & mrMessageReceived; }
  void SetMessageReceived(bool Value) { SetFlag(mrMessageReceived, Value); }
  bool GetDuplicateRefused() const { return Flags & mrDuplicateRefused; }
  void SetDuplicateRefused(bool Value) { SetFlag(mrDuplicateRefused, Value); }

  uint8_t Flags = 0;

private:
  void SetFlag(uint8_t Bit, bool Value) { Flags = Value ? uint8_t(Flags | Bit) : uint8_t(Flags & ~Bit); }
};

// Owns its results.
class TMessageResultList : public TObjectManager {
  QVA_CLASS(TMessageResultList, TObjectManager)
public:
  // Adds Result unless that very object is already in the list.
  void AddResult(TMessageResult* Result);
  TMessageResult* GetItem(int Index) const { return GetItemAs<TMessageResult>(Index); }
};

// ---------------------------------------------------------------------------
// The stack of messages being delivered, innermost last.

class TMessageStack : public TObject {
  QVA_CLASS(TMessageStack, TObject)
public:
  // Raises EMessageStackError when more than MaxMessages are already on the
  // stack, and, with Unique, EMessageStackDuplicateMessageError when Message
  // matches one of them.
  virtual void Push(TInfoBusMessage* Message);
  // Raises EMessageStackError unless Message is the last on the stack.
  void Pop(TInfoBusMessage* Message);
  int Count() const { return static_cast<int>(FMessages.size()); }

  int MaxMessages = 500;
  bool Unique = true;

private:
  std::vector<TInfoBusMessage*> FMessages;
};

// ---------------------------------------------------------------------------
// Subscriptions and subscribers

class TSubscriber;
class TSubscriptionContainer;

class TSubscription : public TObject {
  QVA_CLASS(TSubscription, TObject)
public:
  // Raises ENoSubscriberError when Subscriber is nil.
  explicit TSubscription(TSubscriber* Subscriber);
  ~TSubscription() override;

  virtual bool AcceptMessage(const TInfoBusMessage& Message);
  virtual TMessageResult* CreateMessageResult();
  // nullptr when the message is refused; otherwise the caller owns the result.
  TMessageResult* ReceiveMessage(const TInfoBusMessage& Message);
  TMessageResult* NotifyMessage(const TInfoBusMessage& Message);

  TSubscriber* GetSubscriber() const { return FSubscriber; }
  bool GetSubscribed() const;
  TSubscriptionContainer* GetContainer() const { return FContainer; }

private:
  friend class TSubscriptionContainer;
  TSubscriptionContainer* FContainer = nullptr;
  TSubscriber* FSubscriber;
};

class TStringSubscription : public TSubscription {
  QVA_CLASS(TStringSubscription, TSubscription)
public:
  using TSubscription::TSubscription;
  // A string message about ObservedObject, or any string message when
  // ObservedObject is nil.
  bool AcceptMessage(const TInfoBusMessage& Message) override;

  TObject* ObservedObject = nullptr;
};

class TSubscriber : public TObject {
  QVA_CLASS(TSubscriber, TObject)
public:
  TSubscriber() = default;
  // A subclass whose DoUnsubscribe does work unsubscribes in its own
  // destructor: by the time this one runs, only the base's empty one is left.
  ~TSubscriber() override;
  TSubscriber(const TSubscriber&) = delete;
  TSubscriber& operator=(const TSubscriber&) = delete;

  void Subscribe();
  void Unsubscribe();
  bool GetSubscribed() const { return FSubscribed; }
  virtual void ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription, TMessageResult* Result);

  std::function<void(TObject* Sender, TInfoBusMessage& Message, TSubscription* Subscription, TMessageResult* Result)>
      OnReceiveMessage;

protected:
  virtual void DoUnsubscribe() {}
  virtual void DoSubscribe() {}

private:
  bool FSubscribed = false;
};

class TStringSubscriber : public TSubscriber {
  QVA_CLASS(TStringSubscriber, TSubscriber)
public:
  using TStringEvent =
      std::function<void(TObject* Sender, TObject* ObservedObject, TMessageResult* Result, const std::string& Text)>;
  TStringSubscriber() : TStringSubscriber(nullptr, nullptr, false) {}
  TStringSubscriber(TObject* ObservedObject, TStringEvent OnStringMessage, bool SubscribeNow);
  ~TStringSubscriber() override;

  TObject* GetObservedObject() const { return FObservedObject; }
  // A subscription already on the bus follows at once.
  void SetObservedObject(TObject* Object);
  TStringSubscription* GetSubscription() const { return FSubscription; }
  void ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription, TMessageResult* Result) override;

  TStringEvent OnStringMessage;

protected:
  void DoSubscribe() override;
  void DoUnsubscribe() override;

private:
  TObject* FObservedObject = nullptr;
  TStringSubscription* FSubscription;
};

class TCustomStateSubscriber : public TSubscriber {
  QVA_CLASS(TCustomStateSubscriber, TSubscriber)
public:
  using TStateEvent =
      std::function<void(TObject* Sender, TObject* ObservedObject, TMessageResult* Result, TClass MessageClass)>;
  void ReceiveMessage(TInfoBusMessage& Message, TSubscription* Subscription, TMessageResult* Result) override;

  TStateEvent OnStateMessage;
  TStateEvent OnObjectCreated;
  TStateEvent OnObjectDestroyed;
  TStateEvent OnObjectChanged;
};

// A slot of the subscription list. It stays in its slot after its
// subscription is taken off during a delivery, so positions never move while
// a delivery walks the list.
class TSubscriptionContainer : public TObject {
  QVA_CLASS(TSubscriptionContainer, TObject)
public:
  // Ties Subscription to the container; a subscription that already has one
  // is a programming error.
  explicit TSubscriptionContainer(TSubscription* Subscription);
  ~TSubscriptionContainer() override;
  void Delete();  // unties them
  bool IsDeleted() const { return FSubscription == nullptr; }
  TSubscription* GetSubscription() const { return FSubscription; }

  int Index = -1;

private:
  TSubscription* FSubscription = nullptr;
};

class TSubscriptionList : public TObject {
  QVA_CLASS(TSubscriptionList, TObject)
public:
  TSubscriptionList() = default;
  ~TSubscriptionList() override;
  TSubscriptionList(const TSubscriptionList&) = delete;
  TSubscriptionList& operator=(const TSubscriptionList&) = delete;

  void AddSubscription(TSubscription* Subscription);
  void ExtractSubscription(TSubscription* Subscription);
  void LockList();
  void UnlockList();
  // Compacts only on every 501st call, so traffic of subscribers coming and
  // going during deliveries costs no list movement.
  void PurgeList();

  // Slots, deleted and empty ones included.
  int GetSubscriptionCount() const { return static_cast<int>(FContainers.size()); }
  // nullptr for an empty slot or a deleted container.
  TSubscription* GetSubscriptions(int Index) const;

  bool Locked = false;
  int LockCount = 0;
  bool HasDeletions = false;
  int PurgeCount = 0;

private:
  std::vector<TSubscriptionContainer*> FContainers;  // owned; nullptr for an empty slot
};

// ---------------------------------------------------------------------------
// The bus

class TInfoBus : public TObject {
  QVA_CLASS(TInfoBus, TObject)
public:
  TInfoBus() = default;
  TInfoBus(const TInfoBus&) = delete;
  TInfoBus& operator=(const TInfoBus&) = delete;

  // Delivers Message to every accepting subscription; Results may be nil.
  // The caller keeps the message.
  void SendMessage(TInfoBusMessage* Message, TMessageResultList* Results);
  void AddSubscription(TSubscription* Subscription);
  void RemoveSubscription(TSubscription* Subscription);
  bool GetIdle() const { return !FSubscriptions.Locked; }
  int32_t GetNextMessageID();
  void InternalSendMessage(TInfoBusMessage* Message, TMessageResultList* Results);

  bool GetSending() const { return FSending; }
  double GetLastSendTime() const { return FLastSendTime; }  // milliseconds
  TSubscriptionList& GetSubscriptionList() { return FSubscriptions; }
  TMessageStack& GetMessageStack() { return FStack; }

  std::function<void(TInfoBusMessage& Message, TMessageResultList* Results)> OnBeforeSend;
  std::function<void(TInfoBusMessage& Message)> OnDuplicateMessage;
  std::function<void(TInfoBusMessage& Message, TMessageResultList* Results, double ElapsedMilliseconds)>
      OnMessageSent;
  std::function<void(TObject* Sender)> OnIdle;

private:
  TSubscriptionList FSubscriptions;
  TMessageStack FStack;
  uint32_t FMessageCounter = 0;
  bool FSending = false;
  double FLastSendTime = 0;
};

// The global bus; nullptr once the program's finalization has freed it.
TInfoBus* InfoBus();

// ---------------------------------------------------------------------------
// Publishers

class TPublisher : public TObject {
  QVA_CLASS(TPublisher, TObject)
};

class TTrigger : public TObject {
  QVA_CLASS(TTrigger, TObject)
public:
  // Raises ENoPublisherError when Publisher is nil.
  explicit TTrigger(TPublisher* Publisher);
  virtual void Trigger() {}
  TPublisher* GetPublisher() const { return FPublisher; }

private:
  TPublisher* FPublisher;
};

class TStringTrigger : public TTrigger {
  QVA_CLASS(TStringTrigger, TTrigger)
public:
  // Raises ENoObservedObjectError when ObservedObject is nil.
  TStringTrigger(TPublisher* Publisher, TObject* ObservedObject);
  using TTrigger::Trigger;
  // An empty Text sends LastText again.
  void Trigger(const std::string& Text);
  TObject* GetObservedObject() const { return FObservedObject; }

  std::string LastText;

private:
  TObject* FObservedObject;
};

class TStringPublisher : public TPublisher {
  QVA_CLASS(TStringPublisher, TPublisher)
public:
  explicit TStringPublisher(TObject* ObservedObject);
  ~TStringPublisher() override;
  TStringPublisher(const TStringPublisher&) = delete;
  TStringPublisher& operator=(const TStringPublisher&) = delete;
  // An empty Text publishes LastText again.
  void Publish(const std::string& Text);
  TStringTrigger* GetTrigger() const { return FTrigger; }

  std::string LastText;

private:
  TStringTrigger* FTrigger;
};
