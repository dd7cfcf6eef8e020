/*
 * Translates a DIN-rail output unit between the server's parameter texts and its model. Loading
 * parses every list first, then fills the channels by position and the logic groups from the
 * entries behind the twelve channel slots. Saving rebuilds the lists in the same layout from the
 * model, then puts back what was read wherever the user changed nothing. CheckServerValues parses
 * the same texts without changing the model. The universal dimmer's agent wraps these steps and
 * afterwards overwrites several shared parameters, which have another meaning for that unit, so
 * its own part must come after the base part.
 */
#include "QVA_TDinRailOutputMarloAgent.h"

#include <algorithm>
#include <climits>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_OutputApplicationGroups.h"
#include "QVA_OutputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TDinRailOutputMarloAgent);
QVA_REGISTER_CLASS(TFDRDNUXMarloAgent);

namespace {
// GroupAddress and LightLevel hold twelve channel entries, used or not, and then one for each
// logic group. Logic group 1 is therefore at index 12 and logic group 2 at index 13.
constexpr int ChannelSlots = 12;
// The application whose groups can enable the universal dimmer's error report.
constexpr int32_t EnableControlApplication = 203;

// Any number but 0 counts as set, and an entry past the list's end as not set.
bool Flag(const std::vector<int32_t>& List, size_t Index) { return OutputElement(List, Index, 0) != 0; }
}  // namespace

// Computes Bit1 + 2 * Bit2 - 1, but at least 0. The pairs (0, 0) and (1, 0) both give curve 0, (0,
// 1) gives 1 and (1, 1) gives 2. Missing entries count as 0. The entries are not limited to 0 and
// 1 here; ReadUniversalValues refuses a result above cdcFanControl.
int32_t TFDRDNUXMarloAgent::ChannelCurve(const TUniversalValues& Values, size_t Channel) {
  return std::max(0, OutputElement(Values.Bit1, Channel, 0) + 2 * OutputElement(Values.Bit2, Channel, 0) - 1);
}

TDinRailOutputMarloAgent::TDinRailOutputMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  CheckSum = new TBooleanMarloAttribute(am, "CheckSum", std::string(), true);
  Burden = new TBooleanMarloAttribute(am, "Burden", std::string(), true);
  LocalToggleEnable = new TBooleanMarloAttribute(am, "LocalToggleEnable", std::string(), true);
  ClockGenEnable = new TBooleanMarloAttribute(am, "ClockGenEnable", std::string(), true);
  LearnMode = new TBooleanMarloAttribute(am, "LearnMode", std::string(), true);
  LearnAnyApplication = new TBooleanMarloAttribute(am, "LearnAnyApplication", std::string(), true);
  LearnedFlag = new TBooleanMarloAttribute(am, "LearnedFlag", std::string(), true);
  // Parameters of the plain kind hold one number as text and are read with OutputParameterNumber,
  // so an empty one takes a default. The array kind holds one entry per channel or logic group.
  AreaGroupAddress = new TMarloAttribute(am, "AreaGroupAddress", std::string(), true);
  InterLockingChannel = new TMarloAttribute(am, "InterLockingChannel", std::string(), true);
  RestrikeChannel = new TIntArrayMarloAttribute(am, "RestrikeChannel", std::string(), true);
  PowerUpDelay = new TIntArrayMarloAttribute(am, "PowerUpDelay", std::string(), true);
  RestrikeDelay = new TMarloAttribute(am, "RestrikeDelay", std::string(), true);
  NetworkPriority = new TBooleanMarloAttribute(am, "NetworkPriority", std::string(), true);
  LightLevel = new TIntArrayMarloAttribute(am, "LightLevel", std::string(), true);
  LogicGA13Associations = new TIntArrayMarloAttribute(am, "LogicGA13Associations", std::string(), true);
  LogicGA14Associations = new TIntArrayMarloAttribute(am, "LogicGA14Associations", std::string(), true);
  LogicGA15Associations = new TIntArrayMarloAttribute(am, "LogicGA15Associations", std::string(), true);
  LogicGA16Associations = new TIntArrayMarloAttribute(am, "LogicGA16Associations", std::string(), true);
  LogicFunction = new TIntArrayMarloAttribute(am, "LogicFunction", std::string(), true);
  GroupAddress = new TIntArrayMarloAttribute(am, "GroupAddress", std::string(), true);
  MinDimmingLevel = new TIntArrayMarloAttribute(am, "MinDimmingLevel", std::string(), true);
  MaxDimmingLevel = new TIntArrayMarloAttribute(am, "MaxDimmingLevel", std::string(), true);
  LevelStoreEnable = new TIntArrayMarloAttribute(am, "LevelStoreEnable", std::string(), true);
  LogicLevelStoreEnable = new TIntArrayMarloAttribute(am, "LogicLevelStoreEnable", std::string(), true);
}

