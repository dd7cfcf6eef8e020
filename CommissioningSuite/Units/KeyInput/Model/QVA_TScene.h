// Scenes of the scene units: each scene is a set of commands, each setting
// one group to a level, recalled as a whole. A command keeps its level as a
// bus level and as a percentage in step, and carries the bus ramp rate and
// the scene controller's six-step ramp rate. A live scene sends every level
// change to its group at once; capturing takes the groups' current levels.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_KelvoConversions.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"

class TKELVOApplication;
class TKelvoGroup;
class TLevel;
class TScene;
class TSceneCollection;
class TSceneCommandCollection;

enum TQuillRampRate : uint8_t { drrNone, drr4Seconds, drr12Seconds, drr60Seconds, drr600Seconds, drrCustom };
PTypeInfo QuillRampRateTypeInfo();

// 0 to 5 by ordinal, 255 (never set) as 4 seconds; anything else raises
// "Invalid QuillRampRate value".
TQuillRampRate IntegerToQuillRampRate(int32_t Value);
int32_t QuillRampRateToInteger(TQuillRampRate Rate);
// The bus rate of a controller rate; Custom stands for the rate given with it.
TKelvoRampRate QuillRampRateToKelvoRampRate(TQuillRampRate Rate, TKelvoRampRate Custom);

class TSceneCommand : public TKELVONonPersistantObject {
  QVA_CLASS(TSceneCommand, TKELVONonPersistantObject)
public:
  explicit TSceneCommand(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TSceneCommand() override;

  // Nullptr outside a collection or in a collection without a scene.
  TScene* GetParentScene();
  TSceneCommandCollection* GetCollection() const { return FCollection; }
  void SetCollection(TSceneCommandCollection* Value) { FCollection = Value; }

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLevel() { return Level->AsInteger(); }
  void SetLevel(int32_t Value) { Level->SetAsInteger(Value); }
  int32_t GetLevelAsPercent() { return LevelAsPercent->AsInteger(); }
  void SetLevelAsPercent(int32_t Value) { LevelAsPercent->SetAsInteger(Value); }
  TKelvoRampRate GetRampRate() { return static_cast<TKelvoRampRate>(RampRate->AsInteger()); }
  void SetRampRate(TKelvoRampRate Value) { RampRate->SetAsInteger(Value); }
  TQuillRampRate GetQuillRampRate() { return static_cast<TQuillRampRate>(QuillRampRate->AsInteger()); }
  void SetQuillRampRate(TQuillRampRate Value) { QuillRampRate->SetAsInteger(Value); }
  bool GetQuillRampRateActive() { return QuillRampRateActive->AsBoolean(); }
  void SetQuillRampRateActive(bool Value) { QuillRampRateActive->SetAsBoolean(Value); }
  bool GetMasterOffAllowed() { return MasterOffAllowed->AsBoolean(); }
  void SetMasterOffAllowed(bool Value) { MasterOffAllowed->SetAsBoolean(Value); }

  // The group's current level as the bus has it becomes the command's level;
  // a level the server cannot report leaves the command's level as it was.
  void RefreshGroupFromNetwork();
  // The command's level becomes the group's target level.
  void RefreshLiveGroupFromCommandLevel();

  TObjectReferenceSlaveAttribute* Group;
  TIntegerAttribute* Level;
  TIntegerAttribute* LevelAsPercent;
  TEnumeratedTypeAttribute* RampRate;
  TEnumeratedTypeAttribute* QuillRampRate;
  TBooleanAttribute* QuillRampRateActive;
  TBooleanAttribute* MasterOffAllowed;

private:
  void HandleLevelAfterChange();
  void HandleLevelAsPercentAfterChange();

  TSceneCommandCollection* FCollection = nullptr;
  bool FHandlingLevel = false;
  bool FHandlingPercent = false;
};

class TSceneCommandCollection : public TFlashObjectCollection {
  QVA_CLASS(TSceneCommandCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TSceneCommand* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TSceneCommand* GetItem(int Index) { return dynamic_cast<TSceneCommand*>(TFlashObjectCollection::GetItem(Index)); }
  // Grows to Count; a smaller count is a programming error.
  void AddUntilCount(int Count);
  // A command refers to that very group object.
  bool GroupExists(TKelvoGroup* Group);
};

class TScene : public TKELVONonPersistantObject {
  QVA_CLASS(TScene, TKELVONonPersistantObject)
public:
  explicit TScene(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TScene() override;

  // "Scene <n>", n counted from 1 in its collection.
  void GetDefaultRepresentation(std::string& Text) override;

  TLevel* GetTriggerLevel();
  void SetTriggerLevel(TLevel* Value);
  bool GetLiveGroups() const { return FLive; }
  // Switching on sends every command's level to its group once.
  void SetLiveGroups(bool On);
  void CaptureGroups();

  TSceneCollection* GetCollection() const { return FCollection; }
  void SetCollection(TSceneCollection* Value) { FCollection = Value; }
  // The application the scene's groups are taken from; the Scene Manager
  // sets it, nothing stores it.
  TKELVOApplication* GetApplication() const { return FApplication; }
  void SetApplication(TKELVOApplication* Value) { FApplication = Value; }

  TObjectReferenceAttribute* TriggerLevel;
  TSceneCommandCollection* Commands;

private:
  TSceneCollection* FCollection = nullptr;
  TKELVOApplication* FApplication = nullptr;
  bool FLive = false;
};

class TSceneCollection : public TFlashObjectCollection {
  QVA_CLASS(TSceneCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;

  TScene* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }
  TScene* GetItem(int Index) { return dynamic_cast<TScene*>(TFlashObjectCollection::GetItem(Index)); }
  void ClearAllLiveGroups();
  // The first scene without commands; nullptr when every scene has some.
  TScene* FindEmptyScene();
  void AddUntilCount(int Count);
  int GetCountUsedScenes();
  int GetCountCommandsInLargestScene();
};

void RegisterSceneDescriptions();
