/*
 * Keeps the settings and scenes of a DMX dimmer and formats the channel settings as parameter
 * text. init builds the channels and the scenes, and entry n of a scene belongs to channel n of
 * the unit, so both sides are matched by index alone. A channel's group change passes through
 * HandleGroupChange into the scene entries, while the Sync methods of a scene spread one edited
 * entry to the channels on the same group. Test plays a scene on the bus from those entries. Group
 * address 255 stands for unused and is left out of syncing and ramping.
 */
#include "QVA_THaldenUnit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Commands/MarloBusCommands.h"
#include "QVA_OutputApplicationGroups.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"

QVA_UNIT_CONSTRUCTOR(THaldenUnit);
QVA_UNIT_CONSTRUCTOR(TFDRPR12);
QVA_UNIT_CONSTRUCTOR(TFDRPR12L1);
QVA_REGISTER_CLASS(THaldenUnit);
QVA_REGISTER_CLASS(TFDRPR12);
QVA_REGISTER_CLASS(TFDRPR12L1);
QVA_REGISTER_CLASS(THaldenChannel);
QVA_REGISTER_CLASS(THaldenChannelCollection);
QVA_REGISTER_CLASS(THaldenSceneOnOffChannel);
QVA_REGISTER_CLASS(THaldenSceneOnOffChannelCollection);
QVA_REGISTER_CLASS(THaldenSceneRecallGroupReferenceCollection);
QVA_REGISTER_CLASS(THaldenScene);
QVA_REGISTER_CLASS(THaldenSceneCollection);

namespace {

// Compared with an object's tag name in IsTaggedUnused, whereas IsUnusedGroup goes by address 255.
const char* const UnusedTagName = "<Unused>";

// The initializer runs during static initialization, so the texts are registered without any call
// from elsewhere. The constant exists only to trigger it.
const bool DescriptionsRegistered = [] {
  // The texts are matched to the enumerators by position: the fourth, "Non Dim", belongs to
  // hdcNonDim. A new curve needs its text at the same place here and its name in
  // HaldenDimmerCurvesTypeInfo.
  RegisterEnumeratedValueDescriptions(HaldenDimmerCurvesTypeInfo(),
                                      {"Lite 1", "Lite 2", "Lite 3", "Non Dim", "Lin RMS", "1:1"});
  // Sixteen texts in the order of THaldenFadeTimes; the seconds table in FadeTimesToSeconds
  // follows the same order and has to change with them.
  RegisterEnumeratedValueDescriptions(HaldenFadeTimesTypeInfo(),
                                      {"Instantaneous", "4 s", "8 s", "12 s", "20 s", "30 s", "40 s", "1 min",
                                       "1.5 min", "2 min", "3 min", "5 min", "7 min", "10 min", "15 min", "17 min"});
  return true;
}();

// Splits at runs of blanks and tabs, so leading, trailing and doubled separators give no empty
// items: " $51  $03 " yields "$51" and "$03".
std::vector<std::string> Words(const std::string& Text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < Text.size()) {
    const size_t start = Text.find_first_not_of(" \t", from);
    if (start == std::string::npos) break;
    // The last word may have no separator after it; find_first_of then returns npos, which min
    // turns into the end of the text.
    const size_t end = std::min(Text.find_first_of(" \t", start), Text.size());
    out.push_back(Text.substr(start, end - start));
    from = end;
  }
  return out;
}

// Limits a value to one byte: 300 becomes 255 and -5 becomes 0.
int32_t HaldenByte(int32_t Value) { return std::clamp(Value, 0, 255); }

// Builds one decimal item per channel in index order, each followed by a blank, the last one
// included. Value picks the setting to read.
template <class Read>
std::string EachChannel(THaldenChannelCollection* Channels, Read Value) {
  std::string out;
  for (int i = 0; i < Channels->GetCount(); ++i) out += IntToStr(Value(Channels->GetItem(i))) + " ";
  return out;
}

// Collects one value per channel and packs them in pairs, so twelve channels give six items. A
// value has to fit four bits: the fade times, 0 to 15, just fill them.
template <class Read>
std::string PackedChannels(THaldenChannelCollection* Channels, Read Value) {
  std::vector<int32_t> values;
  for (int i = 0; i < Channels->GetCount(); ++i) values.push_back(Value(Channels->GetItem(i)));
  return FourBitArrayText(values);
}