TKelvoDimmerUnit* TDinRailOutputMarloAgent::GetDinRailOutputUnit() {
  auto* unit = dynamic_cast<TKelvoDimmerUnit*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TKelvoDimmerUnit");
  return unit;
}

// The address is looked up from the unit, so the unit's application has to be set before the load
// asks for groups.
TKelvoGroup* TDinRailOutputMarloAgent::UnitGroup(int32_t Address) {
  return FindGroupBySimpleAddress(GetDinRailOutputUnit(), Address);
}

// Parses the lists and changes nothing, so a bad text throws before anything is altered. Only
// group addresses are bounded, to 0 to 255; the other numbers are left for the model's setters to
// limit.
TDinRailOutputMarloAgent::TChannelLists TDinRailOutputMarloAgent::ReadChannelLists() {
  TChannelLists lists;
  lists.LightLevel = OutputParameterValues(LightLevel);
  lists.LevelStoreEnable = OutputParameterValues(LevelStoreEnable);
  TIntArrayMarloAttribute* const associations[] = {LogicGA13Associations, LogicGA14Associations,
                                                   LogicGA15Associations, LogicGA16Associations};
  for (int k = 0; k < 4; ++k) lists.Associations[k] = OutputParameterValues(associations[k]);
  lists.LogicFunction = OutputParameterValues(LogicFunction);
  lists.RestrikeChannel = OutputParameterValues(RestrikeChannel);
  lists.GroupAddress = OutputParameterList(GroupAddress, 0, 255);
  lists.MinDimmingLevel = OutputParameterValues(MinDimmingLevel);
  lists.PowerUpDelay = OutputParameterValues(PowerUpDelay);
  lists.MaxDimmingLevel = OutputParameterValues(MaxDimmingLevel);
  return lists;
}

// Position is the channel's index in every list. A short list is no error: with GroupAddress "5 7
// " and four channels, the first two get groups 5 and 7 and the other two get 255. The other
// missing entries become 0.
void TDinRailOutputMarloAgent::LoadChannel(TDimmerChannel* Channel, const TChannelLists& Lists, size_t Position) {
  Channel->SetLightLevel(OutputElement(Lists.LightLevel, Position, 0));
  Channel->SetLevelStoreEnable(Flag(Lists.LevelStoreEnable, Position));
  for (int k = 0; k < 4; ++k) Channel->SetLogicAssociation(k, Flag(Lists.Associations[k], Position));
  Channel->SetLogicFunction(OutputElement(Lists.LogicFunction, Position, 0));
  Channel->SetRestrike(Flag(Lists.RestrikeChannel, Position));
  Channel->SetGroup(UnitGroup(OutputElement(Lists.GroupAddress, Position, 255)));
  Channel->SetMinimumDimmingLevel(OutputElement(Lists.MinDimmingLevel, Position, 0));
  Channel->SetPowerUpDelay(OutputElement(Lists.PowerUpDelay, Position, 0));
  Channel->SetMaximumDimmingLevel(OutputElement(Lists.MaxDimmingLevel, Position, 0));
}

