#include "QVA_TGuiController.h"

#include <algorithm>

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
  LockCount = 0;
  if (BusIdle()) ProcessList();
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
  while (!FDirty.empty()) {
    TControlElement* e = FDirty.front();
    e->Update();
    // The update may have taken its own entry out (an element freed by its
    // refresh); then the first entry is another element still waiting.
    if (!FDirty.empty() && FDirty.front() == e) FDirty.erase(FDirty.begin());
  }
  HasDirty = false;
}

void TGuiController::InfoBusIdle(TObject*) {
  if (HasDirty) ProcessList();
}

TControlElement::TControlElement() : FController(TGuiController::Create()) {}

TControlElement::~TControlElement() {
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
