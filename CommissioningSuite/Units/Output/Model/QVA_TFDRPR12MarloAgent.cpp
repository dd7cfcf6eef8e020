/*
 * Translates a dimmer unit's model to and from the text parameters of its programming record. On a
 * load, CheckServerValues parses the texts for errors, then AfterLoadProgrammingInformation
 * decodes them into the unit, its channels and its scenes, and last remembers the texts as read.
 * On a save, BeforeSaveProgrammingInformation has WriteDimmerParameters encode the model again,
 * then puts back what was read wherever nothing was edited. Load and save must therefore agree on
 * list positions, bit order and inverted flags. The L1 agent extends the same steps through
 * virtual calls and adds the logic groups.
 */
#include "QVA_TFDRPR12MarloAgent.h"

#include <algorithm>
#include <cstdio>

#include "Helpers/MarloEventPortScope.h"
#include "QVA_OutputApplicationGroups.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_OutputParameters.h"
#include "QVA_ServerValues.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TFDRPR12MarloAgent);
QVA_REGISTER_CLASS(TFDRPR12L1MarloAgent);

namespace {

constexpr int SixteenBits = 16;
constexpr size_t BitArrayLength = 31;  // sixteen digits and the blanks between them

// Lets a short list load: an entry past its end gives Default instead of an out-of-range read.
// Callers choose the value that means "none" for their field, such as 255 for a group address and
// 0 for a level.
int32_t Element(const std::vector<int32_t>& List, size_t Index, int32_t Default) {
  return Index < List.size() ? List[Index] : Default;
}

// Splits a 16-bit word into two decimal numbers, high byte first: 12801 (0x3201) gives "50 1".
// Bits above the sixteenth are dropped by the masks.
std::string HighAndLowByte(int32_t Word) { return IntToStr((Word >> 8) & 0xFF) + " " + IntToStr(Word & 0xFF); }

// Range-checks as well as parses, so calling it and discarding the result is a valid check;
// CheckServerValues does that.
std::vector<int32_t> Bytes(TQVAAttribute* Parameter) { return OutputParameterList(Parameter, 0, 255); }

// The sixteen digits in bit order, bit 0 first.
std::vector<bool> SixteenBitsOf(TQVAAttribute* Parameter) {
  // SixteenBitArrayText ends its text with a blank, 32 characters in all; trimming brings it down
  // to the 31 that the length check expects.
  const std::string text = Trim(Parameter->GetAsString());
  if (text.size() != BitArrayLength)
    throw EMarloUnitParameterFormatError(std::string(BitArrayLengthText) + ": " + Parameter->GetName() + " \"" +
                                         text + "\"");
  const std::vector<int32_t> digits = ServerNumbers(Parameter->GetName(), text, 0, 1);
  // The length alone does not prove sixteen digits, since 31 characters can also hold fewer
  // numbers with wider gaps. This second check keeps the index in the loop below within the list.
  if (digits.size() != SixteenBits)
    throw EMarloUnitParameterFormatError(std::string(BitArrayLengthText) + ": " + Parameter->GetName() + " \"" +
                                         text + "\"");
  // The high byte travels first, each byte from its lowest bit up.
  std::vector<bool> bits(SixteenBits);
  // Adding 8 modulo 16 swaps the two halves: bit 0 comes from digit 8, bit 7 from digit 15, bit 8
  // from digit 0 and bit 15 from digit 7.
  for (int bit = 0; bit < SixteenBits; ++bit) bits[static_cast<size_t>(bit)] = digits[static_cast<size_t>((bit + 8) % 16)] != 0;
  return bits;
}

}  // namespace

// Inverse of SixteenBitsOf. Bits missing from a short vector are written as 0, so a caller may
// pass just the channels it has; entries past the sixteenth are ignored.
std::string SixteenBitArrayText(const std::vector<bool>& Bits) {
  std::string inBitOrder;
  for (int bit = 0; bit < SixteenBits; ++bit)
    inBitOrder += (static_cast<size_t>(bit) < Bits.size() && Bits[static_cast<size_t>(bit)] ? "1 " : "0 ");
  // The high byte travels first, each byte from its lowest bit up.
  return inBitOrder.substr(16, 15) + " " + inBitOrder.substr(0, 15) + " ";
}

