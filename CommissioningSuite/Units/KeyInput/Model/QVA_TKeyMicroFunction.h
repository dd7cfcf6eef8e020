// The fixed vocabulary of what a key does at each stage of a press: the
// command codes a key can send (micro functions), the four press stages, and
// the named combinations of four micro functions (micro-function groups).
// Both registries are filled once at start-up and only read afterwards; keys
// and macro functions refer to their entries and never copy or free them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TFlashMemoryWorkSpace;

enum TKeyMicroFunctionType : uint8_t {
  kmfIDLE = 0,
  kmfSTORE1,
  kmfDNCYCLE,
  kmfMEMTOG2,
  kmfDNKEY,
  kmfUPKEY,
  kmfRECALL2,
  kmfRETRIG,
  kmfSTART,
  kmfRAMPOFF,
  kmfRAMPRCL1,
  kmfTOGGLE,
  kmfRECALL1,
  kmfONKEY,
  kmfENDRAMP,
  kmfOFFKEY
};
PTypeInfo KeyMicroFunctionTypeInfo();

// JP, SR, LP and LR: the unit's programming parameters are named after these.
enum TKeyPressStage : uint8_t { kpsShortPress = 0, kpsShortRelease, kpsLongPress, kpsLongRelease };
PTypeInfo KeyPressStageInfo();
// Gives the stages their display descriptions; only the first call counts.
void RegisterKeyPressStageDescriptions();
// "Short Press" ... "Long Release".
std::string KeyPressStageAsString(TKeyPressStage Stage);

enum TKeyMicroFunctionGroupType : uint8_t {
  kfgCustom = 0,
  kfgOn,
  kfgOff,
  kfgOnOff,
  kfgDimmer_Toggle,
  kfgDimmer_Memory,
  kfgOnUp,
  kfgOffDown,
  kfgTimer_Toggle,
  kfgTimer_Retrigger,
  kfgTimer_ScnToggle,
  kfgTimer_ScnRetrigger,
  kfgBellPress,
  kfgDimmerUp,
  kfgDimmerDown,
  kfgSoftUp,
  kfgSoftDown,
  kfgPreset1,
  kfgPreset2,
  kfgTriggerAction1,
  kfgTriggerAction2,
  kfgUnused,
  kfgClockTimer,
  kfgAuxOnOff,
  kfgPIRManualOn,
  kfgPIRAutoOn,
  kfgPIRDayMove,
  kfgPIRNightMove,
  kfgPIRSunset,
  kfgPIRSecurity
};
PTypeInfo KeyMicroFunctionGroupTypeInfo();

// One command code a key can send at one press stage.
class TKeyMicroFunction : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyMicroFunction, TKELVONonPersistantObject)
 public:
  explicit TKeyMicroFunction(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  int32_t GetKelvoValue() { return KelvoValue->AsInteger(); }
  void SetKelvoValue(int32_t Value) { KelvoValue->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }
  TKeyMicroFunctionType GetFunctionType() { return static_cast<TKeyMicroFunctionType>(FunctionType->AsInteger()); }
  void SetFunctionType(TKeyMicroFunctionType Value) { FunctionType->SetAsInteger(Value); }

  TIntegerAttribute* KelvoValue;
  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
};

class TKeyMicroFunctionManager : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKeyMicroFunctionManager, TFlashObjectReferenceCollection)
 public:
  TKeyMicroFunctionManager(TCollectionManager* AManager, const std::string& AName);

  // A new micro function, appended.
  TKeyMicroFunction* Add();
  TKeyMicroFunction* GetItem(int Index) {
    return dynamic_cast<TKeyMicroFunction*>(TFlashObjectReferenceCollection::GetItem(Index));
  }
  // Each gives the first match in list order, or nullptr.
  TKeyMicroFunction* ItemByKelvoValue(int32_t Value);
  TKeyMicroFunction* ItemByFunctionType(TKeyMicroFunctionType Value);
  // Letter case ignored.
  TKeyMicroFunction* ItemByDescription(const std::string& Value);

 protected:
  // Where Add makes items when the list has no owner to take it from.
  TFlashWorkSpace* FItemWorkSpace = nullptr;
};

// The registry of micro functions; it owns them.
class TKeyMicroFunctionFactory : public TKeyMicroFunctionManager {
  QVA_CLASS(TKeyMicroFunctionFactory, TKeyMicroFunctionManager)
 public:
  TKeyMicroFunctionFactory();
  ~TKeyMicroFunctionFactory() override;

  TKeyMicroFunction* GetKeyMicroFunction(int32_t Value) { return ItemByKelvoValue(Value); }
  TKeyMicroFunction* GetKeyMicroFunction(TKeyMicroFunctionType Value) { return ItemByFunctionType(Value); }
  TKeyMicroFunction* GetKeyMicroFunction(const std::string& Description) { return ItemByDescription(Description); }
  // Only the first registration of a value counts.
  void RegisterKeyMicroFunction(int32_t Value, const std::string& Description, TKeyMicroFunctionType FunctionType);
  // Empties List without freeing what it held (it no longer owns its
  // entries) and fills it with what a block's timer may run on expiry.
  void GetKeyMicroFunctionsForTimerExpiry(TCustomObjectManager& List);