// How many channels CheckServerValues looks at; the universal dimmer's agent counts the installed
// ones instead.
int TDinRailOutputMarloAgent::LoadedChannels() { return GetDinRailOutputUnit()->GetMaxChannels(); }

// Refuses a unit in which a channel takes part in a logic group that has no group of its own. If
// GroupAddress holds 255 at index 12 and a checked channel has a non-zero LogicGA13Associations
// entry, logic is 0 and the message names logic group 1. A negative result means that no such
// logic group was found.
void TDinRailOutputMarloAgent::CheckServerValues() {
  TKelvoUnitMarloAgent::CheckServerValues();
  const TChannelLists lists = ReadChannelLists();
  const int logic = UnusedGroupInLogic(
      LoadedChannels(), GetDinRailOutputUnit()->GetMaxLogicGroups(),
      [&](int Channel, int Logic) { return Flag(lists.Associations[Logic], ChannelPosition(Channel)); },
      [&](int Logic) { return OutputElement(lists.GroupAddress, static_cast<size_t>(ChannelSlots + Logic), 255); });
  if (logic < 0) return;
  // The order must match the logic group index, because logic picks the parameter named in the
  // message.
  TIntArrayMarloAttribute* const associations[] = {LogicGA13Associations, LogicGA14Associations,
                                                   LogicGA15Associations, LogicGA16Associations};
  throw EMarloUnitParameterFormatError("The server's value \"" + associations[logic]->GetAsString() + "\" of " +
                                       associations[logic]->GetName() + " puts channels in the logic of logic group " +
                                       IntToStr(logic + 1) + ", which stands on group <Unused>");
}

void TDinRailOutputMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoDimmerUnit* unit = GetDinRailOutputUnit();
  TBulkChangeScope loading(unit->BulkChanges);
  // Every value is read before the model or the project changes, so a
  // refused one leaves both as they were.
  const TChannelLists lists = ReadChannelLists();
  const std::vector<int32_t> logicStore = OutputParameterValues(LogicLevelStoreEnable);
  const int32_t area = OutputParameterNumber(AreaGroupAddress, 255, 0, 255);
  const int32_t interlock = OutputParameterNumber(InterLockingChannel, 0, 0, 255);
  const int32_t restrikeDelay = OutputParameterNumber(RestrikeDelay, 0, 0, 255);
  // The base step comes before the first UnitGroup call, since it gives the unit the application
  // in which the groups are looked up.
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TUpdateScope update(unit);
  unit->init();
  unit->SetAreaAddress(UnitGroup(area));
  unit->SetInterlockingChannel(interlock);
  unit->SetCheckSum(CheckSum->AsBoolean());
  unit->SetHasBurden(Burden->AsBoolean());
  unit->SetLocalToggleEnable(LocalToggleEnable->AsBoolean());
  unit->SetClockGenEnable(ClockGenEnable->AsBoolean());
  unit->SetNetworkPriority(NetworkPriority->AsBoolean());
  // These three parameters are stored inverted: a set parameter means false in the model.
  // WriteOutputParameters inverts them again, so both places must change together.
  unit->SetLearnMode(!LearnMode->AsBoolean());
  unit->SetLearnAnyApplication(!LearnAnyApplication->AsBoolean());
  unit->SetLearnedFlag(!LearnedFlag->AsBoolean());
  for (int i = 0; i < unit->Channels->GetCount(); ++i)
    LoadChannel(unit->Channels->GetItem(i), lists, static_cast<size_t>(i));
  unit->SetRestrikeDelay(restrikeDelay);
  // Group and level come from the entries behind the channel slots, but the store flag comes from
  // a list of its own that starts at 0. Logic group 2 reads index 13 of GroupAddress and
  // LightLevel and index 1 of LogicLevelStoreEnable.
  for (int i = 0; i < unit->LogicGroups->GetCount(); ++i) {
    TLogicGroup* logic = unit->LogicGroups->GetItem(i);
    const size_t slot = static_cast<size_t>(ChannelSlots + i);
    logic->SetGroup(UnitGroup(OutputElement(lists.GroupAddress, slot, 255)));
    logic->SetLightLevel(OutputElement(lists.LightLevel, slot, 0));
    logic->SetLevelStoreEnable(Flag(logicStore, static_cast<size_t>(i)));
  }
  // Comes last, when the model holds everything that was just read.
  RememberParametersAsRead();
}

