/*
 * Keeps scenes and their commands, and passes levels between a command, its group and the server.
 * A change to either of a command's two level attributes runs a handler that updates the other
 * one, and two flags stop the handlers from answering each other. In a live scene the same path
 * carries the level on to the group's target level; capturing goes the other way and asks the
 * server for each group's level. Commands find their scene through the collection that made them,
 * so they should be made with the collection's Add.
 */
#include "QVA_TScene.h"

#include <algorithm>

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoGroupMarloAgent.h"

QVA_REGISTER_CLASS(TSceneCommand);
QVA_REGISTER_CLASS(TScene);

PTypeInfo QuillRampRateTypeInfo() {
  // The names stand in the order of the enum's ordinals, starting at 0, and so do the descriptions
  // registered below. The record is static because callers keep a pointer to it.
  static const TEnumTypeInfo info{
      "TQuillRampRate", 0, {"drrNone", "drr4Seconds", "drr12Seconds", "drr60Seconds", "drr600Seconds", "drrCustom"}};
  return &info;
}

void RegisterSceneDescriptions() {
  RegisterEnumeratedValueDescriptions(QuillRampRateTypeInfo(),
                                      {"Instant", "4 secs", "12 secs", "60 secs", "600 secs", "Custom"});
}

TQuillRampRate IntegerToQuillRampRate(int32_t Value) {
  if (Value >= drrNone && Value <= drrCustom) return static_cast<TQuillRampRate>(Value);
  if (Value == 255) return drr4Seconds;
  throw Exception("Invalid QuillRampRate value");
}

int32_t QuillRampRateToInteger(TQuillRampRate Rate) { return Rate; }

TKelvoRampRate QuillRampRateToKelvoRampRate(TQuillRampRate Rate, TKelvoRampRate Custom) {
  switch (Rate) {
    case drrNone:
      return rrNone;
    case drr4Seconds:
      return rr4Seconds;
    case drr12Seconds:
      return rr12Seconds;
    case drr60Seconds:
      return rr60Seconds;
    case drr600Seconds:
      return rr600Seconds;
    // Takes in drrCustom and any value cast from outside the enum.
    default:
      return Custom;
  }
}

namespace {

// Marks a handler as running for as long as it runs, also when it fails.
class THandling {
public:
  explicit THandling(bool& Flag) : FFlag(Flag) { FFlag = true; }
  // Clears the flag instead of restoring its earlier value, so two nested guards on one flag would
  // drop it when the inner one ends.
  ~THandling() { FFlag = false; }
  THandling(const THandling&) = delete;
  THandling& operator=(const THandling&) = delete;

private:
  bool& FFlag;
};

TIntegerAttribute* SceneRangedInteger(TAttributeManager* Manager, const char* Name, int32_t Max) {
  auto* attribute = new TIntegerAttribute(Manager, Name);
  attribute->SetMin(0);
  attribute->SetMax(Max);
  return attribute;
}

}  // namespace

// ---------------------------------------------------------------------------

TSceneCommand::TSceneCommand(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("SceneCommand");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceSlaveAttribute(am, "Group");
  Level = SceneRangedInteger(am, "Level", 255);
  Level->OnAttributeChange = [this](TObject*) { HandleLevelAfterChange(); };
  LevelAsPercent = SceneRangedInteger(am, "LevelAsPercent", 100);
  LevelAsPercent->OnAttributeChange = [this](TObject*) { HandleLevelAsPercentAfterChange(); };
  RampRate = new TEnumeratedTypeAttribute(am, "RampRate", KelvoRampRateTypeInfo());
  QuillRampRate = new TEnumeratedTypeAttribute(am, "QuillRampRate", QuillRampRateTypeInfo());
  QuillRampRateActive = new TBooleanAttribute(am, "QuillRampRateActive");
  MasterOffAllowed = new TBooleanAttribute(am, "MasterOffAllowed");
}

TSceneCommand::~TSceneCommand() {
  BeforeDestruction();
  // The handlers capture this command, so they are detached before the members they use go away.
  Level->OnAttributeChange = nullptr;
  LevelAsPercent->OnAttributeChange = nullptr;
}

TScene* TSceneCommand::GetParentScene() {
  return FCollection ? dynamic_cast<TScene*>(FCollection->GetOwner()) : nullptr;
}

TKelvoGroup* TSceneCommand::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TSceneCommand::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

void TSceneCommand::HandleLevelAfterChange() {
  THandling handling(FHandlingLevel);
  // Skipped when the percentage started the change. Otherwise the percent handler runs inside this
  // call, sees FHandlingLevel and leaves the level alone. Without that, 256 levels squeezed into
  // 101 percentages would come back rounded, and the level just set could shift.
  if (!FHandlingPercent) LevelAsPercent->SetAsInteger(LevelToPercent(GetLevel()));
  TScene* scene = GetParentScene();
  // Also reached when the percentage was set, since that handler goes through SetLevel; a live
  // group therefore follows both. A command outside a scene, or one whose state is not fosLive,
  // sends nothing.
  if (scene && scene->GetLiveGroups() && GetState() == fosLive) RefreshLiveGroupFromCommandLevel();
}

