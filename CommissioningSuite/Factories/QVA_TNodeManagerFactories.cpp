/*
 * Turns unit type codes and application numbers into the explorer's node managers and dialogs.
 * Unit lookups go through FirstRegistration to the shared registry of type codes, while
 * applications have a registry of their own, filled by RegisterExplorerNodeManagers. That call has
 * to come before the lookups, or the applications with special managers get the generic one. An
 * unknown code or number yields a generic node manager, but an unknown code yields no director.
 */
#include "QVA_TNodeManagerFactories.h"

#include <memory>

#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TnmApplication.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmUnits.h"

namespace {

// IndexOf's negative result for an unknown code becomes nullptr, so the callers have one pointer
// to test.
TUnitNodeManagerRegistration* FirstRegistration(const std::string& TypeCode) {
  TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
  const int index = factory.IndexOf(TypeCode);
  return index < 0 ? nullptr : factory.GetItem(index);
}

}  // namespace

TNodeManager* TUnitNodeManagers::GetNodeManager(const std::string& TypeCode) {
  if (TUnitNodeManagerRegistration* r = FirstRegistration(TypeCode))
    return TNodeManager::Create(r->NodeManagerClass);
  return new TnmKelvoUnit();
}

TClass TUnitNodeManagers::GetDirectorClass(const std::string& TypeCode) {
  TUnitNodeManagerRegistration* r = FirstRegistration(TypeCode);
  if (!r) return nullptr;
  // This manager is made just to be asked for its class and is destroyed on return; the class it
  // names outlives it.
  std::unique_ptr<TNodeManager> manager(TNodeManager::Create(r->NodeManagerClass));
  TClass cls = manager->GetDirectorClass();
  return cls ? cls : manager->DirectorClassByDescriptor(TypeCode);
}

TClass TUnitNodeManagers::GetDirectorClassByObject(const std::string& TypeCode, TCustomFlashObject* Unit) {
  TUnitNodeManagerRegistration* r = FirstRegistration(TypeCode);
  if (!r) return nullptr;
  std::unique_ptr<TNodeManager> manager(TNodeManager::Create(r->NodeManagerClass));
  return manager->DirectorClassByObject(Unit);
}

TDialogDirector* TUnitNodeManagers::GetDirector(const std::string& TypeCode) {
  TClass cls = GetDirectorClass(TypeCode);
  if (!cls) return nullptr;
  // Until the unit dialogs are part of the program any director passes.
  static const TClass unitDirector = FindClass("TddKelvoUnit");
  // unitDirector is looked up on the first call that gets this far and then kept. If the class was
  // not known at that moment, later calls too ask only for a TDialogDirector.
  if (!cls->InheritsFrom(TDialogDirector::StaticClass()) || (unitDirector && !cls->InheritsFrom(unitDirector)))
    throw EInvalidCast("Invalid class typecast");
  return TDialogDirector::Create(cls);
}

bool TUnitNodeManagers::ShowUnitDialog(const std::string& TypeCode, TCustomFlashObject* Unit) {
  TamgSkerry* amg = amgSkerry();
  if (amg && Unit && amg->CheckForExistingDirectorShowing(Unit)) {
    amg->ShowExistingDirector(Unit);
    return true;
  }
  // The class chosen for this very unit goes first, and the one for its type code is the fallback.
  // Without a registration both are nil and the user gets a message.
  TClass cls = GetDirectorClassByObject(TypeCode, Unit);
  if (!cls) cls = GetDirectorClass(TypeCode);
  if (!cls) {
    QVAError(UpperCase(TypeCode) == "ERROR" ? 20045 : 20036);
    return false;
  }
  if (amg) amg->RenderNodeManagerNonManagedModification(Unit, cls);
  return true;
}

// ---------------------------------------------------------------------------

void TApplicationNodeManagerFactory::RegisterNodeManager(int ApplicationNumber, TClass NodeManagerClass) {
  // Nothing checks for a number already registered. GetNodeManager takes the first match, so a
  // second entry for the same number has no effect on it.
  auto* r = new TApplicationNodeManagerRegistration();
  r->ApplicationNumber = ApplicationNumber;
  r->NodeManagerClass = NodeManagerClass;
  AddObject(r);
}

TNodeManager* TApplicationNodeManagerFactory::GetNodeManager(int ApplicationNumber) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->ApplicationNumber == ApplicationNumber) return TNodeManager::Create(GetItem(i)->NodeManagerClass);
  return new TnmApplication();
}

TApplicationNodeManagerFactory& ApplicationNodeManagerFactory() {
  static TApplicationNodeManagerFactory factory;
  return factory;
}

void RegisterExplorerNodeManagers() {
  // Without this flag a second call would add the three applications again and repeat the message
  // registrations.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TApplicationNodeManagerFactory& applications = ApplicationNodeManagerFactory();
  applications.RegisterNodeManager(56, TnmApplicationLighting::StaticClass());
  applications.RegisterNodeManager(224, TnmApplicationTelephony::StaticClass());
  applications.RegisterNodeManager(255, TnmApplicationUnused::StaticClass());
  RegisterNodeManagerErrors();
  RegisterApplicationNodeErrors();
  RegisterUnitsNodeErrors();
  RegisterUnitNodeErrors();
}
