#include "QVA_TKelvoUnitConvertion.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_AttributeReading.h"

TConversionTweakerRegistration::TConversionTweakerRegistration() = default;
TConversionTweakerRegistration::~TConversionTweakerRegistration() = default;

TConversionTweaker* TConversionTweakerRegistration::GetTweaker() {
  if (!FTweaker && TweakerClass) {
    TObject* made = TweakerClass->Create();
    auto* tweaker = dynamic_cast<TConversionTweaker*>(made);
    if (!tweaker) delete made;
    FTweaker.reset(tweaker);
  }
  return FTweaker.get();
}

// ---------------------------------------------------------------------------

TConversionTweakerRegistration* TKelvoUnitConvertion::AddTweaker() {
  auto* registration = new TConversionTweakerRegistration();
  AddObject(registration);
  return registration;
}

void TKelvoUnitConvertion::RegisterTweaker(const std::string& FromType, const std::string& ToType,
                                           TClass TweakerClass) {
  TConversionTweakerRegistration* registration = AddTweaker();
  registration->FromType = FromType;
  registration->ToType = ToType;
  registration->TweakerClass = TweakerClass;
}

TConversionTweaker* TKelvoUnitConvertion::GetConversionTweaker(const std::string& FromType,
                                                               const std::string& ToType) {
  for (int i = 0; i < GetCount(); ++i) {
    TConversionTweakerRegistration* registration = GetItem(i);
    if (SameText(registration->FromType, FromType) && SameText(registration->ToType, ToType))
      return registration->GetTweaker();
  }
  return nullptr;
}

TKELVOUnit* TKelvoUnitConvertion::MakeNewUnit(const std::string& ToType, const std::string& ToFirmwareVersion,
                                              int32_t Address) {
  TKELVOUnit* source = SourceUnit;
  TKelvoNetwork* network = source->GetNetwork();
  TKELVOUnit* unit = UnitTypeFactory().GetUnit(ToType, ToFirmwareVersion);
  NewUnit = unit;
  unit->SetUnitType(ToType);
  unit->SetFirmwareVersion(ToFirmwareVersion);
  network->Units->Append(unit);
  if (unit->GetWorkSpace() != network->GetWorkSpace()) unit->SetWorkSpace(network->GetWorkSpace());
  unit->CatalogNumber->SetAsString(std::string());
  unit->SerialNumber->SetAsString(source->GetSerialNumber());
  SetAttributeAsRead(unit->TagName, source->TagName->GetAsString());
  unit->SetUnitName(source->GetUnitName());
  // Only a free address for now: the source unit still holds its own.
  unit->SetAddressAsInteger(Address);
  unit->SetUnitAddress(Address);
  unit->SetState("New");
  if (unit->TagName->GetAsString().empty()) unit->TagName->SetAsString("NEWUNIT");
  if (unit->GetUnitName().empty()) unit->SetUnitName(MakeLegalPartNameStringFromTag(unit->TagName->GetAsString()));
  unit->AlignSource = source;
  return unit;
}

void TKelvoUnitConvertion::Convert(const std::string& ToType, const std::string& ToFirmwareVersion) {
  // Nothing of an earlier conversion may pass for this one's result.
  NewUnit = nullptr;
  Failed = false;
  FailureMessage.clear();
  TKELVOUnit* source = SourceUnit;
  TKelvoNetwork* network = source ? source->GetNetwork() : nullptr;
  if (!network) throw Exception("The unit to convert belongs to no network");
  const int32_t freeAddress = network->Units->GetNextAvailableAddress();
  if (freeAddress < 0) {
    // Both units stay as they are; the caller is told it did not happen.
    Failed = true;
    FailureMessage = NoFreeAddressForConversionText;
    return;
  }
  TKELVOUnit* unit = MakeNewUnit(ToType, ToFirmwareVersion, freeAddress);
  const int32_t sourceAddress = source->GetAddressAsInteger();
  bool sourceDeleted = false;
  try {
    // The source's agent stays with it, so that its parameters can be read
    // by the new unit's agent.
    source->StorageLoad({"UnitAttributes", "Database", "LiveAgentMode"});
    source->StorageLoad({"ProgrammingParameters", "Database"});
    unit->AlignTweaker = GetConversionTweaker(source->GetUnitType(), unit->GetUnitType());
    unit->StorageSave({"UnitCreate", "Database"});
    unit->StorageLoad({"UnitAttributes", "Database"});
    unit->StorageSave({"AlignUnit"});
    ReleaseSourceSession();
    source->StorageDelete();
    sourceDeleted = true;
    // The address moves only now, so that the network never holds two
    // database units at one address.
    unit->SetAddressAsInteger(sourceAddress);
    unit->SetUnitAddress(sourceAddress);
    try {
      unit->StorageSave({"DBReaddress"});
    } catch (...) {
      // The database still holds the new unit at the free address.
      unit->SetAddressAsInteger(freeAddress);
      unit->SetUnitAddress(freeAddress);
      throw;
    }
    if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
  } catch (const Exception& e) {
    LogCaughtException("Converting the " + source->GetUnitType() + " unit at " + IntToStr(sourceAddress) + " to " +
                       ToType);
    Failed = true;
    FailureMessage = e.Message;
    // Once the source is gone the new unit stands in its place, even when
    // it could not be moved to the source's address or the project not saved.
    if (!sourceDeleted) RollBack();
  }
  // A rolled-back new unit is freed already.
  if (NewUnit) {
    NewUnit->AlignSource = nullptr;
    NewUnit->AlignTweaker = nullptr;
  }
}

void TKelvoUnitConvertion::ReleaseSourceSession() {
  if (SourceUnit->GetIsInDBProgrammingSession()) SourceUnit->StorageLoad({"ProgrammingUnlock", "Database"});
}

void TKelvoUnitConvertion::RollBack() {
  TKELVOUnit* source = SourceUnit;
  TKELVOUnit* unit = NewUnit;
  TKelvoNetwork* network = source->GetNetwork();
  try {
    // The source's agent is let go with its session.
    if (source->GetIsInDBProgrammingSession())
      source->StorageLoad({"DefaultAgentMode", "ProgrammingUnlock", "Database"});
    else
      source->StorageLoad({"DefaultAgentMode"});
  } catch (...) {
    LogCaughtException("Releasing the database session of the " + source->GetUnitType() + " unit at " +
                       IntToStr(source->GetAddressAsInteger()) + " after a failed conversion");
  }
  try {
    if (!unit->OIDIsBlank()) unit->StorageDelete();
    if (TProject* project = network ? network->Project() : nullptr) project->StorageSave({"ProjectSave"});
  } catch (...) {
    LogCaughtException("Deleting the unit made by a failed conversion");
  }
  NewUnit = nullptr;
  unit->Free();
}

TKelvoUnitConvertion& KelvoUnitConvertion() {
  static TKelvoUnitConvertion registry;
  return registry;
}