void TSceneCommand::HandleLevelAsPercentAfterChange() {
  THandling handling(FHandlingPercent);
  if (!FHandlingLevel) SetLevel(PercentToLevel(GetLevelAsPercent()));
}

void TSceneCommand::RefreshLiveGroupFromCommandLevel() {
  TKelvoGroup* group = GetGroup();
  if (!group) return;
  if (TTargetLevel* target = group->GetTargetLevel()) target->SetValue(GetLevel());
}

void TSceneCommand::RefreshGroupFromNetwork() {
  TKelvoGroup* group = GetGroup();
  if (!group) return;
  // Asked here rather than through the group's load, which keeps the group's
  // old level when the server has none: that old level is no capture.
  TKelvoGroupMarloAgent agent;
  agent.AgentObject = group;
  if (!agent.Marlo()) return;
  const int32_t level = agent.CommandGetLevel();
  // Only 0 to 255 counts as a capture; with any other answer both the group and the command stay
  // as they are.
  if (level < 0 || level > 255) return;
  if (TLevel* current = group->GetCurrentLevel()) current->SetValue(level);
  // Runs the level handler, so the percentage follows, and in a live scene the captured level is
  // also set as the group's target.
  SetLevel(level);
}

// ---------------------------------------------------------------------------

TSceneCommand* TSceneCommandCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* command = NewFlash<TSceneCommand>(owner ? owner->GetWorkSpace() : nullptr);
  // The back link is set before Append and Changed, so that whatever they notify can already reach
  // the scene through GetParentScene.
  command->SetCollection(this);
  Append(command);
  Changed();
  return command;
}

namespace {
// Serves both collections, each through its own Add: growing from 3 to 8 makes five new items, and
// an equal count makes none. The closing assertion catches an Add that does not append exactly one
// item.
template <class TCollection>
void GrowTo(TCollection* Collection, int Count) {
  QVAAssert(Count >= Collection->GetCount(), "AddUntilCount requires a new Count larger or equal to the current Count");
  while (Collection->GetCount() < Count) Collection->Add();
  QVAAssert(Collection->GetCount() == Count, "AddUntilCount failed");
}
}  // namespace

void TSceneCommandCollection::AddUntilCount(int Count) { GrowTo(this, Count); }

bool TSceneCommandCollection::GroupExists(TKelvoGroup* Group) {
  // Compares pointers, so passing nullptr finds a command that has no group yet.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetGroup() == Group) return true;
  return false;
}

// ---------------------------------------------------------------------------

TScene::TScene(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Scene");
  TriggerLevel = new TObjectReferenceAttribute(GetAttributeManager(), "TriggerLevel");
  Commands = new TSceneCommandCollection(GetCollectionManager(), "Commands");
}

TScene::~TScene() { BeforeDestruction(); }

void TScene::GetDefaultRepresentation(std::string& Text) {
  QVAAssert(FCollection != nullptr, "A scene outside its collection has no number");
  // The number is the position, not a stored value: the scene at index 2 is "Scene 3" and is
  // renumbered when one before it goes.
  Text = Format("Scene %d", FCollection->IndexOf(this) + 1);
}

TLevel* TScene::GetTriggerLevel() { return dynamic_cast<TLevel*>(TriggerLevel->GetFlashObject()); }
void TScene::SetTriggerLevel(TLevel* Value) { TriggerLevel->SetFlashObject(Value); }

void TScene::SetLiveGroups(bool On) {
  // Switching off only stops later changes from being sent; the groups stay at their levels.
  // Switching on again while already live sends all levels once more.
  FLive = On;
  if (!On) return;
  for (int i = 0; i < Commands->GetCount(); ++i) Commands->GetItem(i)->RefreshLiveGroupFromCommandLevel();
}

void TScene::CaptureGroups() {
  // Each command asks for itself, so a group without an answer keeps its old level while the
  // others are captured.
  for (int i = 0; i < Commands->GetCount(); ++i) Commands->GetItem(i)->RefreshGroupFromNetwork();
}

// ---------------------------------------------------------------------------

TScene* TSceneCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* scene = NewFlash<TScene>(owner ? owner->GetWorkSpace() : nullptr);
  scene->SetCollection(this);
  Append(scene);
  Changed();
  return scene;
}

void TSceneCollection::ClearAllLiveGroups() {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->SetLiveGroups(false);
}

TScene* TSceneCollection::FindEmptyScene() {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->Commands->GetCount() == 0) return GetItem(i);
  return nullptr;
}

void TSceneCollection::AddUntilCount(int Count) { GrowTo(this, Count); }

int TSceneCollection::GetCountUsedScenes() {
  // With scenes of 3, 0 and 5 commands this gives 2, and GetCountCommandsInLargestScene gives 5.
  // Both give 0 for an empty collection.
  int used = 0;
  for (int i = 0; i < GetCount(); ++i) used += GetItem(i)->Commands->GetCount() > 0 ? 1 : 0;
  return used;
}

int TSceneCollection::GetCountCommandsInLargestScene() {
  int largest = 0;
  for (int i = 0; i < GetCount(); ++i) largest = std::max(largest, GetItem(i)->Commands->GetCount());
  return largest;
}