// Hands over the same parameter list and the same writer that saving uses, so what is remembered
// and what is later compared cover the same texts.
void TDinRailOutputMarloAgent::RememberParametersAsRead() {
  GetDinRailOutputUnit()->ParametersAsRead.Remember(OutputParameters(), [this] { WriteOutputParameters(); });
}

// The parameters that are remembered at load and may go back as read on saving. One that
// WriteOutputParameters fills but that is absent here would be saved from the model alone, losing
// whatever the model cannot hold.
std::vector<TQVAAttribute*> TDinRailOutputMarloAgent::OutputParameters() {
  return {CheckSum,          Burden,           LocalToggleEnable,     ClockGenEnable,        LearnMode,
          LearnAnyApplication, LearnedFlag,    AreaGroupAddress,      InterLockingChannel,   RestrikeChannel,
          PowerUpDelay,      RestrikeDelay,    NetworkPriority,       LightLevel,            LogicGA13Associations,
          LogicGA14Associations, LogicGA15Associations, LogicGA16Associations, LogicFunction, GroupAddress,
          MinDimmingLevel,   MaxDimmingLevel,  LevelStoreEnable,      LogicLevelStoreEnable};
}

// AppendChannel and its companions only add to the end, so the lists have to be emptied before
// each rebuild or the old entries would stay in front. LogicLevelStoreEnable is not among them;
// WriteOutputParameters empties it itself. With false, MaxDimmingLevel keeps its text.
void TDinRailOutputMarloAgent::EmptyChannelLists(bool WithMaxDimmingLevel) {
  for (TIntArrayMarloAttribute* list :
       {LogicGA13Associations, LogicGA14Associations, LogicGA15Associations, LogicGA16Associations, LogicFunction,
        RestrikeChannel, PowerUpDelay, GroupAddress, MinDimmingLevel, LightLevel, LevelStoreEnable})
    list->SetAsString(std::string());
  if (WithMaxDimmingLevel) MaxDimmingLevel->SetAsString(std::string());
}

// The counterpart of LoadChannel: adds one entry to each list, so that the same index means the
// same channel everywhere. Channels must be appended in order. With false, MaxDimmingLevel gets no
// entry and falls behind the other lists.
void TDinRailOutputMarloAgent::AppendChannel(TDimmerChannel* Channel, bool WithMaxDimmingLevel) {
  AppendOutputValue(LightLevel, Channel->GetLightLevel());
  AppendOutputValue(LevelStoreEnable, Channel->GetLevelStoreEnable());
  TIntArrayMarloAttribute* const associations[] = {LogicGA13Associations, LogicGA14Associations,
                                                   LogicGA15Associations, LogicGA16Associations};
  for (int k = 0; k < 4; ++k) AppendOutputValue(associations[k], Channel->GetLogicAssociation(k));
  AppendOutputValue(LogicFunction, Channel->GetLogicFunction());
  AppendOutputValue(RestrikeChannel, Channel->GetRestrike());
  AppendOutputValue(GroupAddress, OutputGroupAddress(Channel->GetGroup()));
  AppendOutputValue(MinDimmingLevel, Channel->GetMinimumDimmingLevel());
  AppendOutputValue(PowerUpDelay, Channel->GetPowerUpDelay());
  if (WithMaxDimmingLevel) AppendOutputValue(MaxDimmingLevel, Channel->GetMaximumDimmingLevel());
}

