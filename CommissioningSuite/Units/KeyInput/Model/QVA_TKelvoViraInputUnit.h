// The Vira key input units: eight blocks, indicators with a colour and a
// three- or four-state function, a nightlight, the key-press brightness, an
// infrared receiver, and a store of up to eight scenes on the unit itself
// that scene keys recall. Every key and indicator of such a unit carries a
// range extension with what only this family has. The scene store is an
// 80-byte bucket from byte address 162 that the unit's parameters expose
// as "SceneTable" and "SceneTablePointer".
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_Exception.h"
#include "QVA_FlashCollection.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TLock.h"
#include "QVA_TMarloObject.h"

class TKeyMicroFunction;
class TKeyMacroFunctionTemplate;
class TViraScene;
class TViraSceneCollection;
class TViraSceneCommandManager;
class TViraSceneManager;

enum TKelvoViraInfraredBank : uint8_t { irNBankAB, irNBankCD, irNBankNone };
enum TViraIndicatorColor : uint8_t { icBlue, icOrange };
enum TVira3IndicatorFunction : uint8_t { isN3AlwaysOff, isN3AlwaysOn, isN3StatusAndTimer };
enum TVira4IndicatorFunction : uint8_t { isN4AlwaysOff, isN4AlwaysOn, isN4StatusAndTimer, isN4DualStatusAndTimer };
enum TViraFlavour : uint8_t { if1, if2, if3, if4 };

PTypeInfo KelvoViraInfraredBankTypeInfo();
PTypeInfo ViraIndicatorColorTypeInfo();
PTypeInfo Vira3IndicatorFunctionTypeInfo();
PTypeInfo Vira4IndicatorFunctionTypeInfo();
PTypeInfo ViraFlavourTypeInfo();

// Our own calls only: a value outside the enumeration is a programming
// error. Agents check what a unit reports before they convert it.
int32_t ViraIndicatorColorAsInteger(TViraIndicatorColor Value);
TViraIndicatorColor IntegerAsViraIndicatorColor(int32_t Value);
std::string ViraIndicatorColorAsString(TViraIndicatorColor Value);
int32_t Vira3IndicatorFunctionAsInteger(TVira3IndicatorFunction Value);
TVira3IndicatorFunction IntegerAsVira3IndicatorFunction(int32_t Value);
std::string Vira3IndicatorFunctionAsString(TVira3IndicatorFunction Value);
int32_t Vira4IndicatorFunctionAsInteger(TVira4IndicatorFunction Value);
TVira4IndicatorFunction IntegerAsVira4IndicatorFunction(int32_t Value);
std::string Vira4IndicatorFunctionAsString(TVira4IndicatorFunction Value);

// 1 is bank CD, 2 no bank, anything else bank AB.
TKelvoViraInfraredBank IntegerToViraInfraredBank(int32_t Value);
// Raises "Invalid TKelvoViraInfraredBank value" outside the enumeration.
int32_t ViraInfraredBankToInteger(TKelvoViraInfraredBank Bank);

// Raised by a save whose scenes do not fit the unit's scene store; nothing
// is written then.
QVA_DECLARE_EXCEPTION(EViraSceneStoreFull, Exception);

// ---------------------------------------------------------------------------
// Scenes of the on-unit store. They are rebuilt from the unit's parameters
// on every read and never stored on the server.

