/*
 * Models a key input unit whose keys can work with scenes, each scene being a list of commands
 * that pair a group with a level. The unit owns the scene collection, and its scene manager reads
 * the same collection to count use and find the largest scene. While a scene is live, a changed
 * command level is passed straight to the target level of its group. For storage,
 * ViraSceneStoreTexts turns the whole collection into a command table and a list of start
 * addresses, packed or in fixed slots. Keys and indicators carry their additional settings in
 * extension objects.
 */
#include "QVA_TKelvoViraInputUnit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKeyMicroFunction.h"

QVA_UNIT_CONSTRUCTOR(TKelvoViraInputUnit);
QVA_REGISTER_CLASS(TKelvoViraInputUnit);
QVA_REGISTER_CLASS(TViraSceneCommand);
QVA_REGISTER_CLASS(TViraScene);
QVA_REGISTER_CLASS(TViraSceneManager);
// The keys and indicators make their extensions by class name.
QVA_CONSTRUCTOR(TInputKeyExtensionVira, TCustomFlashObject, TFlashWorkSpace*);
QVA_CONSTRUCTOR(TInputIndicatorExtensionVira, TCustomFlashObject, TFlashWorkSpace*);
QVA_REGISTER_CLASS(TInputKeyExtensionVira);
QVA_REGISTER_CLASS(TInputIndicatorExtensionVira);

PTypeInfo KelvoViraInfraredBankTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoViraInfraredBank", 0, {"irNBankAB", "irNBankCD", "irNBankNone"}};
  return &info;
}

PTypeInfo ViraIndicatorColorTypeInfo() {
  static const TEnumTypeInfo info{"TViraIndicatorColor", 0, {"icBlue", "icOrange"}};
  return &info;
}

PTypeInfo Vira3IndicatorFunctionTypeInfo() {
  static const TEnumTypeInfo info{"TVira3IndicatorFunction", 0, {"isN3AlwaysOff", "isN3AlwaysOn", "isN3StatusAndTimer"}};
  return &info;
}

PTypeInfo Vira4IndicatorFunctionTypeInfo() {
  static const TEnumTypeInfo info{
      "TVira4IndicatorFunction", 0, {"isN4AlwaysOff", "isN4AlwaysOn", "isN4StatusAndTimer", "isN4DualStatusAndTimer"}};
  return &info;
}

PTypeInfo ViraFlavourTypeInfo() {
  static const TEnumTypeInfo info{"TViraFlavour", 0, {"if1", "if2", "if3", "if4"}};
  return &info;
}

void RegisterViraDescriptions() {
  // Descriptions are matched to the names in the type information by position, so a value added to
  // one of these enumerations needs an entry in both lists, at the same place.
  RegisterEnumeratedValueDescriptions(KelvoViraInfraredBankTypeInfo(), {"Bank AB", "Bank CD", "Disabled"});
  RegisterEnumeratedValueDescriptions(ViraIndicatorColorTypeInfo(), {"Blue", "Orange"});
  RegisterEnumeratedValueDescriptions(Vira3IndicatorFunctionTypeInfo(), {"Always Off", "Always On", "Status (On)"});
  RegisterEnumeratedValueDescriptions(Vira4IndicatorFunctionTypeInfo(),
                                      {"Always Off", "Always On", "Status (On)", "Status (Dual)"});
  RegisterEnumeratedValueDescriptions(ViraFlavourTypeInfo(), {"1", "2", "3", "4"});
}

int32_t ViraIndicatorColorAsInteger(TViraIndicatorColor Value) { return Value; }

TViraIndicatorColor IntegerAsViraIndicatorColor(int32_t Value) {
  // The check comes before the cast because static_cast itself accepts numbers that name no
  // colour. The two indicator function conversions below follow the same pattern.
  QVAAssert(Value >= icBlue && Value <= icOrange, "ViraIndicatorColor : invalid range");
  return static_cast<TViraIndicatorColor>(Value);
}

std::string ViraIndicatorColorAsString(TViraIndicatorColor Value) {
  return GetDescriptionFromEnumeratedValueOrdinalValue(ViraIndicatorColorTypeInfo(), Value);
}