// Creates one attribute per parameter under the name the parameter is stored by. The texts stay
// separate from the unit's model: load and save copy between the two, so changing an attribute
// here does not change the unit.
TFDRPR12MarloAgent::TFDRPR12MarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  const std::string none;
  CheckSum = new TBooleanMarloAttribute(am, "CheckSum", none, true);
  Burden = new TBooleanMarloAttribute(am, "Burden", none, true);
  LocalToggleEnable = new TBooleanMarloAttribute(am, "LocalToggleEnable", none, true);
  NetworkPriority = new TBooleanMarloAttribute(am, "NetworkPriority", none, true);
  ClockGenEnable = new TBooleanMarloAttribute(am, "ClockGenEnable", none, true);
  AreaGroupAddress = new TMarloAttribute(am, "AreaGroupAddress", none, true);
  LearnMode = new TBooleanMarloAttribute(am, "LearnMode", none, true);
  LearnAnyApplication = new TBooleanMarloAttribute(am, "LearnAnyApplication", none, true);
  LearnedFlag = new TBooleanMarloAttribute(am, "LearnedFlag", none, true);
  LightLevelOnPowerUp = new TMarloAttribute(am, "LightLevelOnPowerUp", none, true);
  GroupAddress = new TMarloAttribute(am, "GroupAddress", none, true);
  DMXKelvoSwitchAddress = new TMarloAttribute(am, "DMXKelvoSwitchAddress", none, true);
  KelvoDisableGroupAddress = new TMarloAttribute(am, "KelvoDisableGroupAddress", none, true);
  DMXPatchInfo = new TMarloAttribute(am, "DMXPatchInfo", none, true);
  KelvoDisable = new TMarloAttribute(am, "KelvoDisable", none, true);
  ChannelMinLevel = new TMarloAttribute(am, "ChannelMinLevel", none, true);
  ChannelMaxLevel = new TMarloAttribute(am, "ChannelMaxLevel", none, true);
  MaxChannelVoltage = new TMarloAttribute(am, "MaxChannelVoltage", none, true);
  ChannelDimmerCurve = new TMarloAttribute(am, "ChannelDimmerCurve", none, true);
  DMXKelvoSwitchOverActionAndRestoreMode = new TMarloAttribute(am, "DMXKelvoSwitchOverActionAndRestoreMode", none, true);
  DMXKelvoSwitchOverFadeTime = new TMarloAttribute(am, "DMXKelvoSwitchOverFadeTime", none, true);
  KelvoDMXSwitchOverFadeTime = new TMarloAttribute(am, "KelvoDMXSwitchOverFadeTime", none, true);
  // The position in PresetRec is the record number, and load and save pair it with the scene of
  // the same index, so the order must stay. Numbers are padded to two digits: 0 gives
  // "PresetRec00" and 32 gives "PresetRec32", eleven characters that fit the buffer.
  for (int i = 0; i < SceneRecords; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PresetRec%2.2d", i);
    PresetRec.push_back(new TMarloAttribute(am, name, none, true));
  }
}

// Reaches the model behind the agent. An agent attached to an object of another class stops at the
// assertion here, so callers use the result without a null check.
TFDRPR12* TFDRPR12MarloAgent::FDRPR12() {
  auto* unit = dynamic_cast<TFDRPR12*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TFDRPR12");
  return unit;
}

// ---------------------------------------------------------------------------
// The event connection

TMarloCommunicator* TFDRPR12MarloAgent::EventConnectionToClose(const TVerbs& Verbs) {
  // A database load or save leaves the connection alone, even when programming parameters are
  // among its verbs; the communicator is returned just for programming parameters without
  // "Database".
  if (!IsInVerbs("ProgrammingParameters", Verbs) || IsInVerbs("Database", Verbs)) return nullptr;
  return Marlo();
}

void TFDRPR12MarloAgent::AgentLoad(const TVerbs& Verbs) {
  // The scope object must outlive the inherited call: its destructor ends the closed period on
  // return, and also when the load throws.
  TEventPortClosedScope quiet(EventConnectionToClose(Verbs));
  TKelvoUnitMarloAgent::AgentLoad(Verbs);
}

