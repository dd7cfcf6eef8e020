/*
 * Carries the settings of a dynamic-label unit between named unit parameters and the unit model,
 * and sends the messages of the label verbs. AgentLoad and AgentSave choose by verb between a
 * special operation and the inherited programming. Loaded text stays in the parameter attributes
 * until CheckServerValues has gone over it and AfterLoadProgrammingInformation has converted it
 * for the model; BeforeSaveProgrammingInformation converts the other way. These three run the
 * inherited step first, then their own. The partial load reads a chosen set of parameters but ends
 * in the same check and conversion.
 */
#include "QVA_TKelvoDynamicLabelInputMarloAgent.h"

#include <algorithm>
#include <vector>

#include "Commands/MarloBusCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TKelvoDynamicLabelInputMarloAgent);

void RegisterDynamicLabelAgents() {
  TMarloAgentFactory& factory = MarloAgentFactory();
  // PADL5 units are read and written as the PADML5 units their dialogs
  // treat them as, so opening one never fails for want of an agent.
  for (TClass model : {TPADML5::StaticClass(), TPADBL5::StaticClass(), TPADDL4::StaticClass(), TPADL5::StaticClass()})
    factory.RegisterAgent(model, TKelvoDynamicLabelInputMarloAgent::StaticClass());
  // AgentLoad and AgentSave compare against these exact texts, so a verb renamed here has to be
  // renamed there too.
  for (const char* verb : {"ClearQMXUnitLabels", "PartiallyLoadQMXForLabels", "LoadLCDMVersions"})
    factory.RegisterVerb(verb);
}

TKelvoDynamicLabelInputMarloAgent::TKelvoDynamicLabelInputMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  EnablePageFallback = new TBooleanMarloAttribute(am, "EnablePageFallback", std::string(), true);
  EnableIndicatorPressedLevel = new TBooleanMarloAttribute(am, "EnableIndicatorPressedLevel", std::string(), true);
  EnableNightlightOnToggleKey = new TBooleanMarloAttribute(am, "EnableNightlightOnToggleKey", std::string(), true);
  EnableNightlightOnUserKeys = new TBooleanMarloAttribute(am, "EnableNightlightOnUserKeys", std::string(), true);
  IndicatorMode = new TMarloAttribute(am, "IndicatorMode", std::string(), true);
  DisableKeySlider = new TBooleanMarloAttribute(am, "DisableKeySlider", std::string(), true);
  InvertDisplay = new TBooleanMarloAttribute(am, "InvertDisplay", std::string(), true);
  HideClock = new TBooleanMarloAttribute(am, "HideClock", std::string(), true);
  EnableScheduling = new TBooleanMarloAttribute(am, "EnableScheduling", std::string(), true);
  EnableDynamicLabels = new TBooleanMarloAttribute(am, "EnableDynamicLabels", std::string(), true);
  // Second copies of the Vira-pro parameters: a read fills both, a save
  // gives both the same value.
  KeyDisableGroupQMX = new TMarloAttribute(am, "KeyDisableGroup", std::string(), true);
  KeyDisableGroupInvertQMX = new TBooleanMarloAttribute(am, "KeyDisableGroupInvert", std::string(), true);
  // The partial load asks for both flavour lists by these names; keep the two places alike.
  LabelFlavourLSB = new TIntArrayMarloAttribute(am, "LabelFlavourLSB", std::string(), true);
  LabelFlavourMSB = new TIntArrayMarloAttribute(am, "LabelFlavourMSB", std::string(), true);
  LCDMFirmwareVersion = new TMarloAttribute(am, "LCDMFirmwareVersion", std::string(), true);
  LCDMVocabularyVersion = new TMarloAttribute(am, "LCDMVocabularyVersion", std::string(), true);
}

// The cast gives null for a missing unit as well as for one of another class, so the assertion
// covers both and callers use the result without a test of their own.
TKelvoDynamicLabelInputUnit* TKelvoDynamicLabelInputMarloAgent::GetDynamicLabelUnit() {
  auto* unit = dynamic_cast<TKelvoDynamicLabelInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoDynamicLabelInputUnit");
  return unit;
}

