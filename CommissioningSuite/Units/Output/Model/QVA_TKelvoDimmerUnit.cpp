/*
 * Holds the dimmer unit with its channels and logic groups, and the reactions that keep them
 * consistent. init rebuilds both collections to the model's counts. Attribute handlers in a
 * channel then react to edits: a new group brings the recovery values of channels already on it,
 * and a restrike change makes the unit recount. When the application changes, the unit moves all
 * group references in one go, with BulkChanges raised so that the channels do not copy values from
 * each other meanwhile. UnusedGroupInLogic checks the finished settings.
 */
#include "QVA_TKelvoDimmerUnit.h"

#include <algorithm>
#include <vector>

#include "QVA_OutputApplicationGroups.h"
#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TKelvoDimmerUnit);
QVA_REGISTER_CLASS(TKelvoDimmerUnit);
QVA_REGISTER_CLASS(TDimmerChannel);
QVA_REGISTER_CLASS(TLogicGroup);
QVA_REGISTER_CLASS(TDimmerChannelCollection);
QVA_REGISTER_CLASS(TLogicGroupCollection);

namespace {
int32_t Level(int32_t Value) { return std::clamp(Value, 0, 255); }
}  // namespace

TDimmerChannel::TDimmerChannel(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("DimmerChannel");
  TAttributeManager* am = GetAttributeManager();
  MinDimmingLevel = new TIntegerAttribute(am, "MinDimmingLevel");
  MaxDimmingLevel = new TIntegerAttribute(am, "MaxDimmingLevel");
  Group = new TObjectReferenceAttribute(am, "Group");
  LightLevel = new TIntegerAttribute(am, "LightLevel");
  Restrike = new TBooleanAttribute(am, "Restrike");
  LogicGA13Associations = new TBooleanAttribute(am, "LogicGA13Associations");
  LogicGA14Associations = new TBooleanAttribute(am, "LogicGA14Associations");
  LogicGA15Associations = new TBooleanAttribute(am, "LogicGA15Associations");
  LogicGA16Associations = new TBooleanAttribute(am, "LogicGA16Associations");
  LogicFunction = new TIntegerAttribute(am, "LogicFunction");
  PowerUpDelay = new TIntegerAttribute(am, "PowerUpDelay");
  LevelStoreEnable = new TBooleanAttribute(am, "LevelStoreEnable");
  // Both handlers hold a plain pointer to this channel, which is why the destructor takes them off
  // again.
  Group->OnAttributeChange = [this](TObject*) { GroupChanged(); };
  Restrike->OnAttributeChange = [this](TObject*) { RestrikeChanged(); };
}

TDimmerChannel::~TDimmerChannel() {
  BeforeDestruction();
  // A late change to either attribute must not call into a channel that is being destroyed.
  Group->OnAttributeChange = nullptr;
  Restrike->OnAttributeChange = nullptr;
}

TKelvoGroup* TDimmerChannel::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TDimmerChannel::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }
void TDimmerChannel::SetLightLevel(int32_t Value) { LightLevel->SetAsInteger(Level(Value)); }
void TDimmerChannel::SetMinimumDimmingLevel(int32_t Value) { MinDimmingLevel->SetAsInteger(Level(Value)); }
void TDimmerChannel::SetMaximumDimmingLevel(int32_t Value) { MaxDimmingLevel->SetAsInteger(Level(Value)); }

// Index 0 stands for GA13 and index 3 for GA16; anything outside 0 to 3 trips the assertion.
TBooleanAttribute* TDimmerChannel::Association(int Index) {
  TBooleanAttribute* const all[] = {LogicGA13Associations, LogicGA14Associations, LogicGA15Associations,
                                    LogicGA16Associations};
  QVAAssert(Index >= 0 && Index < 4, "Logic group index out of range");
  return all[Index];
}
bool TDimmerChannel::GetLogicAssociation(int Index) { return Association(Index)->AsBoolean(); }
void TDimmerChannel::SetLogicAssociation(int Index, bool Value) { Association(Index)->SetAsBoolean(Value); }

void TDimmerChannel::init() {
  SetMinimumDimmingLevel(0);
  SetMaximumDimmingLevel(255);
  SetLightLevel(0);
  SetRestrike(false);
}

// Null until Add has linked the channel to its collection, so callers must check the result.
TKelvoDimmerUnit* TDimmerChannel::GetOwnerUnit() {
  return FCollection ? dynamic_cast<TKelvoDimmerUnit*>(FCollection->GetOwner()) : nullptr;
}

