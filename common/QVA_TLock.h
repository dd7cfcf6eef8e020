// A counted re-entrance guard. A model or dialog locks around a change it
// makes and its change handlers ignore what arrives while it is locked, so
// the notifications its own change causes do not feed back into it. The
// count has no floor: an Unlock too many is only undone by as many Locks.
#pragma once

#include <cstdint>

#include "QVA_Class.h"

class TLock : public TObject {
  QVA_CLASS(TLock, TObject)
public:
  TLock() = default;

  void Lock();
  void Unlock();
  bool Locked() const;

private:
  int32_t FCount = 0;
};

// Holds the lock of anything with Lock and Unlock (a TLock, a model object
// with a lock of its own) for the life of a scope, however the scope ends.
template <class T>
class TLockScope {
public:
  explicit TLockScope(T& ALocked) : FLocked(ALocked) { FLocked.Lock(); }
  ~TLockScope() { FLocked.Unlock(); }
  TLockScope(const TLockScope&) = delete;
  TLockScope& operator=(const TLockScope&) = delete;

private:
  T& FLocked;
};
