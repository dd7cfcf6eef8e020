// What a wireless key does at each of its six press states: the micro
// functions (a command byte, a caption and a command type), the press
// states, and the named combinations of six micro functions (micro-function
// groups). Both registries are filled once at start-up and only read
// afterwards; keys and templates refer to their entries, never copy them.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TMarloObject.h"
#include "QVA_WirelessCollections.h"

// In the order of the first six key event types; "JP", "SR", "LP", "LR",
// "DC" and "XR" in parameter and attribute names.
enum TOrvinKeyPressState : uint8_t {
  okpsShortPress = 0,
  okpsShortRelease,
  okpsLongPress,
  okpsLongRelease,
  okpsDoubleClick,
  okpsExclusiveRelease
};
inline constexpr int OrvinKeyPressStateCount = 6;
PTypeInfo OrvinKeyPressStateTypeInfo();
// "JP" ... "XR".
const char* OrvinKeyPressStateAbbreviation(TOrvinKeyPressState State);

enum TOrvinMicroFunctionGroupType : uint8_t {
  okfgCustom = 0,
  okfgOn,
  okfgOff,
  okfgOnOff,
  okfgDimmerDncycle_Toggle,
  okfgDimmerDncycle_Memory,
  okfgDimmerUpcycle_Toggle,
  okfgDimmerUpcycle_Memory,
  okfgToggleUpDimmer,
  okfgToggleDownDimmer,
  okfgOnUp,
  okfgOffDown,
  okfgTimer_Toggle,
  okfgTimer_Retrigger,
  okfgTimer_FullOn,
  okfgBellPress,
  okfgDimmerUp,
  okfgDimmerDown,
  okfgSoftUp,
  okfgSoftDown,
  okfgPreset1,
  okfgPreset2,
  okfgFullOn,
  okfgRamp,
  okfgIncrement,
  okfgDecrement,
  okfgSceneSet,
  okfgSceneSetUp,
  okfgSceneUp,
  okfgSceneOff,
  okfgSceneToggle,
  okfgSceneOffDown,
  okfgSceneDown,
  okfgSceneTrigger,
  okfgControlEnable,
  okfgMacro,
  okfgUnused
};
PTypeInfo OrvinMicroFunctionGroupTypeTypeInfo();

// The press states' display texts; only the first call counts.
void RegisterOrvinKeyPressStateEnumerations();
// "Short Press" ... "Exclusive Release".
std::string KeyPressStateAsString(TOrvinKeyPressState State);

class TOrvinMicroFunction : public TKELVONonPersistantObject {
  QVA_CLASS(TOrvinMicroFunction, TKELVONonPersistantObject)
public:
  explicit TOrvinMicroFunction(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  int32_t GetKelvoValue() { return KelvoValue->AsInteger(); }
  void SetKelvoValue(int32_t Value) { KelvoValue->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }
  // The stored type read as a command byte would be: 0-28 are themselves.
  int32_t GetFunctionType() { return ByteToCommandType(FunctionType->AsInteger()); }
  void SetFunctionType(TKeyCommandType Value) { FunctionType->SetAsInteger(Value); }

  bool IsScene();
  bool IsMacro() { return GetFunctionType() == cmdMacro; }
  bool IsEnableControl() { return GetFunctionType() == cmdCtrlEnable; }

  // The command byte sent on the bus.
  TIntegerAttribute* KelvoValue;
  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
};

// What a block's timer may run when it expires; false for none.
bool AllowedTimerExpiryFunction(TOrvinMicroFunction* MicroFunction);

class TOrvinMicroFunctionManager : public TWirelessList<TOrvinMicroFunction, TFlashObjectReferenceCollection> {
  QVA_CLASS(TOrvinMicroFunctionManager, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  TOrvinMicroFunction* Add() { return AddItem(); }
  // Each gives the first match in list order, or nullptr.
  TOrvinMicroFunction* ItemByKelvoValue(int32_t Value);
  // Letter case ignored.
  TOrvinMicroFunction* ItemByDescription(const std::string& Value);
  // A type without a micro function gives the registered "Idle".
  TOrvinMicroFunction* ItemByFunctionType(int32_t Value);
};

// The registry of micro functions; it owns them.
class TOrvinMicroFunctionFactory : public TWirelessRegistry<TOrvinMicroFunctionManager> {
  QVA_CLASS(TOrvinMicroFunctionFactory, TOrvinMicroFunctionManager)
public:
  TOrvinMicroFunctionFactory() : TWirelessRegistry("OrvinMicroFunctionFactory") {}

