// The base of every bus unit model, the unit collections of a network with
// their matching rules and CSV listing, the builder that gives a unit read
// from framework XML the class registered for its type, the generic unit,
// the small part classes units and applications hold, and the base of the
// parameter tweakers used when a unit changes type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TKelvoNetwork;
class TKELVOApplication;
class TKelvoGroup;
class TKelvoGroupReferenceManager;
class TKELVOReferenceLevelManager;
class TKELVOUnitManager;
class TKelvoInstallation;
class TMarloUnitCatalog;
class TConversionTweaker;
class TGroupLanguageFlavourSachetCollection;
class TLanguageType;

// Every unit model registers the constructor the unit-type factory calls.
#define QVA_UNIT_CONSTRUCTOR(Name) QVA_CONSTRUCTOR(Name, TKELVOUnit, TFlashWorkSpace*)

// The serial number a unit reports when it has none.
inline constexpr const char* NoSerialNumber = "1048575.4095";

class TKELVOUnit : public TMarloObject {
  QVA_CLASS(TKELVOUnit, TMarloObject)
public:
  explicit TKELVOUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKELVOUnit() override;

  // Addresses and paths.
  TKelvoNetwork* GetNetwork();
  int32_t GetUnitAddress() { return UnitAddress->AsInteger(); }
  void SetUnitAddress(int32_t Value) { UnitAddress->SetAsInteger(Value); }
  // "254/p/12".
  std::string GetAddressAsPath() override;
  // "p/254/12".
  std::string GetAddressAsPathWithPFirst();

  TKELVOApplication* GetApplicationObject();
  void SetApplicationObject(TKELVOApplication* Value);
  TKELVOApplication* GetApplication2Object();
  void SetApplication2Object(TKELVOApplication* Value);
  std::string GetFirmwareVersion() { return FirmwareVersion->GetAsString(); }
  void SetFirmwareVersion(const std::string& Value) { FirmwareVersion->SetAsString(Value); }
  void SetVersion2(const std::string& Value) { Version2->SetAsString(Value); }
  bool GetHasBurden() { return Burden->AsBoolean(); }
  void SetHasBurden(bool Value) { Burden->SetAsBoolean(Value); }
  bool GetClockGenEnable() { return ClockGenEnable->AsBoolean(); }
  void SetClockGenEnable(bool Value) { ClockGenEnable->SetAsBoolean(Value); }
  std::string GetProject() { return Project->GetAsString(); }
  void SetProject(const std::string& Value) { Project->SetAsString(Value); }
  std::string GetSerialNumber() { return SerialNumber->GetAsString(); }
  // A plain digit string "0123456789" is stored as "12345.6789".
  void SetSerialNumber(const std::string& Text);
  void SetState(const std::string& Value) { State->SetAsString(Value); }
  std::string GetUnitName() { return UnitName->GetAsString(); }
  void SetUnitName(const std::string& Value) { UnitName->SetAsString(Value); }
  std::string GetUnitType() { return UnitType->GetAsString(); }
  void SetUnitType(const std::string& Value) { UnitType->SetAsString(Value); }
  void SetIsPhysicalUnit(bool Value) { IsPhysicalUnit = Value; }
  void SetNewlyAdded(bool Value) { NewlyAdded = Value; }
  void SetMoveToAddress(int32_t Value) { MoveToAddress = Value; }
  bool HasSerialNumber() { return true; }

  // "0000 0012 0005"; "No serial #" and "N/A" for the two special values.
  std::string DisplayableSerialNumber();
  bool GetIsIdentifiable();
  bool IsBridge();
  bool IsHIF();
  bool IsNearBridge();
  bool IsCompatibleWith(TKELVOUnit* Other);
  bool IsSuspect();
  bool GetIsInProgrammingSession() { return !ProgrammingSessionName.empty(); }
  bool GetIsInDBProgrammingSession() { return !DBProgrammingSessionName.empty(); }
  bool StateNeedsChecking();
  bool WasBurdenChanged() { return GetHasBurden() != LoadedBurden; }
  void HandleProgress(TObject* Sender, int32_t Percent);
  void HandleUnitCatalogNumberChange();
  bool HasMatchingPhysicalUnit();
  bool HasMatchingDatabaseUnit();

