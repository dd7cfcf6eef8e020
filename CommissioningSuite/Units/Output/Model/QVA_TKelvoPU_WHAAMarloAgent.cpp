/*
 * Connects an audio amplifier model, TPU_WHAA, with its programming parameters and with the live
 * unit. A full load checks the numbers, fills the model and then asks the unit itself for its
 * active zone and second firmware version; a full save writes the model back through
 * WriteAmplifierParameters. AgentLoad and AgentSave pick extra work by verb, such as single
 * settings, level ramps or a hardware reset. Single settings go through InOwnSession, which joins
 * an open programming session or opens and closes one of its own.
 */
#include "QVA_TKelvoPU_WHAAMarloAgent.h"

#include <vector>

#include "Commands/MarloBusCommands.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloObjectExceptions.h"
#include "Commands/MarloStatusCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_OutputParameters.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TKelvoPU_WHAAMarloAgent);

namespace {

constexpr uint32_t LiveReadTimeOut = 5000;
// Only 255 is read as master. Every other number loads as slave and is written back as 0.
constexpr int32_t MasterValue = 255;
constexpr int32_t SlaveValue = 0;
// Only 255 loads as on; any other number loads as off and is written back as 254.
constexpr int32_t LEDFlashOn = 255;
constexpr int32_t LEDFlashOff = 254;
// Only 0 loads as clearing the mute at power-up; any other number keeps it and is written back as
// 255.
constexpr int32_t PowerUpClearMute = 0;
constexpr int32_t PowerUpKeepMute = 255;
// What a unit that was never programmed reports for its levels.
constexpr int32_t UnprogrammedLevel = 255;

// Shared reader for the one-byte parameters: the limits are fixed at 0 to 255, and each caller
// picks the default that suits its setting.
int32_t Number(TQVAAttribute* Parameter, int32_t Default) { return OutputParameterNumber(Parameter, Default, 0, 255); }

void SetWhaaNumber(TQVAAttribute* Parameter, int32_t Value) { Parameter->SetAsString(IntToStr(Value)); }

}  // namespace

TKelvoPU_WHAAMarloAgent::TKelvoPU_WHAAMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  ZoneNumber = new TMarloAttribute(am, "ZoneNumber", std::string(), true);
  AudioSyncEnable = new TBooleanMarloAttribute(am, "AudioSyncEnable", std::string(), true);
  LabelSyncEnable = new TBooleanMarloAttribute(am, "LabelSyncEnable", std::string(), true);
  UsePnP = new TMarloAttribute(am, "UsePnP", std::string(), true);
  MasterSlave = new TMarloAttribute(am, "MasterSlave", std::string(), true);
  LEDControl = new TMarloAttribute(am, "LEDControl", std::string(), true);
  Volume = new TMarloAttribute(am, "Volume", std::string(), true);
  Balance = new TMarloAttribute(am, "Balance", std::string(), true);
  Bass = new TMarloAttribute(am, "Bass", std::string(), true);
  Treble = new TMarloAttribute(am, "Treble", std::string(), true);
  MuteLevel = new TMarloAttribute(am, "MuteLevel", std::string(), true);
  PUPMute = new TMarloAttribute(am, "PUPMute", std::string(), true);
  HighPriority = new TBooleanMarloAttribute(am, "HighPriority", std::string(), true);
  SpeakersOn = new TBooleanMarloAttribute(am, "SpeakersOn", std::string(), true);
  IRKeyCodes = new TMarloAttribute(am, "IRKeyCodes", std::string(), true);
  IRManufacturerCode = new TMarloAttribute(am, "IRManufacturerCode", std::string(), true);
  AlternateApplication = new TMarloAttribute(am, "AlternateApplication", std::string(), true);
  // The position in this array is also the index used for the unit's alternate groups, so the
  // order of AlternateGroupNames decides which function each group controls.
  for (size_t i = 0; i < AlternateGroups.size(); ++i)
    AlternateGroups[i] = new TMarloAttribute(am, AlternateGroupNames()[i], std::string(), true);
}

