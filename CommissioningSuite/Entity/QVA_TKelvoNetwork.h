// A network of a project: its database and physical units, its
// applications, how it is reached (its interface), its synchroniser, its
// status texts and label languages; with the network collections of a
// project and the interface and power-calculation parts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TProject;
class TKelvoNetwork;
class TKELVOApplication;
class TKELVOApplicationManager;
class TKELVOUnitManager;
class TKelvoNetworkSynchroniser;
class TNetworkLanguageTypeCollection;
class TLanguageTypeReferenceCollection;

enum TNetworkInterfaceType : uint8_t {
  nitSerial = 0,
  nitKNI = 1,
  nitEtherlite = 2,
  nitSocket = 3,
  nitBridge = 4,
  nitBridgeWireless = 5,
  nitKVTI = 6
};
PTypeInfo NetworkInterfaceTypeInfo();
// The server's text and the text shown for an interface type.
std::string NetworkInterfaceTypeMarloString(TNetworkInterfaceType Value);
std::string NetworkInterfaceTypeDisplayString(TNetworkInterfaceType Value);

class TNetworkInterfaceProperty : public TMarloObject {
  QVA_CLASS(TNetworkInterfaceProperty, TMarloObject)
public:
  explicit TNetworkInterfaceProperty(TFlashWorkSpace* AWorkSpace = nullptr);
  TStringAttribute* PropertyName;
  TStringAttribute* Value;
};

class TNetworkInterfacePropertyManager : public TMarloObjectManager {
  QVA_CLASS(TNetworkInterfacePropertyManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;
  TNetworkInterfaceProperty* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TNetworkInterfaceProperty* GetItem(int Index);
  // "Name" compared exactly.
  TNetworkInterfaceProperty* FindPropertyByName(const std::string& Name);
  std::string GetPropertyValue(const std::string& Name);
  void SetPropertyValue(const std::string& Name, const std::string& Value);
};

class TNetworkInterface : public TMarloObject {
  QVA_CLASS(TNetworkInterface, TMarloObject)
public:
  explicit TNetworkInterface(TFlashWorkSpace* AWorkSpace = nullptr);

  TKelvoNetwork* Network();
  TNetworkInterfaceType GetInterfaceType();
  void SetInterfaceType(TNetworkInterfaceType Value);
  std::string GetInterfaceTypeAsMarloString() { return NetworkInterfaceTypeMarloString(GetInterfaceType()); }
  std::string GetInterfaceTypeAsDisplayString() { return NetworkInterfaceTypeDisplayString(GetInterfaceType()); }
  void SetInterfaceTypeAsMarloString(const std::string& Text);

  TStringAttribute* InterfaceAddress;
  TStringAttribute* InterfaceType;
  TEnumeratedTypeAttribute* InterfaceTypeEnum;
  TNetworkInterfacePropertyManager* Property;
};

class TCalculatorResults : public TMarloObject {
  QVA_CLASS(TCalculatorResults, TMarloObject)
public:
  explicit TCalculatorResults(TFlashWorkSpace* AWorkSpace = nullptr);
  TStringAttribute* ResultString;
  TIntegerAttribute* CurrentSupply;
  TIntegerAttribute* CurrentConsumption;
  TFloatAttribute* Impedance;
  TIntegerAttribute* UnitsCalculated;
  TIntegerAttribute* UnitsNotCalculated;
};

QVA_DECLARE_EXCEPTION(EBridgeChainCycle, EMarloObjectException);

class TKelvoNetwork : public TMarloObject {
  QVA_CLASS(TKelvoNetwork, TMarloObject)
public:
  explicit TKelvoNetwork(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoNetwork() override;

  TProject* Project();
  // The network number as decimal text.
  std::string GetAddressAsPath() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }

  TKELVOApplication* GetDefaultLightingApplication() { return FindOrCreateApplicationByAddress(56); }
  TKELVOApplication* GetEnableControlApplication() { return FindOrCreateApplicationByAddress(203); }
  TKELVOApplication* GetTriggerControlApplication() { return FindOrCreateApplicationByAddress(202); }
  TKELVOApplication* GetUnassignedApplication() { return FindOrCreateApplicationByAddress(255); }
  TKELVOApplication* FindOrCreateApplicationByAddress(int32_t Address);
  TKELVOApplication* ApplicationByName(const std::string& Name);
  TKELVOApplication* ApplicationByNameExcludingCurrent(const std::string& Name, TKELVOApplication* Application);

  void CheckStandardConfiguration();
  int32_t UpdateProjectNameInUnits();
  void ReplaceUnitsWithCorrectTypes();
  bool GetIsWireless();
  // Opens the networks between this one and its directly connected
  // network; a chain of bridges that comes back on itself raises
  // EBridgeChainCycle.
  void EnsureInterveningNetworksOpen();
  void CopyTagsFrom(TKelvoNetwork* Other);
  int32_t GetMaxUnitGroupsCount() { return GetIsWireless() ? 18 : 12; }

