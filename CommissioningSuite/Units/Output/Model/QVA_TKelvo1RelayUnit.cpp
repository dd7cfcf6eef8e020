/*
 * Models an output unit as a set of channels and six logic groups, each group able to refer to a
 * group object of the application. The constructors make only attributes and empty collections;
 * CreateComplete then runs the virtual init, which fills both collections, and an agent load runs
 * init again before it sets values. When the application changes, a live unit that is not loading
 * has its logic group references refreshed, with an event deciding whether missing groups are
 * created. The concrete models differ in their channel count and, for TFADER4, in the logic
 * wording.
 */
#include "QVA_TKelvo1RelayUnit.h"

#include <algorithm>
#include <vector>

#include "QVA_FlashGuiLock.h"
#include "QVA_OutputApplicationGroups.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TKelvo1RelayChannel);
QVA_REGISTER_CLASS(TKelvo1RelayLogicGroup);
QVA_REGISTER_CLASS(TKelvo1RelayChannelCollection);
QVA_REGISTER_CLASS(TKelvo1RelayLogicGroupCollection);
QVA_UNIT_CONSTRUCTOR(TKelvo1RelayUnit);
QVA_REGISTER_CLASS(TKelvo1RelayUnit);

TKelvo1RelayChannel::TKelvo1RelayChannel(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("RelayChannel");
  TAttributeManager* am = GetAttributeManager();
  MinLevelTurnOn = new TIntegerAttribute(am, "MinLevelTurnOn");
  for (int k = 0; k < 6; ++k)
    LogicGAAssociations[k] = new TBooleanAttribute(am, "LogicGA" + IntToStr(k) + "Associations");
  LogicFunction = new TBooleanAttribute(am, "LogicFunction");
  PowerUpDelay = new TIntegerAttribute(am, "PowerUpDelay");
}

TKelvo1RelayChannel::~TKelvo1RelayChannel() { BeforeDestruction(); }

void TKelvo1RelayChannel::SetMinLevelTurnOn(int32_t Value) { MinLevelTurnOn->SetAsInteger(std::clamp(Value, 0, 255)); }

bool TKelvo1RelayChannel::GetLogicAssociation(int Index) {
  QVAAssert(Index >= 0 && Index < 6, "Logic group index out of range");
  return LogicGAAssociations[Index]->AsBoolean();
}

void TKelvo1RelayChannel::SetLogicAssociation(int Index, bool Value) {
  QVAAssert(Index >= 0 && Index < 6, "Logic group index out of range");
  LogicGAAssociations[Index]->SetAsBoolean(Value);
}

void TKelvo1RelayChannel::init() { SetMinLevelTurnOn(255); }

TKelvo1RelayLogicGroup::TKelvo1RelayLogicGroup(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("LogicGroup");
  RelayLogicGroup = new TObjectReferenceAttribute(GetAttributeManager(), "RelayLogicGroup");
}

TKelvo1RelayLogicGroup::~TKelvo1RelayLogicGroup() { BeforeDestruction(); }

// Null when no group is referenced or the referenced object is not a TKelvoGroup.
TKelvoGroup* TKelvo1RelayLogicGroup::GetGroup() { return dynamic_cast<TKelvoGroup*>(RelayLogicGroup->GetFlashObject()); }
void TKelvo1RelayLogicGroup::SetGroup(TKelvoGroup* Value) { RelayLogicGroup->SetFlashObject(Value); }

TKelvo1RelayChannel* TKelvo1RelayChannelCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* channel = NewFlash<TKelvo1RelayChannel>(owner ? owner->GetWorkSpace() : nullptr);
  // Done before Append, so the channel already has its turn-on level of 255 when it enters the
  // collection and Changed is raised.
  channel->init();
  Append(channel);
  Changed();
  return channel;
}

TKelvo1RelayLogicGroup* TKelvo1RelayLogicGroupCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* group = NewFlash<TKelvo1RelayLogicGroup>(owner ? owner->GetWorkSpace() : nullptr);
  Append(group);
  Changed();
  return group;
}

// ---------------------------------------------------------------------------

TKelvo1RelayUnit::TKelvo1RelayUnit(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  Channels = new TKelvo1RelayChannelCollection(GetCollectionManager(), "Channels");
  RelayLogicGroups = new TKelvo1RelayLogicGroupCollection(GetCollectionManager(), "RelayLogicGroups");
  LightLevel = new TIntegerAttribute(am, "LightLevel");
  AreaGroup = new TObjectReferenceAttribute(am, "AreaGroup");
  CheckSum = new TBooleanAttribute(am, "CheckSum");
  RestoreToPresetLevel = new TBooleanAttribute(am, "RestoreToPresetLevel");
  InputUnitsReissueLevel = new TBooleanAttribute(am, "InputUnitsReissueLevel");
}