// Nearly every method starts here; an object of another type, or none, trips the assertion instead
// of being used as an amplifier.
TPU_WHAA* TKelvoPU_WHAAMarloAgent::GetKelvoUnit() {
  auto* unit = dynamic_cast<TPU_WHAA*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TPU_WHAA");
  return unit;
}

// ---------------------------------------------------------------------------
// Programming parameters

void TKelvoPU_WHAAMarloAgent::CheckServerValues() {
  TKelvoHIF2MarloAgent::CheckServerValues();
  std::array<int32_t, TPU_WHAA::AlternateGroupCount> groups{};
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = Number(AlternateGroups[i], 255);
  // A negative result means no group is repeated. Otherwise it is the index of the offending
  // entry, which is used below to name the parameter in the message.
  const int repeated = RepeatedAlternateGroup(groups);
  if (repeated < 0) return;
  TMarloAttribute* parameter = AlternateGroups[static_cast<size_t>(repeated)];
  throw EMarloUnitParameterFormatError("The server's value \"" + parameter->GetAsString() + "\" of " +
                                       parameter->GetName() +
                                       " names a group another alternate control function uses: the same group "
                                       "cannot be used for more than once on the alternate control");
}

void TKelvoPU_WHAAMarloAgent::AfterLoadProgrammingInformation() {
  TPU_WHAA* unit = GetKelvoUnit();
  // Every value is read before the model or the project changes, so a
  // refused one leaves both as they were.
  const int32_t zone = Number(ZoneNumber, 0);
  const int32_t usePnP = Number(UsePnP, 0);
  // Without a value from the unit, the amplifier is taken to be a master.
  const int32_t masterSlave = Number(MasterSlave, MasterValue);
  const int32_t led = Number(LEDControl, LEDFlashOn);
  // These four are not const because the levels of an unprogrammed unit are replaced further down.
  int32_t volume = Number(Volume, UnprogrammedLevel);
  int32_t balance = Number(Balance, UnprogrammedLevel);
  int32_t bass = Number(Bass, UnprogrammedLevel);
  int32_t treble = Number(Treble, UnprogrammedLevel);
  const int32_t mute = Number(MuteLevel, UnprogrammedLevel);
  const int32_t pupMute = Number(PUPMute, PowerUpKeepMute);
  const std::vector<int32_t> codes = OutputParameterList(IRKeyCodes, 0, 255);
  // The one number here that may exceed a byte: it is read with a limit of 65535 instead of going
  // through Number.
  const int32_t manufacturer = OutputParameterNumber(IRManufacturerCode, 0, 0, 0xFFFF);
  const int32_t application = Number(AlternateApplication, 255);
  std::array<int32_t, TPU_WHAA::AlternateGroupCount> groups{};
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = Number(AlternateGroups[i], 255);

  TKelvoHIF2MarloAgent::AfterLoadProgrammingInformation();
  // Init has to run before the setters, since anything it resets afterwards would be lost from the
  // loaded values.
  unit->Init();
  unit->SetProgrammedZoneNumber(zone);
  unit->SetAudioSyncEnable(AudioSyncEnable->AsBoolean());
  unit->SetLabelSyncEnable(LabelSyncEnable->AsBoolean());
  unit->SetUsePnP(usePnP > 0);
  unit->SetMasterSlave(masterSlave == MasterValue ? msMaster : msSlave);
  unit->SetLEDControl(led == LEDFlashOn);
  // All four conditions must hold before the levels are replaced. Volume 255 with balance, bass
  // and treble at 255 becomes 0, 128, 128, 128, and so does volume 250 with the same three. Volume
  // 240, or a bass of 100, leaves all four as reported.
  if (volume >= 248 && balance == UnprogrammedLevel && bass == UnprogrammedLevel && treble == UnprogrammedLevel) {
    volume = 0;
    balance = bass = treble = 128;
  }
  unit->SetVolume(volume);
  unit->SetBalance(balance);
  unit->SetBass(bass);
  unit->SetTreble(treble);
  // An unprogrammed mute level becomes 1, independently of the four levels above.
  unit->SetMuteLevel(mute == UnprogrammedLevel ? 1 : mute);
  unit->SetPUPClearMute(pupMute == PowerUpClearMute);
  unit->SetHighPriority(HighPriority->AsBoolean());
  unit->SetSpeakersOn(SpeakersOn->AsBoolean());
  // A shorter list leaves its last keys unused; nothing past its end is read.
  for (int i = 0; i < IRKeyCount; ++i)
    unit->IRKeyCodes->GetItem(i)->SetKeyCode(OutputElement(codes, static_cast<size_t>(i), UnusedKeyCode));
  unit->SelectMatchingIRRemote();
  unit->SetIRManufacturerCode(manufacturer);
  // Puts the number read above back as decimal text, because GetAlternateApplicationObject takes
  // the address from the parameter and not from an argument.
  AlternateApplication->SetAsString(IntToStr(application));
  // Null when the unit has no network; the alternate groups are then set to null as well, as there
  // is no application to look them up in.
  TKELVOApplication* alternate = GetAlternateApplicationObject();
  unit->SetAlternateApplication(alternate);
  for (int i = 0; i < TPU_WHAA::AlternateGroupCount; ++i)
    unit->SetAlternateGroup(
        i, alternate ? alternate->Groups->FindOrCreateGroupByAddress(groups[static_cast<size_t>(i)]) : nullptr);
  // The live reads come after the stored settings are in the model. A unit that cannot be found or
  // does not answer in time does not undo them.
  LoadActiveZoneNumber();
  LoadMRAFirmwareVersion();
  // Must follow the setters above, because the callback writes whatever the model holds at that
  // moment.
  unit->ParametersAsRead.Remember(AmplifierParameters(), [this] { WriteAmplifierParameters(); });
}

