/*
 * Keeps the registrations in the order they are added and searches them in that order, so the
 * first one made for a code wins.
 */
#include "QVA_TUnitNodeManagerFactory.h"

#include "QVA_SysUtils.h"

int TUnitNodeManagerFactory::IndexOf(const std::string& UnitType) const {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->UnitType, UnitType)) return i;
  return -1;
}

void TUnitNodeManagerFactory::RegisterNodeManager(const std::string& UnitType, TClass NodeManagerClass) {
  auto* r = new TUnitNodeManagerRegistration();
  r->UnitType = UnitType;
  r->NodeManagerClass = NodeManagerClass;
  AddObject(r);
}

TUnitNodeManagerFactory& UnitNodeManagerFactory() {
  static TUnitNodeManagerFactory factory;
  return factory;
}

TClass& PCInterfaceNodeManagerClass() {
  // Being local to the function, it is ready even for callers that run during static
  // initialisation.
  static TClass nodeManagerClass = nullptr;
  return nodeManagerClass;
}