// Fills the place of a channel that does not exist, with 255 for no group and 0 elsewhere. These
// are the defaults LoadChannel uses for missing entries, and the channels after the gap keep their
// positions.
void TDinRailOutputMarloAgent::AppendEmptySlot(bool WithMaxDimmingLevel) {
  for (TIntArrayMarloAttribute* list :
       {LightLevel, LevelStoreEnable, LogicGA13Associations, LogicGA14Associations, LogicGA15Associations,
        LogicGA16Associations, LogicFunction, RestrikeChannel, MinDimmingLevel, PowerUpDelay})
    AppendOutputValue(list, 0);
  AppendOutputValue(GroupAddress, 255);
  if (WithMaxDimmingLevel) AppendOutputValue(MaxDimmingLevel, 0);
}

// Call this only when GroupAddress and LightLevel already have their twelve channel entries. It
// appends without checking, and a shorter list would put the logic groups where the load looks for
// channels.
void TDinRailOutputMarloAgent::AppendLogicGroups(bool WithStore) {
  TKelvoDimmerUnit* unit = GetDinRailOutputUnit();
  for (int i = 0; i < unit->LogicGroups->GetCount(); ++i) {
    TLogicGroup* logic = unit->LogicGroups->GetItem(i);
    AppendOutputValue(GroupAddress, OutputGroupAddress(logic->GetGroup()));
    AppendOutputValue(LightLevel, logic->GetLightLevel());
    if (WithStore) AppendOutputValue(LogicLevelStoreEnable, logic->GetLevelStoreEnable());
  }
}

void TDinRailOutputMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  // Has to run before the steps that put read values back, because it replaces the texts and would
  // undo them.
  WriteOutputParameters();
  // What the model holds only in part (entries past the channels, the
  // slots a relay leaves empty, flags read as other than "0" or "1", levels
  // the model clamps, the area group parameter a marshalling box keeps in a
  // slot) goes back as read until the user changes it, entry by entry.
  const std::vector<TQVAAttribute*> parameters = OutputParameters();
  const TParametersAsRead& asRead = GetDinRailOutputUnit()->ParametersAsRead;
  asRead.KeepUnedited(parameters);
  asRead.KeepUneditedEntries(parameters);
  asRead.KeepEntriesPastModel(parameters);
}

// Rebuilds the texts from the model alone. For a four-channel unit, GroupAddress gets four channel
// groups, eight times 255 and then the logic groups, which puts logic group 1 at index 12, where
// the load expects it.
void TDinRailOutputMarloAgent::WriteOutputParameters() {
  TKelvoDimmerUnit* unit = GetDinRailOutputUnit();
  EmptyChannelLists(true);
  LogicLevelStoreEnable->SetAsString(std::string());
  const int count = unit->Channels->GetCount();
  // A twelve-channel unit keeps maximum levels for its first four channels only.
  for (int i = 0; i < count; ++i) AppendChannel(unit->Channels->GetItem(i), !(count == ChannelSlots && i >= 4));
  // Only these two lists need filling up to twelve, as only they carry logic groups behind the
  // channels; the others may end with the last channel.
  for (int i = count; i < ChannelSlots; ++i) {
    AppendOutputValue(GroupAddress, 255);
    AppendOutputValue(LightLevel, 0);
  }
  AppendLogicGroups(true);
  Burden->SetAsBoolean(unit->GetHasBurden());
  LocalToggleEnable->SetAsBoolean(unit->GetLocalToggleEnable());
  CheckSum->SetAsBoolean(unit->GetCheckSum());
  NetworkPriority->SetAsBoolean(unit->GetNetworkPriority());
  ClockGenEnable->SetAsBoolean(unit->GetClockGenEnable());
  // Inverted back, as the load inverted them.
  LearnMode->SetAsBoolean(!unit->GetLearnMode());
  LearnAnyApplication->SetAsBoolean(!unit->GetLearnAnyApplication());
  LearnedFlag->SetAsBoolean(!unit->GetLearnedFlag());
  AreaGroupAddress->SetAsString(IntToStr(OutputGroupAddress(unit->GetAreaAddress())));
  RestrikeDelay->SetAsString(IntToStr(unit->GetRestrikeDelay()));
  InterLockingChannel->SetAsString(IntToStr(unit->GetInterlockingChannel()));
}