// A null group is not "unused" here, so callers that must skip both cases test for null as well.
bool IsUnusedGroup(TKelvoGroup* Group) { return Group && Group->GetAddressAsInteger() == 255; }
// Null counts as unused here, the reverse of IsUnusedGroup, so the Can... methods of the scene
// need no null test of their own.
bool IsTaggedUnused(TMarloObject* Object) { return !Object || Object->TagName->GetAsString() == UnusedTagName; }

}  // namespace

// The function-local static is built on first call, which lets the static initializer above use it
// whatever the initialization order. The returned pointer stays valid until the program ends.
PTypeInfo HaldenDimmerCurvesTypeInfo() {
  static const TEnumTypeInfo info{"THaldenDimmerCurves",
                                  0,
                                  {"hdcLite1", "hdcLite2", "hdcLite3", "hdcNonDim", "hdcLinRMS", "hdc1to1"}};
  return &info;
}

// The position of a name is its ordinal, so the list has to keep the order of THaldenFadeTimes.
PTypeInfo HaldenFadeTimesTypeInfo() {
  static const TEnumTypeInfo info{"THaldenFadeTimes",
                                  0,
                                  {"hftInstantaneous", "hft4s", "hft8s", "hft12s", "hft20s", "hft30s", "hft40s",
                                   "hft1min", "hft1point5min", "hft2min", "hft3min", "hft5min", "hft7min",
                                   "hft10min", "hft15min", "hft17min"}};
  return &info;
}

int32_t FadeTimesToSeconds(int32_t FadeTime) {
  static const int32_t seconds[] = {0, 4, 8, 12, 20, 30, 40, 60, 90, 120, 180, 300, 420, 600, 900, 1020};
  // Bit 7 is dropped before the lookup: 0x83 becomes 3 and gives 12 seconds.
  const int32_t ordinal = FadeTime & 0x7F;
  // The range test also protects the table: a masked value can be as high as 127, but there are
  // only sixteen entries.
  return ordinal >= 1 && ordinal <= 15 ? seconds[ordinal] : 0;
}

// The first value of a pair goes into the low digit and the second into the high one: 1, 5, 3
// becomes "$51 $03 ". With an odd count the last high digit is 0, and bits above the low four of a
// value are cut off. FourBitArrayElement reads the values back.
std::string FourBitArrayText(const std::vector<int32_t>& Values) {
  std::string out;
  for (size_t k = 0; k < Values.size(); k += 2) {
    const int32_t low = Values[k] & 0x0F;
    const int32_t high = k + 1 < Values.size() ? Values[k + 1] & 0x0F : 0;
    char item[8];
    std::snprintf(item, sizeof item, "$%X%X ", static_cast<unsigned>(high), static_cast<unsigned>(low));
    out += item;
  }
  return out;
}

