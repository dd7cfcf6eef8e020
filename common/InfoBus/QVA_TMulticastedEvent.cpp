/*
 * Keeps a list of callbacks and calls them in turn with the event data currently set.
 */
#include "QVA_TMulticastedEvent.h"

TMCEventListener* TMulticastedEvent::AddListener(TMCEventMethod Method) {
  auto* l = new TMCEventListener(std::move(Method));
  FListeners.AddObject(l);
  return l;
}

void TMulticastedEvent::RemoveListener(TMCEventListener* Listener) { FListeners.RemoveObject(Listener); }

void TMulticastedEvent::NotifyListeners() {
  // The count is read again on each pass, so a listener appended by a handler is called in the
  // same round.
  for (int i = 0; i < FListeners.GetCount(); ++i) {
    TMCEventListener* l = FListeners.GetItem(i);
    if (l->Method) l->Method(this, FEventData);
  }
}