  void AddToDatabase();
  void AlignWithPhysicalUnit();
  void TransferDatabaseToNetwork();
  void TransferNetworkToDatabase();
  bool Clone();
  // Live reads of the status page, through the unit's agent. The voltage is
  // 0 when the unit gives none; Reachable turns false when the server does
  // not know the unit or does not answer in time.
  double ReadStatusVoltage(bool& Reachable);
  // A status parameter's value; absent when the unit has no such parameter,
  // is unknown or does not answer.
  std::optional<std::string> ReadStatusParameter(const std::string& Name);

  // The catalogue of the installation above the unit's network; nullptr
  // when the unit is not placed in one.
  TMarloUnitCatalog* FindUnitCatalog();

  // Virtual operations of the unit models.
  virtual std::string GetFirmwareVersionDisplayName();
  virtual std::string GetVersion2DisplayName() { return std::string(); }
  virtual void ApplicationChanged() {}
  virtual void Application2Changed() {}
  virtual bool GetSupportsSecondaryApp() { return false; }
  virtual bool GetUseVersion2() { return false; }
  virtual bool GetStrictTypeMatch() { return false; }
  // A marshalling box shows no learn, burden or local toggle lamps.
  virtual bool IsMarshallingBox() { return false; }
  // An output unit flashes through a learn of the identification
  // application rather than through identify lines of its groups.
  virtual bool IsOutputUnit() { return false; }
  // Adds a sachet for each label flavour in that language that the unit's
  // screen shows; units without label screens show none.
  virtual void ExtractLabelFlavours(TLanguageType* /*LanguageType*/, TGroupLanguageFlavourSachetCollection* /*Sachets*/) {}
  virtual TKelvoGroup* GetAreaIfAvailable() { return nullptr; }
  virtual bool IsInteractionGroup(int /*Index*/) { return true; }
  // What ties the unit to the group besides its programming; empty for none.
  virtual void DescribeGroupDependency(TKelvoGroup* /*Group*/, std::string& Text) { Text.clear(); }
  virtual bool IsUnitDependentOnGroup(TKelvoGroup* Group);
  virtual bool IsConvertableTo(TKELVOUnit* Unit) { return IsCompatibleWith(Unit); }
  // Every attribute whose name matches (letter case ignored) takes Value.
  virtual void SetParameter(const std::string& Name, const std::string& Value);
  virtual std::string DisplayPrimaryApplication();
  virtual std::string DisplaySecondaryApplication();
  // Pairing two keys of a unit with keys (numbered from 1): true when key
  // SourceNumber's function has a complement that key TargetNumber does not
  // have yet, with the descriptions of both functions. A unit without keys
  // offers nothing.
  virtual bool GetKeyPairOffer(int32_t /*SourceNumber*/, int32_t /*TargetNumber*/, std::string& /*SourceFunction*/,
                               std::string& /*PairFunction*/) {
    return false;
  }
  // Gives key TargetNumber the complement of key SourceNumber's function.
  virtual void PairKeyNumbers(int32_t /*SourceNumber*/, int32_t /*TargetNumber*/) {}

  TObjectReferenceAttribute* ApplicationObject;
  TObjectReferenceAttribute* Application2Object;
  TMarloAttribute* FirmwareVersion;
  TMarloAttribute* Version2;
  // Slots of groups that live in the applications; never owned here.
  TKelvoGroupReferenceManager* Groups;
  TStringMarloAttribute* CatalogNumber;
  TObjectReferenceAttribute* NetworkObject;
  TFlashObjectCollection* Outputs;
  // Levels that live in their groups; never owned here.
  TKELVOReferenceLevelManager* Levels;
  TObjectAttribute* PP;
  TFlashObjectCollection* ProgramBlocks;
  TMarloAttribute* Project;
  TStringMarloAttribute* SerialNumber;
  TMarloAttribute* State;
  TIntegerMarloAttribute* UnitAddress;
  TMarloAttribute* UnitName;
  TMarloAttribute* UnitType;
  TBooleanAttribute* Burden;
  TBooleanAttribute* ClockGenEnable;