// Finds the item at Index / 2, then takes its low digit for an even Index and its high digit for
// an odd one. In "$51 $03", Index 1 reads item 0 and gives 5, Index 2 reads item 1 and gives 3.
// Items without "$" are read as decimal, so "81" equals "$51".
int32_t FourBitArrayElement(const std::string& Text, int Index) {
  const std::vector<std::string> items = Words(Text);
  const size_t at = static_cast<size_t>(Index / 2);
  // The sign of Index needs its own test, because -1 / 2 is 0 and would otherwise pass as the
  // first item.
  if (Index < 0 || at >= items.size()) return 0;
  const std::string& item = items[at];
  const bool hex = !item.empty() && item[0] == '$';
  const std::string digits = hex ? item.substr(1) : item;
  // A lone "$" leaves no digits; strtol would stop at once on the terminator, and the test below
  // could not tell that from a number.
  if (digits.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
  // Anything left after the number, as in "12x", makes the whole item count as 0 and not as 12.
  if (*end != '\0') return 0;
  return static_cast<int32_t>(Index % 2 == 0 ? value & 0x0F : (value >> 4) & 0x0F);
}

// ---------------------------------------------------------------------------

THaldenChannel::THaldenChannel(TFlashWorkSpace* AWorkSpace) : TGOCChannel(AWorkSpace) {
  SetName("HaldenChannel");
  TAttributeManager* am = GetAttributeManager();
  DMXPatchInfo = new TIntegerAttribute(am, "DMXPatchInfo");
  ChannelDimmerCurve = new TEnumeratedTypeAttribute(am, "ChannelDimmerCurve", HaldenDimmerCurvesTypeInfo());
  DMXKelvoSwitchOverAction = new TBooleanAttribute(am, "DMXKelvoSwitchOverAction");
  DMXKelvoSwitchOverFadeTime = new TEnumeratedTypeAttribute(am, "DMXKelvoSwitchOverFadeTime", HaldenFadeTimesTypeInfo());
  KelvoDMXSwitchOverFadeTime = new TEnumeratedTypeAttribute(am, "KelvoDMXSwitchOverFadeTime", HaldenFadeTimesTypeInfo());
  MaxChannelVoltage = new TIntegerAttribute(am, "MaxChannelVoltage");
  ChannelMaxLevel = new TIntegerAttribute(am, "ChannelMaxLevel");
  ChannelMinLevel = new TIntegerAttribute(am, "ChannelMinLevel");
  KelvoDisable = new TBooleanAttribute(am, "KelvoDisable");
  DMXAlwaysChannelMode = new TBooleanAttribute(am, "DMXAlwaysChannelMode");
  // A new channel starts at line voltage and full maximum level.
  MaxChannelVoltage->SetAsInteger(255);
  ChannelMaxLevel->SetAsInteger(255);
}

THaldenChannel::~THaldenChannel() { BeforeDestruction(); }

// Both ends are valid: 0 for not patched, and 512 as the highest address.
void THaldenChannel::SetDMXPatchInfo(int32_t Value) { DMXPatchInfo->SetAsInteger(std::clamp(Value, 0, 512)); }

// Maps a stored 0 to 255 on reading too, since the attribute is public and can be written without
// passing the setter.
int32_t THaldenChannel::GetMaxChannelVoltage() {
  const int32_t volts = MaxChannelVoltage->AsInteger();
  return volts == 0 ? 255 : volts;
}
// Only 0 is translated; other values are stored as given, without the clamping the levels get.
void THaldenChannel::SetMaxChannelVoltage(int32_t Value) { MaxChannelVoltage->SetAsInteger(Value == 0 ? 255 : Value); }
void THaldenChannel::SetChannelMaxLevel(int32_t Value) { ChannelMaxLevel->SetAsInteger(HaldenByte(Value)); }
void THaldenChannel::SetChannelMinLevel(int32_t Value) { ChannelMinLevel->SetAsInteger(HaldenByte(Value)); }

void THaldenChannel::SetPreviousGroup(TKelvoGroup* Value) {
  FPreviousGroupAddress = Value ? Value->GetAddressAsInteger() : -1;
}

// Order matters: EnableSceneChannel compares the new group with the remembered former address, so
// that address is replaced only at the end. It is recorded even without an owning unit, while the
// scene work needs one.
void THaldenChannel::HandleGroupChange() {
  if (FOwnerUnit) {
    SyncScenePresets();
    EnableSceneChannel();
  }
  SetPreviousGroup(GetGroup());
}

// Copies this channel's entry over the entries of the other channels on its group, in each scene.
// If channel 5 joins a group that channels 0 and 2 are on, entries 0 and 2 take the values of
// entry 5. Nothing happens with no group, with group 255, or when the channel is not in its unit's
// collection.
void THaldenChannel::SyncScenePresets() {
  TKelvoGroup* group = GetGroup();
  if (!FOwnerUnit || FOwnerUnit->Scenes->GetCount() == 0 || !group || IsUnusedGroup(group)) return;
  THaldenChannelCollection* channels = FOwnerUnit->Channels;
  const int self = channels->IndexOf(this);
  if (self < 0) return;
  for (int i = 0; i < channels->GetCount(); ++i) {
    if (i == self || channels->GetItem(i)->GetGroup() != group) continue;
    for (int s = 0; s < FOwnerUnit->Scenes->GetCount(); ++s) {
      THaldenScene* scene = FOwnerUnit->Scenes->GetItem(s);
      // A scene may hold fewer entries than the unit has channels; the larger index decides
      // whether both entries exist.
      if (std::max(i, self) >= scene->SceneOnOffChannels->GetCount()) continue;
      scene->GetOnOffChannel(i)->AssignPresets(scene->GetOnOffChannel(self));
    }
  }
}

// Acts only when the channel crosses between group 255 and a real group. From 255 to 7, the on
// flag is set where the on level is above 0; from 7 to 255 it is cleared; from 7 to 9 nothing
// changes. The levels are kept when the flags are cleared, so a later return to a real group can
// set the flags again from them.
void THaldenChannel::EnableSceneChannel() {
  TKelvoGroup* group = GetGroup();
  // A former address of -1 means there was no group before, so a channel's first group leaves the
  // scene flags as they are.
  if (!FOwnerUnit || !group || FPreviousGroupAddress < 0) return;
  const bool wasUnused = FPreviousGroupAddress == 255;
  const bool isUnused = IsUnusedGroup(group);
  if (wasUnused == isUnused) return;
  const int self = FOwnerUnit->Channels->IndexOf(this);
  for (int s = 0; s < FOwnerUnit->Scenes->GetCount(); ++s) {
    THaldenScene* scene = FOwnerUnit->Scenes->GetItem(s);
    if (self < 0 || self >= scene->SceneOnOffChannels->GetCount()) continue;
    THaldenSceneOnOffChannel* entry = scene->GetOnOffChannel(self);
    // The off flag and off level are touched only in advanced mode; in basic mode the off flag
    // stays as it was.
    const bool advanced = scene->GetScenePresetMode();
    if (wasUnused) {
      if (entry->GetPresetOnChannelLevel() > 0) entry->SetPresetOnChannel(true);
      if (advanced && entry->GetPresetOffChannelLevel() > 0) entry->SetPresetOffChannel(true);
    } else {
      entry->SetPresetOnChannel(false);
      if (advanced) entry->SetPresetOffChannel(false);
    }
  }
}

// Addresses reach 512 and need two bytes, so each channel gives two items: 300 becomes "1 44 " and
// 512 becomes "2 0 ".
std::string THaldenChannelCollection::GetAllDMXPatchInfoAsString() {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    const int32_t address = GetItem(i)->GetDMXPatchInfo();
    out += IntToStr(address / 256) + " " + IntToStr(address % 256) + " ";
  }
  return out;
}
std::string THaldenChannelCollection::GetAllChannelMinLevelAsString() {
  return EachChannel(this, [](THaldenChannel* c) { return c->GetChannelMinLevel(); });
}
std::string THaldenChannelCollection::GetAllChannelMaxLevelAsString() {
  return EachChannel(this, [](THaldenChannel* c) { return c->GetChannelMaxLevel(); });
}
// Reads through the getter, so a stored 0 appears as 255 in the text.
std::string THaldenChannelCollection::GetAllMaxChannelVoltageAsString() {
  return EachChannel(this, [](THaldenChannel* c) { return c->GetMaxChannelVoltage(); });
}
std::string THaldenChannelCollection::GetDMXKelvoSwitchOverActionAsString() {
  return EachChannel(this, [](THaldenChannel* c) { return c->GetDMXKelvoSwitchOverAction() ? 1 : 0; });
}
std::string THaldenChannelCollection::GetAllKelvoDisableAsString() {
  return EachChannel(this, [](THaldenChannel* c) { return c->GetKelvoDisable() ? 1 : 0; });
}
std::string THaldenChannelCollection::GetAllChannelDimmerCurveAsString() {
  return PackedChannels(this, [](THaldenChannel* c) { return c->GetChannelDimmerCurve(); });
}
std::string THaldenChannelCollection::GetAllDMXKelvoSwitchOverFadeTimeAsString() {
  return PackedChannels(this, [](THaldenChannel* c) { return c->GetDMXKelvoSwitchOverFadeTime(); });
}
std::string THaldenChannelCollection::GetAllKelvoDMXSwitchOverFadeTimeAsString() {
  return PackedChannels(this, [](THaldenChannel* c) { return c->GetKelvoDMXSwitchOverFadeTime(); });
}