// Holds 13 single parameters followed by the alternate groups. The boolean parameters
// AudioSyncEnable, LabelSyncEnable, HighPriority and SpeakersOn are written on a save but are left
// out here, so Remember and KeepUnedited are not given them.
std::vector<TQVAAttribute*> TKelvoPU_WHAAMarloAgent::AmplifierParameters() {
  std::vector<TQVAAttribute*> parameters{ZoneNumber, UsePnP,    MasterSlave, LEDControl, Volume,
                                         Balance,    Bass,      Treble,      MuteLevel,  PUPMute,
                                         IRKeyCodes, IRManufacturerCode,     AlternateApplication};
  parameters.insert(parameters.end(), AlternateGroups.begin(), AlternateGroups.end());
  return parameters;
}

void TKelvoPU_WHAAMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoHIF2MarloAgent::BeforeSaveProgrammingInformation();
  WriteAmplifierParameters();
  // Needs the same list that Remember received, and runs after the write because it works on the
  // new parameter values.
  GetKelvoUnit()->ParametersAsRead.KeepUnedited(AmplifierParameters());
}

// The reverse of the setters in AfterLoadProgrammingInformation, used by the save and by the
// callback given to Remember. Several settings come back in one fixed form: a UsePnP of 5 loads as
// true and is written as 1.
void TKelvoPU_WHAAMarloAgent::WriteAmplifierParameters() {
  TPU_WHAA* unit = GetKelvoUnit();
  SetWhaaNumber(ZoneNumber, unit->GetProgrammedZoneNumber());
  AudioSyncEnable->SetAsBoolean(unit->GetAudioSyncEnable());
  LabelSyncEnable->SetAsBoolean(unit->GetLabelSyncEnable());
  SetWhaaNumber(UsePnP, unit->GetUsePnP() ? 1 : 0);
  SetWhaaNumber(MasterSlave, unit->GetMasterSlave() == msMaster ? MasterValue : SlaveValue);
  SetWhaaNumber(LEDControl, unit->GetLEDControl() ? LEDFlashOn : LEDFlashOff);
  SetWhaaNumber(Volume, unit->GetVolume());
  SetWhaaNumber(Balance, unit->GetBalance());
  SetWhaaNumber(Bass, unit->GetBass());
  SetWhaaNumber(Treble, unit->GetTreble());
  SetWhaaNumber(MuteLevel, unit->GetMuteLevel());
  SetWhaaNumber(PUPMute, unit->GetPUPClearMute() ? PowerUpClearMute : PowerUpKeepMute);
  HighPriority->SetAsBoolean(unit->GetHighPriority());
  SpeakersOn->SetAsBoolean(unit->GetSpeakersOn());
  // Emptied first because the codes are appended. The full IRKeyCount codes are written even if
  // the unit reported a shorter list, with unused keys holding UnusedKeyCode.
  IRKeyCodes->SetAsString(std::string());
  for (int i = 0; i < IRKeyCount; ++i) AppendOutputValue(IRKeyCodes, unit->IRKeyCodes->GetItem(i)->GetKeyCode());
  SetWhaaNumber(IRManufacturerCode, unit->GetIRManufacturerCode());
  TKELVOApplication* application = unit->GetAlternateApplication();
  // A write requires an alternate application and a group for every alternate function; there is
  // no number for "none" here, unlike in the gateway's agent.
  QVAAssert(application != nullptr, "Alternate application not set");
  SetWhaaNumber(AlternateApplication, application->GetAddressAsInteger());
  for (int i = 0; i < TPU_WHAA::AlternateGroupCount; ++i) {
    TKelvoGroup* group = unit->GetAlternateGroup(i);
    QVAAssert(group != nullptr, "Alternate group not set");
    SetWhaaNumber(AlternateGroups[static_cast<size_t>(i)], group->GetAddressAsInteger());
  }
}

