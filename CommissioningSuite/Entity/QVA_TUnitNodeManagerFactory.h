// Which explorer node-manager class shows the units of each type code. The
// registry is headless: the explorer's node-manager modules fill it when
// the program starts, and the unit-type catalogue adds codes to it.
#pragma once

#include <string>

#include "QVA_TBaseObject.h"

class TUnitNodeManagerRegistration : public TBASEObject {
  QVA_CLASS(TUnitNodeManagerRegistration, TBASEObject)
public:
  std::string UnitType;
  TClass NodeManagerClass = nullptr;
};

class TUnitNodeManagerFactory : public TObjectManager {
  QVA_CLASS(TUnitNodeManagerFactory, TObjectManager)
public:
  // The first registration of that code, letter case ignored; -1 when none.
  int IndexOf(const std::string& UnitType) const;
  // An index out of range raises EListError.
  TUnitNodeManagerRegistration* GetItem(int Index) const { return GetItemAs<TUnitNodeManagerRegistration>(Index); }
  // Appends; no duplicate check.
  void RegisterNodeManager(const std::string& UnitType, TClass NodeManagerClass);
};

// The one registry of the program, made on first use.
TUnitNodeManagerFactory& UnitNodeManagerFactory();

// The node-manager class of PC interface units, which the catalogue's extra
// interface types are registered with. The explorer names it when the
// program starts; while it is nil those types get no node manager here.
TClass& PCInterfaceNodeManagerClass();