 private:
  // The vocabulary belongs to no site, so it stays out of every server workspace.
  std::unique_ptr<TFlashMemoryWorkSpace> FWorkSpace;
};

// The registry, filled with the sixteen micro functions on first use.
TKeyMicroFunctionFactory& KeyMicroFunctionFactory();

// The micro function a unit's command code stands for: the registered one,
// or for a code the vocabulary has no name for, a stand-in described as
// "<unknown 0xF2>" that writes the same code back, is of no group and is
// listed nowhere. Stand-ins are made on first use, kept apart from the
// registry, and live as long as the process.
TKeyMicroFunction* KeyMicroFunctionOfCode(int32_t Value);
// Whether Function is such a stand-in.
bool IsUnnamedKeyMicroFunction(TKeyMicroFunction* Function);

// Four micro functions, one per press stage, under one name. The stages
// refer to registered micro functions; a group never holds copies.
class TKeyMicroFunctionGroup : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyMicroFunctionGroup, TKELVONonPersistantObject)
 public:
  explicit TKeyMicroFunctionGroup(TFlashWorkSpace* AWorkSpace = nullptr);

  TKeyMicroFunctionGroupType GetGroupType() { return static_cast<TKeyMicroFunctionGroupType>(GroupType->AsInteger()); }
  void SetGroupType(TKeyMicroFunctionGroupType Value) { GroupType->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }

  // A stage outside the four is a programming error.
  TKeyMicroFunction* GetMicroFunctionByStage(TKeyPressStage Stage);
  void SetMicroFunctionByStage(TKeyPressStage Stage, TKeyMicroFunction* Value);
  TKeyMicroFunction* GetJP() { return GetMicroFunctionByStage(kpsShortPress); }
  TKeyMicroFunction* GetSR() { return GetMicroFunctionByStage(kpsShortRelease); }
  TKeyMicroFunction* GetLP() { return GetMicroFunctionByStage(kpsLongPress); }
  TKeyMicroFunction* GetLR() { return GetMicroFunctionByStage(kpsLongRelease); }
  void SetJP(TKeyMicroFunction* Value) { SetMicroFunctionByStage(kpsShortPress, Value); }
  void SetSR(TKeyMicroFunction* Value) { SetMicroFunctionByStage(kpsShortRelease, Value); }
  void SetLP(TKeyMicroFunction* Value) { SetMicroFunctionByStage(kpsLongPress, Value); }
  void SetLR(TKeyMicroFunction* Value) { SetMicroFunctionByStage(kpsLongRelease, Value); }

  // Type and description as the framework copies objects, then the same four
  // micro functions. Without a source the group becomes the unused group.
  void Assign(TCustomFlashObject* Source) override;

  TEnumeratedTypeAttribute* GroupType;
  TStringAttribute* Description;
  TObjectReferenceAttribute* JP;
  TObjectReferenceAttribute* SR;
  TObjectReferenceAttribute* LP;
  TObjectReferenceAttribute* LR;

 private:
  TObjectReferenceAttribute* StageAttribute(TKeyPressStage Stage);
};

// A list of groups that live elsewhere.
class TKeyMicroFunctionGroupReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKeyMicroFunctionGroupReferenceCollection, TFlashObjectReferenceCollection)
 public:
  TKeyMicroFunctionGroupReferenceCollection(TCollectionManager* AManager, const std::string& AName);

  // A new group, appended.
  TKeyMicroFunctionGroup* Add();
  TKeyMicroFunctionGroup* GetItem(int Index) {
    return dynamic_cast<TKeyMicroFunctionGroup*>(TFlashObjectReferenceCollection::GetItem(Index));
  }
  // The first group of that type in list order, or nullptr.
  TKeyMicroFunctionGroup* ItemByGroupType(TKeyMicroFunctionGroupType Value);

 protected:
  TFlashWorkSpace* FItemWorkSpace = nullptr;
};

class TKeyMicroFunctionGroupCollection : public TKeyMicroFunctionGroupReferenceCollection {
  QVA_CLASS(TKeyMicroFunctionGroupCollection, TKeyMicroFunctionGroupReferenceCollection)
 public:
  TKeyMicroFunctionGroupCollection(TCollectionManager* AManager, const std::string& AName);
};

// The registry of groups; it owns them.
class TKeyMicroFunctionGroupFactory : public TKeyMicroFunctionGroupCollection {
  QVA_CLASS(TKeyMicroFunctionGroupFactory, TKeyMicroFunctionGroupCollection)
 public:
  TKeyMicroFunctionGroupFactory();
  ~TKeyMicroFunctionGroupFactory() override;

  TKeyMicroFunctionGroup* GetKeyMicroFunctionGroup(TKeyMicroFunctionGroupType Value) { return ItemByGroupType(Value); }
  // Only the first registration of a type counts. The stages are taken
  // from the micro-function registry by type.
  void RegisterKeyMicroFunctionGroup(TKeyMicroFunctionGroupType GroupType, const std::string& Description,
                                     TKeyMicroFunctionType JP, TKeyMicroFunctionType SR, TKeyMicroFunctionType LP,
                                     TKeyMicroFunctionType LR);

 private:
  std::unique_ptr<TFlashMemoryWorkSpace> FWorkSpace;
};

// The registry, filled with the groups on first use (after the micro functions).
TKeyMicroFunctionGroupFactory& KeyMicroFunctionGroupFactory();