  bool IsPhysicalUnit = false;
  bool NewlyAdded = false;
  int32_t MoveToAddress = 0;
  bool ReadOnlyProgramming = false;
  // The model can save only its changed parameters.
  bool PartialSave = false;
  // True while a unit dialog saves the unit.
  bool Saving = false;
  std::string ProgrammingSessionName;
  std::string DBProgrammingSessionName;
  bool ProgrammingInSync = false;
  uint32_t ProgrammingCRC = 0;
  bool LoadedBurden = false;
  bool StateLoaded = false;
  uint32_t StateLoadTick = 0;
  bool UnitNotFound = false;
  bool ApplicationsLoaded = false;
  bool DatabaseGroupsLoaded = false;
  double NetworkVoltage = 0;
  std::string CloneReference;
  int32_t CloneAddress = 0;
  TKELVOUnit* AlignSource = nullptr;
  TConversionTweaker* AlignTweaker = nullptr;
  std::function<void(TObject* Sender, int32_t Percent)> OnProgress;
  // Where the agent leaves the answer of the last status read.
  std::optional<std::string> StatusReadValue;
  bool StatusReadReachable = true;
};

// A unit of a type that no model class is registered for.
class TKelvoUnitGeneric : public TKELVOUnit {
  QVA_CLASS(TKelvoUnitGeneric, TKELVOUnit)
public:
  explicit TKelvoUnitGeneric(TFlashWorkSpace* AWorkSpace = nullptr);
};

// Makes the unit of a pending XML record through the unit-type factory.
class TFlashUnitBuilder : public TFlashObjectBuilder {
  QVA_CLASS(TFlashUnitBuilder, TFlashObjectBuilder)
public:
  explicit TFlashUnitBuilder(IFlashObject* AContext);
  TCustomFlashObject* CreateFlashObject() override;

private:
  IFlashObject* FContext;
};

class TKELVOUnitManager : public TMarloObjectManager {
  QVA_CLASS(TKELVOUnitManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;

  TKELVOUnit* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return nullptr; }
  TFlashObjectBuilder* GetBuilder(IFlashObject* Record) override { return new TFlashUnitBuilder(Record); }
  TKELVOUnit* GetItem(int Index);
  void SetItem(int Index, TKELVOUnit* Unit) { TMarloObjectManager::SetItem(Index, Unit); }

  int32_t GetMaximumPossibleAddress() const { return 255; }
  // The lowest free address from 2 to 255, or -1.
  int32_t GetNextAvailableAddress();
  int ItemByAddress(int32_t Address);
  TKELVOUnit* UnitByAddress(int32_t Address);
  // Whether a unit other than Unit stands at Unit's address.
  bool HasOtherUnitAtAddress(TKELVOUnit* Unit);
  TKELVOUnit* UnitBySerialNumber(const std::string& Text);
  bool HasMatchingUnitByAddressAndType(TKELVOUnit* Unit);
  bool HasMatchingUnitBySerialNumberAndType(TKELVOUnit* Unit);
  // The first unit compatible with Unit that has its displayable serial
  // number; null for none, and for a unit whose serial number is not set.
  TKELVOUnit* MatchingUnitBySerialNumberAndType(TKELVOUnit* Unit);
  int NewCount();
  void AsCSV(TStringList& Lines);

  void Changed() override;

private:
  struct TAddressEntry {
    int32_t Address;
    int Index;
    TKELVOUnit* Unit;
  };
  // The units at Address in list order, looked up in the address index; false
  // when the index cannot be had (a unit's address is no number, or the list
  // changed while it was being made): the caller then walks the list.
  bool UnitsAtAddress(int32_t Address, const TAddressEntry*& First, const TAddressEntry*& Last);