void TFDRPR12MarloAgent::AgentSave(const TVerbs& Verbs) {
  TEventPortClosedScope quiet(EventConnectionToClose(Verbs));
  TKelvoUnitMarloAgent::AgentSave(Verbs);
}

// ---------------------------------------------------------------------------
// Groups

TKelvoGroup* TFDRPR12MarloAgent::FindTriggerControlGroupBySimpleAddress(int32_t Address, bool Create) {
  // A unit outside a network has no groups to search, which is a normal case and gives null. A
  // network without the trigger application or its groups is treated as a broken model and
  // asserts.
  TKelvoNetwork* network = KelvoUnit()->GetNetwork();
  if (!network) return nullptr;
  TKELVOApplication* trigger = network->GetTriggerControlApplication();
  QVAAssert(trigger && trigger->Groups, "TriggerControllApplication.Groups not found");
  return trigger->Groups->GroupByAddress(Address, Create);
}

TLevel* TFDRPR12MarloAgent::FindTriggerControlGroupLevelBySimpleAddress(TKelvoGroup* Group, int32_t Address) {
  // Accepts the null that the group lookup can return, so LoadScene can chain the two calls
  // without a test between them.
  if (!Group) return nullptr;
  QVAAssert(Group->Levels != nullptr, "TriggerControllApplication.Group.Levels not found");
  return Group->Levels->FindBySimpleAddress(Address);
}

TKelvoGroup* TFDRPR12MarloAgent::FindEnableControlGroupBySimpleAddress(int32_t Address) {
  TKelvoNetwork* network = KelvoUnit()->GetNetwork();
  if (!network) return nullptr;
  TKELVOApplication* enable = network->GetEnableControlApplication();
  QVAAssert(enable && enable->Groups, "EnableControllApplication.Groups not found");
  TKelvoGroup* group = enable->Groups->GroupByAddress(Address, false);
  // An address without a group ends up as group 255, or null if that is absent too. The model then
  // no longer holds the number read, which is why the save relies on ParametersAsRead to give the
  // old text back.
  return group ? group : enable->Groups->GroupByAddress(255, false);
}

// A scene without a trigger group is written as "0", an address for which LoadScene never creates
// a group, so saving and loading does not invent one.
std::string TFDRPR12MarloAgent::GetSafeRecallGroupAsString(THaldenScene* Scene) {
  TKelvoGroup* group = Scene->GetKelvoRecallGroup();
  return group ? group->AsDecimalAddress() : "0";
}

std::string TFDRPR12MarloAgent::GetSafeRecallLevelAsString(THaldenScene* Scene) {
  TLevel* level = Scene->GetKelvoRecallLevel();
  return level ? IntToStr(level->GetAddressAsInteger()) : "0";
}

// ---------------------------------------------------------------------------
// Load

bool TFDRPR12MarloAgent::GetBitArrayElementValue(TQVAAttribute* Parameter, int Bit) {
  // The assertion bounds the index into the sixteen decoded bits. The text is parsed again on each
  // call, so a malformed array throws here too and not just in CheckServerValues.
  QVAAssert(Bit >= 0 && Bit < SixteenBits,
            Format("Bit array contains only 16 bits: 0..15, but bit %d was requested", Bit));
  return SixteenBitsOf(Parameter)[static_cast<size_t>(Bit)];
}