// Takes the address from the AlternateApplication parameter, not from the model, so the parameter
// must be up to date before the call.
TKELVOApplication* TKelvoPU_WHAAMarloAgent::GetAlternateApplicationObject() {
  TKelvoNetwork* network = GetKelvoUnit()->GetNetwork();
  if (!network) return nullptr;
  return network->Applications->ApplicationByAddress(Number(AlternateApplication, 255), true);
}

// ---------------------------------------------------------------------------
// Verbs

void TKelvoPU_WHAAMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // The checks below do not exclude each other: a call with both "Zone" and "MasterSlave" does
  // both, after the base class has loaded.
  TKelvoHIF2MarloAgent::AgentLoad(Verbs);
  if (IsInVerbs("Zone", Verbs)) LoadZone();
  if (IsInVerbs("MRAFirmwareVersion", Verbs)) LoadMRAFirmwareVersion();
  if (IsInVerbs("MasterSlave", Verbs)) LoadMasterSlaveFlag();
  if (IsInVerbs("LoadPnPAndZone", Verbs)) LoadPnPAndZone();
}

void TKelvoPU_WHAAMarloAgent::AgentSave(const TVerbs& Verbs) {
  // The three verbs handled first replace the normal save: each returns before the base class is
  // called, and if several are given only the first in this order takes effect.
  if (IsInVerbs("CommandRamp", Verbs)) {
    std::string group, level;
    IsVarInVerbs("RampingGroupAddress", Verbs, group);
    IsVarInVerbs("LevelValue", Verbs, level);
    CommandRamp(StrToIntSafe(group), StrToIntSafe(level));
    return;
  }
  if (IsInVerbs("UsePnP", Verbs)) {
    SaveUsePnPParameter();
    return;
  }
  if (IsInVerbs("ResetHardware", Verbs)) {
    ResetAmplifierUnit();
    return;
  }
  TKelvoHIF2MarloAgent::AgentSave(Verbs);
  // A full save to the unit also sends the four levels as live commands, while a save that
  // includes "Database" does not. The groups follow the base address in a fixed order: with base
  // 32, volume goes to group 33, balance to 34, bass to 35 and treble to 36.
  if (IsInVerbs("ProgrammingParameters", Verbs) && !IsInVerbs("Database", Verbs)) {
    TPU_WHAA* unit = GetKelvoUnit();
    const int32_t base = unit->GetBaseGroupAddress();
    CommandRamp(base + 1, unit->GetVolume());
    CommandRamp(base + 2, unit->GetBalance());
    CommandRamp(base + 3, unit->GetBass());
    CommandRamp(base + 4, unit->GetTreble());
  }
}