int32_t Vira3IndicatorFunctionAsInteger(TVira3IndicatorFunction Value) { return Value; }

TVira3IndicatorFunction IntegerAsVira3IndicatorFunction(int32_t Value) {
  QVAAssert(Value >= isN3AlwaysOff && Value <= isN3StatusAndTimer, "Vira3IndicatorFunction : invalid range");
  return static_cast<TVira3IndicatorFunction>(Value);
}

std::string Vira3IndicatorFunctionAsString(TVira3IndicatorFunction Value) {
  return GetDescriptionFromEnumeratedValueOrdinalValue(Vira3IndicatorFunctionTypeInfo(), Value);
}

int32_t Vira4IndicatorFunctionAsInteger(TVira4IndicatorFunction Value) { return Value; }

TVira4IndicatorFunction IntegerAsVira4IndicatorFunction(int32_t Value) {
  QVAAssert(Value >= isN4AlwaysOff && Value <= isN4DualStatusAndTimer, "Vira4IndicatorFunction : invalid range");
  return static_cast<TVira4IndicatorFunction>(Value);
}

std::string Vira4IndicatorFunctionAsString(TVira4IndicatorFunction Value) {
  return GetDescriptionFromEnumeratedValueOrdinalValue(Vira4IndicatorFunctionTypeInfo(), Value);
}

TKelvoViraInfraredBank IntegerToViraInfraredBank(int32_t Value) {
  // Reading is lenient: 1 and 2 are recognised, and every other number, 0 and out-of-range values
  // included, becomes bank AB. The opposite direction raises an exception instead.
  if (Value == 1) return irNBankCD;
  if (Value == 2) return irNBankNone;
  return irNBankAB;
}

int32_t ViraInfraredBankToInteger(TKelvoViraInfraredBank Bank) {
  if (Bank > irNBankNone) throw Exception("Invalid TKelvoViraInfraredBank value");
  return Bank;
}

namespace {

TIntegerAttribute* RangedInteger(TAttributeManager* Manager, const char* Name, int32_t Min, int32_t Max) {
  // The caller gets a raw pointer to an attribute constructed with the manager. The limits are
  // inclusive as passed; a command's level uses 0 to 255, which is the range of the single byte it
  // takes in the scene table.
  auto* attribute = new TIntegerAttribute(Manager, Name);
  attribute->SetMin(Min);
  attribute->SetMax(Max);
  return attribute;
}

TIntegerAttribute* FixedInteger(TAttributeManager* Manager, const char* Name, int32_t Value) {
  // The value is only an initial one: no limits are set here and nothing in this helper locks the
  // attribute against later changes.
  auto* attribute = new TIntegerAttribute(Manager, Name);
  attribute->SetAsInteger(Value);
  return attribute;
}

std::string HexByteList(const std::vector<int32_t>& Values) {
  // Gives one lower-case, two-digit entry per value, separated by single spaces and with none at
  // the end: 255 and 5 become "0xff 0x05". Only the low byte is kept, so 261 would also be written
  // as 0x05. An empty list gives an empty text.
  std::string text;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (i) text += ' ';
    text += "0x" + LowerCase(IntToHex(Values[i] & 0xFF, 2));
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

TViraSceneCommand::TViraSceneCommand(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("Command");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  Level = RangedInteger(am, "Level", 0, 255);
  // Hooking the attribute and not just SetLevel means that a level edited directly through the
  // attribute reaches the live group as well.
  Level->OnAttributeChange = [this](TObject*) { LevelChanged(); };
}

TViraSceneCommand::~TViraSceneCommand() {
  BeforeDestruction();
  // The handler captures this, so it must be detached before the command is gone.
  Level->OnAttributeChange = nullptr;
}

// A command has no direct link to its scene; it goes through its manager, whose owner is the
// scene. The result is null until SetManager has been called.
TViraScene* TViraSceneCommand::Scene() { return FManager ? dynamic_cast<TViraScene*>(FManager->GetOwner()) : nullptr; }

TKelvoGroup* TViraSceneCommand::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }

void TViraSceneCommand::SetGroup(TKelvoGroup* Value) {
  Group->SetFlashObject(Value);
  Changed();
}

void TViraSceneCommand::SetLevel(int32_t Value) {
  Level->SetAsInteger(Value);
  Changed();
}

void TViraSceneCommand::LevelChanged() {
  // Setting the target level may cause further changes that come back to this command's level. The
  // flag makes such a nested call return at once, so the update cannot recurse.
  if (FHandlingLevel) return;
  FHandlingLevel = true;
  // The destructor of this local object clears the flag on every way out, an exception from the
  // live update included. A flag left set would silence all later level changes.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FHandlingLevel};
  TViraScene* scene = Scene();
  if (scene && scene->GetLiveGroups()) RefreshLiveGroupFromCommandLevel();
}

void TViraSceneCommand::RefreshLiveGroupFromCommandLevel() {
  // A command without a group, or a group without a target level, has nothing to drive and is
  // skipped quietly.
  TKelvoGroup* group = GetGroup();
  if (!group) return;
  if (TTargetLevel* target = group->GetTargetLevel()) target->SetValue(GetLevel());
}

// ---------------------------------------------------------------------------

TViraSceneCommand* TViraSceneCommandManager::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* command = NewFlash<TViraSceneCommand>(owner ? owner->GetWorkSpace() : nullptr);
  // The manager is set before the command is appended, so Scene() already has its path to the
  // scene when the list reports its change.
  command->SetManager(this);
  Append(command);
  Changed();
  QVAAssert(GetCount() <= ViraSceneMaximumCommands, "Maximum command count exceeded");
  return command;
}

