/*
 * Holds the model of an output unit: the unit's flags and addresses, its channels and its logic
 * groups with one flag pair per channel. Values live in attribute objects, and the setters for
 * addresses and levels limit numbers to one byte. The collections create their items in the
 * owner's workspace and turn their contents into blank-separated lists for the programming
 * parameters. A missing group is written into these lists as 255.
 */
#include "QVA_TGOCUnit.h"

#include <algorithm>

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TGOCUnit);
QVA_REGISTER_CLASS(TGOCUnit);
QVA_REGISTER_CLASS(TOutputChannel);
QVA_REGISTER_CLASS(TOutputChannelCollection);
QVA_REGISTER_CLASS(TGOCChannel);
QVA_REGISTER_CLASS(TGOCChannelCollection);
QVA_REGISTER_CLASS(TGOCLogicAttribute);
QVA_REGISTER_CLASS(TGOCLogicAttributesCollection);
QVA_REGISTER_CLASS(TGOCLogicGroup);
QVA_REGISTER_CLASS(TGOCLogicGroupCollection);

namespace {
// Limits instead of rejecting: 300 becomes 255 and -5 becomes 0.
int32_t Byte(int32_t Value) { return std::clamp(Value, 0, 255); }
std::string Item(int32_t Value) { return IntToStr(Value) + " "; }
TFlashWorkSpace* WorkSpaceOf(TCustomFlashObjectCollection* Collection) {
  // A collection without an owner yields a null workspace, which is then passed on to the new
  // item.
  TCustomFlashObject* owner = Collection->GetOwner();
  return owner ? owner->GetWorkSpace() : nullptr;
}
}  // namespace

TOutputChannel::TOutputChannel(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("OutputChannel");
  Group = new TObjectReferenceAttribute(GetAttributeManager(), "Group");
  // The handler captures this channel, so it must be removed before the channel is gone; the
  // destructor does so.
  Group->OnAttributeChange = [this](TObject*) { HandleGroupChange(); };
}

TOutputChannel::~TOutputChannel() {
  BeforeDestruction();
  // Without this, a change of the reference during the rest of the teardown would call
  // HandleGroupChange on a channel already destroyed.
  Group->OnAttributeChange = nullptr;
}

// Null both when no object is referenced and when the object is not a group, so callers have to
// test the result.
TKelvoGroup* TOutputChannel::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TOutputChannel::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

TFlashWorkSpace* TOutputChannelCollection::OwnerWorkSpace() { return WorkSpaceOf(this); }

TOutputChannel* TOutputChannelCollection::Add() { return AddNew<TOutputChannel>(); }

// Keeps one entry per channel, since the position in the list identifies the channel. Three
// channels with group 1, none and group 7 give "1 255 7 ".
std::string TOutputChannelCollection::GetAllGroupsAsString() {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    TKelvoGroup* group = GetItem(i)->GetGroup();
    out += (group ? group->AsDecimalAddress() : std::string("255")) + " ";
  }
  return out;
}

TGOCChannel::TGOCChannel(TFlashWorkSpace* AWorkSpace) : TOutputChannel(AWorkSpace) {
  SetName("GOCChannel");
  LightLevelOnPowerUp = new TIntegerAttribute(GetAttributeManager(), "LightLevelOnPowerUp");
}

TGOCChannel::~TGOCChannel() { BeforeDestruction(); }

void TGOCChannel::SetLightLevelOnPowerUp(int32_t Value) { LightLevelOnPowerUp->SetAsInteger(Byte(Value)); }

std::string TGOCChannelCollection::GetAllLightLevelOnPowerUpAsString() {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) out += Item(GetItem(i)->GetLightLevelOnPowerUp());
  return out;
}

// ---------------------------------------------------------------------------

TGOCLogicAttribute::TGOCLogicAttribute(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("LogicAttribute");
  UseLogic = new TBooleanAttribute(GetAttributeManager(), "UseLogic");
  LogicOR = new TBooleanAttribute(GetAttributeManager(), "LogicOR");
}

TGOCLogicAttribute::~TGOCLogicAttribute() { BeforeDestruction(); }

// The item is appended before Changed() is called, so whoever reacts to the change finds it in the
// collection.
TGOCLogicAttribute* TGOCLogicAttributesCollection::Add() {
  auto* attribute = NewFlash<TGOCLogicAttribute>(WorkSpaceOf(this));
  Append(attribute);
  Changed();
  return attribute;
}