void TKelvoPU_WHAAMarloAgent::CommandRamp(int32_t Group, int32_t Level) {
  TKelvoNetwork* network = GetKelvoUnit()->GetNetwork();
  // The network number is part of the group's path, so a ramp cannot be built without a network.
  QVAAssert(network != nullptr, "Amplifier has no network");
  TmrcRamp command(Marlo());
  command.Group = IntToStr(network->GetNetworkNumber()) + "/" + IntToStr(AmplifierLevelApplication) + "/" + IntToStr(Group);
  command.Level = Level;
  // With 0 seconds the level is set at once instead of fading towards it.
  command.Seconds = 0;
  command.Force = true;
  command.CommandExecute();
}

void TKelvoPU_WHAAMarloAgent::ResetAmplifierUnit() {
  TmrcDoResetHardware command(Marlo());
  command.SetTimeOut(LiveReadTimeOut);
  command.UnitPath = GetUnitTarget();
  command.CommandExecute();
}

// ---------------------------------------------------------------------------
// Live reads

std::string TKelvoPU_WHAAMarloAgent::GetLive(const std::string& Parameter) {
  // Failures are not caught here, since the callers treat an unknown parameter, a bad object and a
  // timeout differently.
  TmrcGet command(Marlo());
  command.SetTimeOut(LiveReadTimeOut);
  command.ObjectName = GetUnitTarget();
  command.Parameter = Parameter;
  command.CommandExecute();
  return Trim(command.Value);
}

void TKelvoPU_WHAAMarloAgent::LoadActiveZoneNumber() {
  TPU_WHAA* unit = GetKelvoUnit();
  // With neither a physical unit nor a matching one there is nothing to ask, so the active zone is
  // 0.
  if (!unit->IsPhysicalUnit && !unit->HasMatchingPhysicalUnit()) {
    unit->SetActiveZoneNumber(0);
    return;
  }
  // The unit is synchronised before its zone is read. Only the two "not found" errors are turned
  // into zone 0; any other error leaves this method.
  try {
    PhysicalUnitParameterSync(10000);
  } catch (const EMarloErrorPSyncUnitNotFound&) {
    unit->SetActiveZoneNumber(0);
    return;
  } catch (const EMarloErrorQSyncUnitNotFound&) {
    unit->SetActiveZoneNumber(0);
    return;
  }
  LoadZone();
}

void TKelvoPU_WHAAMarloAgent::LoadZone() {
  TPU_WHAA* unit = GetKelvoUnit();
  std::string value;
  // On these three errors the model keeps its earlier zone and Changed is not called. Only the
  // timeout is logged.
  try {
    value = GetLive("Zone");
  } catch (const EmrcGetParameterNotFound&) {
    return;
  } catch (const EmrcGetBadObject&) {
    return;
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("Reading the zone of " + GetUnitTarget());
    return;
  }
  int32_t zone = 0;
  // An answer that is not a number is reported as a format error, so the model never takes the
  // leftover 0 for a real zone.
  if (!TryStrToInt(value, zone)) throw EMarloUnitParameterFormatError("Zone is no number: " + value);
  unit->SetActiveZoneNumber(zone);
  unit->Changed();
}

void TKelvoPU_WHAAMarloAgent::LoadMRAFirmwareVersion() {
  TPU_WHAA* unit = GetKelvoUnit();
  if (!unit->IsPhysicalUnit && !unit->HasMatchingPhysicalUnit()) return;
  // A unit that lacks the parameter has its second version cleared and still reaches Changed. A
  // bad object or a timeout returns early and keeps the version known before.
  try {
    unit->SetVersion2(GetLive("FirmwareVersion"));
  } catch (const EmrcGetParameterNotFound&) {
    unit->SetVersion2(std::string());
  } catch (const EmrcGetBadObject&) {
    return;
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("Reading the second firmware version of " + GetUnitTarget());
    return;
  }
  unit->Changed();
}