class TViraSceneCommand : public TKELVONonPersistantObject {
  QVA_CLASS(TViraSceneCommand, TKELVONonPersistantObject)
public:
  explicit TViraSceneCommand(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TViraSceneCommand() override;

  // Nullptr outside a manager or in one without a scene.
  TViraScene* Scene();
  TViraSceneCommandManager* GetManager() const { return FManager; }
  void SetManager(TViraSceneCommandManager* Value) { FManager = Value; }

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLevel() { return Level->AsInteger(); }
  void SetLevel(int32_t Value);
  // The command's level becomes the group's target level.
  void RefreshLiveGroupFromCommandLevel();

  TObjectReferenceAttribute* Group;
  TIntegerAttribute* Level;

private:
  void LevelChanged();

  TViraSceneCommandManager* FManager = nullptr;
  bool FHandlingLevel = false;
};

// The commands of one scene, at most ViraSceneMaximumCommands.
class TViraSceneCommandManager : public TFlashObjectCollection {
  QVA_CLASS(TViraSceneCommandManager, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TViraSceneCommand* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TViraSceneCommand* GetItem(int Index) {
    return dynamic_cast<TViraSceneCommand*>(TFlashObjectCollection::GetItem(Index));
  }
  // The first command on the group of that address, or nullptr.
  TViraSceneCommand* ItemByGroupAddress(int32_t Address);
};

class TViraScene : public TKELVONonPersistantObject {
  QVA_CLASS(TViraScene, TKELVONonPersistantObject)
public:
  explicit TViraScene(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TViraScene() override;

  // "Scene <n>", n counted from 1 in its collection.
  void GetDefaultRepresentation(std::string& Text) override;

  bool GetLiveGroups() const { return FLive; }
  // Switching on sends every command's level to its group once; while on,
  // every level change is sent.
  void SetLiveGroups(bool On);

  TViraSceneCollection* GetCollection() const { return FCollection; }
  void SetCollection(TViraSceneCollection* Value) { FCollection = Value; }

  TViraSceneCommandManager* Commands;
  TIntegerAttribute* PercentMemoryInUse;
  TIntegerAttribute* PercentSceneInUse;

private:
  TViraSceneCollection* FCollection = nullptr;
  bool FLive = false;
};

class TViraSceneCollection : public TFlashObjectCollection {
  QVA_CLASS(TViraSceneCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TViraScene* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TViraScene* GetItem(int Index) { return dynamic_cast<TViraScene*>(TFlashObjectCollection::GetItem(Index)); }
  // Number counted from 1; outside 1 to the count is a programming error.
  TViraScene* ItemByNumber(int Number);
  // Grows to Count; a smaller count is a programming error.
  void SetCount(int Count);
  int MaxSceneCommandCount();
};

// Figures of the scene store, over the unit's scenes.
class TViraSceneManager : public TKELVONonPersistantObject {
  QVA_CLASS(TViraSceneManager, TKELVONonPersistantObject)
public:
  explicit TViraSceneManager(TFlashWorkSpace* AWorkSpace = nullptr, TViraSceneCollection* AScenes = nullptr);
  ~TViraSceneManager() override;

  int32_t GetNumberOfScenesInUse();
  // 2 bytes a command of the 80-byte bucket, rounded half to even; more
  // than 100 when the scenes hold more than the bucket.
  int32_t GetPercentMemoryInUse();
  int32_t GetLargestSceneSize();
  int32_t GetBucketMaximumSceneCommands() { return BucketMaximumSceneCommands->AsInteger(); }

  TIntegerAttribute* NumScenesInUse;
  TIntegerAttribute* PercentMemoryInUse;
  TIntegerAttribute* BucketStartByte;
  TIntegerAttribute* BucketMaximumBytes;
  TIntegerAttribute* BucketMaximumCommands;
  TIntegerAttribute* BucketMaximumSceneCommands;

private:
  TViraSceneCollection* FScenes;
};

inline constexpr int32_t ViraSceneBucketStart = 162;
inline constexpr int32_t ViraSceneBucketBytes = 80;
inline constexpr int32_t ViraSceneMaximumCommands = 40;
inline constexpr int32_t ViraSceneCount = 8;
// Commands of one scene in the learn-compatible layout.
inline constexpr int32_t ViraLearnSceneCommands = 10;

// The "SceneTable" and "SceneTablePointer" texts of the scenes ("0x" and two
// lower-case hexadecimal digits a value). Scenes that do not fit the 80-byte
// store raise EViraSceneStoreFull; no command is ever left out.
void ViraSceneStoreTexts(TViraSceneCollection* Scenes, bool LearnCompatible, std::string& Table,
                         std::string& Pointers);

// ---------------------------------------------------------------------------
// Range extensions of keys and indicators.

class TInputKeyExtensionVira : public TKELVOObject {
  QVA_CLASS(TInputKeyExtensionVira, TKELVOObject)
public:
  explicit TInputKeyExtensionVira(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputKeyExtensionVira() override;

  TViraScene* GetScene();
  void SetScene(TViraScene* Value) { Scene->SetFlashObject(Value); }
  TKelvoRampRate GetSceneRampRate() { return static_cast<TKelvoRampRate>(SceneRampRate->AsInteger()); }
  void SetSceneRampRate(TKelvoRampRate Value) { SceneRampRate->SetAsInteger(Value); }
  TLevel* GetSceneTriggerLevel();
  void SetSceneTriggerLevel(TLevel* Value) { SceneTriggerLevel->SetFlashObject(Value); }
  TKeyMicroFunction* GetSceneRampFunction();
  void SetSceneRampFunction(TKeyMicroFunction* Value) { SceneRampFunction->SetFlashObject(Value); }
  TKeyMacroFunctionTemplate* GetSceneRampMacroFunctionTemplate();
  void SetSceneRampMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value);
  // 1 to 4; stored as 0 to 3.
  int32_t GetLabelFlavour() { return LabelFlavour->AsInteger() + 1; }
  void SetLabelFlavour(int32_t Value);
  // The key that made the extension, unless another was set.
  TInputKey* GetParentInputKey() const {
    return FParentInputKey ? FParentInputKey : dynamic_cast<TInputKey*>(GetParent());
  }
  void SetParentInputKey(TInputKey* Value) { FParentInputKey = Value; }
  TLock& UpdateLock() { return FUpdateLock; }

