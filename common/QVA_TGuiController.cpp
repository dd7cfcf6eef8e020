/*
 * Collects refresh requests from control elements and runs them once no lock is held and the info
 * bus is idle. An element that goes dirty is refreshed at once or queued; the last unlock or the
 * bus's idle event then drains the queue. Elements and lock scopes each hold a reference to the
 * one shared controller, which detaches from the bus and frees itself when the last goes.
 */
#include "QVA_TGuiController.h"

#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_DialogService.h"
#include "QVA_SysUtils.h"
#include "QVA_TInfoBus.h"

namespace {
TGuiController* gInstance = nullptr;

struct TGuiControllerFinalizer {
  // The presenter it may need at the end must be made before it.
  TGuiControllerFinalizer() { (void)DialogService(); }
  ~TGuiControllerFinalizer() { GuiControllerFinalization(); }
};
}  // namespace

TGuiController* TGuiController::Create() {
  static TGuiControllerFinalizer finalizer;
  // A controller can be made again after the last release, so the bus hook is set each time one is
  // made.
  if (!gInstance) {
    gInstance = new TGuiController();
    if (TInfoBus* bus = InfoBus()) bus->OnIdle = [](TObject* Sender) {
      if (gInstance) gInstance->InfoBusIdle(Sender);
    };
  }
  ++gInstance->FRefCount;
  return gInstance;
}

void TGuiController::Free() {
  if (--FRefCount > 0) return;
  FDirty.clear();
  if (TInfoBus* bus = InfoBus()) bus->OnIdle = nullptr;
  gInstance = nullptr;
  delete this;
}

TGuiController* TGuiController::Instance() { return gInstance; }

bool TGuiController::BusIdle() {
  TInfoBus* bus = InfoBus();
  return !bus || bus->GetIdle();
}

void TGuiController::Lock() { ++LockCount; }

void TGuiController::UnLock() {
  if (--LockCount > 0) return;
  // An unlock without a matching lock would leave the count negative and make the next Lock
  // ineffective, so it is reset to zero.
  LockCount = 0;
  if (BusIdle()) ProcessList();
}

void TGuiController::UnLockReporting() noexcept {
  bool unlocked = false;
  for (;;) {
    try {
      if (!unlocked) {
        // Set before the call because UnLock has already lowered the count when a refresh raises;
        // a second UnLock would release somebody else's lock.
        unlocked = true;
        UnLock();
      } else {
        ProcessList();
      }
      return;
    } catch (...) {
      // Each failing element has left the list, so this ends.
      ReportCaughtExceptionLater("Refreshing a control");
    }
  }
}

void TGuiController::AddDirtyControl(TControlElement* Element) {
  if (BusIdle() && !GetLocked()) {
    Element->Update();
    return;
  }
  HasDirty = true;
  if (std::find(FDirty.begin(), FDirty.end(), Element) == FDirty.end()) FDirty.push_back(Element);
}

void TGuiController::RemoveDirtyControl(TControlElement* Element) {
  FDirty.erase(std::remove(FDirty.begin(), FDirty.end(), Element), FDirty.end());
}

void TGuiController::ProcessList() {
  if (GetLocked()) return;
  // The front is read anew on each pass because a refresh may add elements or destroy queued ones.
  while (!FDirty.empty()) {
    // Out of the list before its refresh: a refresh that raises is not run
    // again at every later unlock, and one that marks itself dirty again
    // keeps its new entry.
    TControlElement* e = FDirty.front();
    FDirty.erase(FDirty.begin());
    try {
      e->Update();
    } catch (...) {
      // Stays true while elements remain, so the next idle event picks them up.
      HasDirty = !FDirty.empty();
      throw;
    }
  }
  HasDirty = false;
}

void TGuiController::InfoBusIdle(TObject*) {
  if (HasDirty) ProcessList();
}

TControlElement::TControlElement() : FController(TGuiController::Create()) {}

TControlElement::~TControlElement() {
  // The queue holds plain pointers, so the element leaves it first; Free may delete the
  // controller.
  FController->RemoveDirtyControl(this);
  FController->Free();
}

void TControlElement::Dirty() { FController->AddDirtyControl(this); }

void TControlElement::Update() {
  if (OnUpdate) OnUpdate(this);
}

void GuiControllerFinalization() {
  TGuiController* c = TGuiController::Instance();
  if (!c || c->GetLockCount() <= 0) return;
  TMessageBoxRequest r;
  r.Caption = "Error";
  r.Text = "Dangling locks for TGuiController class (" + IntToStr(c->GetLockCount()) + ")";
  r.Buttons = {mbOK};
  r.Icon = 3;
  DialogService().MessageBox(r);
}