// ---------------------------------------------------------------------------
// Settings read and written on their own

void TKelvoPU_WHAAMarloAgent::InOwnSession(const std::function<void()>& Body) {
  // A session that is already open belongs to whoever opened it, so Body runs inside it and it is
  // not ended here.
  if (GetKelvoUnit()->GetIsInProgrammingSession()) {
    Body();
    return;
  }
  // The lock covers the session from start to end. Start stands outside the try block, so a
  // session that failed to open is not ended.
  InOwnNetworkLock([&] {
    ParameterProgrammingStart(false, std::string(), false);
    try {
      // Body reads or sets single parameters, so the session's parameters are loaded before it
      // runs.
      ParameterProgrammingLoad(false, false);
      Body();
    } catch (...) {
      // Ending the session may fail too. The inner catch keeps that second error from replacing
      // the first.
      try {
        ParameterProgrammingEnd(false, std::string());
      } catch (...) {
        // The first failure is the one to report.
        LogCaughtException("Ending the amplifier's session after a failure");
      }
      // The inner handler has finished by now, so this rethrows the error from the load or from
      // Body, not the one from ending the session.
      throw;
    }
    // Kept outside the try block so that a failure while ending is passed on without a second
    // attempt to end the session.
    ParameterProgrammingEnd(false, std::string());
  });
}

void TKelvoPU_WHAAMarloAgent::LoadMasterSlaveFlag() {
  InOwnSession([&] {
    // Asks the session for this one value and leaves the MasterSlave parameter object untouched;
    // as in the full load, only 255 means master.
    const int32_t value = StrToIntSafe(Trim(ParameterProgrammingGetOne(false, "MasterSlave")));
    GetKelvoUnit()->SetMasterSlave(value == MasterValue ? msMaster : msSlave);
  });
}

void TKelvoPU_WHAAMarloAgent::LoadPnPAndZone() {
  InOwnSession([&] {
    TPU_WHAA* unit = GetKelvoUnit();
    // Only the exact text "1", after trimming, switches this on.
    unit->SetUsePnP(Trim(ParameterProgrammingGetOne(false, "UsePnP")) == "1");
    unit->SetProgrammedZoneNumber(StrToIntSafe(Trim(ParameterProgrammingGetOne(false, "ZoneNumber"))));
  });
}

// Both values come from the model and are written in the same session, so the zone number always
// accompanies UsePnP, even if only one of them was edited.
void TKelvoPU_WHAAMarloAgent::SaveUsePnPParameter() {
  InOwnSession([&] {
    TPU_WHAA* unit = GetKelvoUnit();
    ParameterProgrammingSetOne(false, "UsePnP", unit->GetUsePnP() ? "1" : "0");
    ParameterProgrammingSetOne(false, "ZoneNumber", IntToStr(unit->GetProgrammedZoneNumber()));
  });
}

// ---------------------------------------------------------------------------
// Registration

void RegisterPU_WHAAModel() {
  // A static local is initialised once, even with several threads calling, which is what makes
  // later calls do nothing. Both unit types share one agent class, so each must be a TPU_WHAA for
  // GetKelvoUnit to accept it.
  static const bool registered = [] {
    TUnitTypeFactory& types = UnitTypeFactory();
    TMarloAgentFactory& agents = MarloAgentFactory();
    types.RegisterUnitType("PU_WHAD", TPU_WHAD::StaticClass(), "0", "9");
    types.RegisterUnitType("PU_WHAR", TPU_WHAR::StaticClass(), "0", "9");
    agents.RegisterAgent(TPU_WHAD::StaticClass(), TKelvoPU_WHAAMarloAgent::StaticClass());
    agents.RegisterAgent(TPU_WHAR::StaticClass(), TKelvoPU_WHAAMarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