// A user putting a channel on a group gives it the recovery values the
// group's other channels have. Loads and application moves take every
// channel's values as they come.
void TDimmerChannel::GroupChanged() {
  TKelvoDimmerUnit* unit = GetOwnerUnit();
  // Copies only for a live channel in a live unit, outside bulk changes, and only when there is a
  // group; clearing the group leaves the values alone.
  if (GetState() != fosLive || !unit || !unit->GetIsLive() || unit->BulkChanges > 0 || !GetGroup()) return;
  RefreshRecoveryParameters();
}

void TDimmerChannel::RefreshRecoveryParameters() {
  TKelvoDimmerUnit* unit = GetOwnerUnit();
  if (!unit) return;
  TKelvoGroup* group = GetGroup();
  // Later matches overwrite earlier ones, so the last other channel on the group decides: if
  // channels 0 and 2 hold levels 100 and 200, channel 1 joining them ends with 200. The loop also
  // meets this channel itself, which changes nothing, and a channel alone on its group keeps its
  // values.
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    TDimmerChannel* other = unit->Channels->GetItem(i);
    if (other->GetGroup() != group) continue;
    SetLightLevel(other->GetLightLevel());
    SetPowerUpDelay(other->GetPowerUpDelay());
    SetLevelStoreEnable(other->GetLevelStoreEnable());
  }
}

void TDimmerChannel::RestrikeChanged() {
  TKelvoDimmerUnit* unit = GetOwnerUnit();
  // Unlike GroupChanged, this does not look at BulkChanges, so restrike changes are counted during
  // a bulk change too.
  if (GetState() != fosLive || !unit || !unit->GetIsLive()) return;
  unit->RefreshAllowRestrikeDelay(this);
}

// ---------------------------------------------------------------------------

TLogicGroup::TLogicGroup(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("LogicGroup");
  TAttributeManager* am = GetAttributeManager();
  Group = new TObjectReferenceAttribute(am, "Group");
  LightLevel = new TIntegerAttribute(am, "LightLevel");
  LogicLevelStoreEnable = new TBooleanAttribute(am, "LogicLevelStoreEnable");
}

TLogicGroup::~TLogicGroup() { BeforeDestruction(); }

TKelvoGroup* TLogicGroup::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TLogicGroup::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }
void TLogicGroup::SetLightLevel(int32_t Value) { LightLevel->SetAsInteger(Level(Value)); }

// ---------------------------------------------------------------------------

TDimmerChannel* TDimmerChannelCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  // NewChannel is virtual, so a derived collection can supply its own kind of channel here.
  TDimmerChannel* channel = NewChannel(owner ? owner->GetWorkSpace() : nullptr);
  channel->SetCollection(this);
  // Runs before Append, so the channel enters the list with its defaults already in place.
  channel->init();
  Append(channel);
  Changed();
  return channel;
}

TLogicGroup* TLogicGroupCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  // A logic group gets neither an init call nor a link back to its collection, as a channel does.
  auto* group = NewFlash<TLogicGroup>(owner ? owner->GetWorkSpace() : nullptr);
  Append(group);
  Changed();
  return group;
}

// ---------------------------------------------------------------------------

namespace {
TDimmerChannelCollection* PlainChannels(TCollectionManager* Manager) {
  return new TDimmerChannelCollection(Manager, "Channels");
}
}  // namespace

TKelvoDimmerUnit::TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace) : TKelvoDimmerUnit(AWorkSpace, PlainChannels) {}

TKelvoDimmerUnit::TKelvoDimmerUnit(TFlashWorkSpace* AWorkSpace,
                                   TDimmerChannelCollection* (*MakeChannels)(TCollectionManager*))
    : TKelvoDINRailOutputUnit(AWorkSpace) {
  // The maker is passed in as a function because a virtual call from this constructor would not
  // reach a derived class.
  Channels = MakeChannels(GetCollectionManager());
  LogicGroups = new TLogicGroupCollection(GetCollectionManager(), "LogicGroups");
}

TKelvoDimmerUnit::~TKelvoDimmerUnit() {
  BeforeDestruction();
  OnUnitDecisionCreateApplicationGroups = nullptr;
}