// ---------------------------------------------------------------------------

THaldenSceneOnOffChannel::THaldenSceneOnOffChannel(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("SceneOnOffChannel");
  TAttributeManager* am = GetAttributeManager();
  PresetOnChannel = new TBooleanAttribute(am, "PresetOnChannel");
  PresetOffChannel = new TBooleanAttribute(am, "PresetOffChannel");
  PresetOnChannelLevel = new TIntegerAttribute(am, "PresetOnChannelLevel");
  PresetOffChannelLevel = new TIntegerAttribute(am, "PresetOffChannelLevel");
}

THaldenSceneOnOffChannel::~THaldenSceneOnOffChannel() { BeforeDestruction(); }

void THaldenSceneOnOffChannel::SetPresetOnChannelLevel(int32_t Value) { PresetOnChannelLevel->SetAsInteger(HaldenByte(Value)); }
void THaldenSceneOnOffChannel::SetPresetOffChannelLevel(int32_t Value) {
  PresetOffChannelLevel->SetAsInteger(HaldenByte(Value));
}

// Goes through the setters, so the copied levels are clamped again. The collection pointer is not
// copied; the entry stays in its own scene.
void THaldenSceneOnOffChannel::AssignPresets(THaldenSceneOnOffChannel* Source) {
  SetPresetOnChannel(Source->GetPresetOnChannel());
  SetPresetOnChannelLevel(Source->GetPresetOnChannelLevel());
  SetPresetOffChannel(Source->GetPresetOffChannel());
  SetPresetOffChannelLevel(Source->GetPresetOffChannelLevel());
}