std::string TGOCLogicAttributesCollection::GetAllLogicAttributesAsString() {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    TGOCLogicAttribute* a = GetItem(i);
    // Packs two flags into one number: 1 for UseLogic and 128 for LogicOR, hence 0, 1, 128 or 129.
    out += Item((a->GetUseLogic() ? 1 : 0) + (a->GetLogicOR() ? 128 : 0));
  }
  return out;
}

// The count is just stored here; the attributes themselves are added later, when CreateComplete
// calls Init.
TGOCLogicGroup::TGOCLogicGroup(TFlashWorkSpace* AWorkSpace, int AttributeCount)
    : TKELVONonPersistantObject(AWorkSpace), FAttributeCount(AttributeCount) {
  SetName("LogicGroup");
  Group = new TObjectReferenceAttribute(GetAttributeManager(), "Group");
  LogicAttributes = new TGOCLogicAttributesCollection(GetCollectionManager(), "LogicAttributes");
}

TGOCLogicGroup::~TGOCLogicGroup() { BeforeDestruction(); }

void TGOCLogicGroup::CreateComplete() {
  TKELVONonPersistantObject::CreateComplete();
  Init();
}

// Tops the collection up to the stored count and removes nothing, so a repeated call adds no
// duplicates. A count of 0 leaves it empty.
void TGOCLogicGroup::Init() {
  while (LogicAttributes->GetCount() < FAttributeCount) LogicAttributes->Add();
}

TKelvoGroup* TGOCLogicGroup::GetGroup() { return dynamic_cast<TKelvoGroup*>(Group->GetFlashObject()); }
void TGOCLogicGroup::SetGroup(TKelvoGroup* Value) { Group->SetFlashObject(Value); }

TGOCLogicGroup* TGOCLogicGroupCollection::Add(int AttributeCount) {
  TGOCLogicGroup* group = TGOCLogicGroup::CreateInWorkSpace(AttributeCount, WorkSpaceOf(this));
  Append(group);
  Changed();
  return group;
}

// The generic call brings no attribute count, so it comes from the owning unit's channel limit.
// Under any other owner the group gets no attributes.
TCustomFlashObject* TGOCLogicGroupCollection::GenericAdd() {
  auto* unit = dynamic_cast<TGOCUnit*>(GetOwner());
  return Add(unit ? unit->GetMaxChannels() : 0);
}

// Pads the list to four entries. 255 marks a logic group without an address and 0 a logic group
// the unit does not have: two groups, the first on address 5, give "5 255 0 0 ".
std::string TGOCLogicGroupCollection::GetAllLogicGroupAddressesAsString() {
  std::string out;
  int entries = 0;
  for (; entries < GetCount(); ++entries) {
    TKelvoGroup* group = GetItem(entries)->GetGroup();
    out += (group ? group->AsDecimalAddress() : std::string("255")) + " ";
  }
  for (; entries < 4; ++entries) out += "0 ";
  return out;
}

// ---------------------------------------------------------------------------

TGOCUnit::TGOCUnit(TFlashWorkSpace* AWorkSpace) : TKelvoLearnUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  LocalToggleEnable = new TBooleanAttribute(am, "LocalToggleEnable");
  NetworkPriority = new TBooleanAttribute(am, "NetworkPriority");
  CheckSum = new TBooleanAttribute(am, "CheckSum");
  // This attribute and OwnUnitAddress are registered under names that differ from their members,
  // so a lookup by name has to use "OutputBurden" and "OutputUnitAddress".
  OwnBurden = new TBooleanAttribute(am, "OutputBurden");
  NetworkAddress = new TIntegerAttribute(am, "NetworkAddress");
  AreaGroup = new TObjectReferenceAttribute(am, "AreaGroup");
  OwnUnitAddress = new TIntegerAttribute(am, "OutputUnitAddress");
  NetworkAddress->SetAsInteger(255);
  OwnUnitAddress->SetAsInteger(255);
}

TGOCUnit::~TGOCUnit() { BeforeDestruction(); }

void TGOCUnit::SetNetworkAddress(int32_t Value) { NetworkAddress->SetAsInteger(Byte(Value)); }
void TGOCUnit::SetUnitAddress(int32_t Value) { OwnUnitAddress->SetAsInteger(Byte(Value)); }
TKelvoGroup* TGOCUnit::GetAreaGroupAddress() { return dynamic_cast<TKelvoGroup*>(AreaGroup->GetFlashObject()); }
void TGOCUnit::SetAreaGroupAddress(TKelvoGroup* Value) { AreaGroup->SetFlashObject(Value); }

// Resets the two addresses to the 255 the constructor gave them; the flags and the area group keep
// their values.
void TGOCUnit::init() {
  SetNetworkAddress(255);
  SetUnitAddress(255);
}
