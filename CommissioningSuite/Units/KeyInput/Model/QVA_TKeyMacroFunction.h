// What a user chooses for a key: a macro function template ("Dimmer",
// "Timer" ...) realised by one or more micro-function groups; the per-key
// macro function that keeps the chosen template and the four micro functions
// actually written to the unit consistent in both directions; and the
// subsets that say which templates a unit family offers for an application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TKeyMicroFunction.h"
#include "QVA_TLock.h"

enum TKeyMacroFunctionType : uint8_t {
  kfOn = 0,
  kfOff,
  kfOnOff,
  kfDimmer,
  kfOnUp,
  kfOffDown,
  kfTimer,
  kfBellPress,
  kfDimmerUp,
  kfDimmerDown,
  kfSoftUp,
  kfSoftDown,
  kfPreset1,
  kfPreset2,
  kfTrigger1,
  kfTrigger2,
  // As a pair: the template has none.
  kfUnused,
  kfScene,
  kfSceneModify,
  kfAdvanced,
  kfClockTimer,
  kfAuxOnOff,
  kfPIRManualOn,
  kfPIRAutoOn,
  kfPIRDayMove,
  kfPIRNightMove,
  kfPIRSunset,
  kfPIRSecurity
};
PTypeInfo KeyMacroFunctionTypeInfo();

// Read-only vocabulary: one registered template.
class TKeyMacroFunctionTemplate : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyMacroFunctionTemplate, TKELVONonPersistantObject)
 public:
  explicit TKeyMacroFunctionTemplate(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  std::string GetDescription() { return Description->GetAsString(); }
  TKeyMacroFunctionType GetFunctionType() { return static_cast<TKeyMacroFunctionType>(FunctionType->AsInteger()); }
  TKeyMacroFunctionType GetPairFunctionType() {
    return static_cast<TKeyMacroFunctionType>(PairFunctionType->AsInteger());
  }
  // The first of the template's groups; nullptr without any.
  TKeyMicroFunctionGroup* GetMicroFunctionGroupDefault();

  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
  TEnumeratedTypeAttribute* PairFunctionType;
  TKeyMicroFunctionGroupReferenceCollection* MicroFunctionGroups;
};

class TKeyMacroFunctionTemplateReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKeyMacroFunctionTemplateReferenceCollection, TFlashObjectReferenceCollection)
 public:
  TKeyMacroFunctionTemplateReferenceCollection(TCollectionManager* AManager, const std::string& AName);

  // A new template, appended.
  TKeyMacroFunctionTemplate* Add();
  TKeyMacroFunctionTemplate* GetItem(int Index) {
    return dynamic_cast<TKeyMacroFunctionTemplate*>(TFlashObjectReferenceCollection::GetItem(Index));
  }
  // The first template of that type, or nullptr.
  TKeyMacroFunctionTemplate* ItemByFunctionType(TKeyMacroFunctionType Value);
  // The first template, in list order, with a group (in the template's
  // order) whose four micro-function types are those given. Both outputs
  // are nullptr when nothing matches, and so is the answer for a missing stage.
  bool ItemAndGroupByMicroFunctions(TKeyMicroFunction* JP, TKeyMicroFunction* SR, TKeyMicroFunction* LP,
                                    TKeyMicroFunction* LR, TKeyMacroFunctionTemplate*& Template,
                                    TKeyMicroFunctionGroup*& Group);

 protected:
  TFlashWorkSpace* FItemWorkSpace = nullptr;
};

class TKeyMacroFunctionTemplateCollection : public TKeyMacroFunctionTemplateReferenceCollection {
  QVA_CLASS(TKeyMacroFunctionTemplateCollection, TKeyMacroFunctionTemplateReferenceCollection)
 public:
  TKeyMacroFunctionTemplateCollection(TCollectionManager* AManager, const std::string& AName);
};