  TOrvinMicroFunction* GetOrvinMicroFunction(int32_t Value) { return ItemByKelvoValue(Value); }
  TOrvinMicroFunction* GetOrvinMicroFunction(TKeyCommandType Type) { return ItemByFunctionType(Type); }
  TOrvinMicroFunction* GetOrvinMicroFunction(const std::string& Description) { return ItemByDescription(Description); }
  // Only the first registration of a value counts.
  void RegisterOrvinMicroFunction(int32_t Value, const std::string& Description, TKeyCommandType Type);
};

// The registry, filled with the 29 micro functions on first use.
TOrvinMicroFunctionFactory& OrvinMicroFunctionFactory();

// Six micro functions, one per press state, under a group type.
class TOrvinMicroFunctionGroup : public TKELVONonPersistantObject {
  QVA_CLASS(TOrvinMicroFunctionGroup, TKELVONonPersistantObject)
public:
  explicit TOrvinMicroFunctionGroup(TFlashWorkSpace* AWorkSpace = nullptr);

  TOrvinMicroFunctionGroupType GetGroupType() {
    return static_cast<TOrvinMicroFunctionGroupType>(GroupType->AsInteger());
  }
  void SetGroupType(TOrvinMicroFunctionGroupType Value) { GroupType->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }

  // A state outside the six is a programming error and gives none.
  TOrvinMicroFunction* GetOrvinMicroFunctionByState(int State);
  // Setting the micro function a state already has announces nothing.
  void SetOrvinMicroFunctionByState(int State, TOrvinMicroFunction* Value);
  TOrvinMicroFunction* GetJP() { return GetOrvinMicroFunctionByState(okpsShortPress); }
  TOrvinMicroFunction* GetSR() { return GetOrvinMicroFunctionByState(okpsShortRelease); }
  TOrvinMicroFunction* GetLP() { return GetOrvinMicroFunctionByState(okpsLongPress); }
  TOrvinMicroFunction* GetLR() { return GetOrvinMicroFunctionByState(okpsLongRelease); }
  TOrvinMicroFunction* GetDC() { return GetOrvinMicroFunctionByState(okpsDoubleClick); }
  TOrvinMicroFunction* GetXR() { return GetOrvinMicroFunctionByState(okpsExclusiveRelease); }
  void SetJP(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsShortPress, Value); }
  void SetSR(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsShortRelease, Value); }
  void SetLP(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsLongPress, Value); }
  void SetLR(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsLongRelease, Value); }
  void SetDC(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsDoubleClick, Value); }
  void SetXR(TOrvinMicroFunction* Value) { SetOrvinMicroFunctionByState(okpsExclusiveRelease, Value); }

  // The framework's copy, then the same six micro functions. Without a
  // source the group becomes the registered unused group.
  void Assign(TCustomFlashObject* Source) override;
  // Lets go of the six micro functions.
  void UnsetFlashObjects();

  TEnumeratedTypeAttribute* GroupType;
  TStringAttribute* Description;
  TObjectReferenceAttribute* JP;
  TObjectReferenceAttribute* SR;
  TObjectReferenceAttribute* LP;
  TObjectReferenceAttribute* LR;
  TObjectReferenceAttribute* DC;
  TObjectReferenceAttribute* XR;

private:
  TObjectReferenceAttribute* StateAttribute(int State);
};

class TOrvinMicroFunctionGroupReferenceCollection
    : public TWirelessList<TOrvinMicroFunctionGroup, TFlashObjectReferenceCollection> {
  QVA_CLASS(TOrvinMicroFunctionGroupReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  TOrvinMicroFunctionGroup* Add() { return AddItem(); }
  // The first group of that type, or nullptr.
  TOrvinMicroFunctionGroup* ItemByGroupType(int32_t Value);
};

class TOrvinMicroFunctionGroupCollection : public TOrvinMicroFunctionGroupReferenceCollection {
  QVA_CLASS(TOrvinMicroFunctionGroupCollection, TOrvinMicroFunctionGroupReferenceCollection)
public:
  TOrvinMicroFunctionGroupCollection(TCollectionManager* AManager, const std::string& AName)
      : TOrvinMicroFunctionGroupReferenceCollection(AManager, AName) {
    FOwnsItems = true;
  }
};

// The registry of groups; it owns them.
class TOrvinMicroFunctionGroupFactory : public TWirelessRegistry<TOrvinMicroFunctionGroupCollection> {
  QVA_CLASS(TOrvinMicroFunctionGroupFactory, TOrvinMicroFunctionGroupCollection)
public:
  TOrvinMicroFunctionGroupFactory() : TWirelessRegistry("OrvinMicroFunctionGroupFactory") {}

  TOrvinMicroFunctionGroup* GetOrvinMicroFunctionGroup(int32_t Type) { return ItemByGroupType(Type); }
  // Only the first registration of a type counts. Each state takes the
  // registered micro function of its type ("Idle" for a type without one).
  void RegisterOrvinMicroFunctionGroup(TOrvinMicroFunctionGroupType Type, const std::string& Description,
                                       TKeyCommandType JP, TKeyCommandType SR, TKeyCommandType LP,
                                       TKeyCommandType LR, TKeyCommandType DC, TKeyCommandType XR);
};

// The registry, filled with the 36 groups on first use (after the micro functions).
TOrvinMicroFunctionGroupFactory& OrvinMicroFunctionGroupFactory();