  bool Synchronise();
  bool SynchroniseCancel();

  bool SetProgrammingLockName(const std::string& Name);
  bool SetDBProgrammingLockName(const std::string& Name);
  void SetMaintainState(bool Value) { MaintainState = Value; }

  std::string GetStatus() { return Status->GetAsString(); }
  void SetStatus(const std::string& Value) { Status->SetAsString(Value); }
  std::string GetNetFailMessage() { return NetFailMessage->GetAsString(); }
  void SetNetFailMessage(const std::string& Value) { NetFailMessage->SetAsString(Value); }
  std::string GetInterfaceState() { return InterfaceState->GetAsString(); }
  void SetInterfaceState(const std::string& Value) { InterfaceState->SetAsString(Value); }
  TCalculatorResults* GetCalculatorResults();
  TNetworkInterface* GetInterfaceObject();
  TKelvoNetworkSynchroniser* GetSynchroniser();
  TCustomFlashObject* GetLanguageTypeDefault() { return LanguageTypeDefault->GetFlashObject(); }
  void SetLanguageTypeDefault(TCustomFlashObject* Value) { LanguageTypeDefault->SetFlashObject(Value); }
  void SetNewAddress(int32_t Value) { NewAddress = Value; }
  // After loading: the language types and the default language from the
  // stored entries, completed with the user's default languages.
  void InitialiseLanguages();
  // Before saving: the stored entries brought in line with the language
  // types and the default language, on the server as well.
  void FinaliseLanguages();
  int32_t GetNetworkNumber() { return NetworkNumber->AsInteger(); }

  // Addresses reported as suspect by scans: sorted, without duplicates.
  TStringList SuspectUnitAddresses;

  TKELVOUnitManager* Units;
  TKELVOUnitManager* PhysicalUnits;
  TKELVOApplicationManager* Applications;
  TIntegerAttribute* NetworkNumber;
  TObjectAttribute* Interface;
  TObjectAttribute* Synchroniser;
  TObjectAttribute* CalculatorResults;
  TStringAttribute* Status;
  TStringAttribute* NetFailMessage;
  TStringAttribute* InterfaceState;
  // The language entries the project database keeps for the network.
  TNetworkLanguageTypeCollection* Languages;
  // The label languages in use, from the catalogue.
  TLanguageTypeReferenceCollection* LanguageTypes;
  TObjectReferenceAttribute* LanguageTypeDefault;

  bool UnitsChanged = true;
  bool MaintainState = false;
  std::string ProgrammingLockName;
  std::string DBProgrammingLockName;
  bool ProgrammingLocked = false;
  bool DBProgrammingLocked = false;
  int32_t ProgrammingLockCount = 0;
  int32_t DBProgrammingLockCount = 0;
  int32_t NewAddress = 0;
  double NetFailTime = 0;
  std::function<void(const std::string& Text)> OnProgress;

private:
  void HandleNetworkAddressChange();
  void HandleNetworkNumberChange();
  bool FUpdating = false;
};

class TKelvoNetworkManager : public TMarloObjectManager {
  QVA_CLASS(TKelvoNetworkManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;

  TKelvoNetwork* Add(int32_t Number);
  TCustomFlashObject* GenericAdd() override { return Add(0); }
  TKelvoNetwork* GetItem(int Index);
  TKelvoNetwork* NetworkByNetworkNumber(int32_t Number);
  TKelvoNetwork* NetworkByNetworkDesc(const std::string& Text);
  TKelvoNetwork* FindMatchingNetwork(const std::string& Text);
  TKelvoNetwork* GetFirstDirectConnectNetwork();
  TKELVOApplication* ApplicationWithSameNameDiffAddress(const std::string& Name, int32_t Address);
  TKELVOApplication* ApplicationWithSameAddressDiffName(int32_t Address, const std::string& CurrentName,
                                                        const std::string& NewName);
};

// A reference collection that can also make the objects it refers to.
template <class T>
class TMarloReferenceManager : public TFlashObjectReferenceCollection {
public:
  using TFlashObjectReferenceCollection::TFlashObjectReferenceCollection;
  T* GetItem(int Index) { return dynamic_cast<T*>(TFlashObjectReferenceCollection::GetItem(Index)); }
  int GetCount() override { return TFlashObjectReferenceCollection::GetCount(); }
  // A new object in the owner's workspace, referred to here.
  T* Add() {
    T* item = NewFlash<T>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
    Append(item);
    return item;
  }
  // Adds while fewer, deletes the last while more.
  void SetCount(int Count) {
    while (GetCount() < Count) Add();
    while (GetCount() > Count) Delete(GetCount() - 1);
    QVAAssert(GetCount() == Count, "Reference count does not match the count asked for");
  }
};

class TKelvoNetworkReferenceManager : public TMarloReferenceManager<TKelvoNetwork> {
  QVA_CLASS(TKelvoNetworkReferenceManager, TFlashObjectReferenceCollection)
public:
  using TMarloReferenceManager::TMarloReferenceManager;
};