// Clears and refills both collections, so a TFDRDN8 ends with 8 channels and 4 logic groups.
// Channel or group pointers taken before the call no longer belong to the unit's collections.
void TKelvoDimmerUnit::init() {
  TKelvoDINRailOutputUnit::init();
  LogicGroups->Clear();
  while (LogicGroups->GetCount() < GetMaxLogicGroups()) LogicGroups->Add();
  Channels->Clear();
  while (Channels->GetCount() < GetMaxChannels()) Channels->Add();
  AllowRestrikeDelay = false;
  IsRelay = NoRecoveryDelay = MarshallingBox = IsDSI = HasChannelCurrent = IsUniversalDimmer = IsAnalogueOutput =
      false;
  CreateGroupsDecided = false;
}

void TKelvoDimmerUnit::ApplicationChanged() {
  TKelvoDINRailOutputUnit::ApplicationChanged();
  // Skipped during construction and loading, and when the unit has no application to take groups
  // from.
  if (GetIsLive() && BulkChanges == 0 && GetApplicationObject()) RefreshGroupsFromApplication();
}

void TKelvoDimmerUnit::RefreshGroupsFromApplication() {
  std::vector<TObjectReferenceAttribute*> slots;
  for (int i = 0; i < Channels->GetCount(); ++i) slots.push_back(Channels->GetItem(i)->Group);
  for (int i = 0; i < LogicGroups->GetCount(); ++i) slots.push_back(LogicGroups->GetItem(i)->Group);
  // Keeps BulkChanges raised until the method returns; otherwise each moved channel would copy
  // recovery values from channels that may not have moved yet.
  TBulkChangeScope moving(BulkChanges);
  RefreshGroupSlotsFromApplication(this, slots, [this](bool& Create) {
    // With no handler attached, Create keeps the value it came with.
    if (OnUnitDecisionCreateApplicationGroups) OnUnitDecisionCreateApplicationGroups(this, Create);
  });
}

void TKelvoDimmerUnit::HandleUnitDecisionCreateApplicationGroups(TKelvoDimmerUnit*, bool& Create) {
  // The flag lives in the unit, so an answer can outlast one application change; init resets it.
  DecideCreateMissingGroups(CreateGroupsDecided, Create);
}

void TKelvoDimmerUnit::RefreshAllowRestrikeDelay(TDimmerChannel* Changed) {
  int set = 0;
  for (int i = 0; i < Channels->GetCount(); ++i)
    if (Channels->GetItem(i)->GetRestrike()) ++set;
  // Updated before the callback, so a listener that reads the flag sees the new state.
  AllowRestrikeDelay = set > 0;
  if (!OnAllowRestrikeDelayChange || !Changed) return;
  // Reports only the first flag set and the last one cleared: going from 0 to 1 channels sends
  // true, from 1 to 2 nothing, and from 1 to 0 false. A null Changed updates the flag silently.
  if (Changed->GetRestrike() && set == 1) OnAllowRestrikeDelayChange(true);
  else if (!Changed->GetRestrike() && set == 0) OnAllowRestrikeDelayChange(false);
}

// ---------------------------------------------------------------------------

int UnusedGroupInLogic(int Channels, int LogicGroups, const std::function<bool(int Channel, int Logic)>& Associated,
                       const std::function<int32_t(int Logic)>& LogicGroupAddress) {
  constexpr int32_t UnusedGroupAddress = 255;
  // Limited to 4 because a channel has four association flags; a higher index would trip the
  // assertion in Association.
  for (int k = 0; k < std::min(LogicGroups, 4); ++k) {
    // Standing on 255 is not enough by itself; some channel must also take part. If logic group 2
    // stands on 255 and channel 5 uses it, the result is 2, provided groups 0 and 1 raise no such
    // conflict.
    if (LogicGroupAddress(k) != UnusedGroupAddress) continue;
    for (int i = 0; i < Channels; ++i)
      if (Associated(i, k)) return k;
  }
  return -1;
}

int UnusedGroupInLogic(TKelvoDimmerUnit* Unit) {
  return UnusedGroupInLogic(
      Unit->Channels->GetCount(), Unit->LogicGroups->GetCount(),
      [Unit](int Channel, int Logic) { return Unit->Channels->GetItem(Channel)->GetLogicAssociation(Logic); },
      [Unit](int Logic) {
        TKelvoGroup* group = Unit->LogicGroups->GetItem(Logic)->GetGroup();
        // A logic group without a group object answers -1, not 255, and so is not reported.
        return group ? group->GetAddressAsInteger() : -1;
      });
}
