/*
 * Moves the learn settings, the area group and the status report interval between a unit and the
 * text parameters of its programming. After a load the parameters are parsed into the unit; before
 * a save they are filled from it, and the learn parameters are marked as programmable or not. Each
 * override calls the inherited one first, so the learn settings are dealt with before those of the
 * input unit. The learned flag can also be read by itself, through a verb.
 */
#include "QVA_TKelvoInputUnitMarloAgent.h"

#include "QVA_KeyInputParameters.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnit.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TKelvoLearnUnitMarloAgent);
QVA_REGISTER_CLASS(TKelvoInputUnitMarloAgent);

void RegisterInputUnitAgents() { MarloAgentFactory().RegisterVerb("ParameterLearnedFlag"); }

TKelvoLearnUnitMarloAgent::TKelvoLearnUnitMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  LearnAnyApp = new TBooleanMarloAttribute(am, "LearnAnyApp", std::string(), true);
  LearnMode = new TBooleanMarloAttribute(am, "LearnMode", std::string(), true);
  LearnedFlag = new TBooleanMarloAttribute(am, "LearnedFlag", std::string(), true);
}

TKelvoLearnUnit* TKelvoLearnUnitMarloAgent::GetLearnUnit() {
  auto* unit = dynamic_cast<TKelvoLearnUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoLearnUnit");
  return unit;
}

void TKelvoLearnUnitMarloAgent::AgentLoad(const TVerbs& Verbs) {
  TKelvoUnitMarloAgent::AgentLoad(Verbs);
  if (IsInVerbs("ParameterLearnedFlag", Verbs)) LoadProgrammingInformation_Learned();
}

// Uses the programming session the unit has open, or opens one and closes it again on success and
// failure alike. A session that was already open stays open.
void TKelvoLearnUnitMarloAgent::LoadProgrammingInformation_Learned() {
  TKelvoLearnUnit* unit = GetLearnUnit();
  const bool ownSession = !unit->GetIsInProgrammingSession();
  if (ownSession) {
    SetupProgrammingInformation({std::string()});
  }
  try {
    if (ownSession) ParameterProgrammingLoad(false, true);
    // The text "0" means the flag is set; any other text means it is not.
    unit->SetLearnedFlag(Trim(ParameterProgrammingGetOne(false, "LearnedFlag")) == "0");
  } catch (...) {
    if (ownSession) StopProgrammingInformation(false);
    throw;
  }
  if (ownSession) StopProgrammingInformation(false);
}

// The unit holds 0 for on.
void TKelvoLearnUnitMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TKelvoLearnUnit* unit = GetLearnUnit();
  if (!unit->LearnModePropertiesEnabled()) return;
  unit->SetLearnSettingsAsRead(!LearnMode->AsBoolean(), !LearnAnyApp->AsBoolean());
  unit->SetLearnedFlag(!LearnedFlag->AsBoolean());
  // Kept beside the flag so that a save can tell a flag the user has reset from one that was not
  // set in the first place.
  unit->LearnedFlagOriginal->SetAsBoolean(!LearnedFlag->AsBoolean());
}

void TKelvoLearnUnitMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoLearnUnit* unit = GetLearnUnit();
  const bool enabled = unit->LearnModePropertiesEnabled();
  WriteLearnParameters();
  LearnMode->Programmable = enabled;
  LearnAnyApp->Programmable = enabled;
  // True stands for a cleared flag. A flag loaded as set and cleared since gives true and is
  // programmable; one loaded as cleared gives true as well but is not programmable.
  LearnedFlag->SetAsBoolean(!unit->GetLearnedFlag());
  // Only the user's reset of the flag is written; the unit sets it itself.
  LearnedFlag->Programmable = enabled && !unit->GetLearnedFlag() && unit->GetLearnedFlagOriginal();
}

// Leaves Programmable alone, so that the key input agents can also call it to render the unit's
// state outside a save.
void TKelvoLearnUnitMarloAgent::WriteLearnParameters() {
  TKelvoLearnUnit* unit = GetLearnUnit();
  LearnMode->SetAsBoolean(!unit->GetLearnMode());
  LearnAnyApp->SetAsBoolean(!unit->GetLearnAnyApplication());
}

// ---------------------------------------------------------------------------

TKelvoInputUnitMarloAgent::TKelvoInputUnitMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  AreaGroupAddress = new TMarloAttribute(am, "AreaGroupAddress", std::string(), true);
  StatusReportInterval = new TMarloAttribute(am, "StatusReportInterval", std::string(), true);
}

TKelvoInputUnit* TKelvoInputUnitMarloAgent::GetInputUnit() {
  auto* unit = dynamic_cast<TKelvoInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoInputUnit");
  return unit;
}

// The parsed numbers are dropped; the calls are made for their checks, with the same defaults and
// limits as the load uses.
void TKelvoInputUnitMarloAgent::CheckServerValues() {
  TKelvoLearnUnitMarloAgent::CheckServerValues();
  KeyInputParameterInteger("AreaGroupAddress", AreaGroupAddress->GetAsString(), 0, 0, 255);
  KeyInputParameterInteger("StatusReportInterval", StatusReportInterval->GetAsString(), 0, 0, 65535);
}

void TKelvoInputUnitMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoLearnUnitMarloAgent::AfterLoadProgrammingInformation();
  TKelvoInputUnit* unit = GetInputUnit();
  // A derived agent has to fill AsRead after calling this method, as anything put there earlier is
  // lost here.
  unit->AsRead.Clear();
  const int32_t area =
      KeyInputParameterInteger("AreaGroupAddress", AreaGroupAddress->GetAsString(), 0, 0, 255);
  unit->SetAreaGroup(FindGroupBySimpleAddress(unit, area));
  unit->SetStatusReportInterval(
      KeyInputParameterInteger("StatusReportInterval", StatusReportInterval->GetAsString(), 0, 0, 65535));
}

void TKelvoInputUnitMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoLearnUnitMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoInputUnit* unit = GetInputUnit();
  TKelvoGroup* area = unit->GetAreaGroup();
  // A unit without an area group writes 255, the number RefreshAreaGroupFromApplication also takes
  // when there is none.
  AreaGroupAddress->SetAsString(area ? IntToStr(area->GetAddressAsInteger()) : ByteToKelvoStr(255));
  StatusReportInterval->SetAsString(IntToStr(unit->GetStatusReportInterval()));
}
