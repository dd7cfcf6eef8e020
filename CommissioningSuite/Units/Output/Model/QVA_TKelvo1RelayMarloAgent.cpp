/*
 * Translates between a relay unit's packed text parameters and its model of channels and logic
 * groups. A load parses the parameters into locals, rebuilds the unit with init, fills it through
 * its setters and finally has the unit's ParametersAsRead remember what was read. A save goes the
 * other way: the lists are emptied and rewritten from the model, then ParametersAsRead puts back
 * what the user left unedited. That record lives in the unit, so a save can restore only what was
 * read into the same unit.
 */
#include "QVA_TKelvo1RelayMarloAgent.h"

#include <iterator>
#include <vector>

#include "QVA_OutputApplicationGroups.h"
#include "QVA_OutputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvo1RelayUnit.h"

QVA_REGISTER_CLASS(TKelvo1RelayMarloAgent);

namespace {
constexpr int GroupAddressEntries = 16;
constexpr int LightLevelCopies = 7;
}  // namespace

TKelvo1RelayMarloAgent::TKelvo1RelayMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  EEPROMCheckSumActive = new TBooleanMarloAttribute(am, "EEPROMCheckSumActive", std::string(), true);
  RestoreToPreviousLevel = new TBooleanMarloAttribute(am, "RestoreToPreviousLevel", std::string(), true);
  InputUnitsReissueLevel = new TBooleanMarloAttribute(am, "InputUnitsReissueLevel", std::string(), true);
  AreaGroupAddress = new TMarloAttribute(am, "AreaGroupAddress", std::string(), true);
  LightLevel = new TMarloAttribute(am, "LightLevel", std::string(), true);
  for (int k = 0; k < 6; ++k)
    LogicGAAssociations[k] = new TMarloAttribute(am, "LogicGA" + IntToStr(k) + "Associations", std::string(), true);
  LogicFunctionAndPowerUpDelay = new TMarloAttribute(am, "LogicFunctionAndPowerUpDelay", std::string(), true);
  GroupAddress = new TMarloAttribute(am, "GroupAddress", std::string(), true);
  MinLevelTurnOn = new TMarloAttribute(am, "MinLevelTurnOn", std::string(), true);
}

TKelvo1RelayUnit* TKelvo1RelayMarloAgent::GeTKelvo1RelayUnit() {
  auto* unit = dynamic_cast<TKelvo1RelayUnit*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TKelvo1RelayUnit");
  return unit;
}

// Empties just the list parameters, because WriteRelayParameters fills these by appending and a
// second save would otherwise add to the first. The flags and AreaGroupAddress are left out since
// they are overwritten whole.
void TKelvo1RelayMarloAgent::ClearAttributes() {
  LightLevel->SetAsString(std::string());
  for (TMarloAttribute* list : LogicGAAssociations) list->SetAsString(std::string());
  LogicFunctionAndPowerUpDelay->SetAsString(std::string());
  GroupAddress->SetAsString(std::string());
  MinLevelTurnOn->SetAsString(std::string());
}

void TKelvo1RelayMarloAgent::AfterLoadProgrammingInformation() {
  TKelvo1RelayUnit* unit = GeTKelvo1RelayUnit();
  // While Loading is nonzero, ApplicationChanged skips its refresh of the logic groups, so it
  // cannot disturb a half-loaded unit.
  TBulkChangeScope loading(unit->Loading);
  // Every value is read before the model or the project changes, so a
  // refused one leaves both as they were.
  const int32_t area = OutputParameterNumber(AreaGroupAddress, 255, 0, 255);
  const std::vector<int32_t> levels = OutputParameterValues(LightLevel);
  std::vector<int32_t> associations[6];
  for (int k = 0; k < 6; ++k) associations[k] = OutputParameterValues(LogicGAAssociations[k]);
  const std::vector<int32_t> packed = OutputParameterList(LogicFunctionAndPowerUpDelay, 0, 255);
  const std::vector<int32_t> minLevels = OutputParameterValues(MinLevelTurnOn);
  const std::vector<int32_t> groups = OutputParameterList(GroupAddress, 0, 255);
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TUpdateScope update(unit);
  // Has to come before the setters below: it replaces the channels and logic groups and resets the
  // light level to 0, so values set earlier would be lost.
  unit->init();
  unit->SetAreaAddress(FindGroupBySimpleAddress(unit, area));
  // The parameter and the model property have opposite senses, so a true flag is stored as false
  // here and inverted back on save.
  unit->SetRestoreToPresetLevel(!RestoreToPreviousLevel->AsBoolean());
  unit->SetInputUnitsReissueLevel(InputUnitsReissueLevel->AsBoolean());
  unit->SetCheckSum(EEPROMCheckSumActive->AsBoolean());
  unit->SetLightLevel(OutputElement(levels, 0, 0));
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    TKelvo1RelayChannel* channel = unit->Channels->GetItem(i);
    const size_t n = static_cast<size_t>(i);
    for (int k = 0; k < 6; ++k) channel->SetLogicAssociation(k, OutputElement(associations[k], n, 0) != 0);
    // One byte carries two values: 7 gives a true function (7 & 1) and a delay of 6 (7 & 254), and
    // the save adds them back to 7.
    const int32_t byte = OutputElement(packed, n, 0);
    channel->SetLogicFunction((byte & 1) != 0);
    channel->SetPowerUpDelay(byte & 254);
    channel->SetMinLevelTurnOn(OutputElement(minLevels, n, 0));
  }
  for (int i = 0; i < unit->RelayLogicGroups->GetCount(); ++i)
    unit->RelayLogicGroups->GetItem(i)->SetGroup(
        FindGroupBySimpleAddress(unit, OutputElement(groups, static_cast<size_t>(i), 255)));
  // Comes after the last setter, so the callback writes parameters from the fully loaded model. It
  // captures this agent and may run only while the agent exists.
  unit->ParametersAsRead.Remember(RelayParameters(), [this] { WriteRelayParameters(); });
}