// Decodes one record by position: 0 mode, 1 trigger group, 2 action selector, 3 link group, 4 and
// 5 on word, 6 to 17 on levels, 18 and 19 off word, 20 to 31 off levels. SceneRecord writes the
// same order, so a change to one needs the other. Items missing from a short record read as 0.
void TFDRPR12MarloAgent::LoadScene(THaldenScene* Scene, const std::vector<int32_t>& Items) {
  auto item = [&](size_t Index) { return Element(Items, Index, 0); };
  Scene->SetScenePresetMode(item(0) == 1);
  // A trigger group or action selector the project lacks is held in memory
  // and shown as such, its number kept; 0 and 255 name none where the
  // project has none.
  auto named = [](int32_t Address) { return Address != 0 && Address != 255; };
  // The second argument decides on creation: address 40 is made in memory if the project lacks it,
  // while 0 and 255 are just looked up and may give null.
  TKelvoGroup* trigger = FindTriggerControlGroupBySimpleAddress(item(1), named(item(1)));
  TLevel* level = FindTriggerControlGroupLevelBySimpleAddress(trigger, item(2));
  // Adds a missing action selector just when there is a group to hold it, and not under group 255,
  // which stands for no trigger here.
  if (!level && trigger && named(item(2)) && trigger->GetAddressAsInteger() != 255)
    level = trigger->Levels->LevelByAddress(item(2));
  Scene->SetKelvoRecallGroup(trigger);
  Scene->SetKelvoRecallLevel(level);
  Scene->SetKelvoLinkGroup(item(3));
  // Bits 0 to 11 of each word flag the channels and bits 12 to 15 hold the ramp rate. Items 50 and
  // 1 give 12801, which sets channels 0 and 9 and leaves a ramp rate of 3.
  const int32_t onWord = 256 * item(4) + item(5);
  const int32_t offWord = 256 * item(18) + item(19);
  // Takes the smaller of the two counts so that GetOnOffChannel is not asked for an entry the
  // scene does not hold.
  const int count = std::min(Scene->GetChannelCount(), Scene->SceneOnOffChannels->GetCount());
  for (int j = 0; j < count; ++j) {
    THaldenSceneOnOffChannel* entry = Scene->GetOnOffChannel(j);
    const size_t n = static_cast<size_t>(j);
    entry->SetPresetOnChannel((onWord >> j) & 1);
    entry->SetPresetOnChannelLevel(item(n + 6));
    entry->SetPresetOffChannel((offWord >> j) & 1);
    entry->SetPresetOffChannelLevel(item(n + 20));
  }
  // The ramp rate is the upper half of the high byte alone, so it can be read from item 4 without
  // the low byte: 50 >> 4 is 3.
  Scene->SetRampRateOn((item(4) >> 4) & 0x0F);
  Scene->SetRampRateOff((item(18) >> 4) & 0x0F);
}

// Parses each text purely for the exception a bad one raises; the results are dropped. A parameter
// added to the load needs its check here as well, with the same limits, or a bad value would
// surface after part of the model has changed.
void TFDRPR12MarloAgent::CheckServerValues() {
  TKelvoUnitMarloAgent::CheckServerValues();
  OutputParameterNumber(AreaGroupAddress, 255, 0, 255);
  OutputParameterNumber(DMXKelvoSwitchAddress, 0, 0, 255);
  OutputParameterNumber(KelvoDisableGroupAddress, 0, 0, 255);
  for (TQVAAttribute* list : {DMXPatchInfo, GroupAddress, LightLevelOnPowerUp, ChannelMinLevel, ChannelMaxLevel,
                              MaxChannelVoltage, ChannelDimmerCurve, DMXKelvoSwitchOverFadeTime,
                              KelvoDMXSwitchOverFadeTime})
    Bytes(list);
  SixteenBitsOf(KelvoDisable);
  SixteenBitsOf(DMXKelvoSwitchOverActionAndRestoreMode);
  for (TMarloAttribute* record : PresetRec) Bytes(record);
  // Each channel's curve is a half byte naming one of the curves the
  // channel knows; another code fails the load here, before anything is set.
  const PTypeInfo curves = HaldenDimmerCurvesTypeInfo();
  // The half byte is turned back into text because ServerNumber takes text; it compares the code
  // with the lowest and highest curve of the enumeration.
  for (int i = 0; i < FDRPR12()->GetMaxChannels(); ++i)
    ServerNumber(ChannelDimmerCurve->GetName(), IntToStr(FourBitArrayElement(ChannelDimmerCurve->GetAsString(), i)),
                 curves->MinValue, curves->MaxValue());
}