TKelvo1RelayUnit::~TKelvo1RelayUnit() {
  BeforeDestruction();
  OnUnitDecisionCreateApplicationGroups = nullptr;
}

void TKelvo1RelayUnit::CreateComplete() {
  TKELVOUnit::CreateComplete();
  // The channel count is the concrete model's, known only now.
  init();
  // Set last, so GetIsLive stays false while init first fills the lists and ApplicationChanged
  // cannot refresh them halfway.
  FConstructed = true;
}

void TKelvo1RelayUnit::SetLightLevel(int32_t Value) { LightLevel->SetAsInteger(std::clamp(Value, 0, 255)); }
TKelvoGroup* TKelvo1RelayUnit::GetAreaAddress() { return dynamic_cast<TKelvoGroup*>(AreaGroup->GetFlashObject()); }
void TKelvo1RelayUnit::SetAreaAddress(TKelvoGroup* Value) { AreaGroup->SetFlashObject(Value); }

// Discards the current channels and logic groups, so pointers taken earlier no longer refer to the
// unit's items. The area group, the checksum flag and the two level flags are left as they are.
void TKelvo1RelayUnit::init() {
  // Controls bound to a channel or a logic group look again only once both
  // lists are whole: between the clear and the refill there is none to show.
  TGuiController* lock = FlashGuiLock();
  try {
    Channels->Clear();
    while (Channels->GetCount() < GetMaxChannels()) Channels->Add();
    RelayLogicGroups->Clear();
    while (RelayLogicGroups->GetCount() < LogicGroupCount) RelayLogicGroups->Add();
  } catch (...) {
    // Released on the failure path too, or the bound controls would stay locked after the
    // exception.
    FlashGuiUnlock(lock);
    throw;
  }
  FlashGuiUnlock(lock);
  SetLightLevel(0);
  UsesSwitchLogic = true;
  // A yes given before a reload does not carry over to the rebuilt unit.
  GroupsCreationAnswered = false;
  // Replaces whatever handler was set before, so a custom one has to be assigned again after each
  // init.
  OnUnitDecisionCreateApplicationGroups = [this](TKelvo1RelayUnit* Unit, bool& Create) {
    HandleUnitDecisionCreateApplicationGroups(Unit, Create);
  };
}

bool TKelvo1RelayUnit::IsInteractionGroup(int Index) {
  // The larger count decides: with four channels and six logic groups, indices 0 to 5 are
  // accepted.
  return Index >= 0 && Index < std::max(GetMaxChannels(), LogicGroupCount);
}

void TKelvo1RelayUnit::ApplicationChanged() {
  TKELVOUnit::ApplicationChanged();
  if (GetIsLive() && Loading == 0 && GetApplicationObject()) RefreshGroupsFromApplication();
}

void TKelvo1RelayUnit::RefreshGroupsFromApplication() {
  std::vector<TObjectReferenceAttribute*> slots;
  // Keeps list order and points at the groups' own attributes, so the pointers are good only until
  // init clears the collection.
  for (int i = 0; i < RelayLogicGroups->GetCount(); ++i) slots.push_back(RelayLogicGroups->GetItem(i)->RelayLogicGroup);
  RefreshGroupSlotsFromApplication(this, slots, [this](bool& Create) {
    if (OnUnitDecisionCreateApplicationGroups) OnUnitDecisionCreateApplicationGroups(this, Create);
  });
}

void TKelvo1RelayUnit::HandleUnitDecisionCreateApplicationGroups(TKelvo1RelayUnit*, bool& Create) {
  DecideCreateMissingGroups(GroupsCreationAnswered, Create);
}

// ---------------------------------------------------------------------------

#define KELVO_RELAY1_BODY(Name)                                                              \
  QVA_UNIT_CONSTRUCTOR(Name);                                                                \
  QVA_REGISTER_CLASS(Name);                                                                  \
  Name::Name(TFlashWorkSpace* AWorkSpace) : TKelvo1RelayUnit(AWorkSpace) { SetName(#Name); } \
  Name::~Name() { BeforeDestruction(); }

// Each line needs a class of that name declared in the header; the stringized name, such as
// "TSWTCH1", also becomes the unit's name.
KELVO_RELAY1_BODY(TSWTCH1)
KELVO_RELAY1_BODY(TSWTCH2)
KELVO_RELAY1_BODY(TSWTCH4)
KELVO_RELAY1_BODY(TVQ_OUT4)
KELVO_RELAY1_BODY(TFADER4)

#undef KELVO_RELAY1_BODY

void TFADER4::init() {
  // Has to run first, because the base init sets UsesSwitchLogic to true and would undo the value
  // below.
  TKelvo1RelayUnit::init();
  UsesSwitchLogic = false;
}