// The entry takes the workspace of the collection's owner, or none without an owner. Changed comes
// last, when the entry is in the list and knows its collection.
THaldenSceneOnOffChannel* THaldenSceneOnOffChannelCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* entry = NewFlash<THaldenSceneOnOffChannel>(owner ? owner->GetWorkSpace() : nullptr);
  Append(entry);
  entry->SetCollection(this);
  Changed();
  return entry;
}

// Gives null when the referenced object is not a group.
TKelvoGroup* THaldenSceneRecallGroupReferenceCollection::GetGroup(int Index) {
  return dynamic_cast<TKelvoGroup*>(TFlashObjectReferenceCollection::GetItem(Index));
}

// ---------------------------------------------------------------------------

THaldenScene::THaldenScene(TFlashWorkSpace* AWorkSpace, int ChannelCount, THaldenUnit* Unit, int SceneIndex)
    : TKELVONonPersistantObject(AWorkSpace), FChannelCount(ChannelCount), FOwnerUnit(Unit), FSceneIndex(SceneIndex) {
  SetName("HaldenScene");
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  ScenePresetMode = new TBooleanAttribute(am, "ScenePresetMode");
  KelvoRecallGroup = new TObjectReferenceAttribute(am, "KelvoRecallGroup");
  KelvoRecallGroups = new THaldenSceneRecallGroupReferenceCollection(cm, "KelvoRecallGroups");
  KelvoRecallLevel = new TObjectReferenceAttribute(am, "KelvoRecallLevel");
  KelvoLinkGroup = new TIntegerAttribute(am, "KelvoLinkGroup");
  SceneOnOffChannels = new THaldenSceneOnOffChannelCollection(cm, "SceneOnOffChannels");
  RampRateOn = new TEnumeratedTypeAttribute(am, "RampRateOn", HaldenFadeTimesTypeInfo());
  RampRateOff = new TEnumeratedTypeAttribute(am, "RampRateOff", HaldenFadeTimesTypeInfo());
  RecallOffLevel = new TIntegerAttribute(am, "RecallOffLevel");
  // Hooked to the attribute and not placed in SetKelvoRecallGroup, so that a change made directly
  // on the attribute clears the action selector too.
  KelvoRecallGroup->OnAttributeChange = [this](TObject*) { RecallGroupChanged(); };
}

THaldenScene::~THaldenScene() {
  BeforeDestruction();
  // The handler captures this scene, so it is removed before the scene's own part of the object is
  // gone.
  KelvoRecallGroup->OnAttributeChange = nullptr;
}

void THaldenScene::CreateComplete() {
  TKELVONonPersistantObject::CreateComplete();
  CreateSceneOnOffChannels();
  // A scene read from framework XML has no unit; its offered groups come
  // with the rest of the record.
  if (FOwnerUnit) LoadKelvoRecallGroups();
}

TKelvoGroup* THaldenScene::GetKelvoRecallGroup() { return dynamic_cast<TKelvoGroup*>(KelvoRecallGroup->GetFlashObject()); }
// Set the group before the level: the change handler clears the level, so the reverse order loses
// it.
void THaldenScene::SetKelvoRecallGroup(TKelvoGroup* Value) { KelvoRecallGroup->SetFlashObject(Value); }
TLevel* THaldenScene::GetKelvoRecallLevel() { return dynamic_cast<TLevel*>(KelvoRecallLevel->GetFlashObject()); }
void THaldenScene::SetKelvoRecallLevel(TLevel* Value) { KelvoRecallLevel->SetFlashObject(Value); }