// Fills the model in a fixed order: inherited values, unit flags and addresses, channels, scenes,
// and finally the snapshot of the texts. The bulk-change scope is opened first so that it also
// spans the inherited part.
void TFDRPR12MarloAgent::AfterLoadProgrammingInformation() {
  TFDRPR12* unit = FDRPR12();
  TBulkChangeScope loading(unit->BulkChanges);
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  // The three addresses are parsed into locals before init() resets the unit, so a bad number
  // throws while the unit's own settings are still as they were.
  const int32_t area = OutputParameterNumber(AreaGroupAddress, 255, 0, 255);
  const int32_t dmxEnable = OutputParameterNumber(DMXKelvoSwitchAddress, 0, 0, 255);
  const int32_t lockEnable = OutputParameterNumber(KelvoDisableGroupAddress, 0, 0, 255);
  TUpdateScope update(unit);
  unit->init();
  unit->SetCheckSum(CheckSum->AsBoolean());
  unit->SetHasBurden(Burden->AsBoolean());
  unit->SetLocalToggleEnable(LocalToggleEnable->AsBoolean());
  unit->SetNetworkPriority(NetworkPriority->AsBoolean());
  unit->SetClockGenEnable(ClockGenEnable->AsBoolean());
  unit->SetAreaGroupAddress(FindGroupBySimpleAddress(unit, area));
  // The three learn flags are stored inverted: a true parameter becomes false in the model.
  // WriteDimmerParameters inverts them again, so both places must change together.
  unit->SetLearnMode(!LearnMode->AsBoolean());
  unit->SetLearnAnyApplication(!LearnAnyApplication->AsBoolean());
  unit->SetLearnedFlag(!LearnedFlag->AsBoolean());
  unit->SetDMXKelvoSwitchAddress(FindEnableControlGroupBySimpleAddress(dmxEnable));
  unit->SetKelvoDisableGroupAddress(FindEnableControlGroupBySimpleAddress(lockEnable));

  const std::vector<int32_t> patch = Bytes(DMXPatchInfo);
  const std::vector<int32_t> groups = Bytes(GroupAddress);
  const std::vector<int32_t> powerUp = Bytes(LightLevelOnPowerUp);
  const std::vector<int32_t> minLevels = Bytes(ChannelMinLevel);
  const std::vector<int32_t> maxLevels = Bytes(ChannelMaxLevel);
  const std::vector<int32_t> volts = Bytes(MaxChannelVoltage);
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    THaldenChannel* channel = unit->GetChannel(i);
    const size_t n = static_cast<size_t>(i);
    channel->SetOwnerUnit(unit);
    // Each channel owns two patch entries, high byte first. Channel 2 reads entries 4 and 5, and
    // the values 1 and 44 give 256 + 44 = 300.
    channel->SetDMXPatchInfo(256 * Element(patch, 2 * n, 0) + Element(patch, 2 * n + 1, 0));
    TKelvoGroup* group = FindGroupBySimpleAddress(unit, Element(groups, n, 255));
    channel->SetGroup(group);
    // Previous and current group start out equal, so a freshly loaded channel does not look as if
    // its group had been changed.
    channel->SetPreviousGroup(group);
    channel->SetLightLevelOnPowerUp(Element(powerUp, n, 0));
    channel->SetChannelMinLevel(Element(minLevels, n, 0));
    channel->SetChannelMaxLevel(Element(maxLevels, n, 0));
    channel->SetMaxChannelVoltage(Element(volts, n, 255));
    channel->SetChannelDimmerCurve(FourBitArrayElement(ChannelDimmerCurve->GetAsString(), i));
    channel->SetDMXKelvoSwitchOverFadeTime(FourBitArrayElement(DMXKelvoSwitchOverFadeTime->GetAsString(), i));
    channel->SetKelvoDMXSwitchOverFadeTime(FourBitArrayElement(KelvoDMXSwitchOverFadeTime->GetAsString(), i));
    channel->SetDMXKelvoSwitchOverAction(GetBitDMXKelvoSwitchOverAction(i));
    channel->SetKelvoDisable(GetBitKelvoDisable(i));
  }
  // Bit 15 of the switch-over array belongs to the unit and not to a channel; the save puts it
  // back in the same place.
  unit->SetRestoreMode(GetBitDMXKelvoSwitchOverAction(15));
  for (int i = 0; i < unit->Scenes->GetCount() && i < SceneRecords; ++i)
    LoadScene(unit->GetScene(i), Bytes(PresetRec[static_cast<size_t>(i)]));
  // Must stay last, since the snapshot pairs the texts with a model that already holds all of
  // them.
  RememberParametersAsRead();
}