  // A unit's rows ask for the units at its address on every change of the
  // unit, and a network holds hundreds: the index spares a walk of the whole
  // list each time. It is made again after a change of the list or of any
  // object's address.
  std::vector<TAddressEntry> FAddressIndex;
  uint64_t FChanges = 0;
  uint64_t FIndexedChanges = ~uint64_t(0);
  uint64_t FIndexedAddressChanges = ~uint64_t(0);
  int FIndexedCount = -1;
};

// Small part classes.
class TPPDummy : public TMarloObject {
  QVA_CLASS(TPPDummy, TMarloObject)
public:
  using TMarloObject::TMarloObject;
};

class TKELVOOutput : public TMarloObject {
  QVA_CLASS(TKELVOOutput, TMarloObject)
public:
  explicit TKELVOOutput(TFlashWorkSpace* AWorkSpace = nullptr) : TMarloObject(AWorkSpace) { SetName("Output"); }
};

class TKELVOProgrammingBlock : public TMarloObject {
  QVA_CLASS(TKELVOProgrammingBlock, TMarloObject)
public:
  using TMarloObject::TMarloObject;
};

class TNetVar : public TMarloObject {
  QVA_CLASS(TNetVar, TMarloObject)
public:
  using TMarloObject::TMarloObject;
};

class TChannel : public TMarloObject {
  QVA_CLASS(TChannel, TMarloObject)
public:
  using TMarloObject::TMarloObject;
};

// An owning collection whose Add makes an item of class T in the owner's
// workspace; the managers of the part classes are all of this shape.
template <class T, class Base = TMarloObjectManager>
class TMarloPartManager : public Base {
public:
  using Base::Base;
  T* Add() {
    T* item = NewFlash<T>(this->GetOwner() ? this->GetOwner()->GetWorkSpace() : nullptr);
    this->Append(item);
    return item;
  }
  TCustomFlashObject* GenericAdd() override { return Add(); }
  T* GetItem(int Index) { return dynamic_cast<T*>(Base::GetItem(Index)); }
};

class TKELVOOutputManager : public TMarloPartManager<TKELVOOutput> {
  QVA_CLASS(TKELVOOutputManager, TMarloObjectManager)
public:
  using TMarloPartManager::TMarloPartManager;
};

class TKELVOProgrammingBlockManager : public TMarloPartManager<TKELVOProgrammingBlock> {
  QVA_CLASS(TKELVOProgrammingBlockManager, TMarloObjectManager)
public:
  using TMarloPartManager::TMarloPartManager;
};

class TNetVarManager : public TMarloPartManager<TNetVar> {
  QVA_CLASS(TNetVarManager, TMarloObjectManager)
public:
  using TMarloPartManager::TMarloPartManager;
};

class TChannelManager : public TMarloPartManager<TChannel> {
  QVA_CLASS(TChannelManager, TMarloObjectManager)
public:
  using TMarloPartManager::TMarloPartManager;
};

class TDevice : public TMarloObject {
  QVA_CLASS(TDevice, TMarloObject)
public:
  explicit TDevice(TFlashWorkSpace* AWorkSpace = nullptr);
  TChannelManager* Channels;
};

class TDeviceManager : public TMarloPartManager<TDevice> {
  QVA_CLASS(TDeviceManager, TMarloObjectManager)
public:
  using TMarloPartManager::TMarloPartManager;
};

// The parameter map of a conversion from one unit type to another.
class TConversionTweaker : public TObject {
  QVA_CLASS(TConversionTweaker, TObject)
public:
  TConversionTweaker() = default;
  virtual void PopulateParametersMap() = 0;
  virtual void TweakParameters() = 0;
  // The value of the map line Name, or empty.
  std::string GetSourceParameterName(const std::string& Name) const { return FParametersMap.Values(Name); }

protected:
  TStringList FParametersMap;
};
