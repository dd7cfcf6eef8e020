// What a user picks for a wireless key: a key function ("On", "Dimmer Up",
// "Timer" ...), registered as a template realised by one or more
// micro-function groups, and the per-key macro function that keeps the
// chosen template and the six micro functions written to the unit in step
// both ways: choosing a template sets the micro functions, changing a micro
// function finds the template again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TLock.h"
#include "QVA_TOrvinMicroFunction.h"

enum TOrvinMacroFunctionType : uint8_t {
  kfOn = 0,
  kfOff,
  kfOnOff,
  kfToggleDimUpcycle,
  kfToggleDimDncycle,
  kfMemToggleDimUpcycle,
  kfMemToggleDimDncycle,
  kfToggleUpDimmer,
  kfToggleDownDimmer,
  kfOnUp,
  kfOffDown,
  kfTimer,
  kfTimerFullOn,
  kfBellPress,
  kfDimmerUp,
  kfDimmerDown,
  kfSoftUp,
  kfSoftDown,
  kfPreset1,
  kfPreset2,
  // As a pair type: the template has no pair.
  kfUnused,
  kfScene,
  kfSceneSet,
  kfSceneOff,
  kfSceneUp,
  kfSceneDown,
  kfSceneSetUp,
  kfSceneOffDown,
  kfSceneToggle,
  kfSceneTrigger,
  kfMacro,
  kfAdvanced,
  kfFullOn,
  kfRamp,
  kfIncrement,
  kfDecrement,
  kfControlEnable
};
PTypeInfo OrvinMacroFunctionTypeTypeInfo();

class TOrvinMacroFunctionTemplate : public TKELVONonPersistantObject {
  QVA_CLASS(TOrvinMacroFunctionTemplate, TKELVONonPersistantObject)
public:
  explicit TOrvinMacroFunctionTemplate(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  std::string GetDescription() { return Description->GetAsString(); }
  TOrvinMacroFunctionType GetFunctionType() {
    return static_cast<TOrvinMacroFunctionType>(FunctionType->AsInteger());
  }
  TOrvinMacroFunctionType GetPairFunctionType() {
    return static_cast<TOrvinMacroFunctionType>(PairFunctionType->AsInteger());
  }
  // The first group; nullptr without any.
  TOrvinMicroFunctionGroup* GetMicroFunctionGroupDefault();

  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
  TEnumeratedTypeAttribute* PairFunctionType;
  TOrvinMicroFunctionGroupReferenceCollection* MicroFunctionGroups;
};

// The six function types of the states JP ... XR.
using TOrvinMicroFunctionTypes = std::vector<int32_t>;

class TOrvinMacroFunctionTemplateReferenceCollection
    : public TWirelessList<TOrvinMacroFunctionTemplate, TFlashObjectReferenceCollection> {
  QVA_CLASS(TOrvinMacroFunctionTemplateReferenceCollection, TFlashObjectReferenceCollection)
public:
  using TWirelessList::TWirelessList;

  TOrvinMacroFunctionTemplate* Add() { return AddItem(); }
  // The first template of that type, or nullptr.
  TOrvinMacroFunctionTemplate* ItemByFunctionType(int32_t Value);
  // The first template, in list order, with a group (in the template's
  // order) whose six micro-function types are those given; false, and
  // both nullptr, when none has.
  bool ItemAndGroupByMicroFunctions(const TOrvinMicroFunctionTypes& Types, TOrvinMacroFunctionTemplate*& Template,
                                    TOrvinMicroFunctionGroup*& Group);
};

class TOrvinMacroFunctionTemplateCollection : public TOrvinMacroFunctionTemplateReferenceCollection {
  QVA_CLASS(TOrvinMacroFunctionTemplateCollection, TOrvinMacroFunctionTemplateReferenceCollection)
public:
  TOrvinMacroFunctionTemplateCollection(TCollectionManager* AManager, const std::string& AName)
      : TOrvinMacroFunctionTemplateReferenceCollection(AManager, AName) {
    FOwnsItems = true;
  }
};

// The registry of templates; it owns them. Its order decides which
// template six micro functions are recognised as.
class TOrvinMacroFunctionFactory : public TWirelessRegistry<TOrvinMacroFunctionTemplateCollection> {
  QVA_CLASS(TOrvinMacroFunctionFactory, TOrvinMacroFunctionTemplateCollection)
public:
  TOrvinMacroFunctionFactory() : TWirelessRegistry("OrvinMacroFunctionFactory") {}

