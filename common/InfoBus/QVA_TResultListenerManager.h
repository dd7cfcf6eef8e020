// Listeners waiting for the reply lines of one command identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_Class.h"
#include "QVA_TBaseObject.h"

using TResultListenerMethod = std::function<void(TObject* Sender, const std::string& Text)>;

class TResultListener : public TObject {
  QVA_CLASS(TResultListener, TObject)
public:
  TResultListener() = default;
  TResultListener(int32_t ACommandID, TResultListenerMethod AMethod)
      : CommandID(ACommandID), Method(std::move(AMethod)) {}
  int32_t CommandID = 0;
  TResultListenerMethod Method;
};

// Owns its listeners.
class TResultListenerManager : public TObjectManager {
  QVA_CLASS(TResultListenerManager, TObjectManager)
public:
  TResultListener* GetItem(int Index) const { return GetItemAs<TResultListener>(Index); }
  // Frees the listener at Index and deletes it from the list.
  void Remove(int Index);
};