std::vector<TQVAAttribute*> TKelvo1RelayMarloAgent::RelayParameters() {
  // Has to match what WriteRelayParameters writes. A new parameter belongs in both, and in
  // ClearAttributes as well if it is a list.
  std::vector<TQVAAttribute*> parameters{EEPROMCheckSumActive, RestoreToPreviousLevel, InputUnitsReissueLevel,
                                         AreaGroupAddress,     LightLevel,             LogicFunctionAndPowerUpDelay,
                                         GroupAddress,         MinLevelTurnOn};
  parameters.insert(parameters.end(), std::begin(LogicGAAssociations), std::end(LogicGAAssociations));
  return parameters;
}

void TKelvo1RelayMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteRelayParameters();
  // What the model holds only in part (seven copies of one level, group
  // entries past the logic groups, lists longer or shorter than the
  // channels, flags read as other than "0" or "1") goes back as read until
  // the user changes it.
  const std::vector<TQVAAttribute*> parameters = RelayParameters();
  // Has to follow WriteRelayParameters, which empties the lists and would wipe out restored
  // values.
  GeTKelvo1RelayUnit()->ParametersAsRead.KeepUnedited(parameters);
  GeTKelvo1RelayUnit()->ParametersAsRead.KeepEntriesPastModel(parameters);
}

void TKelvo1RelayMarloAgent::WriteRelayParameters() {
  TKelvo1RelayUnit* unit = GeTKelvo1RelayUnit();
  ClearAttributes();
  for (int i = 0; i < unit->Channels->GetCount(); ++i) {
    TKelvo1RelayChannel* channel = unit->Channels->GetItem(i);
    // The position in each list is the channel index, which is how the load finds the value again.
    for (int k = 0; k < 6; ++k) AppendOutputValue(LogicGAAssociations[k], channel->GetLogicAssociation(k));
    AppendOutputValue(LogicFunctionAndPowerUpDelay, channel->GetPowerUpDelay() + (channel->GetLogicFunction() ? 1 : 0));
    AppendOutputValue(MinLevelTurnOn, channel->GetMinLevelTurnOn());
  }
  // Shared by both loops: the first stops at the logic group count, 6, and the second goes on from
  // there, adding ten fillers of 255 to reach 16.
  int entries = 0;
  for (; entries < unit->RelayLogicGroups->GetCount(); ++entries)
    AppendOutputValue(GroupAddress, OutputGroupAddress(unit->RelayLogicGroups->GetItem(entries)->GetGroup()));
  for (; entries < GroupAddressEntries; ++entries) AppendOutputValue(GroupAddress, 255);
  EEPROMCheckSumActive->SetAsBoolean(unit->GetCheckSum());
  AreaGroupAddress->SetAsString(IntToStr(OutputGroupAddress(unit->GetAreaAddress())));
  RestoreToPreviousLevel->SetAsBoolean(!unit->GetRestoreToPresetLevel());
  InputUnitsReissueLevel->SetAsBoolean(unit->GetInputUnitsReissueLevel());
  for (int i = 0; i < LightLevelCopies; ++i) AppendOutputValue(LightLevel, unit->GetLightLevel());
}
