/*
 * Makes unit objects from a type code and firmware version by searching a list of registrations,
 * and extends that list at run time. GetUnit takes the first entry whose code and firmware limits
 * match, so entries added early take precedence. RegisterExtraUnits adds the catalogue's INT_
 * codes and then the aliases of UnitTypes.ini, which reuse the class of a type registered before
 * them. Registering works without a workspace, but GetUnit asserts that one is set. A data folder
 * override, guarded by one lock, can move the ini file elsewhere.
 */
#include "QVA_TUnitTypeFactory.h"

#include <filesystem>
#include <mutex>

#include "QVA_CaughtExceptions.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_IniFile.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_THIF.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitNodeManagerFactory.h"

// The example lines are comments and make no alias. The section heading comes last so that lines
// added below it fall into the section RegisterTypeCompatibleUnits reads, whose name must match
// this text.
const char* const UnitTypesIniTemplate[10] = {
    "; Please be careful when assigning one unit type to another. If a unit type is assigned",
    "; to an incompatible unit type, unit failure may result when attempting to save programming.",
    "; Unit Type can be assigned to another unit type using this syntax:",
    "; <Unit Type 1>,<Firmware Version 1>=<Unit Type 2>,<Firmware Version 2>",
    "; where <Firmware Version> is optional.",
    "; Examples of type assignment:",
    "; PCTEST,4.1.00=HIFNT4,4.1.00",
    "; MYPAD4=PADM4",
    "",
    "[Type Compatibility]",
};

namespace {
// The mutex is not recursive, so code that holds it must not call GetProgramDataFolder or
// SetProgramDataFolder.
std::mutex& FolderLock() {
  static std::mutex m;
  return m;
}
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string GetProgramDataFolder() {
  std::lock_guard<std::mutex> lock(FolderLock());
  if (FolderOverride().empty()) return GetAppPath();
  return FolderOverride();
}

void SetProgramDataFolder(const std::string& Folder) {
  std::lock_guard<std::mutex> lock(FolderLock());
  FolderOverride() = Folder;
  // File names are appended directly to the folder, so "/data" has to become "/data/". An empty
  // folder stays empty and brings the default back.
  if (!Folder.empty() && Folder.back() != '/') FolderOverride() += '/';
}

// ---------------------------------------------------------------------------

bool TUnitTypeRegistration::FirmwareWithinLimits(const std::string& Firmware) const {
  return VersionStringCompare(MinFirmware, Firmware) <= 0 && VersionStringCompare(MaxFirmware, Firmware) >= 0;
}

TUnitTypeRegistration* TUnitTypeFactory::Add() {
  auto* r = new TUnitTypeRegistration();
  AddObject(r);
  return r;
}

void TUnitTypeFactory::RegisterUnitType(const std::string& UnitType, TClass UnitClass, const std::string& MinFirmware,
                                        const std::string& MaxFirmware) {
  TUnitTypeRegistration* r = Add();
  // Stored in upper case because GetUnit compares codes exactly, after raising its own argument to
  // upper case.
  r->UnitType = UpperCase(UnitType);
  r->UnitClass = UnitClass;
  r->MinFirmware = MinFirmware;
  r->MaxFirmware = MaxFirmware;
}

TKELVOUnit* TUnitTypeFactory::GetUnit(const std::string& UnitType, const std::string& Firmware) {
  QVAAssert(FWorkSpace != nullptr, "The unit type factory has no workspace to make units in");
  const std::string code = UpperCase(UnitType);
  for (int i = 0; i < GetCount(); ++i) {
    TUnitTypeRegistration* r = GetItem(i);
    if (r->UnitType != code || !r->FirmwareWithinLimits(Firmware)) continue;
    TKELVOUnit* unit = r->UnitClass->CreateWith<TKELVOUnit, TFlashWorkSpace*>(FWorkSpace);
    QVAAssert(unit != nullptr, "Unit class " + r->UnitClass->ClassName() + " has no unit constructor");
    // AfterConstruction is called by hand once the object is complete. If it throws, the unit is
    // deleted here because the caller never receives the pointer.
    try {
      unit->AfterConstruction();
    } catch (...) {
      delete unit;
      throw;
    }
    return unit;
  }
  // An unknown code, or a firmware outside the limits, still gives a unit: a generic one that
  // carries the upper-case code.
  auto* generic = NewFlash<TKelvoUnitGeneric>(FWorkSpace);
  generic->SetUnitType(code);
  return generic;
}

int TUnitTypeFactory::IndexOf(const std::string& UnitType) const {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->UnitType, UnitType)) return i;
  return -1;
}

int TUnitTypeFactory::UnitTypeRegIdxByTypeDescAndFirmware(const std::string& UnitType,
                                                          const std::string& Firmware) const {
  for (int i = 0; i < GetCount(); ++i) {
    TUnitTypeRegistration* r = GetItem(i);
    // Unlike IndexOf, this compares letter case, so the code must come in upper case as stored.
    if (r->UnitType == UnitType && r->FirmwareWithinLimits(Firmware)) return i;
  }
  return -1;
}

