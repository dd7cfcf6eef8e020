// Which node manager shows a unit or an application. Units: the headless
// registry of type codes (filled by the unit modules and the unit-type
// catalogue) turned into node managers and dialog directors. Applications:
// the registry of application numbers with a node manager of their own.
#pragma once

#include <string>

#include "QVA_TBaseObject.h"

class TCustomFlashObject;
class TDialogDirector;
class TNodeManager;

// The explorer's side of UnitNodeManagerFactory().
class TUnitNodeManagers {
public:
  // A new manager of the first registration of the code (ASCII letter case
  // ignored); a generic TnmKelvoUnit when none. The caller owns it until it
  // hands it to the explorer.
  static TNodeManager* GetNodeManager(const std::string& TypeCode);
  // The director class a temporary manager of the first registration names
  // (GetDirectorClass, else DirectorClassByDescriptor with the code); nil
  // when no registration matches.
  static TClass GetDirectorClass(const std::string& TypeCode);
  // The director class a temporary manager chooses for this unit; nil when
  // no registration matches.
  static TClass GetDirectorClassByObject(const std::string& TypeCode, TCustomFlashObject* Unit);
  // A new unit director of GetDirectorClass; nil when that is nil. A class
  // that is not a unit director raises EInvalidCast.
  static TDialogDirector* GetDirector(const std::string& TypeCode);
  // Opens the dialog of a unit: its director already showing comes to the
  // front; otherwise the class the unit's node manager names is opened
  // modelessly. No class: message 20045 for the code "ERROR", else 20036.
  // False when no dialog is registered for the type; the user was told.
  static bool ShowUnitDialog(const std::string& TypeCode, TCustomFlashObject* Unit);
};

class TApplicationNodeManagerRegistration : public TBASEObject {
  QVA_CLASS(TApplicationNodeManagerRegistration, TBASEObject)
public:
  int ApplicationNumber = 0;
  TClass NodeManagerClass = nullptr;
};

class TApplicationNodeManagerFactory : public TObjectManager {
  QVA_CLASS(TApplicationNodeManagerFactory, TObjectManager)
public:
  void RegisterNodeManager(int ApplicationNumber, TClass NodeManagerClass);
  TApplicationNodeManagerRegistration* GetItem(int Index) const {
    return GetItemAs<TApplicationNodeManagerRegistration>(Index);
  }
  // A new manager of the first registration with exactly that number; a
  // generic TnmApplication when none.
  TNodeManager* GetNodeManager(int ApplicationNumber) const;
};

// The program's one registry of application node managers, made on first use.
TApplicationNodeManagerFactory& ApplicationNodeManagerFactory();

// The explorer's start-up registrations: the three applications with node
// managers of their own and the messages of the explorer's nodes. Later
// calls do nothing.
void RegisterExplorerNodeManagers();