// The first matching verb wins: with both label verbs present, just the partial load runs.
// "Database" picks the side for the partial load; the version read ignores it, as it has to ask
// the unit itself.
void TKelvoDynamicLabelInputMarloAgent::AgentLoad(const TVerbs& Verbs) {
  if (IsInVerbs("PartiallyLoadQMXForLabels", Verbs))
    PartiallyLoadProgrammingForLabelling(IsInVerbs("Database", Verbs));
  else if (IsInVerbs("LoadLCDMVersions", Verbs))
    LoadLCDMVersions();
  else
    TCoreViraProInputMarloAgent::AgentLoad(Verbs);
}

// With the clear verb the inherited save is skipped altogether, so that call writes no settings
// from the model.
void TKelvoDynamicLabelInputMarloAgent::AgentSave(const TVerbs& Verbs) {
  if (IsInVerbs("ClearQMXUnitLabels", Verbs))
    CommandClearUnitEEPROM();
  else
    TCoreViraProInputMarloAgent::AgentSave(Verbs);
}

// The parsed numbers are dropped here. Names, defaults and bounds are the same as in
// AfterLoadProgrammingInformation, so that both steps judge a text alike; change them together.
void TKelvoDynamicLabelInputMarloAgent::CheckServerValues() {
  TCoreViraProInputMarloAgent::CheckServerValues();
  // The whole integer range is let through because the conversion to the enum gives every number a
  // mode.
  KeyInputParameterInteger(IndicatorMode->GetName(), IndicatorMode->GetAsString(), 1, INT32_MIN, INT32_MAX);
  KeyInputParameterInteger(KeyDisableGroupQMX->GetName(), KeyDisableGroupQMX->GetAsString(), 255, 0, 255);
  for (TQVAAttribute* list : {LabelFlavourLSB, LabelFlavourMSB})
    KeyInputParameterIntegers(list->GetName(), list->GetAsString(), 0, INT32_MAX);
}

void TKelvoDynamicLabelInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreViraProInputMarloAgent::AfterLoadProgrammingInformation();
  TKelvoDynamicLabelInputUnit* unit = GetDynamicLabelUnit();
  // Page fallback and the pressed indicator level need a key press brightness duration above 0.
  // With a duration of 0 both become false in the model, even if their parameters were read as
  // true.
  const bool timed = unit->GetKeyPressBrightnessDuration() > 0;
  unit->SetEnablePageFallback(EnablePageFallback->AsBoolean() && timed);
  unit->SetEnableIndicatorPressed(EnableIndicatorPressedLevel->AsBoolean() && timed);
  unit->SetNightlightEnabled(true);
  unit->SetNightlightForced(!EnableNightlight->AsBoolean());
  unit->SetEnableNightlightControl(EnableNightlightControl->AsBoolean());
  unit->SetEnableNightlightOnToggle(EnableNightlightOnToggleKey->AsBoolean());
  unit->SetEnableNightlightOnKeys(EnableNightlightOnUserKeys->AsBoolean());
  unit->SetIndicatorMode(IntegerToKelvoDynamicIndicatorMode(
      KeyInputParameterInteger(IndicatorMode->GetName(), IndicatorMode->GetAsString(), 1, INT32_MIN, INT32_MAX)));
  // DisableKeySlider and HideClock have the opposite sense of the model's settings, so they are
  // negated here and again on saving.
  unit->SetEnableKeySliders(!DisableKeySlider->AsBoolean());
  unit->SetInvertDisplay(InvertDisplay->AsBoolean());
  unit->SetShowClock(!HideClock->AsBoolean());
  unit->SetEnableScheduling(EnableScheduling->AsBoolean());
  unit->SetEnableDynamicLabels(EnableDynamicLabels->AsBoolean());
  TKELVOApplication* primary = unit->GetApplicationObject();
  const int32_t disable =
      KeyInputParameterInteger(KeyDisableGroupQMX->GetName(), KeyDisableGroupQMX->GetAsString(), 255, 0, 255);
  // Address 255, the default, is looked up or created like any other group. Without a primary
  // application there is nowhere to look, and the model gets no group; saving turns that back into
  // 255.
  unit->SetKeyDisableGroup(primary ? primary->Groups->FindOrCreateGroupByAddress(disable) : nullptr);
  unit->SetKeyDisableGroupInvert(KeyDisableGroupInvertQMX->AsBoolean());
  const std::vector<int32_t> lsb =
      KeyInputParameterIntegers(LabelFlavourLSB->GetName(), LabelFlavourLSB->GetAsString(), 0, INT32_MAX);
  const std::vector<int32_t> msb =
      KeyInputParameterIntegers(LabelFlavourMSB->GetName(), LabelFlavourMSB->GetAsString(), 0, INT32_MAX);
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    // Each key's flavour is split over two lists, low bit and high bit, at the key's index. Values
    // above 1 count as 1, and 0 is the fallback for a key without an entry. Bits 0 and 0 give
    // flavour 1, low 1 with high 0 gives 2, and 1 with 1 gives 4.
    const int32_t low = std::min(1, KeyInputListElement(lsb, size_t(i), 0));
    const int32_t high = std::min(1, KeyInputListElement(msb, size_t(i), 0));
    ViraKeyExtension(unit->InputKeys->GetItem(i))->SetLabelFlavour(low + 2 * high + 1);
  }
}

void TKelvoDynamicLabelInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreViraProInputMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoDynamicLabelInputUnit* unit = GetDynamicLabelUnit();
  EnableNightlight->SetAsBoolean(false);
  EnableNightlight->Programmable = true;
  EnableNightlightControl->SetAsBoolean(unit->GetEnableNightlightControl());
  EnableNightlightControl->Programmable = true;
  EnablePageFallback->SetAsBoolean(unit->GetEnablePageFallback());
  EnableIndicatorPressedLevel->SetAsBoolean(unit->GetEnableIndicatorPressed());
  EnableNightlightOnToggleKey->SetAsBoolean(unit->GetEnableNightlightOnToggle());
  EnableNightlightOnUserKeys->SetAsBoolean(unit->GetEnableNightlightOnKeys());
  // Numbers are normalised by a load and save: a 3 read from the unit is written back as 2, and an
  // unlisted one such as 7 as 1.
  IndicatorMode->SetAsString(IntToStr(KelvoDynamicIndicatorModeToInteger(unit->GetIndicatorMode())));
  DisableKeySlider->SetAsBoolean(!unit->GetEnableKeySliders());
  InvertDisplay->SetAsBoolean(unit->GetInvertDisplay());
  HideClock->SetAsBoolean(!unit->GetShowClock());
  EnableScheduling->SetAsBoolean(unit->GetEnableScheduling());
  EnableDynamicLabels->SetAsBoolean(unit->GetEnableDynamicLabels());
  TKelvoGroup* disable = unit->GetKeyDisableGroup();
  KeyDisableGroupQMX->SetAsString(IntToStr(disable ? disable->GetAddressAsInteger() : 255));
  KeyDisableGroupInvertQMX->SetAsBoolean(unit->GetKeyDisableGroupInvert());
  std::vector<int32_t> lsb, msb;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    // Undoes the sum made on loading: flavour 3 becomes 2, which is low bit 0 and high bit 1. The
    // split yields proper bits for flavours 1 to 4, the range a load produces.
    const int32_t flavour = ViraKeyExtension(unit->InputKeys->GetItem(i))->GetLabelFlavour() - 1;
    lsb.push_back(flavour % 2);
    msb.push_back(flavour / 2);
  }
  // The lists hold one entry per key in key order, which is how the load finds them again.
  LabelFlavourLSB->SetAsString(KeyInputDecimalList(lsb));
  LabelFlavourMSB->SetAsString(KeyInputDecimalList(msb));
}

// Goes straight to the unit, outside any programming session. The model is left as it is, label
// flavours included.
void TKelvoDynamicLabelInputMarloAgent::CommandClearUnitEEPROM() {
  TKELVOUnit* unit = GetDynamicLabelUnit();
  TmrcSendRaw command(Marlo());
  command.Network = IntToStr(unit->GetNetwork()->GetAddressAsInteger());
  command.UnitAddress = unit->GetUnitAddress();
  command.Payload = "00A3FF0027";
  command.SetTimeOut(5000);
  command.CommandExecute();
}

void TKelvoDynamicLabelInputMarloAgent::UpdateProgress(int32_t Percent) {
  // Calling an empty std::function throws, and the handler is empty again once a partial load has
  // ended.
  if (OnProgress) OnProgress(this, Percent);
}

