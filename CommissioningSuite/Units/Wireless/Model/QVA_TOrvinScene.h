// The scenes a wireless input unit stores in its own memory: a scene is a
// list of group-and-level commands (a vector), optionally guarded by an
// enable group and level, with a ramp rate. A scene whose vector has no
// commands is a remote scene, which the key only triggers. The unit's scene
// director holds the scenes and their vectors; the unit also declares a
// macro list that only a unit's XML fills.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TMarloObject.h"
#include "QVA_WirelessCollections.h"

class TKelvoGroup;
class TLevel;
class TOrvinSceneVector;
enum TKelvoRampRate : uint8_t;

class TOrvinSceneCommand : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TOrvinSceneCommand, TKELVONonPersistantObject)
public:
  explicit TOrvinSceneCommand(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TOrvinSceneCommand() override;

  TKelvoGroup* GetGroup();
  void SetGroup(TKelvoGroup* Value);
  int32_t GetLevel() { return Level->AsInteger(); }
  void SetLevel(int32_t Value) { Level->SetAsInteger(Value); }
  // The vector whose command list holds this command; nullptr outside one.
  TOrvinSceneVector* GetParentOrvinSceneVector();
  // While the vector is live, the group goes to the command's level at once.
  void HandleLevelAfterChange();
  void RefreshLiveGroupFromCommandLevel();

  TObjectReferenceAttribute* Group;
  // 0-255.
  TIntegerAttribute* Level;
};

class TOrvinSceneCommandCollection : public TWirelessOwningList<TOrvinSceneCommand> {
  QVA_CLASS(TOrvinSceneCommandCollection, TFlashObjectCollection)
public:
  TOrvinSceneCommandCollection(TCollectionManager* AManager, const std::string& AName = "Commands")
      : TWirelessOwningList(AManager, AName) {}
  TOrvinSceneCommand* Add() { return AddItem(); }
};

class TOrvinSceneVector : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TOrvinSceneVector, TKELVONonPersistantObject)
public:
  explicit TOrvinSceneVector(TFlashWorkSpace* AWorkSpace = nullptr);

  // "Scene <position>".
  void GetDefaultRepresentation(std::string& Text) override;
  // Switching it on shows every command's level on its group at once.
  void SetLiveGroups(bool Value);
  bool GetLiveGroups() const { return FLiveGroups; }
  // 0 the unit's primary application, 1 its secondary; set by the agent.
  int32_t ApplicationType = 0;

  TOrvinSceneCommandCollection* Commands;

private:
  bool FLiveGroups = false;
};

class TOrvinSceneVectorCollection : public TWirelessOwningList<TOrvinSceneVector> {
  QVA_CLASS(TOrvinSceneVectorCollection, TFlashObjectCollection)
public:
  using TWirelessOwningList::TWirelessOwningList;
  TOrvinSceneVector* Add() { return AddItem(); }
};

class TOrvinScene : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TOrvinScene, TKELVONonPersistantObject)
public:
  explicit TOrvinScene(TFlashWorkSpace* AWorkSpace = nullptr);

  // "Scene <n>" with commands, else "Remote Scene <n>"; n is the index plus one.
  void GetDefaultRepresentation(std::string& Text) override;

  TKelvoGroup* GetEnableGroup();
  void SetEnableGroup(TKelvoGroup* Value);
  // None stands for the value 255.
  TLevel* GetEnableGroupLevel();
  void SetEnableGroupLevel(TLevel* Value);
  TKelvoRampRate GetRampRate();
  void SetRampRate(TKelvoRampRate Value);
  TOrvinSceneVector* GetVector();
  void SetVector(TOrvinSceneVector* Value);
  // A scene with no commands of its own: its key only triggers it.
  bool IsRemoteScene();

  // The position the scene was added at.
  int32_t Index = 0;

  TObjectReferenceAttribute* EnableGroup;
  TObjectReferenceAttribute* EnableGroupLevel;
  TEnumeratedTypeAttribute* RampRate;
  TObjectReferenceAttribute* Vector;
};

class TOrvinSceneCollection : public TWirelessOwningList<TOrvinScene> {
  QVA_CLASS(TOrvinSceneCollection, TFlashObjectCollection)
public:
  using TWirelessOwningList::TWirelessOwningList;
  // Also stores the scene's index.
  TOrvinScene* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return Add(); }

  // Set when the scene pages report a change; the agent clears it after a load.
  bool Edited = false;
};

class TOrvinSceneDirector : public TKELVONonPersistantObject {
  QVA_CLASS(TOrvinSceneDirector, TKELVONonPersistantObject)
public:
  explicit TOrvinSceneDirector(TFlashWorkSpace* AWorkSpace = nullptr);

  TOrvinSceneCollection* Scenes;
  TOrvinSceneVectorCollection* Vectors;
};

// A macro's entries carry no data; only a unit's XML makes them.
class TOrvinMacroEntry : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TOrvinMacroEntry, TKELVONonPersistantObject)
public:
  using TKELVONonPersistantObject::TKELVONonPersistantObject;
};

class TOrvinMacroEntriesCollection : public TWirelessOwningList<TOrvinMacroEntry> {
  QVA_CLASS(TOrvinMacroEntriesCollection, TFlashObjectCollection)
public:
  TOrvinMacroEntriesCollection(TCollectionManager* AManager, const std::string& AName = "MacroEntries")
      : TWirelessOwningList(AManager, AName) {}
  TOrvinMacroEntry* Add() { return AddItem(); }
};

class TOrvinMacro : public TKELVONonPersistantObject, public TWirelessListMember {
  QVA_CLASS(TOrvinMacro, TKELVONonPersistantObject)
public:
  explicit TOrvinMacro(TFlashWorkSpace* AWorkSpace = nullptr);
  TOrvinMacroEntriesCollection* MacroEntries;
};

class TOrvinMacrosCollection : public TWirelessOwningList<TOrvinMacro> {
  QVA_CLASS(TOrvinMacrosCollection, TFlashObjectCollection)
public:
  TOrvinMacrosCollection(TCollectionManager* AManager, const std::string& AName = "Macros")
      : TWirelessOwningList(AManager, AName) {}
  TOrvinMacro* Add() { return AddItem(); }
};