// ---------------------------------------------------------------------------

TFDRDNUXMarloAgent::TFDRDNUXMarloAgent() {
  // The base constructor has already made the shared parameters; these eight are added to them.
  TAttributeManager* am = GetAttributeManager();
  ErrorMode = new TMarloAttribute(am, "ErrorMode", std::string(), true);
  ErrorRefreshTime = new TMarloAttribute(am, "ErrorRefreshTime", std::string(), true);
  EnableErrorGroup = new TMarloAttribute(am, "EnableErrorGroup", std::string(), true);
  TriggerErrorGroup = new TMarloAttribute(am, "TriggerErrorGroup", std::string(), true);
  TriggerErrorAcSel = new TMarloAttribute(am, "TriggerErrorAcSel", std::string(), true);
  TriggerErrorClearAcSel = new TMarloAttribute(am, "TriggerErrorClearAcSel", std::string(), true);
  DimmingCurveBit1 = new TIntArrayMarloAttribute(am, "DimmingCurveBit1", std::string(), true);
  DimmingCurveBit2 = new TIntArrayMarloAttribute(am, "DimmingCurveBit2", std::string(), true);
}

TFDRDUX* TFDRDNUXMarloAgent::GetFDRDUXUnit() {
  auto* unit = dynamic_cast<TFDRDUX*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TFDRDUX");
  return unit;
}

// For this unit InterLockingChannel carries the number of installed channels. An empty text gives
// 0, and a number above 12 is refused.
int TFDRDNUXMarloAgent::LoadedChannels() { return OutputParameterNumber(InterLockingChannel, 0, 0, ChannelSlots); }

// Reads the unit's values without changing the model. Four inherited parameters have another
// meaning here: InterLockingChannel is the channel count, PowerUpDelay the maximum levels,
// RestrikeChannel the kickstart flags and RestrikeDelay the kickstart time. Curve bits are checked
// for the installed channels only, so entries behind them cannot fail the load. An empty group or
// selector text reads as 255.
TFDRDNUXMarloAgent::TUniversalValues TFDRDNUXMarloAgent::ReadUniversalValues() {
  TUniversalValues v;
  // A unit reports at most the twelve channels its parameter lists have room for.
  v.Installed = OutputParameterNumber(InterLockingChannel, 0, 0, ChannelSlots);
  v.Bit1 = OutputParameterValues(DimmingCurveBit1);
  v.Bit2 = OutputParameterValues(DimmingCurveBit2);
  v.MaxLevels = OutputParameterValues(PowerUpDelay);
  v.Kickstart = OutputParameterValues(RestrikeChannel);
  v.KickstartTime = OutputParameterNumber(RestrikeDelay, 0, 0, 255);
  v.ErrorMode = OutputParameterNumber(ErrorMode, 0, 0, 255);
  v.Refresh = OutputParameterNumber(ErrorRefreshTime, 0, 0, 65535);
  v.EnableGroup = OutputParameterNumber(EnableErrorGroup, 255, 0, 255);
  v.TriggerGroup = OutputParameterNumber(TriggerErrorGroup, 255, 0, 255);
  v.AcSel = OutputParameterNumber(TriggerErrorAcSel, 255, 0, 255);
  v.ClearAcSel = OutputParameterNumber(TriggerErrorClearAcSel, 255, 0, 255);
  // Each channel's two bits name one of its curves.
  for (int i = 0; i < v.Installed; ++i)
    if (ChannelCurve(v, static_cast<size_t>(i)) > cdcFanControl)
      throw EMarloUnitParameterFormatError("The curve bits of channel " + IntToStr(i + 1) + " (" +
                                           DimmingCurveBit1->GetName() + ", " + DimmingCurveBit2->GetName() +
                                           ") name no curve of the unit");
  return v;
}