// The registry of templates; it owns them. Its order decides which template
// four micro functions are recognised as.
class TKeyMacroFunctionFactory : public TKeyMacroFunctionTemplateCollection {
  QVA_CLASS(TKeyMacroFunctionFactory, TKeyMacroFunctionTemplateCollection)
 public:
  TKeyMacroFunctionFactory();
  ~TKeyMacroFunctionFactory() override;

  // Only the first registration of a type counts. Group types without a
  // registered group are left out.
  void RegisterTemplate(TKeyMacroFunctionType FunctionType, TKeyMacroFunctionType PairFunctionType,
                        const std::string& Description, const std::vector<TKeyMicroFunctionGroupType>& Groups);
  TKeyMacroFunctionTemplate* GetTemplate(TKeyMacroFunctionType Value) { return ItemByFunctionType(Value); }
  bool GetTemplateAndGroup(TKeyMicroFunction* JP, TKeyMicroFunction* SR, TKeyMicroFunction* LP, TKeyMicroFunction* LR,
                           TKeyMacroFunctionTemplate*& Template, TKeyMicroFunctionGroup*& Group) {
    return ItemAndGroupByMicroFunctions(JP, SR, LP, LR, Template, Group);
  }

 private:
  std::unique_ptr<TFlashMemoryWorkSpace> FWorkSpace;
};

// The registry, filled with the templates on first use (after the groups).
TKeyMacroFunctionFactory& KeyMacroFunctionFactory();

// What one key does: its template (description, type, pair) and its four
// actual micro functions, held in a private group whose type is the group
// the key is recognised as. Setting either side brings the other in line,
// except inside an update bracket, where a caller sets both together.
class TKeyMacroFunction : public TKELVONonPersistantObject {
  QVA_CLASS(TKeyMacroFunction, TKELVONonPersistantObject)
 public:
  explicit TKeyMacroFunction(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKeyMacroFunction() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  // Type, then micro functions, in one update bracket.
  void AssignTemplate(TKeyMacroFunctionTemplate* Template);
  void AssignTemplate_FunctionType(TKeyMacroFunctionTemplate* Template);
  // The template's default group; the unused group for a template without any.
  void AssignTemplate_Microfunctions(TKeyMacroFunctionTemplate* Template);

  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }
  TKeyMacroFunctionType GetFunctionType() { return static_cast<TKeyMacroFunctionType>(FunctionType->AsInteger()); }
  // Outside an update bracket the micro functions follow the new template.
  void SetFunctionType(TKeyMacroFunctionType Value);
  TKeyMacroFunctionType GetPairFunctionType() {
    return static_cast<TKeyMacroFunctionType>(PairFunctionType->AsInteger());
  }
  void SetPairFunctionType(TKeyMacroFunctionType Value) { PairFunctionType->SetAsInteger(Value); }
  TKeyMicroFunctionGroupType GetMicroFunctionGroupType() { return FMicroFunctionGroup->GetGroupType(); }
  // Takes the registered group's micro functions (the unused group's when
  // none is registered); outside an update bracket the template follows.
  void SetMicroFunctionGroupType(TKeyMicroFunctionGroupType Value);
  TKeyMicroFunctionGroup* GetMicroFunctionGroup() const { return FMicroFunctionGroup; }

  TKeyMicroFunction* GetMicroFunctionByStage(TKeyPressStage Stage) {
    return FMicroFunctionGroup->GetMicroFunctionByStage(Stage);
  }
  TKeyMicroFunction* GetKeyPressMicroFunction(TKeyPressStage Stage) { return GetMicroFunctionByStage(Stage); }
  TKeyMicroFunction* GetJP() { return FMicroFunctionGroup->GetJP(); }
  TKeyMicroFunction* GetSR() { return FMicroFunctionGroup->GetSR(); }
  TKeyMicroFunction* GetLP() { return FMicroFunctionGroup->GetLP(); }
  TKeyMicroFunction* GetLR() { return FMicroFunctionGroup->GetLR(); }
  // Unless locked, the template is derived again from the four stages.
  void SetMicroFunctionByStage(TKeyPressStage Stage, TKeyMicroFunction* Value);
  void SetKeyPressMicroFunction(TKeyPressStage Stage, TKeyMicroFunction* Value) {
    SetMicroFunctionByStage(Stage, Value);
  }