TUnitTypeFactory& InitialiseUnitFactory() {
  static TUnitTypeFactory factory;
  return factory;
}

// ---------------------------------------------------------------------------

void TRegisterExtraUnits::RegisterExtraUnits(TUnitTypeManager* Units) {
  TUnitTypeFactory& factory = InitialiseUnitFactory();
  TUnitNodeManagerFactory& nodeManagers = UnitNodeManagerFactory();
  for (int i = 0; Units && i < Units->GetCount(); ++i) {
    TUnitType* type = Units->GetItem(i);
    for (int j = 0; j < type->FirmwareRevisions->GetCount(); ++j) {
      TFirmwareRevision* revision = type->FirmwareRevisions->GetItem(j);
      const std::string code = revision->UnitType->GetAsString();
      if (code.rfind("INT_", 0) != 0) continue;
      const std::string minVersion = revision->MinVersion->GetAsString();
      const int known = factory.IndexOf(code);
      if (known >= 0 && (known == 0 || factory.GetItem(known)->FirmwareWithinLimits(minVersion))) continue;
      factory.RegisterUnitType(code, THIF4NoBurden::StaticClass(), minVersion, revision->MaxVersion->GetAsString());
      if (PCInterfaceNodeManagerClass() && nodeManagers.IndexOf(code) < 0)
        nodeManagers.RegisterNodeManager(code, PCInterfaceNodeManagerClass());
    }
  }
  // Runs last so that an alias can name an INT_ code registered just above. It also runs when
  // Units is null, as only the loop is then skipped.
  RegisterTypeCompatibleUnits();
}

std::string TRegisterExtraUnits::GetUnitTypeIniFileName() {
  // The program may write the file: the user's copy, unless a test points
  // the data folder elsewhere.
  {
    std::lock_guard<std::mutex> lock(FolderLock());
    if (!FolderOverride().empty()) return FolderOverride() + "UnitTypes.ini";
  }
  return UserFile("UnitTypes.ini");
}

void TRegisterExtraUnits::RegisterTypeCompatibleUnits() {
  const std::string fileName = GetUnitTypeIniFileName();
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) {
    TStringList lines;
    for (const char* line : UnitTypesIniTemplate) lines.Add(line);
    try {
      lines.SaveToFile(fileName);
    } catch (const Exception&) {
      // A program folder that cannot be written to only loses the example file.
      LogCaughtException("Writing the example file " + fileName);
    }
    return;
  }
  TUnitTypeFactory& factory = InitialiseUnitFactory();
  TUnitNodeManagerFactory& nodeManagers = UnitNodeManagerFactory();
  const TStringList aliases = ReadIniSection(fileName, "Type Compatibility");
  // Each alias is registered at once, so a later line can build on an earlier one.
  for (int i = 0; i < aliases.Count(); ++i) {
    const std::string& line = aliases[i];
    const size_t eq = line.find('=');
    const std::string left = line.substr(0, eq);
    const std::string right = line.substr(eq + 1, 255);

    std::string newCode = left, minFirmware = "0", maxFirmware = "9";
    if (const size_t comma = left.find(','); comma != std::string::npos) {
      newCode = left.substr(0, comma);
      const std::string rest = left.substr(comma + 1);
      // "PCTEST,4.0,4.2" gives the limits 4.0 and 4.2. With one version only, the maximum is left
      // empty and the swap below moves the version there.
      const size_t second = rest.find(',');
      minFirmware = rest.substr(0, second);
      maxFirmware = second == std::string::npos ? std::string() : rest.substr(second + 1);
      // "CODE,4.1.00" bounds the alias from below by nothing and from above by the version.
      if (second == std::string::npos) std::swap(minFirmware, maxFirmware);
    }

    std::string knownCode = right;
    int known;
    if (const size_t comma = right.find(','); comma != std::string::npos) {
      knownCode = right.substr(0, comma);
      // The version on the right only selects which registration of the known code lends its
      // class; the alias keeps the limits from the left.
      known = factory.UnitTypeRegIdxByTypeDescAndFirmware(knownCode, right.substr(comma + 1));
    } else {
      known = factory.IndexOf(knownCode);
    }
    if (known < 0) continue;
    factory.RegisterUnitType(newCode, factory.GetItem(known)->UnitClass, minFirmware, maxFirmware);
    // Node managers go by code alone, without firmware, so a code aliased several times is entered
    // once. A known code without a manager passes none on.
    const int knownManager = nodeManagers.IndexOf(knownCode);
    if (nodeManagers.IndexOf(newCode) < 0 && knownManager >= 0)
      nodeManagers.RegisterNodeManager(newCode, nodeManagers.GetItem(knownManager)->NodeManagerClass);
  }
}

void RegisterExtraUnits(TUnitTypeManager* Units) {
  TRegisterExtraUnits registrar;
  registrar.RegisterExtraUnits(Units);
}