// The reads are made for their exceptions alone and their results are dropped. Together they cover
// the texts AfterLoadProgrammingInformation parses, so a value it would refuse is refused here,
// with the model untouched.
void TFDRDNUXMarloAgent::CheckServerValues() {
  TDinRailOutputMarloAgent::CheckServerValues();
  ReadChannelLists();
  OutputParameterValues(LogicLevelStoreEnable);
  OutputParameterNumber(AreaGroupAddress, 255, 0, 255);
  ReadUniversalValues();
}

void TFDRDNUXMarloAgent::AfterLoadProgrammingInformation() {
  TFDRDUX* unit = GetFDRDUXUnit();
  // Read ahead of the base load, so a bad universal value throws before the model has changed.
  const TUniversalValues v = ReadUniversalValues();
  // The counter nests: the base load raises it once more and lowers it again, and the unit stays
  // held for the changes below.
  TBulkChangeScope loading(unit->BulkChanges);
  TDinRailOutputMarloAgent::AfterLoadProgrammingInformation();
  TUpdateScope update(unit);
  unit->SetInstalledChannels(v.Installed);
  // Judged afresh on every load, as the model itself is.
  unit->ChannelCountMismatch = unit->Channels->GetCount() != v.Installed;
  // The model takes the reported number of channels. If it has four and the unit reports three,
  // the mismatch is noted and one channel goes; WriteOutputParameters then writes 3 again.
  if (unit->ChannelCountMismatch) unit->GetChannels()->SetCount(v.Installed);
  // Runs after the resize, so it meets only the channels that remain. The maximum levels set here
  // replace those the base load took from MaxDimmingLevel.
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    TFDRDUXChannel* channel = unit->GetChannels()->GetItem(i);
    const size_t n = static_cast<size_t>(i);
    channel->SetDimmingCurve(ChannelCurve(v, n));
    channel->SetMaximumDimmingLevel(OutputElement(v.MaxLevels, n, 0));
    channel->SetEnableKickstart(OutputElement(v.Kickstart, n, 0) != 0);
  }
  unit->SetKickstartTime(v.KickstartTime);
  // Mode 0 sets neither flag, 1 sets the report alone and 2 sets the report and the latch. A
  // higher number counts as a report without the latch.
  unit->SetErrorReportOn(v.ErrorMode > 0);
  unit->SetErrorLatchReportOn(v.ErrorMode == 2);
  unit->SetErrorRefreshTime(v.Refresh);
  // Without the application there is no group to find, and the unit's reference is set to null.
  // Otherwise the group is created if the application lacks it, group 255 included.
  TKELVOApplication* enable = FindApplicationBySimpleAddress(unit, EnableControlApplication);
  unit->SetEnableErrorGroup(enable ? enable->Groups->FindOrCreateGroupByAddress(v.EnableGroup) : nullptr);
  TKELVOApplication* trigger = FindApplicationBySimpleAddress(unit, TriggerControlApplication);
  TKelvoGroup* group = trigger ? trigger->Groups->FindOrCreateGroupByAddress(v.TriggerGroup) : nullptr;
  unit->SetTriggerErrorGroup(group);
  // 255 is how the unit writes "no level". Reading makes no level the
  // group lacks, as making one saves the project: such a selector is held
  // as none, and its number goes back as read until the user chooses one.
  if (group && group->GetAddressAsInteger() != 255) {
    unit->SetTriggerErrorAcSel(v.AcSel == 255 ? nullptr : group->Levels->FindLevelByAddress(v.AcSel, false));
    unit->SetTriggerErrorClearAcSel(v.ClearAcSel == 255 ? nullptr : group->Levels->FindLevelByAddress(v.ClearAcSel, false));
  }
  // The base load has already remembered the texts, but before the universal values were in the
  // model. Remembering again takes them in.
  RememberParametersAsRead();
}

