// The GUI update lock. Model changes come in bursts; a bound control or
// explorer node marks its element dirty instead of refreshing, and the one
// shared controller refreshes dirty elements when nothing is locked and no
// bus delivery is running.
#pragma once

#include <functional>
#include <vector>

#include "QVA_Class.h"

class TControlElement;

class TGuiController : public TObject {
  QVA_CLASS(TGuiController, TObject)
public:
  // The shared instance, made on first use; every Create counts a reference
  // that Free releases. The last release frees the controller.
  static TGuiController* Create();
  void Free();
  // The shared instance, or nullptr while nobody holds a reference.
  static TGuiController* Instance();

  void Lock();
  // The last UnLock refreshes what is dirty, once the bus is idle. A refresh
  // that raises passes the error on; the elements after it wait for the next
  // unlock.
  void UnLock();
  // UnLock for destructors: a refresh that raises goes to the program's error
  // path and the other dirty elements still refresh.
  void UnLockReporting() noexcept;
  bool GetLocked() const { return LockCount > 0; }
  int GetLockCount() const { return LockCount; }
  bool GetHasDirty() const { return HasDirty; }
  int GetDirtyCount() const { return static_cast<int>(FDirty.size()); }

  void AddDirtyControl(TControlElement* Element);
  void RemoveDirtyControl(TControlElement* Element);
  void ProcessList();
  void InfoBusIdle(TObject* Sender);

  TGuiController(const TGuiController&) = delete;
  TGuiController& operator=(const TGuiController&) = delete;

private:
  TGuiController() = default;
  ~TGuiController() override = default;
  static bool BusIdle();

  std::vector<TControlElement*> FDirty;
  bool HasDirty = false;
  int LockCount = 0;
  int FRefCount = 0;
};

// Locks the shared controller for a scope: the usual bracket around work
// that changes many objects.
class TGuiLock {
public:
  TGuiLock() : FController(TGuiController::Create()) { FController->Lock(); }
  ~TGuiLock() {
    FController->UnLockReporting();
    FController->Free();
  }
  TGuiLock(const TGuiLock&) = delete;
  TGuiLock& operator=(const TGuiLock&) = delete;

private:
  TGuiController* FController;
};

// The refresh handle of a bound control or explorer node.
class TControlElement : public TObject {
  QVA_CLASS(TControlElement, TObject)
public:
  TControlElement();
  ~TControlElement() override;
  TControlElement(const TControlElement&) = delete;
  TControlElement& operator=(const TControlElement&) = delete;

  void Dirty();
  void Update();
  TGuiController* GetController() const { return FController; }

  std::function<void(TObject* Sender)> OnUpdate;

private:
  TGuiController* FController;
};

// What the module does when the program ends: complains about locks still
// held. Exposed for tests.
void GuiControllerFinalization();
