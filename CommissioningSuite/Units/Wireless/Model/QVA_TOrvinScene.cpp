/*
 * Builds the scene objects of a wireless unit and links them by reference attributes, whose
 * getters cast back to the expected type and give nullptr when nothing, or something else, is
 * there. A changed command level passes from the attribute's handler through the command's list to
 * the owning vector, and reaches the group's target level only while that vector is live. Scenes
 * get their index when they are added, and their text depends on whether their vector has
 * commands.
 */
#include "QVA_TOrvinScene.h"

#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TOrvinSceneCommand);
QVA_REGISTER_CLASS(TOrvinSceneVector);
QVA_REGISTER_CLASS(TOrvinScene);
QVA_REGISTER_CLASS(TOrvinSceneDirector);
QVA_REGISTER_CLASS(TOrvinMacro);
QVA_REGISTER_CLASS(TOrvinMacroEntry);

TOrvinSceneCommand::TOrvinSceneCommand(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  Level = new TIntegerAttribute(am, "Level");
  Level->OnAttributeChange = [this](TObject*) { HandleLevelAfterChange(); };
}

TOrvinSceneCommand::~TOrvinSceneCommand() {
  BeforeDestruction();
  // The handler captures this, so it is cleared before the rest of the teardown could change the
  // level and call into a command that is partly gone.
  Level->OnAttributeChange = nullptr;
}

TKelvoGroup* TOrvinSceneCommand::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TOrvinSceneCommand::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

// Goes from the command to the list that holds it and on to that list's owner. The level handler
// takes nullptr as not live.
TOrvinSceneVector* TOrvinSceneCommand::GetParentOrvinSceneVector() {
  TFlashObjectReferenceCollection* list = GetCollection();
  return list ? dynamic_cast<TOrvinSceneVector*>(list->GetOwner()) : nullptr;
}

void TOrvinSceneCommand::HandleLevelAfterChange() {
  if (GetState() == fosDestroying) return;
  TOrvinSceneVector* vector = GetParentOrvinSceneVector();
  if (vector && vector->GetLiveGroups()) RefreshLiveGroupFromCommandLevel();
}

// Does not look at the live flag itself; the callers decide. Without a group, or with a group that
// has no target level, nothing happens.
void TOrvinSceneCommand::RefreshLiveGroupFromCommandLevel() {
  TKelvoGroup* group = GetGroup();
  if (!group) return;
  if (TTargetLevel* target = group->GetTargetLevel()) target->SetValue(GetLevel());
}

// ---------------------------------------------------------------------------

TOrvinSceneVector::TOrvinSceneVector(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  Commands = new TOrvinSceneCommandCollection(GetCollectionManager());
}

void TOrvinSceneVector::GetDefaultRepresentation(std::string& Text) {
  // The number is the vector's position in its list, so a vector outside a list has no text to
  // give.
  QVAAssert(GetCollection() != nullptr, "Assertion failure");
  Text = Format("Scene %d", ListNumber(this));
}

// Switching off only stores the flag and leaves the groups at the levels last pushed; passing true
// again pushes all levels again.
void TOrvinSceneVector::SetLiveGroups(bool Value) {
  FLiveGroups = Value;
  if (!Value) return;
  for (int i = 0; i < Commands->GetCount(); ++i)
    if (TOrvinSceneCommand* command = Commands->GetItem(i)) command->RefreshLiveGroupFromCommandLevel();
}

// ---------------------------------------------------------------------------

TOrvinScene::TOrvinScene(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Scene");
  TAttributeManager* am = GetAttributeManager();
  EnableGroup = new TObjectReferenceAttribute(am, "EnableGroup");
  EnableGroupLevel = new TObjectReferenceAttribute(am, "EnableGroupLevel");
  RampRate = new TEnumeratedTypeAttribute(am, "RampRate", KelvoRampRateTypeInfo());
  Vector = new TObjectReferenceAttribute(am, "Vector");
}

bool TOrvinScene::IsRemoteScene() {
  TOrvinSceneVector* vector = GetVector();
  // A scene without a vector counts as remote, just like one whose vector is empty.
  return !vector || vector->Commands->GetCount() == 0;
}

void TOrvinScene::GetDefaultRepresentation(std::string& Text) {
  QVAAssert(GetCollection() != nullptr, "Assertion failure");
  Text = IsRemoteScene() ? Format("Remote Scene %d", Index + 1) : Format("Scene %d", Index + 1);
}

TKelvoGroup* TOrvinScene::GetEnableGroup() { return dynamic_cast<TKelvoGroup*>(EnableGroup->GetFlashObject()); }
void TOrvinScene::SetEnableGroup(TKelvoGroup* Value) { EnableGroup->SetFlashObject(Value); }
TLevel* TOrvinScene::GetEnableGroupLevel() { return dynamic_cast<TLevel*>(EnableGroupLevel->GetFlashObject()); }
void TOrvinScene::SetEnableGroupLevel(TLevel* Value) { EnableGroupLevel->SetFlashObject(Value); }
TKelvoRampRate TOrvinScene::GetRampRate() { return IntegerToKelvoRampRate(RampRate->AsInteger()); }
void TOrvinScene::SetRampRate(TKelvoRampRate Value) { RampRate->SetAsInteger(KelvoRampRateToInteger(Value)); }
TOrvinSceneVector* TOrvinScene::GetVector() { return dynamic_cast<TOrvinSceneVector*>(Vector->GetFlashObject()); }
void TOrvinScene::SetVector(TOrvinSceneVector* Value) { Vector->SetFlashObject(Value); }

TOrvinScene* TOrvinSceneCollection::Add() {
  // Counted before the item is added, so it equals the new scene's position: with two scenes
  // present, the next gets index 2 and reads as number 3.
  const int index = GetCount();
  TOrvinScene* scene = AddItem();
  scene->Index = index;
  return scene;
}

TOrvinSceneDirector::TOrvinSceneDirector(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  // Named so the unit's XML has an element for it.
  SetName("SceneDirector");
  Scenes = new TOrvinSceneCollection(GetCollectionManager(), "Scenes");
  Vectors = new TOrvinSceneVectorCollection(GetCollectionManager(), "Vectors");
}

TOrvinMacro::TOrvinMacro(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Macro");
  MacroEntries = new TOrvinMacroEntriesCollection(GetCollectionManager());
}
