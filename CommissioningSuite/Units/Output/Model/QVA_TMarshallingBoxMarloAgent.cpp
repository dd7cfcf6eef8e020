/*
 * Translates between a unit's channels and groups and parameter lists in which each channel has a
 * fixed slot. Loading and saving both let the base agent work first and then redo or patch the
 * parts where these units differ. Loading finds a channel through ChannelPosition and saving
 * through the order of appends, so the two must describe the same slots.
 */
#include "QVA_TMarshallingBoxMarloAgent.h"

#include "QVA_OutputApplicationGroups.h"
#include "QVA_OutputParameters.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TMarshallingBoxUnit.h"

QVA_REGISTER_CLASS(TMarshallingBoxMarloAgent);

namespace {
constexpr int RelayChannelSlots = 12;
constexpr int RelayAreaSlot = 0;
constexpr int EmergencySlot = 8;
constexpr int AreaSlot = 9;
constexpr int EmergencyChannel = 8;

// The slot after Slot in the relay layout: slots 5 and 6 hold no channel.
size_t NextRelaySlot(size_t Slot) { return Slot == 4 ? 7 : Slot + 1; }
}  // namespace

void TMarshallingBoxMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoDimmerUnit* unit = GetDinRailOutputUnit();
  TBulkChangeScope loading(unit->BulkChanges);
  TDinRailOutputMarloAgent::AfterLoadProgrammingInformation();
  const TChannelLists lists = ReadChannelLists();
  TUpdateScope update(unit);
  auto* box = dynamic_cast<TMarshallingBoxUnit*>(unit);
  if (UsesRelaySlotLayout(unit)) {
    for (int i = 0; ChannelPosition(i) < RelayChannelSlots && i < unit->Channels->GetCount(); ++i)
      LoadChannel(unit->Channels->GetItem(i), lists, ChannelPosition(i));
    if (box) {
      // The emergency group is taken from channel index 8, so this must follow the loop that loads
      // the channels; the other layout reads it straight from its slot.
      if (unit->Channels->GetCount() > EmergencyChannel)
        box->SetEmergencyLightingGroup(unit->Channels->GetItem(EmergencyChannel)->GetGroup());
      unit->SetAreaAddress(UnitGroup(OutputElement(lists.GroupAddress, RelayAreaSlot, 255)));
    }
  } else if (box) {
    box->SetEmergencyLightingGroup(UnitGroup(OutputElement(lists.GroupAddress, EmergencySlot, 255)));
    unit->SetAreaAddress(UnitGroup(OutputElement(lists.GroupAddress, AreaSlot, 255)));
  }
  // Again, now that the model holds the channels and groups of the slots.
  RememberParametersAsRead();
}

// In the relay layout channel 0 is slot 1, and channel 4 takes four steps, 1, 2, 3, 4, 7, to land
// in slot 7.
size_t TMarshallingBoxMarloAgent::ChannelPosition(int Channel) {
  if (!UsesRelaySlotLayout(GetDinRailOutputUnit())) return static_cast<size_t>(Channel);
  size_t slot = 1;
  for (int i = 0; i < Channel; ++i) slot = NextRelaySlot(slot);
  return slot;
}

void TMarshallingBoxMarloAgent::InitialiseMarloVariables() {
  // "MaxDimmingLevel" too: the load reads it at the shifted slots, so the
  // save writes it there, and a round trip keeps every channel's value.
  EmptyChannelLists(true);
}

void TMarshallingBoxMarloAgent::AddEmptyGroup() { AppendEmptySlot(true); }

void TMarshallingBoxMarloAgent::WriteOutputParameters() {
  TDinRailOutputMarloAgent::WriteOutputParameters();
  TKelvoDimmerUnit* unit = GetDinRailOutputUnit();
  auto* box = dynamic_cast<TMarshallingBoxUnit*>(unit);
  if (UsesRelaySlotLayout(unit)) {
    // The lists are emptied and rebuilt in slot order, since appending adds at the end: the first
    // empty group takes slot 0, the pair after channel index 3 takes slots 5 and 6.
    InitialiseMarloVariables();
    AddEmptyGroup();
    const int count = unit->Channels->GetCount();
    for (int i = 0; i < count; ++i) {
      AppendChannel(unit->Channels->GetItem(i), true);
      if (i == 3) {
        AddEmptyGroup();
        AddEmptyGroup();
      }
    }
    // Eight channels and three gaps fill slots 0 to 10, so one filler goes in slot 11; nine
    // channels need none.
    for (int slot = count + 3; slot < RelayChannelSlots; ++slot) {
      AppendOutputValue(GroupAddress, 255);
      AppendOutputValue(LightLevel, 0);
    }
    AppendLogicGroups(false);
  }
  if (!box) return;
  // The area group replaces one element of the finished list, so this comes last; the edit is made
  // on a copy that must be stored back.
  std::string groups = GroupAddress->GetAsString();
  SetElementOfStringArray(groups, IntToStr(OutputGroupAddress(unit->GetAreaAddress())),
                          UsesRelaySlotLayout(unit) ? RelayAreaSlot : AreaSlot);
  GroupAddress->SetAsString(groups);
  AreaGroupAddress->SetAsString("255");
}