  // Only the first registration of a type counts; group types without a
  // registered group are left out.
  void RegisterTemplate(TOrvinMacroFunctionType FunctionType, TOrvinMacroFunctionType PairFunctionType,
                        const std::string& Description, const std::vector<TOrvinMicroFunctionGroupType>& Groups);
  TOrvinMacroFunctionTemplate* GetTemplate(int32_t FunctionType) { return ItemByFunctionType(FunctionType); }
  bool GetTemplateAndGroup(const TOrvinMicroFunctionTypes& Types, TOrvinMacroFunctionTemplate*& Template,
                           TOrvinMicroFunctionGroup*& Group) {
    return ItemAndGroupByMicroFunctions(Types, Template, Group);
  }
};

// The registry, filled with the 37 templates on first use (after the groups).
TOrvinMacroFunctionFactory& OrvinMacroFunctionFactory();

// What one key does: its template's description, type and pair, and its
// six actual micro functions, held in a private group whose type is the
// group they are recognised as.
class TOrvinMacroFunction : public TKELVONonPersistantObject {
  QVA_CLASS(TOrvinMacroFunction, TKELVONonPersistantObject)
public:
  explicit TOrvinMacroFunction(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TOrvinMacroFunction() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  // Type, then micro functions, in one update bracket.
  void AssignTemplate(TOrvinMacroFunctionTemplate* Template);
  void AssignTemplate_FunctionType(TOrvinMacroFunctionTemplate* Template);
  // The template's default group; the unused group for a template without any.
  void AssignTemplate_Microfunctions(TOrvinMacroFunctionTemplate* Template);

  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }
  TOrvinMacroFunctionType GetFunctionType() {
    return static_cast<TOrvinMacroFunctionType>(FunctionType->AsInteger());
  }
  // Outside an update bracket the micro functions follow the new template.
  void SetFunctionType(TOrvinMacroFunctionType Value);
  TOrvinMacroFunctionType GetPairFunctionType() {
    return static_cast<TOrvinMacroFunctionType>(PairFunctionType->AsInteger());
  }
  void SetPairFunctionType(TOrvinMacroFunctionType Value) { PairFunctionType->SetAsInteger(Value); }
  // Takes the registered group's micro functions (the unused group's for a
  // type without one); outside an update bracket the template follows.
  void SetMicroFunctionGroupType(int32_t Type);
  TOrvinMicroFunctionGroup* GetMicroFunctionGroup() const { return FMicroFunctionGroup; }

  TOrvinMicroFunction* GetMicroFunctionByState(int State) {
    return FMicroFunctionGroup->GetOrvinMicroFunctionByState(State);
  }
  TOrvinMicroFunction* GetKeyPressMicroFunction(int State) { return GetMicroFunctionByState(State); }
  TOrvinMicroFunction* GetJP() { return FMicroFunctionGroup->GetJP(); }
  TOrvinMicroFunction* GetSR() { return FMicroFunctionGroup->GetSR(); }
  TOrvinMicroFunction* GetLP() { return FMicroFunctionGroup->GetLP(); }
  TOrvinMicroFunction* GetLR() { return FMicroFunctionGroup->GetLR(); }
  TOrvinMicroFunction* GetDC() { return FMicroFunctionGroup->GetDC(); }
  TOrvinMicroFunction* GetXR() { return FMicroFunctionGroup->GetXR(); }
  // Unless the counter is held, the template is found again.
  void SetMicroFunctionByState(int State, TOrvinMicroFunction* Value);
  void SetKeyPressMicroFunction(int State, TOrvinMicroFunction* Value) { SetMicroFunctionByState(State, Value); }

  bool IsScene();
  bool IsMacro();

  // Held by whoever sets the states one by one, so that a half-set six is
  // not taken for a template.
  void Lock() { FLock.Lock(); }
  void Unlock() { FLock.Unlock(); }
  bool Locked() const { return FLock.Locked(); }

  // RemoteSceneTrigger: the key triggers a scene stored elsewhere, so a
  // scene set reads as "Remote Scene Trigger".
  bool RefreshMacroFunction(bool RemoteSceneTrigger) { return RefreshFromMicroFunctions(RemoteSceneTrigger); }
  // False when the type has no template.
  bool RefreshFromFunctionType();
  // Both answer whether a template was taken; false while a state is empty.
  bool RefreshFromMicroFunctions(bool RemoteSceneTrigger);
  bool RefreshFromMicroFunctionGroup();

  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
  TEnumeratedTypeAttribute* PairFunctionType;

private:
  // The template and group of the six micro functions, with the fallbacks
  // for six that match no group; false while a state is empty.
  bool MatchMicroFunctions(TOrvinMacroFunctionTemplate*& Template, TOrvinMicroFunctionGroup*& Group);

  TOrvinMicroFunctionGroup* FMicroFunctionGroup = nullptr;
  TLock FLock;
};