void TFDRPR12MarloAgent::RememberParametersAsRead() {
  // Both the list and the writer are virtual, so for an L1 unit this already covers the logic
  // parameters. The lambda captures this agent and is valid just as long as the agent lives.
  FDRPR12()->ParametersAsRead.Remember(DimmerParameters(), [this] { WriteDimmerParameters(); });
}

// The one list that both the snapshot and the save work from. A parameter written by
// WriteDimmerParameters but left out here would not get its text as read back.
std::vector<TQVAAttribute*> TFDRPR12MarloAgent::DimmerParameters() {
  std::vector<TQVAAttribute*> parameters{CheckSum,
                                         Burden,
                                         LocalToggleEnable,
                                         NetworkPriority,
                                         ClockGenEnable,
                                         AreaGroupAddress,
                                         LearnMode,
                                         LearnAnyApplication,
                                         LearnedFlag,
                                         LightLevelOnPowerUp,
                                         GroupAddress,
                                         DMXKelvoSwitchAddress,
                                         KelvoDisableGroupAddress,
                                         DMXPatchInfo,
                                         KelvoDisable,
                                         ChannelMinLevel,
                                         ChannelMaxLevel,
                                         MaxChannelVoltage,
                                         ChannelDimmerCurve,
                                         DMXKelvoSwitchOverActionAndRestoreMode,
                                         DMXKelvoSwitchOverFadeTime,
                                         KelvoDMXSwitchOverFadeTime};
  parameters.insert(parameters.end(), PresetRec.begin(), PresetRec.end());
  return parameters;
}

// ---------------------------------------------------------------------------
// Save

std::string TFDRPR12MarloAgent::PresetChannelBitsToStr(THaldenScene* Scene, bool Off) {
  int32_t word = 0;
  // The off flags count just when the scene's preset mode is set; otherwise they are written as 0
  // whatever the model holds. The ramp rate is written in either case.
  const bool withIncludes = !Off || Scene->GetScenePresetMode();
  for (int n = 0; withIncludes && n < Scene->SceneOnOffChannels->GetCount(); ++n) {
    THaldenSceneOnOffChannel* entry = Scene->GetOnOffChannel(n);
    if (Off ? entry->GetPresetOffChannel() : entry->GetPresetOnChannel()) word |= 1 << n;
  }
  // 4096 is 1 << 12, which moves the ramp rate above the twelve channel flags. Channels 0 and 9
  // with rate 3 give 513 + 12288 = 12801, written as "50 1".
  word += 4096 * (Off ? Scene->GetRampRateOff() : Scene->GetRampRateOn());
  return HighAndLowByte(word);
}

// Builds the text LoadScene reads by position. With twelve channel entries the record has 32
// numbers and the off word lands at item 18, where the load expects it.
std::string TFDRPR12MarloAgent::SceneRecord(THaldenScene* Scene) {
  std::string record = std::string(Scene->GetScenePresetMode() ? "1" : "0") + " " + GetSafeRecallGroupAsString(Scene) +
                       " " + GetSafeRecallLevelAsString(Scene) + " " + IntToStr(Scene->GetKelvoLinkGroup()) + " " +
                       PresetOnChannelBitsToStr(Scene);
  const int count = Scene->SceneOnOffChannels->GetCount();
  for (int n = 0; n < count; ++n) record += " " + IntToStr(Scene->GetOnOffChannel(n)->GetPresetOnChannelLevel());
  record += " " + PresetOffChannelBitsToStr(Scene);
  for (int n = 0; n < count; ++n) record += " " + IntToStr(Scene->GetOnOffChannel(n)->GetPresetOffChannelLevel());
  return record;
}

void TFDRPR12MarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  // Encoding comes before the two Keep calls because it overwrites every parameter; run the other
  // way round, it would wipe out the texts they restore.
  WriteDimmerParameters();
  // Codes the model holds only by what they mean (a group the enable
  // application lacks, a patch past the last DMX channel, a level of no
  // scene) and entries past the model's go back as read until edited.
  const std::vector<TQVAAttribute*> parameters = DimmerParameters();
  FDRPR12()->ParametersAsRead.KeepUnedited(parameters);
  FDRPR12()->ParametersAsRead.KeepEntriesPastModel(parameters);
}