  // Held by whoever sets the stages one by one, so that the half-set
  // quadruple is not taken for a template.
  void Lock() { FLock.Lock(); }
  void Unlock() { FLock.Unlock(); }
  bool Locked() const { return FLock.Locked(); }

  bool RefreshMacroFunction() { return RefreshFromMicroFunctions(); }
  // False when the type has no template.
  bool RefreshFromFunctionType();
  // Both answer whether a template was taken; false while a stage is empty.
  bool RefreshFromMicroFunctions();
  bool RefreshFromMicroFunctionGroup();
  // Applies the unit family's overrides to a matched template and group.
  void ReconcileTemplateAndGroup(TKeyMacroFunctionTemplate*& Template, TKeyMicroFunctionGroup*& Group);

  // Set by the key from its unit's family.
  bool DETPIROverride = false;
  bool DETPILLOverride = false;
  bool AUXOverride = false;

  TStringAttribute* Description;
  TEnumeratedTypeAttribute* FunctionType;
  TEnumeratedTypeAttribute* PairFunctionType;

 private:
  bool MatchMicroFunctions(TKeyMacroFunctionTemplate*& Template, TKeyMicroFunctionGroup*& Group);

  TKeyMicroFunctionGroup* FMicroFunctionGroup = nullptr;
  TLock FLock;
};

// The templates a unit family offers for one application, in the order key
// dialogs show them. Application 0 serves every application without a
// subset of its own.
class TKeyMacroFunctionTemplateSubset : public TKeyMacroFunctionTemplateReferenceCollection {
  QVA_CLASS(TKeyMacroFunctionTemplateSubset, TKeyMacroFunctionTemplateReferenceCollection)
 public:
  TKeyMacroFunctionTemplateSubset(const std::string& AFamilyName, int32_t AApplication);

  const std::string FamilyName;
  const int32_t Application;
};

class TKeyMacroFunctionSubsetFactory : public TObject {
  QVA_CLASS(TKeyMacroFunctionSubsetFactory, TObject)
 public:
  TKeyMacroFunctionSubsetFactory() = default;
  TKeyMacroFunctionSubsetFactory(const TKeyMacroFunctionSubsetFactory&) = delete;
  TKeyMacroFunctionSubsetFactory& operator=(const TKeyMacroFunctionSubsetFactory&) = delete;

  // Appends the templates of those types, in order; an empty list only
  // makes the subset.
  void RegisterKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application,
                                      const std::vector<TKeyMacroFunctionType>& Types);
  // Raises when the type has no registered template.
  void RegisterKeyMacroFunctionSubsetItem(const std::string& FamilyName, int32_t Application,
                                          TKeyMacroFunctionType Type);
  // The subset of exactly that name and application, made when missing.
  TKeyMacroFunctionTemplateSubset* AddKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application);
  // The family's subset for the application; unless ExactOnly, else the
  // family's application-0 subset, else the unnamed subset of the
  // application. Names compare without regard to case.
  TKeyMacroFunctionTemplateSubset* GetKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application,
                                                             bool ExactOnly);
  bool CheckKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application,
                                   TKeyMacroFunctionTemplate* Template);

  int GetCount() const { return FSubsets.GetCount(); }
  TKeyMacroFunctionTemplateSubset* GetItem(int Index) const {
    return FSubsets.GetItemAs<TKeyMacroFunctionTemplateSubset>(Index);
  }

 private:
  TObjectManager FSubsets;
};

// The registry, filled with the subsets on first use (after the templates).
TKeyMacroFunctionSubsetFactory& KeyMacroFunctionSubsetFactory();

// Fills the four key-function registries, in the order they depend on each
// other; the program calls it once at start-up.
void RegisterKeyFunctions();