void TKelvoDynamicLabelInputMarloAgent::PartiallyLoadProgrammingForLabelling(bool Database) {
  TKelvoDynamicLabelInputUnit* unit = GetDynamicLabelUnit();
  // The handler holds a bare pointer to the unit, so it must not outlive this call; TFinish drops
  // it.
  OnProgress = [unit](TObject* Sender, int32_t Percent) { unit->HandleProgress(Sender, Percent); };
  struct TFinish {
    TKelvoDynamicLabelInputMarloAgent* Agent;
    bool Database;
    ~TFinish() {
      // The session ends and the lock goes also when the read failed.
      try {
        // An exception leaving a destructor would end the program, so a failed stop is logged and
        // the steps below still run.
        Agent->StopProgrammingInformation(Database);
      } catch (...) {
        LogCaughtException("Ending the label read");
      }
      // 100 has to be reported before the handler is dropped, or the unit would never hear of the
      // end.
      Agent->UpdateProgress(100);
      Agent->OnProgress = nullptr;
    }
  };
  UpdateProgress(0);
  {
    // Made before the setup, so a failure in the setup or in a later step also ends the session
    // and brings the progress to 100; the exception then goes on to the caller. The inner block
    // makes this happen right after the conversion.
    TFinish finish{this, Database};
    SetupProgrammingInformation(Database ? TVerbs{"Database"} : TVerbs{});
    ParameterProgrammingLoad(Database, true);
    // Each percentage is reported before its parameters are read. Keep them rising and between the
    // 0 sent above and the 90 sent before the conversion.
    const std::pair<int32_t, std::vector<const char*>> steps[] = {
        {15, {"Application", "Project"}},
        {25, {"UnitAddress", "UnitName"}},
        {35, {"GroupAddress", "JPCommand", "SRCommand"}},
        {50, {"LPCommand", "LRCommand"}},
        {60, {"BlockAllocation", "SceneKeySelector"}},
        {70, {"ControlAppGroupAddress", "SecondApplicationBlocks"}},
        {80, {"LabelFlavourLSB", "LabelFlavourMSB"}}};
    for (const auto& [percent, names] : steps) {
      UpdateProgress(percent);
      for (const char* name : names) ParameterProgrammingGetOne(Database, name);
    }
    UpdateProgress(90);
    // The check has to come before the conversion, which copies the values into the model.
    CheckServerValues();
    AfterLoadProgrammingInformation();
  }
}

void TKelvoDynamicLabelInputMarloAgent::LoadLCDMVersions() {
  TKelvoDynamicLabelInputUnit* unit = GetDynamicLabelUnit();
  auto identify = [this, unit](int32_t Attribute) {
    TmrcSendCALIdentify command(Marlo());
    command.Network = IntToStr(unit->GetNetwork()->GetAddressAsInteger());
    command.UnitAddress = unit->GetUnitAddress();
    command.Attribute = Attribute;
    command.SetTimeOut(5000);
    command.CommandExecute();
    // A reply too short, or one whose seventh byte is not hexadecimal, gives 0.
    const int32_t value = command.ResponseByte(6, 0);
    // A negative value would spoil the split into two halves below, so it becomes 0 as well.
    return value < 0 ? 0 : value;
  };
  // Both versions are fetched before anything is stored, so if either command throws, attributes
  // and model keep their former values.
  const int32_t firmware = identify(0x30);
  const int32_t vocabulary = identify(0x31);
  LCDMFirmwareVersion->SetAsString(IntToStr(firmware));
  LCDMVocabularyVersion->SetAsString(IntToStr(vocabulary));
  // The high four bits go before the point and the low four after it, each in decimal: 0x25 gives
  // "2.5" and 0x1F gives "1.15". The attributes above hold the whole byte instead, 37 for 0x25.
  auto text = [](int32_t Byte) { return IntToStr(Byte >> 4) + "." + IntToStr(Byte & 0x0F); };
  unit->SetLCDMFirmwareVersion(text(firmware));
  unit->SetLCDMVocabularyVersion(text(vocabulary));
  // Joins the two texts just set, for example "2.5 / 1.3", so it has to follow both setters.
  unit->SetVersion2(unit->GetLCDMFirmwareVersion() + " / " + unit->GetLCDMVocabularyVersion());
}