// Encodes the whole model without regard to what was edited. It changes the parameters but not the
// unit, so it can also serve as the callback given to ParametersAsRead.
void TFDRPR12MarloAgent::WriteDimmerParameters() {
  TFDRPR12* unit = FDRPR12();
  THaldenChannelCollection* channels = unit->Channels;
  CheckSum->SetAsBoolean(unit->GetCheckSum());
  Burden->SetAsBoolean(unit->GetHasBurden());
  LocalToggleEnable->SetAsBoolean(unit->GetLocalToggleEnable());
  NetworkPriority->SetAsBoolean(unit->GetNetworkPriority());
  ClockGenEnable->SetAsBoolean(unit->GetClockGenEnable());
  AreaGroupAddress->SetAsString(IntToStr(OutputGroupAddress(unit->GetAreaGroupAddress())));
  LearnMode->SetAsBoolean(!unit->GetLearnMode());
  LearnAnyApplication->SetAsBoolean(!unit->GetLearnAnyApplication());
  LearnedFlag->SetAsBoolean(!unit->GetLearnedFlag());
  LightLevelOnPowerUp->SetAsString(channels->GetAllLightLevelOnPowerUpAsString());
  GroupAddress->SetAsString(channels->GetAllGroupsAsString());
  TKelvoGroup* dmxEnable = unit->GetDMXKelvoSwitchAddress();
  TKelvoGroup* lockEnable = unit->GetKelvoDisableGroupAddress();
  // No group is written as "0", the same number the load falls back on for these two addresses.
  DMXKelvoSwitchAddress->SetAsString(dmxEnable ? dmxEnable->AsDecimalAddress() : "0");
  KelvoDisableGroupAddress->SetAsString(lockEnable ? lockEnable->AsDecimalAddress() : "0");
  DMXPatchInfo->SetAsString(channels->GetAllDMXPatchInfoAsString());
  std::vector<bool> locks, actions;
  // Stops at twelve channels so that a channel's flag cannot reach bit 15, which carries the
  // restore mode.
  for (int i = 0; i < channels->GetCount() && i < 12; ++i) {
    locks.push_back(channels->GetItem(i)->GetKelvoDisable());
    actions.push_back(channels->GetItem(i)->GetDMXKelvoSwitchOverAction());
  }
  // Pads to sixteen entries so that index 15 exists on the next line. The lock bits need no
  // padding, because SixteenBitArrayText fills in zeros.
  actions.resize(SixteenBits, false);
  actions[15] = unit->GetRestoreMode();
  KelvoDisable->SetAsString(SixteenBitArrayText(locks));
  ChannelMinLevel->SetAsString(channels->GetAllChannelMinLevelAsString());
  ChannelMaxLevel->SetAsString(channels->GetAllChannelMaxLevelAsString());
  MaxChannelVoltage->SetAsString(channels->GetAllMaxChannelVoltageAsString());
  ChannelDimmerCurve->SetAsString(channels->GetAllChannelDimmerCurveAsString());
  DMXKelvoSwitchOverActionAndRestoreMode->SetAsString(SixteenBitArrayText(actions));
  DMXKelvoSwitchOverFadeTime->SetAsString(channels->GetAllDMXKelvoSwitchOverFadeTimeAsString());
  KelvoDMXSwitchOverFadeTime->SetAsString(channels->GetAllKelvoDMXSwitchOverFadeTimeAsString());
  for (int i = 0; i < unit->Scenes->GetCount() && i < SceneRecords; ++i)
    PresetRec[static_cast<size_t>(i)]->SetAsString(SceneRecord(unit->GetScene(i)));
}

// ---------------------------------------------------------------------------

TFDRPR12L1MarloAgent::TFDRPR12L1MarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  LogicGroupAddress = new TMarloAttribute(am, "LogicGroupAddress", std::string(), true);
  LogicAttributes = new TMarloAttribute(am, "LogicAttributes", std::string(), true);
}

