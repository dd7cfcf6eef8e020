/*
 * Takes the shared GUI controller's reference before its lock and gives them back in reverse, as
 * the controller must be held while it unlocks.
 */
#include "QVA_FlashGuiLock.h"

#include "QVA_TGuiController.h"

TGuiController* FlashGuiLock() {
  TGuiController* c = TGuiController::Create();
  c->Lock();
  return c;
}

void FlashGuiUnlock(TGuiController*& Lock) {
  TGuiController* c = Lock;
  Lock = nullptr;
  if (!c) return;
  c->UnLock();
  c->Free();
}

void FlashGuiUnlockReporting(TGuiController*& Lock) noexcept {
  TGuiController* c = Lock;
  Lock = nullptr;
  if (!c) return;
  c->UnLockReporting();
  c->Free();
}
