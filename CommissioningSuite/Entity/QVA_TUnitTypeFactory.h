// The unit-type factory: which model class stands for a unit of a given
// type code and firmware version. Unit models register themselves at
// start-up; the server's catalogue adds its extra PC-interface types and
// "UnitTypes.ini" beside the program declares further codes as aliases of
// known ones. A unit nobody registered for becomes a TKelvoUnitGeneric.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

class TFlashWorkSpace;
class TKELVOUnit;
class TUnitTypeManager;

class TUnitTypeRegistration : public TBASEObject {
  QVA_CLASS(TUnitTypeRegistration, TBASEObject)
public:
  // Both bounds inclusive, compared part by part.
  bool FirmwareWithinLimits(const std::string& Firmware) const;

  std::string UnitType;  // upper case
  TClass UnitClass = nullptr;
  std::string MinFirmware;
  std::string MaxFirmware;
};

class TUnitTypeFactory : public TObjectManager {
  QVA_CLASS(TUnitTypeFactory, TObjectManager)
public:
  // No duplicate check: one code may have one class per firmware range.
  void RegisterUnitType(const std::string& UnitType, TClass UnitClass, const std::string& MinFirmware,
                        const std::string& MaxFirmware);
  // A new, complete unit in the factory's workspace: the first registration
  // of the code whose range holds Firmware decides its class.
  TKELVOUnit* GetUnit(const std::string& UnitType, const std::string& Firmware);
  // Letter case ignored; -1 when none.
  int IndexOf(const std::string& UnitType) const;
  // The code must be given in upper case; -1 when none.
  int UnitTypeRegIdxByTypeDescAndFirmware(const std::string& UnitType, const std::string& Firmware) const;
  TUnitTypeRegistration* Add();
  TUnitTypeRegistration* GetItem(int Index) const { return GetItemAs<TUnitTypeRegistration>(Index); }

  TFlashWorkSpace* GetWorkSpace() const { return FWorkSpace; }
  void SetWorkSpace(TFlashWorkSpace* Value) { FWorkSpace = Value; }

private:
  TFlashWorkSpace* FWorkSpace = nullptr;
};

// The one factory of the program, made on first use so unit modules may
// register in any start-up order.
TUnitTypeFactory& InitialiseUnitFactory();
inline TUnitTypeFactory& UnitTypeFactory() { return InitialiseUnitFactory(); }

// Adds the catalogue's extra types and the aliases of "UnitTypes.ini".
class TRegisterExtraUnits : public TObject {
  QVA_CLASS(TRegisterExtraUnits, TObject)
public:
  void RegisterExtraUnits(TUnitTypeManager* Units);
  void RegisterTypeCompatibleUnits();
  std::string GetUnitTypeIniFileName();
};

void RegisterExtraUnits(TUnitTypeManager* Units);

// The folder "UnitTypes.ini" and "kelvounits.xml" are read from: the
// program's folder, unless a test points it elsewhere (empty restores it).
std::string GetProgramDataFolder();
void SetProgramDataFolder(const std::string& Folder);

// The lines written to a new "UnitTypes.ini".
extern const char* const UnitTypesIniTemplate[10];
