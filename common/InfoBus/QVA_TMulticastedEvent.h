// An event with any number of listeners, called in the order they were added.
#pragma once

#include <functional>

#include "QVA_Class.h"
#include "QVA_TBaseObject.h"

// What a multicasted event hands its listeners; subclasses carry the data.
class TQVAEventData : public TObject {
  QVA_CLASS(TQVAEventData, TObject)
};

using TMCEventMethod = std::function<void(TObject* Sender, TQVAEventData* EventData)>;

class TMCEventListener : public TObject {
  QVA_CLASS(TMCEventListener, TObject)
public:
  TMCEventListener() = default;
  explicit TMCEventListener(TMCEventMethod AMethod) : Method(std::move(AMethod)) {}
  TMCEventMethod Method;
};

// Owns its listeners.
class TMCEventListenerManager : public TObjectManager {
  QVA_CLASS(TMCEventListenerManager, TObjectManager)
public:
  TMCEventListener* GetItem(int Index) const { return GetItemAs<TMCEventListener>(Index); }
};

class TMulticastedEvent : public TObject {
  QVA_CLASS(TMulticastedEvent, TObject)
public:
  // Returns the listener, owned by the event; pass it to RemoveListener to
  // stop listening.
  TMCEventListener* AddListener(TMCEventMethod Method);
  void RemoveListener(TMCEventListener* Listener);
  TMCEventListenerManager& GetListeners() { return FListeners; }

  TQVAEventData* GetEventData() const { return FEventData; }
  void SetEventData(TQVAEventData* Data) { FEventData = Data; }  // not owned
  // Calls every listener with a method, in list order, the event as sender.
  void NotifyListeners();

private:
  TMCEventListenerManager FListeners;
  TQVAEventData* FEventData = nullptr;
};