void THaldenScene::RecallGroupChanged() { KelvoRecallLevel->SetFlashObject(nullptr); }

// Rebuilds the entries with default values, one per channel counted at construction; earlier
// presets are lost.
void THaldenScene::CreateSceneOnOffChannels() {
  SceneOnOffChannels->Clear();
  for (int i = 0; i < FChannelCount; ++i) SceneOnOffChannels->Add();
}

// Needs an owning unit, which CreateComplete tests for before calling. The list is cleared first,
// so repeated calls add no duplicates, and it stays empty when there is no network or no trigger
// control application.
void THaldenScene::LoadKelvoRecallGroups() {
  QVAAssert(FOwnerUnit != nullptr, "Scene has no owning unit");
  KelvoRecallGroups->Clear();
  TKelvoNetwork* network = FOwnerUnit->GetNetwork();
  if (!network) return;
  TKELVOApplication* trigger = network->GetTriggerControlApplication();
  if (!trigger || !trigger->Groups) return;
  for (int i = 0; i < trigger->Groups->GetCount(); ++i) KelvoRecallGroups->Append(trigger->Groups->GetItem(i));
}

bool THaldenScene::CanRenameRecallGroup() { return !IsTaggedUnused(GetKelvoRecallGroup()); }

// An action selector can be created only in basic mode and under a trigger group that is set and
// not tagged unused.
bool THaldenScene::CanCreateRecallLevel() { return !IsTaggedUnused(GetKelvoRecallGroup()) && !GetScenePresetMode(); }

bool THaldenScene::CanRenameRecallLevel() {
  return !GetScenePresetMode() && !IsTaggedUnused(GetKelvoRecallLevel()) && !IsTaggedUnused(GetKelvoRecallGroup());
}

// Shared by the four SyncPreset methods; Copy names the one value to carry over. If channels 1 and
// 4 share a group, a call for channel 4 runs Copy from entry 4 to entry 1. An index outside the
// unit's channels or the scene's entries is ignored.
void THaldenScene::SyncToGroup(
    int Channel, const std::function<void(THaldenSceneOnOffChannel* From, THaldenSceneOnOffChannel* To)>& Copy) {
  if (!FOwnerUnit || Channel < 0 || Channel >= FOwnerUnit->Channels->GetCount() ||
      Channel >= SceneOnOffChannels->GetCount())
    return;
  TKelvoGroup* group = FOwnerUnit->GetChannel(Channel)->GetGroup();
  if (!group || IsUnusedGroup(group)) return;
  // Channels and entries are paired by index, so the loop ends at the shorter of the two lists.
  const int count = std::min(FOwnerUnit->Channels->GetCount(), SceneOnOffChannels->GetCount());
  for (int i = 0; i < count; ++i)
    if (i != Channel && FOwnerUnit->GetChannel(i)->GetGroup() == group)
      Copy(GetOnOffChannel(Channel), GetOnOffChannel(i));
}

void THaldenScene::SyncPresetOnChannel(int Channel) {
  SyncToGroup(Channel, [](auto* From, auto* To) { To->SetPresetOnChannel(From->GetPresetOnChannel()); });
}
void THaldenScene::SyncPresetOnChannelLevel(int Channel) {
  SyncToGroup(Channel, [](auto* From, auto* To) { To->SetPresetOnChannelLevel(From->GetPresetOnChannelLevel()); });
}
void THaldenScene::SyncPresetOffChannel(int Channel) {
  SyncToGroup(Channel, [](auto* From, auto* To) { To->SetPresetOffChannel(From->GetPresetOffChannel()); });
}
void THaldenScene::SyncPresetOffChannelLevel(int Channel) {
  SyncToGroup(Channel, [](auto* From, auto* To) { To->SetPresetOffChannelLevel(From->GetPresetOffChannelLevel()); });
}

void THaldenScene::TestOn() { Test(true); }
void THaldenScene::TestOff() { Test(false); }