void TFDRDNUXMarloAgent::BeforeSaveProgrammingInformation() {
  TDinRailOutputMarloAgent::BeforeSaveProgrammingInformation();
  // The maximum levels of this unit travel in PowerUpDelay, so MaxDimmingLevel is not to be
  // programmed, although the inherited writer fills it.
  MaxDimmingLevel->Programmable = false;
}

// Adds this unit's own parameters, so that they too are remembered at load and can go back as
// read.
std::vector<TQVAAttribute*> TFDRDNUXMarloAgent::OutputParameters() {
  std::vector<TQVAAttribute*> parameters = TDinRailOutputMarloAgent::OutputParameters();
  parameters.insert(parameters.end(), {ErrorMode, ErrorRefreshTime, EnableErrorGroup, TriggerErrorGroup,
                                       TriggerErrorAcSel, TriggerErrorClearAcSel, DimmingCurveBit1, DimmingCurveBit2});
  return parameters;
}

void TFDRDNUXMarloAgent::WriteOutputParameters() {
  // The base version must come first: it writes InterLockingChannel, PowerUpDelay, RestrikeChannel
  // and RestrikeDelay with their ordinary meaning, and the lines below replace them with this
  // unit's.
  TDinRailOutputMarloAgent::WriteOutputParameters();
  TFDRDUX* unit = GetFDRDUXUnit();
  // A unit that reported fewer installed channels than the model's keeps
  // that count, so it reopens as it was read; one that reported none can
  // not be saved from the dialog, and a model made otherwise has all.
  const int count = unit->Channels->GetCount();
  // With three of four channels reported this writes 3; without a mismatch it writes
  // GetMaxChannels.
  InterLockingChannel->SetAsString(IntToStr(unit->ChannelCountMismatch && count > 0 ? count : unit->GetMaxChannels()));
  // Emptied once more because the base version has just filled PowerUpDelay and RestrikeChannel;
  // appending to those would leave the wrong entries in front.
  for (TIntArrayMarloAttribute* list : {DimmingCurveBit1, DimmingCurveBit2, PowerUpDelay, RestrikeChannel})
    list->SetAsString(std::string());
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    TFDRDUXChannel* channel = unit->GetChannels()->GetItem(i);
    // The pair the load reads back as the channel's curve: (0, 0) lighting, (0, 1) fan control.
    AppendOutputValue(DimmingCurveBit1, 0);
    AppendOutputValue(DimmingCurveBit2, channel->GetDimmingCurve() == cdcFanControl ? 1 : 0);
    AppendOutputValue(PowerUpDelay, channel->GetMaximumDimmingLevel());
    AppendOutputValue(RestrikeChannel, channel->GetEnableKickstart());
  }
  RestrikeDelay->SetAsString(IntToStr(unit->GetKickstartTime()));
  // The latch is tested first because mode 2 includes the report; the load turns 2 back into both
  // flags.
  ErrorMode->SetAsString(unit->GetErrorLatchReportOn() ? "2" : unit->GetErrorReportOn() ? "1" : "0");
  ErrorRefreshTime->SetAsString(IntToStr(unit->GetErrorRefreshTime()));
  EnableErrorGroup->SetAsString(IntToStr(OutputGroupAddress(unit->GetEnableErrorGroup())));
  // The two levels belong to the trigger group, so without a group both selectors are written as
  // 255, whatever the unit still holds.
  TKelvoGroup* trigger = unit->GetTriggerErrorGroup();
  TLevel* acSel = trigger ? unit->GetTriggerErrorAcSel() : nullptr;
  TLevel* clearAcSel = trigger ? unit->GetTriggerErrorClearAcSel() : nullptr;
  TriggerErrorGroup->SetAsString(IntToStr(OutputGroupAddress(trigger)));
  TriggerErrorAcSel->SetAsString(IntToStr(acSel ? acSel->GetAddressAsInteger() : 255));
  TriggerErrorClearAcSel->SetAsString(IntToStr(clearAcSel ? clearAcSel->GetAddressAsInteger() : 255));
}