  TObjectReferenceAttribute* Scene;
  TEnumeratedTypeAttribute* SceneRampRate;
  TObjectReferenceAttribute* SceneTriggerLevel;
  TObjectReferenceAttribute* SceneRampFunction;
  TObjectReferenceAttribute* SceneRampMacroFunctionTemplate;
  TEnumeratedTypeAttribute* LabelFlavour;

private:
  void SceneRampTemplateChanged();

  TInputKey* FParentInputKey = nullptr;
  TLock FUpdateLock;
};

class TInputIndicatorExtensionVira : public TKELVOObject {
  QVA_CLASS(TInputIndicatorExtensionVira, TKELVOObject)
public:
  explicit TInputIndicatorExtensionVira(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TInputIndicatorExtensionVira() override;

  TViraIndicatorColor GetOnColor() { return static_cast<TViraIndicatorColor>(OnColor->AsInteger()); }
  void SetOnColor(TViraIndicatorColor Value) { OnColor->SetAsInteger(Value); }
  TViraIndicatorColor GetOffColor() { return GetOnColor() == icBlue ? icOrange : icBlue; }
  TVira3IndicatorFunction GetVira3IndicatorFunction() {
    return static_cast<TVira3IndicatorFunction>(Vira3IndicatorFunction->AsInteger());
  }
  void SetVira3IndicatorFunction(TVira3IndicatorFunction Value) { Vira3IndicatorFunction->SetAsInteger(Value); }
  TVira4IndicatorFunction GetVira4IndicatorFunction() {
    return static_cast<TVira4IndicatorFunction>(Vira4IndicatorFunction->AsInteger());
  }
  void SetVira4IndicatorFunction(TVira4IndicatorFunction Value) { Vira4IndicatorFunction->SetAsInteger(Value); }

  TEnumeratedTypeAttribute* OnColor;
  TEnumeratedTypeAttribute* Vira3IndicatorFunction;
  TEnumeratedTypeAttribute* Vira4IndicatorFunction;
};

// The extensions of a key and of its indicator; asking a key of a unit
// without them is a programming error.
TInputKeyExtensionVira* ViraKeyExtension(TInputKey* Key);
TInputIndicatorExtensionVira* ViraIndicatorExtension(TInputKey* Key);

// ---------------------------------------------------------------------------

class TKelvoViraInputUnit : public TKelvoKeyInputUnit {
  QVA_CLASS(TKelvoViraInputUnit, TKelvoKeyInputUnit)
public:
  explicit TKelvoViraInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoViraInputUnit() override;