TFDRPR12L1* TFDRPR12L1MarloAgent::FDRPR12L1() {
  auto* unit = dynamic_cast<TFDRPR12L1*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TFDRPR12L1");
  return unit;
}

// Extends the inherited check with the two logic lists, so an entry that is no byte is caught
// together with the others.
void TFDRPR12L1MarloAgent::CheckServerValues() {
  TFDRPR12MarloAgent::CheckServerValues();
  Bytes(LogicGroupAddress);
  Bytes(LogicAttributes);
}

void TFDRPR12L1MarloAgent::AfterLoadProgrammingInformation() {
  TFDRPR12L1* unit = FDRPR12L1();
  // Both lists are parsed before the inherited load runs, so a bad entry throws before that load
  // touches the model.
  const std::vector<int32_t> addresses = Bytes(LogicGroupAddress);
  const std::vector<int32_t> flags = Bytes(LogicAttributes);
  TFDRPR12MarloAgent::AfterLoadProgrammingInformation();
  // The scopes of the inherited load ended when it returned, so the logic groups need their own
  // pair.
  TBulkChangeScope loading(unit->BulkChanges);
  TUpdateScope update(unit);
  for (int i = 0; i < unit->LogicGroups->GetCount(); ++i) {
    TGOCLogicGroup* logic = unit->LogicGroups->GetItem(i);
    logic->SetGroup(FindGroupBySimpleAddress(unit, Element(addresses, static_cast<size_t>(i), 255)));
    for (int j = 0; j < logic->LogicAttributes->GetCount(); ++j) {
      // Indexed by channel and not by logic group: every group receives the same flags. Bit 0 is
      // UseLogic and bit 7 is LogicOR, so 129 sets both and 128 just LogicOR.
      const int32_t value = Element(flags, static_cast<size_t>(j), 0);
      logic->LogicAttributes->GetItem(j)->SetUseLogic(value & 1);
      logic->LogicAttributes->GetItem(j)->SetLogicOR(value & 128);
    }
  }
  // Again, now that the model holds its logic groups too.
  RememberParametersAsRead();
}

// Appends to the inherited list, which makes the snapshot and the restore on save cover the logic
// parameters without overriding either step.
std::vector<TQVAAttribute*> TFDRPR12L1MarloAgent::DimmerParameters() {
  std::vector<TQVAAttribute*> parameters = TFDRPR12MarloAgent::DimmerParameters();
  parameters.push_back(LogicGroupAddress);
  parameters.push_back(LogicAttributes);
  return parameters;
}

void TFDRPR12L1MarloAgent::WriteDimmerParameters() {
  TFDRPR12MarloAgent::WriteDimmerParameters();
  TFDRPR12L1* unit = FDRPR12L1();
  // The list has at least four entries however few groups the unit has, as the collection pads it
  // with zeros.
  LogicGroupAddress->SetAsString(unit->LogicGroups->GetAllLogicGroupAddressesAsString());
  // The unit keeps one list of channel flags, that of its first logic group.
  LogicAttributes->SetAsString(
      unit->LogicGroups->GetCount() > 0 ? unit->LogicGroups->GetItem(0)->LogicAttributes->GetAllLogicAttributesAsString()
                                        : std::string());
}

// ---------------------------------------------------------------------------

void RegisterDMXDimmerModel() {
  // The unit-type and agent registries take duplicates, so only the first call registers.
  static const bool registered = [] {
    RegisterClass(THaldenUnit::StaticClass());
    RegisterClass(TGOCUnit::StaticClass());
    TUnitTypeFactory& types = UnitTypeFactory();
    // Two classes share one type name and are told apart by firmware version. The ranges must not
    // overlap, and each class needs its own agent registered below.
    types.RegisterUnitType("FDRPR12", TFDRPR12::StaticClass(), "0", "1.9.02");
    types.RegisterUnitType("FDRPR12", TFDRPR12L1::StaticClass(), "1.9.03", "9");
    TMarloAgentFactory& agents = MarloAgentFactory();
    agents.RegisterAgent(TFDRPR12::StaticClass(), TFDRPR12MarloAgent::StaticClass());
    agents.RegisterAgent(TFDRPR12L1::StaticClass(), TFDRPR12L1MarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