// Sends a ramp to the group of each included channel. With RampRateOn at ordinal 3 and an on level
// of 200, the group is ramped to 200 over 12 seconds. Both the owning unit and its workspace are
// required, but a missing physical unit just ends the call.
void THaldenScene::Test(bool On) {
  QVAAssert(FOwnerUnit != nullptr, "Scene has no owning unit");
  QVAAssert(FOwnerUnit->GetWorkSpace() != nullptr, "Unit has no workspace");
  if (!FOwnerUnit->HasMatchingPhysicalUnit()) return;
  // Done before the preset mode, groups and entries are read, so the ramps use what the unit holds
  // after the load.
  if (On) FOwnerUnit->StorageLoad({"ResyncUnitQuick"});
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(FOwnerUnit->GetWorkSpace());
  QVAAssert(workspace != nullptr && workspace->Communicator != nullptr, "Unit has no server connection");
  TmrcRampGroup ramp(workspace->Communicator.get());
  const bool advanced = GetScenePresetMode();
  const int count = std::min(FChannelCount, std::min(FOwnerUnit->Channels->GetCount(), SceneOnOffChannels->GetCount()));
  for (int i = 0; i < count; ++i) {
    TKelvoGroup* group = FOwnerUnit->GetChannel(i)->GetGroup();
    THaldenSceneOnOffChannel* entry = GetOnOffChannel(i);
    if (!group || IsUnusedGroup(group)) continue;
    if (On) {
      if (entry->GetPresetOnChannel())
        ramp.Ramp(group->GetAddressAsPath(), entry->GetPresetOnChannelLevel(), FadeTimesToSeconds(GetRampRateOn()));
    } else if (entry->GetPresetOffChannel()) {
      if (advanced)
        ramp.Ramp(group->GetAddressAsPath(), entry->GetPresetOffChannelLevel(), FadeTimesToSeconds(GetRampRateOff()));
      else
        ramp.Ramp(group->GetAddressAsPath(), 0, 0);
    }
  }
}

// GetCount is read before Append, so the first scene gets index 0. The index is set only at
// construction and does not follow later changes of the collection.
THaldenScene* THaldenSceneCollection::Add(int ChannelCount) {
  TCustomFlashObject* owner = GetOwner();
  THaldenScene* scene =
      THaldenScene::CreateInWorkSpace(ChannelCount, owner ? owner->GetWorkSpace() : nullptr, GetOwnerUnit(), GetCount());
  Append(scene);
  Changed();
  return scene;
}

// Without an owning THaldenUnit the scene is made with no channel entries.
TCustomFlashObject* THaldenSceneCollection::GenericAdd() {
  THaldenUnit* unit = GetOwnerUnit();
  return Add(unit ? unit->GetMaxChannels() : 0);
}

THaldenUnit* THaldenSceneCollection::GetOwnerUnit() { return dynamic_cast<THaldenUnit*>(GetOwner()); }

// ---------------------------------------------------------------------------

THaldenUnit::THaldenUnit(TFlashWorkSpace* AWorkSpace) : TGOCUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  RestoreMode = new TBooleanAttribute(am, "RestoreMode");
  CodeVersion = new TStringAttribute(am, "CodeVersion");
  CompileDate = new TStringAttribute(am, "CompileDate");
  CompileTime = new TStringAttribute(am, "CompileTime");
  KelvoDisableGroupAddress = new TObjectReferenceAttribute(am, "KelvoDisableGroupAddress");
  DMXKelvoSwitchAddress = new TObjectReferenceAttribute(am, "DMXKelvoSwitchAddress");
  Channels = new THaldenChannelCollection(cm, "Channels");
  Scenes = new THaldenSceneCollection(cm, "Scenes");
}

THaldenUnit::~THaldenUnit() {
  BeforeDestruction();
  // Drops the handler that init set, since it captures this unit.
  OnUnitDecisionCreateApplicationGroups = nullptr;
}

void THaldenUnit::CreateComplete() {
  TGOCUnit::CreateComplete();
  // Set only after the base has completed, so application changes raised before that do not reach
  // the group refresh in ApplicationChanged.
  FConstructed = true;
}