TViraSceneCommand* TViraSceneCommandManager::ItemByGroupAddress(int32_t Address) {
  // Commands without a group are passed over. If several commands address the same group, the
  // first in list order is returned.
  for (int i = 0; i < GetCount(); ++i) {
    TKelvoGroup* group = GetItem(i)->GetGroup();
    if (group && group->GetAddressAsInteger() == Address) return GetItem(i);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------

TViraScene::TViraScene(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("ViraScene");
  Commands = new TViraSceneCommandManager(GetCollectionManager(), "Commands");
  TAttributeManager* am = GetAttributeManager();
  PercentMemoryInUse = new TIntegerAttribute(am, "PercentMemoryInUse");
  PercentSceneInUse = new TIntegerAttribute(am, "PercentSceneInUse");
}

TViraScene::~TViraScene() { BeforeDestruction(); }

void TViraScene::GetDefaultRepresentation(std::string& Text) {
  // The text is worked out from the scene's position, counted from 1, so the first scene reads
  // "Scene 1" and the number changes if the scene moves. A scene outside a collection has no
  // position, hence the check.
  QVAAssert(FCollection != nullptr, "Assertion failure");
  Text = Format("Scene %d", FCollection->IndexOf(this) + 1);
}

void TViraScene::SetLiveGroups(bool On) {
  // Switching on sends every command's level to its group at once, and LevelChanged then follows
  // single edits. Switching off only stops the following; the groups keep the levels they have.
  FLive = On;
  if (!On) return;
  for (int i = 0; i < Commands->GetCount(); ++i) Commands->GetItem(i)->RefreshLiveGroupFromCommandLevel();
}

// ---------------------------------------------------------------------------

TViraScene* TViraSceneCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  // The new scene takes the workspace of the collection's owner, or none if there is no owner. It
  // learns its collection before it is appended, because its displayed text depends on it.
  auto* scene = NewFlash<TViraScene>(owner ? owner->GetWorkSpace() : nullptr);
  scene->SetCollection(this);
  Append(scene);
  Changed();
  return scene;
}

TViraScene* TViraSceneCollection::ItemByNumber(int Number) {
  // Numbers run from 1 to the count, in step with the displayed scene text, while GetItem counts
  // from 0: number 3 is item 2.
  QVAAssert(Number >= 1 && Number <= GetCount(), "Assertion failure");
  return GetItem(Number - 1);
}

void TViraSceneCollection::SetCount(int Count) {
  // Shrinking would mean choosing scenes to discard, so a smaller count is refused. An equal count
  // passes and adds nothing.
  QVAAssert(Count >= GetCount(), "Currently SetCount only supports increasing the size of Count");
  while (GetCount() < Count) Add();
  QVAAssert(GetCount() == Count, "Assertion failure");
}

int TViraSceneCollection::MaxSceneCommandCount() {
  // Starting from 0 makes an empty collection, or one with only empty scenes, report 0.
  int largest = 0;
  for (int i = 0; i < GetCount(); ++i) largest = std::max(largest, GetItem(i)->Commands->GetCount());
  return largest;
}

// ---------------------------------------------------------------------------

TViraSceneManager::TViraSceneManager(TFlashWorkSpace* AWorkSpace, TViraSceneCollection* AScenes)
    : TKELVONonPersistantObject(AWorkSpace), FScenes(AScenes) {
  SetName("ViraSceneManager");
  TAttributeManager* am = GetAttributeManager();
  // The first two attributes hold results and are refreshed only when their getters below run;
  // reading the attributes directly gives the value of the last call. The bucket attributes
  // publish the storage limits as constants.
  NumScenesInUse = new TIntegerAttribute(am, "NumScenesInUse");
  PercentMemoryInUse = new TIntegerAttribute(am, "PercentMemoryInUse");
  BucketStartByte = FixedInteger(am, "BucketStartByte", ViraSceneBucketStart);
  BucketMaximumBytes = FixedInteger(am, "BucketMaximumBytes", ViraSceneBucketBytes);
  BucketMaximumCommands = FixedInteger(am, "BucketMaximumCommands", ViraSceneMaximumCommands);
  BucketMaximumSceneCommands = FixedInteger(am, "BucketMaximumSceneCommands", ViraLearnSceneCommands);
}

TViraSceneManager::~TViraSceneManager() { BeforeDestruction(); }

int32_t TViraSceneManager::GetNumberOfScenesInUse() {
  int32_t used = 0;
  // A scene counts as used once it has at least one command; the comparison adds 1 or 0. The loop
  // condition also covers a manager without a collection, which gives 0.
  for (int i = 0; FScenes && i < FScenes->GetCount(); ++i) used += FScenes->GetItem(i)->Commands->GetCount() > 0;
  NumScenesInUse->SetAsInteger(used);
  return used;
}

int32_t TViraSceneManager::GetPercentMemoryInUse() {
  int32_t commands = 0;
  for (int i = 0; FScenes && i < FScenes->GetCount(); ++i) commands += FScenes->GetItem(i)->Commands->GetCount();
  // The default rounding mode sends halves to the even neighbour.
  const auto percent = static_cast<int32_t>(std::nearbyint(2.0 * commands / ViraSceneBucketBytes * 100.0));
  PercentMemoryInUse->SetAsInteger(percent);
  return percent;
}

int32_t TViraSceneManager::GetLargestSceneSize() { return FScenes ? FScenes->MaxSceneCommandCount() : 0; }

// ---------------------------------------------------------------------------

void ViraSceneStoreTexts(TViraSceneCollection* Scenes, bool LearnCompatible, std::string& Table,
                         std::string& Pointers) {
  // The pointer list has one entry for each possible scene, so the count is checked before
  // anything is laid out. Both output texts are assigned only at the end, which leaves the
  // caller's strings untouched if the save is refused.
  QVAAssert(Scenes->GetCount() <= ViraSceneCount, "Scene count is greater than expected.");
  // Both lists always have their full length, and 255 marks every byte that no command or start
  // address fills.
  std::vector<int32_t> table(ViraSceneBucketBytes, 255);
  std::vector<int32_t> pointers(ViraSceneCount, 255);
  int32_t total = 0;
  for (int s = 0; s < Scenes->GetCount(); ++s) total += Scenes->GetItem(s)->Commands->GetCount();
  // The unit has room for 40 commands; leaving some out would lose them
  // without a word, so the save is refused and the user shortens a scene.
  if (!LearnCompatible && total > ViraSceneMaximumCommands)
    throw EViraSceneStoreFull(Format(
        "The scenes hold %d commands, but the unit stores at most %d. Remove %d scene commands and save again.",
        total, ViraSceneMaximumCommands, total - ViraSceneMaximumCommands));
  // In the packed layout the offset simply runs on from scene to scene. In the learn layout it is
  // reset for each scene in use.
  int32_t offset = 0;
  int slot = 0;
  for (int s = 0; s < Scenes->GetCount(); ++s) {
    TViraSceneCommandManager* commands = Scenes->GetItem(s)->Commands;
    if (commands->GetCount() == 0) continue;
    // Each scene in use starts a slot of fixed size. With N commands per slot, the third scene in
    // use starts at byte 4N. The slot size is not enforced by the loop below, so this layout needs
    // scenes of at most N commands, as IsSceneLearnCompatible tests.
    if (LearnCompatible) offset = slot++ * 2 * ViraLearnSceneCommands;
    // A command is written as a pair, so the second byte of the pair must also lie inside the
    // table.
    for (int c = 0; c < commands->GetCount() && offset + 1 < ViraSceneBucketBytes; ++c) {
      TViraSceneCommand* command = commands->GetItem(c);
      TKelvoGroup* group = command->GetGroup();
      // A command without a group keeps its place in the table with address 255, so the commands
      // after it do not shift.
      table[size_t(offset)] = group ? group->GetAddressAsInteger() : 255;
      table[size_t(offset) + 1] = command->GetLevel();
      offset += 2;
    }
  }
  if (Scenes->GetCount() >= 2) {
    if (LearnCompatible) {
      // The four slots have fixed start addresses whatever the scenes hold, in step with the slot
      // offsets above: entry 2 is the bucket start plus 4N for N commands per slot.
      for (int k = 0; k < 4; ++k) pointers[size_t(k)] = ViraSceneBucketStart + 2 * ViraLearnSceneCommands * k;
    } else {
      // An empty scene keeps no start address, but the scenes after it keep
      // theirs: stopping at it would fold their commands into the scene
      // before it when the unit is read again.
      pointers[0] = ViraSceneBucketStart;
      // Start addresses must follow the same packing as the table. For scenes of 3, 0 and 2
      // commands with the bucket starting at S, the entries are S, 255 and S + 6, and the third
      // scene's commands do lie at table offset 6.
      int32_t start = ViraSceneBucketStart + 2 * Scenes->GetItem(0)->Commands->GetCount();
      for (int n = 1; n < Scenes->GetCount() && n < ViraSceneCount; ++n) {
        const int32_t count = Scenes->GetItem(n)->Commands->GetCount();
        if (count == 0) continue;
        pointers[size_t(n)] = start;
        start += 2 * count;
      }
    }
  }
  Table = HexByteList(table);
  Pointers = HexByteList(pointers);
}

// ---------------------------------------------------------------------------

TInputKeyExtensionVira::TInputKeyExtensionVira(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("TViraInputKey");
  TAttributeManager* am = GetAttributeManager();
  Scene = new TObjectReferenceAttribute(am, "Scene");
  SceneRampRate = new TEnumeratedTypeAttribute(am, "SceneRampRate", KelvoRampRateTypeInfo());
  SceneTriggerLevel = new TObjectReferenceAttribute(am, "SceneTriggerLevel");
  SceneRampFunction = new TObjectReferenceAttribute(am, "SceneRampFunction");
  SceneRampMacroFunctionTemplate = new TObjectReferenceAttribute(am, "SceneRampMacroFunctionTemplate");
  // Choosing another template has to change the key's own macro function as well, so the attribute
  // reports every change to SceneRampTemplateChanged.
  SceneRampMacroFunctionTemplate->OnAttributeChange = [this](TObject*) { SceneRampTemplateChanged(); };
  LabelFlavour = new TEnumeratedTypeAttribute(am, "LabelFlavour", ViraFlavourTypeInfo());
}

TInputKeyExtensionVira::~TInputKeyExtensionVira() {
  BeforeDestruction();
  // The handler captures this and must not outlive the extension.
  SceneRampMacroFunctionTemplate->OnAttributeChange = nullptr;
}

// The references hold general flash objects. This getter and the three after it give null both for
// an empty reference and for an object of another class, so callers have to test the result.
TViraScene* TInputKeyExtensionVira::GetScene() { return dynamic_cast<TViraScene*>(Scene->GetFlashObject()); }
TLevel* TInputKeyExtensionVira::GetSceneTriggerLevel() {
  return dynamic_cast<TLevel*>(SceneTriggerLevel->GetFlashObject());
}
TKeyMicroFunction* TInputKeyExtensionVira::GetSceneRampFunction() {
  return dynamic_cast<TKeyMicroFunction*>(SceneRampFunction->GetFlashObject());
}
TKeyMacroFunctionTemplate* TInputKeyExtensionVira::GetSceneRampMacroFunctionTemplate() {
  return dynamic_cast<TKeyMacroFunctionTemplate*>(SceneRampMacroFunctionTemplate->GetFlashObject());
}
void TInputKeyExtensionVira::SetSceneRampMacroFunctionTemplate(TKeyMacroFunctionTemplate* Value) {
  SceneRampMacroFunctionTemplate->SetFlashObject(Value);
}

void TInputKeyExtensionVira::SetLabelFlavour(int32_t Value) {
  // Callers use 1 to 4, while the attribute stores the enumeration's ordinal from 0: flavour 3 is
  // stored as 2, whose description is again "3".
  QVAAssert(Value >= 1 && Value <= 4, "Assertion failure");
  LabelFlavour->SetAsInteger(Value - 1);
}

void TInputKeyExtensionVira::SceneRampTemplateChanged() {
  TInputKey* key = GetParentInputKey();
  // Nothing is passed on while the update lock is held, when the template has been cleared, or
  // when the extension has no parent key yet. A cleared template therefore leaves the key's macro
  // function as it was.
  if (!GetSceneRampMacroFunctionTemplate() || !key || FUpdateLock.Locked()) return;
  // Only a key that modifies scenes takes its macro function from this template; for other keys
  // the choice is merely stored.
  if (key->GetIsSceneModifyKey()) key->RefreshMacroFunctionFromSceneRampTemplate();
}

TInputIndicatorExtensionVira::TInputIndicatorExtensionVira(TFlashWorkSpace* AWorkSpace) : TKELVOObject(AWorkSpace) {
  SetName("TInputIndicatorExtensionVira");
  TAttributeManager* am = GetAttributeManager();
  OnColor = new TEnumeratedTypeAttribute(am, "OnColor", ViraIndicatorColorTypeInfo());
  Vira3IndicatorFunction = new TEnumeratedTypeAttribute(am, "Vira3IndicatorFunction", Vira3IndicatorFunctionTypeInfo());
  Vira4IndicatorFunction = new TEnumeratedTypeAttribute(am, "Vira4IndicatorFunction", Vira4IndicatorFunctionTypeInfo());
}

TInputIndicatorExtensionVira::~TInputIndicatorExtensionVira() { BeforeDestruction(); }

TInputKeyExtensionVira* ViraKeyExtension(TInputKey* Key) {
  // For callers that cannot go on without the extension: a missing one or one of another class
  // fails the check here, so they need no null test of their own.
  auto* extension = dynamic_cast<TInputKeyExtensionVira*>(Key->GetExtensionVira());
  QVAAssert(extension != nullptr, "The key has no Vira extension");
  return extension;
}

TInputIndicatorExtensionVira* ViraIndicatorExtension(TInputKey* Key) {
  TInputIndicator* indicator = Key->GetInputIndicator();
  // An absent indicator and an indicator without a fitting extension end in the same failed check.
  auto* extension = indicator ? dynamic_cast<TInputIndicatorExtensionVira*>(indicator->GetExtensionVira()) : nullptr;
  QVAAssert(extension != nullptr, "The indicator has no Vira extension");
  return extension;
}

// ---------------------------------------------------------------------------

TKelvoViraInputUnit::TKelvoViraInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoKeyInputUnit(AWorkSpace) {
  SetName("TKelvoViraInputUnit");
  // The collection must exist before the scene manager is made further down, because the manager
  // is given this pointer and keeps it.
  Scenes = new TViraSceneCollection(GetCollectionManager(), "Scenes");
  TAttributeManager* am = GetAttributeManager();
  ControlAppGroup = new TObjectReferenceAttribute(am, "ControlAppGroup");
  ControlAppGroup->OnAttributeChange = [this](TObject*) { ControlAppGroupChanged(); };
  FirstKeyThrowAway = new TBooleanAttribute(am, "FirstKeyThrowAway");
  IDBacklightEnabled = new TBooleanAttribute(am, "IDBacklightEnabled");
  KeyPressBrightnessDuration = new TIntegerAttribute(am, "KeyPressBrightnessDuration");
  KeyPressBrightnessLevel =
      new TEnumeratedTypeAttribute(am, "KeyPressBrightnessLevel", IndicatorBrightnessLevelTypeInfo());
  NightlightActive = new TBooleanAttribute(am, "NightlightActive");
  NightlightEnabled = new TBooleanAttribute(am, "NightlightEnabled");
  NightlightForced = new TBooleanAttribute(am, "NightlightForced");
  EnableNightlightControl = new TBooleanAttribute(am, "EnableNightlightControl");
  SceneManager = new TObjectAttribute(am, "SceneManager");
  SceneManager->SetFlashObject(NewFlash<TViraSceneManager>(GetWorkSpace(), Scenes));
  ScenesEnabled = new TBooleanAttribute(am, "ScenesEnabled");
  TimerFlashEnabled = new TBooleanAttribute(am, "TimerFlashEnabled");
  InfraredBankN = new TEnumeratedTypeAttribute(am, "InfraredBankN", KelvoViraInfraredBankTypeInfo());
}

TKelvoViraInputUnit::~TKelvoViraInputUnit() {
  BeforeDestruction();
  // The handler captures this, so it is detached before the unit's memory goes.
  ControlAppGroup->OnAttributeChange = nullptr;
}

bool TKelvoViraInputUnit::IsSceneLearnCompatible() {
  TViraSceneManager* manager = GetSceneManager();
  // The learn layout has four start addresses and slots of a fixed size, so both limits must hold.
  // Empty scenes do not count: six scenes of which four have commands still pass the first test.
  return manager->GetNumberOfScenesInUse() <= 4 && manager->GetLargestSceneSize() <= ViraLearnSceneCommands;
}

// Any unit of this class or of one derived from it qualifies, without a look at type codes as in
// the plain models. A null unit gives false.
bool TKelvoViraInputUnit::IsConvertableTo(TKELVOUnit* Unit) { return dynamic_cast<TKelvoViraInputUnit*>(Unit); }

TKelvoGroup* TKelvoViraInputUnit::GetControlAppGroup() {
  return dynamic_cast<TKelvoGroup*>(ControlAppGroup->GetFlashObject());
}

TViraSceneManager* TKelvoViraInputUnit::GetSceneManager() {
  return dynamic_cast<TViraSceneManager*>(SceneManager->GetFlashObject());
}

void TKelvoViraInputUnit::RefreshInputKeysSceneActionSelectorsFromControlAppGroup() {
  // Drops trigger levels that no longer fit the control group. A key keeps its level only if that
  // level is in the group's own list; with no control group, every key that has the extension
  // loses its trigger level.
  TKelvoGroup* group = GetControlAppGroup();
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    auto* extension = dynamic_cast<TInputKeyExtensionVira*>(InputKeys->GetItem(i)->ExtensionVira->GetFlashObject());
    // Keys without this extension have no trigger level to clear, so they are skipped and not
    // treated as an error, unlike in ViraKeyExtension.
    if (!extension) continue;
    TLevel* level = extension->GetSceneTriggerLevel();
    if (!level || !group || group->Levels->IndexOf(level) < 0) extension->SetSceneTriggerLevel(nullptr);
  }
}
