// The unit-type catalogue the server publishes: every type it knows with
// its titles, catalogue numbers, counts, electrical data and firmware
// revisions, and the answers to the type questions the whole program asks
// (bridge, PC interface, wireless, dynamic labels, compatibility).
#pragma once

#include <cstdint>
#include <string>

#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TUnitType;
class TUnitTypeManager;
class TFirmwareRevisionManager;

class TFirmwareRevision : public TKELVONonPersistantObject {
  QVA_CLASS(TFirmwareRevision, TKELVONonPersistantObject)
public:
  explicit TFirmwareRevision(TFlashWorkSpace* AWorkSpace = nullptr);
  void SetIsDefault(bool Value) { IsDefault->SetAsBoolean(Value); }
  void SetIsInternal(bool Value) { IsReleased->SetAsBoolean(Value); }
  void Clone(TFirmwareRevision* Source);

  TStringAttribute* MinVersion;
  TStringAttribute* MaxVersion;
  TStringAttribute* RevisionClassName;
  TStringAttribute* UnitType;
  TStringAttribute* UnitSpecName;
  TBooleanAttribute* IsDefault;
  TBooleanAttribute* IsReleased;
};

class TFirmwareRevisionManager : public TQVACollection {
  QVA_CLASS(TFirmwareRevisionManager, TQVACollection)
public:
  using TQVACollection::TQVACollection;
  TFirmwareRevision* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TFirmwareRevision* GetItem(int Index) {
    return dynamic_cast<TFirmwareRevision*>(TQVACollection::GetItem(Index));
  }
};

class TUnitType : public TKELVONonPersistantObject {
  QVA_CLASS(TUnitType, TKELVONonPersistantObject)
public:
  explicit TUnitType(TFlashWorkSpace* AWorkSpace = nullptr);

  std::string GetDefaultFirmwareRevision();
  bool HasCatalogNumberInAlternates(const std::string& CatalogNo);
  void CalcCategoryAndFamilyName();
  void Clone(TUnitType* Source);
  // The "UnitType" of the first firmware revision; empty without one.
  std::string FirstRevisionUnitType();

  TStringAttribute* UnitCode;
  TStringAttribute* Description;
  TUnitTypeManager* SubUnits;
  TStringAttribute* Barcode;
  TFirmwareRevisionManager* FirmwareRevisions;
  TStringAttribute* UnitTitle;
  TStringAttribute* MarketingURL;
  TStringAttribute* SupportURL;
  TStringAttribute* CatalogNumber;
  TStringAttribute* AlternativeCatalogNumbers;
  TIntegerAttribute* InputCount;
  TIntegerAttribute* OutputCount;
  TIntegerAttribute* GroupCount;
  TFloatAttribute* Impedance;
  TBooleanAttribute* HasClock;
  TBooleanAttribute* HasBurden;
  TFloatAttribute* CurrentDrawn;
  TFloatAttribute* CurrentSupplied;
  TBooleanAttribute* IsAddressable;
  TBooleanAttribute* HasJumpers;
  TStringAttribute* Family;
  TStringAttribute* Category;
  TBooleanAttribute* HideInCatalog;
};

class TUnitTypeManager : public TQVACollection {
  QVA_CLASS(TUnitTypeManager, TQVACollection)
public:
  using TQVACollection::TQVACollection;
  TUnitType* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TUnitType* GetItem(int Index) { return dynamic_cast<TUnitType*>(TQVACollection::GetItem(Index)); }

  // Depth first, each type before its sub-units.
  TUnitType* FindUnitByCode(const std::string& UnitType);
  TUnitType* FindUnitByCatalogCode(const std::string& CatalogNo);
  TUnitType* FindUnitByCatalogCodeAndFamily(const std::string& CatalogNo, const std::string& Family);
  // Empty when no revision of that type holds Version.
  void FindSpecFileNameByCodeAndVersion(const std::string& UnitType, const std::string& Version,
                                        std::string& SpecName);
  std::string GetDefaultFirmwareForType(const std::string& UnitType);
  // Every alternative catalogue number becomes a type entry of its own.
  void AddAlternativeCatalogNumberUnits();
};

class TMarloCalculator : public TKELVONonPersistantObject {
  QVA_CLASS(TMarloCalculator, TKELVONonPersistantObject)
public:
  explicit TMarloCalculator(TFlashWorkSpace* AWorkSpace = nullptr);
  TFloatAttribute* MaxSupplyCurrent;
  TFloatAttribute* MinImpedance;
  TFloatAttribute* MaxImpedance;
};

class TMarloUnitCatalog : public TKELVONonPersistantObject {
  QVA_CLASS(TMarloUnitCatalog, TKELVONonPersistantObject)
public:
  explicit TMarloUnitCatalog(TFlashWorkSpace* AWorkSpace = nullptr);

  // Reads the catalogue from the server of the catalogue's workspace and
  // registers its extra types and the aliases of "UnitTypes.ini".
  void LoadFromMarlo();
  // The catalogue from its XML text, then the same registrations.
  void LoadFromXMLText(const std::string& Xml);

  bool IsSupported(const std::string& UnitType);
  int IndexOfByCode(const std::string& UnitType);
  int IndexOfByCodeAndCatalogNo(const std::string& UnitType, const std::string& CatalogNo);
  std::string GetDescriptionForUnitType(const std::string& UnitType, const std::string& CatalogNo);
  std::string GetFamilyForUnitType(const std::string& UnitType);
  std::string GetCategoryForUnitType(const std::string& UnitType);
  // Compatible when the server programs both from the same unit spec file.
  bool AreCompatible(const std::string& TypeA, const std::string& FirmwareA, const std::string& TypeB,
                     const std::string& FirmwareB);

  static bool IsBridge(const std::string& UnitType);
  static bool IsNearBridge(const std::string& UnitType);
  static bool IsHIF(const std::string& UnitType);
  static bool IsWireless(const std::string& UnitType);
  static bool IsQMX(const std::string& UnitType);

  TMarloCalculator* GetCalculator() { return dynamic_cast<TMarloCalculator*>(Calculator->GetFlashObject()); }

  TUnitTypeManager* Units;
  TObjectAttribute* Calculator;
  TStringAttribute* ApprovalDate;
  TStringAttribute* Status;
  TStringAttribute* Author;
  TStringAttribute* FileVersion;
};

// A bare list of unit types (the local catalogue file).
class TUnitTypeDetails : public TKELVONonPersistantObject {
  QVA_CLASS(TUnitTypeDetails, TKELVONonPersistantObject)
public:
  explicit TUnitTypeDetails(TFlashWorkSpace* AWorkSpace = nullptr);
  TUnitTypeManager* Units;
};

class TUnitPatchManager : public TQVACollection {
  QVA_CLASS(TUnitPatchManager, TQVACollection)
public:
  using TQVACollection::TQVACollection;
};

class TMarloPatchCatalog : public TKELVONonPersistantObject {
  QVA_CLASS(TMarloPatchCatalog, TKELVONonPersistantObject)
public:
  explicit TMarloPatchCatalog(TFlashWorkSpace* AWorkSpace = nullptr);
  TUnitPatchManager* PatchTargets;
};

// The feedback-log line written before the catalogue is fetched.
inline constexpr const char* RetrievingUnitCatalogLogLine = "[[ RETRIEVING UNIT SPEC CATALOG ]]";