TKelvoGroup* THaldenUnit::GetKelvoDisableGroupAddress() {
  return dynamic_cast<TKelvoGroup*>(KelvoDisableGroupAddress->GetFlashObject());
}
void THaldenUnit::SetKelvoDisableGroupAddress(TKelvoGroup* Value) { KelvoDisableGroupAddress->SetFlashObject(Value); }
TKelvoGroup* THaldenUnit::GetDMXKelvoSwitchAddress() {
  return dynamic_cast<TKelvoGroup*>(DMXKelvoSwitchAddress->GetFlashObject());
}
void THaldenUnit::SetDMXKelvoSwitchAddress(TKelvoGroup* Value) { DMXKelvoSwitchAddress->SetFlashObject(Value); }

// Discards the existing channels and scenes, so pointers to them must not be kept across this
// call. It also puts the unit's own handler in place of one set by a caller.
void THaldenUnit::init() {
  TGOCUnit::init();
  SetRestoreMode(false);
  CodeVersion->SetAsString(std::string());
  CompileDate->SetAsString(std::string());
  CompileTime->SetAsString(std::string());
  CreateChannels();
  CreateScenes();
  OnUnitDecisionCreateApplicationGroups = [this](THaldenUnit* Sender, bool& Create) {
    HandleUnitDecisionCreateApplicationGroups(Sender, Create);
  };
  // Forgets an earlier answer, so the question about creating missing groups is open again.
  CreateGroupsDecided = false;
}

// The model's GetMaxChannels sets the size; for TFDRPR12 that is twelve channels.
void THaldenUnit::CreateChannels() {
  Channels->Clear();
  while (Channels->GetCount() < GetMaxChannels()) Channels->Add();
}

// Each scene gets as many entries as the model has channels: 33 scenes of twelve entries for
// TFDRPR12.
void THaldenUnit::CreateScenes() {
  Scenes->Clear();
  while (Scenes->GetCount() < GetMaxScenes()) Scenes->Add(GetMaxChannels());
}

// Groups are refreshed only on a completed, live unit that has an application and is not being
// loaded by an agent. Otherwise just the base's handling runs.
void THaldenUnit::ApplicationChanged() {
  TGOCUnit::ApplicationChanged();
  if (FConstructed && GetState() == fosLive && BulkChanges == 0 && GetApplicationObject())
    RefreshGroupsFromApplication();
}

// Gathers the "Group" attributes of the channels and of the logic groups, if the model has any,
// and gives them to the shared refresh: twelve for TFDRPR12, thirteen for TFDRPR12L1. The area
// group and the two enable groups are not among them.
void THaldenUnit::RefreshGroupsFromApplication() {
  std::vector<TObjectReferenceAttribute*> slots;
  for (int i = 0; i < Channels->GetCount(); ++i) slots.push_back(GetChannel(i)->Group);
  if (TGOCLogicGroupCollection* logic = GetLogicGroups())
    for (int i = 0; i < logic->GetCount(); ++i) slots.push_back(logic->GetItem(i)->Group);
  // The decision is passed on to the event; with no handler set, Create keeps the value it came
  // with.
  RefreshGroupSlotsFromApplication(this, slots, [this](bool& Create) {
    if (OnUnitDecisionCreateApplicationGroups) OnUnitDecisionCreateApplicationGroups(this, Create);
  });
}

void THaldenUnit::HandleUnitDecisionCreateApplicationGroups(THaldenUnit*, bool& Create) {
  DecideCreateMissingGroups(CreateGroupsDecided, Create);
}

// ---------------------------------------------------------------------------

TFDRPR12::TFDRPR12(TFlashWorkSpace* AWorkSpace) : THaldenUnit(AWorkSpace) { SetName("TFDRPR12"); }
TFDRPR12::~TFDRPR12() { BeforeDestruction(); }

TFDRPR12L1::TFDRPR12L1(TFlashWorkSpace* AWorkSpace) : TFDRPR12(AWorkSpace) {
  SetName("TFDRPR12L1");
  // Made empty here; Init adds the logic group.
  LogicGroups = new TGOCLogicGroupCollection(GetCollectionManager(), "LogicGroups");
}
TFDRPR12L1::~TFDRPR12L1() { BeforeDestruction(); }

// Reached through the virtual init. The call to the base is qualified because a plain init() would
// come back here without end.
void TFDRPR12L1::Init() {
  THaldenUnit::init();
  LogicGroups->Clear();
  // One attribute per channel, so the single logic group has twelve.
  for (int i = 0; i < GetMaxLogicGroups(); ++i) LogicGroups->Add(GetMaxChannels());
}