  virtual void ControlAppGroupChanged() { RefreshInputKeysSceneActionSelectorsFromControlAppGroup(); }
  virtual std::string MacroFunctionSubsetNameSecondary() { return "VIRA"; }
  virtual bool NightlightPropertyEnabled() { return true; }
  virtual bool IsViraProCore() { return false; }
  virtual bool IsViraTamar() { return false; }
  virtual bool IsViraStandard() { return true; }
  virtual bool IsViraCalder() { return false; }
  virtual bool IsViraBrisa() { return false; }
  virtual bool IsViraMultisensor() { return false; }
  virtual bool IsViraQMX() { return false; }
  // The names of the corridor link's attributes on units that have one;
  // empty names for a unit without the link.
  struct TCorridorLinkAttributeNames {
    std::string Active, Group, CorridorBlock, OfficeBlock;
  };
  virtual TCorridorLinkAttributeNames CorridorLinkAttributeNames() { return {}; }
  virtual TInputBlock* GetCorridorLinkCorridorBlock() { return nullptr; }
  virtual TInputBlock* GetCorridorLinkOfficeBlock() { return nullptr; }
  // At most four scenes in use and none above ten commands.
  virtual bool IsSceneLearnCompatible();

  // The addresses 0 to 7.
  bool IsInteractionGroup(int Address) override { return Address >= 0 && Address <= 7; }
  int MaximumBlockCount() override { return 8; }
  std::string MacroFunctionSubsetName() override { return "VIRA"; }
  bool ExtensionViraPropertyEnabled() override { return true; }
  bool InfraredBankPropertyEnabled() override { return true; }
  bool IsConvertableTo(TKELVOUnit* Unit) override;

  TKelvoGroup* GetControlAppGroup();
  void SetControlAppGroup(TKelvoGroup* Value) { ControlAppGroup->SetFlashObject(Value); }
  int32_t GetKeyPressBrightnessDuration() { return KeyPressBrightnessDuration->AsInteger(); }
  void SetKeyPressBrightnessDuration(int32_t Value) { KeyPressBrightnessDuration->SetAsInteger(Value); }
  TIndicatorBrightnessLevel GetKeyPressBrightnessLevel() {
    return static_cast<TIndicatorBrightnessLevel>(KeyPressBrightnessLevel->AsInteger());
  }
  void SetKeyPressBrightnessLevel(TIndicatorBrightnessLevel Value) { KeyPressBrightnessLevel->SetAsInteger(Value); }
  bool GetEnableNightlightControl() { return EnableNightlightControl->AsBoolean(); }
  void SetEnableNightlightControl(bool Value) { EnableNightlightControl->SetAsBoolean(Value); }
  bool GetNightlightEnabled() { return NightlightEnabled->AsBoolean(); }
  void SetNightlightEnabled(bool Value) { NightlightEnabled->SetAsBoolean(Value); }
  bool GetNightlightForced() { return NightlightForced->AsBoolean(); }
  void SetNightlightForced(bool Value) { NightlightForced->SetAsBoolean(Value); }
  bool GetScenesEnabled() { return ScenesEnabled->AsBoolean(); }
  void SetScenesEnabled(bool Value) { ScenesEnabled->SetAsBoolean(Value); }
  TKelvoViraInfraredBank GetInfraredBankN() { return static_cast<TKelvoViraInfraredBank>(InfraredBankN->AsInteger()); }
  void SetInfraredBankN(TKelvoViraInfraredBank Value) { InfraredBankN->SetAsInteger(Value); }
  TViraSceneManager* GetSceneManager();

  // Keys whose trigger level is no level of the control group lose it;
  // without a control group every key loses it.
  void RefreshInputKeysSceneActionSelectorsFromControlAppGroup();

  TViraSceneCollection* Scenes;
  TObjectReferenceAttribute* ControlAppGroup;
  TBooleanAttribute* FirstKeyThrowAway;
  TBooleanAttribute* IDBacklightEnabled;
  TIntegerAttribute* KeyPressBrightnessDuration;
  TEnumeratedTypeAttribute* KeyPressBrightnessLevel;
  TBooleanAttribute* NightlightActive;
  TBooleanAttribute* NightlightEnabled;
  TBooleanAttribute* NightlightForced;
  TBooleanAttribute* EnableNightlightControl;
  TObjectAttribute* SceneManager;
  TBooleanAttribute* ScenesEnabled;
  TBooleanAttribute* TimerFlashEnabled;
  TEnumeratedTypeAttribute* InfraredBankN;

  // The levels of the unit's scene keys were read into its level list;
  // saving the unit's programming clears it.
  bool ActionSelectorsLoaded = false;
};

void RegisterViraDescriptions();
