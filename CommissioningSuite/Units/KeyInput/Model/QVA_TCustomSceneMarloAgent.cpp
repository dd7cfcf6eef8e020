/*
 * Moves scene settings between a unit's parameter texts and its scene model. On load, the agents
 * let the base class act first, have the unit generate its scenes and commands, then fill these
 * from the decoded lists; on save they encode the model back into the same lists. The key agent
 * packs entries of two or three bytes into tables of fixed length, while the controller agent
 * spreads each scene over several parallel lists. After a load both encode the fresh model once
 * and give that text, with the text as read, to the unit's AsRead, which the save consults before
 * the final texts are set.
 */
#include "QVA_TCustomSceneMarloAgent.h"

#include <vector>

#include "QVA_Exception.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TCustomSceneMarloAgent);
QVA_REGISTER_CLASS(TCustomSceneKeyMarloAgent);
QVA_REGISTER_CLASS(TCustomSceneControllerMarloAgent);

namespace {

std::vector<int32_t> Bytes(TQVAAttribute* Parameter) {
  return KeyInputParameterBytes(Parameter->GetName(), Parameter->GetAsString());
}

// Default, Min and Max are chosen by each caller, so one parameter can be read with different
// defaults: MasterOffTriggerLevel is checked with 0 but loaded with 255.
int32_t Number(TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max) {
  return KeyInputParameterInteger(Parameter->GetName(), Parameter->GetAsString(), Default, Min, Max);
}

TKelvoMSecSetting MSecSetting(TQVAAttribute* Parameter) {
  return IntegerToKelvoMSecSetting(Number(Parameter, 0, dt0MSecs, dt1008MSecs));
}

// A controller rate the unit reports that is none of its six stops the load
// as any other value out of range.
TQuillRampRate QuillRate(TQVAAttribute* Parameter, int32_t Value) {
  // The conversion error is turned into a format error that carries the parameter's name and text.
  // Nothing is returned after the catch, so RaiseKeyInputParameterFormatError must not come back.
  try {
    return IntegerToQuillRampRate(Value);
  } catch (const Exception& e) {
    RaiseKeyInputParameterFormatError(Parameter->GetName(), Parameter->GetAsString(), e.Message);
  }
}

// Grows the list on demand and fills any gap with 0, so callers may write entries in any order:
// Put on an empty list with index 2 and value 7 gives 0, 0, 7. A list that is already long enough
// keeps its length.
void Put(std::vector<int32_t>& Values, size_t Index, int32_t Value) {
  if (Values.size() <= Index) Values.resize(Index + 1, 0);
  Values[Index] = Value;
}

// Decided here: what a loaded controller always has but an edited one may
// lack (a group, a level, an application) is written as 255, the address the
// bus keeps for "none".
int32_t AddressOrUnused(TMarloObject* Object) { return Object ? Object->GetAddressAsInteger() : 255; }

}  // namespace

// Gives the controller's stop for a rate. Only five rates have a stop of their own; any other
// becomes drrCustom, which says nothing about the rate itself, so SceneControllerCustomRampRate
// has to be written beside it.
int32_t SceneControllerRampRate(TKelvoRampRate Rate) {
  switch (Rate) {
    case rrNone:
      return drrNone;
    case rr4Seconds:
      return drr4Seconds;
    case rr12Seconds:
      return drr12Seconds;
    case rr60Seconds:
      return drr60Seconds;
    case rr600Seconds:
      return drr600Seconds;
    default:
      return drrCustom;
  }
}

// The companion value of SceneControllerRampRate: the rate's own code when the stop is drrCustom,
// otherwise 0. For rr12Seconds the pair is drr12Seconds and 0. Both must be derived from the same
// rate, or the stop and the custom value contradict each other.
int32_t SceneControllerCustomRampRate(TKelvoRampRate Rate) {
  return SceneControllerRampRate(Rate) == drrCustom ? KelvoRampRateToInteger(Rate) : 0;
}

// Ties each concrete unit class to the agent class that loads and saves it. The two agents are not
// interchangeable, because each one's accessors assert a matching unit type.
void RegisterSceneAgents() {
  MarloAgentFactory().RegisterAgent(TPADCUE4::StaticClass(), TCustomSceneKeyMarloAgent::StaticClass());
  MarloAgentFactory().RegisterAgent(TCUECT5::StaticClass(), TCustomSceneControllerMarloAgent::StaticClass());
}

// ---------------------------------------------------------------------------

TCustomSceneMarloAgent::TCustomSceneMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  DebounceTime = new TMarloAttribute(am, "DebounceTime", std::string(), true);
  LongPressTime = new TMarloAttribute(am, "LongPressTime", std::string(), true);
}

// The cast is checked on each call, so an agent attached to a unit of another kind fails here with
// its class name in the message instead of at a later use of the pointer.
TCustomSceneUnit* TCustomSceneMarloAgent::GetSceneUnit() {
  auto* unit = dynamic_cast<TCustomSceneUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TCustomSceneUnit");
  return unit;
}

// The converted values are thrown away; the calls are made for the errors they raise. A parameter
// added to the load needs its check here as well, with the same limits.
void TCustomSceneMarloAgent::CheckServerValues() {
  TKelvoInputUnitMarloAgent::CheckServerValues();
  MSecSetting(LongPressTime);
  MSecSetting(DebounceTime);
}

void TCustomSceneMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoInputUnitMarloAgent::AfterLoadProgrammingInformation();
  TCustomSceneUnit* unit = GetSceneUnit();
  unit->SetLongPressTime(MSecSetting(LongPressTime));
  unit->SetDebounceTime(MSecSetting(DebounceTime));
}

// Runs the load's conversion backwards, from setting to number to text. Only the agent's
// attributes change; the model stays as it is.
void TCustomSceneMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoInputUnitMarloAgent::BeforeSaveProgrammingInformation();
  TCustomSceneUnit* unit = GetSceneUnit();
  LongPressTime->SetAsString(IntToStr(KelvoMSecSettingToInteger(unit->GetLongPressTime())));
  DebounceTime->SetAsString(IntToStr(KelvoMSecSettingToInteger(unit->GetDebounceTime())));
}

// ---------------------------------------------------------------------------

TCustomSceneKeyMarloAgent::TCustomSceneKeyMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  SceneSize = new TIntArrayMarloAttribute(am, "SceneSize", std::string(), true);
  // The parameter names count from 1 while the array counts from 0, so SceneTable[0] is
  // "Scene1Table".
  for (int s = 0; s < SceneKeyTableCount; ++s)
    SceneTable[s] = new TIntArrayMarloAttribute(am, "Scene" + IntToStr(s + 1) + "Table", std::string(), true);
}

void TCustomSceneKeyMarloAgent::CheckServerValues() {
  TCustomSceneMarloAgent::CheckServerValues();
  Bytes(SceneSize);
  for (TIntArrayMarloAttribute* table : SceneTable) Bytes(table);
}

void TCustomSceneKeyMarloAgent::AfterLoadProgrammingInformation() {
  TCustomSceneMarloAgent::AfterLoadProgrammingInformation();
  TCustomSceneUnit* unit = GetSceneUnit();
  // Scenes and commands must exist before the loops below, which only fill the commands they find
  // and never add one.
  unit->GenerateScenesAndCommands();
  TKELVOApplication* application = unit->GetApplicationObject();
  const std::vector<int32_t> sizes = Bytes(SceneSize);
  for (int s = 0; s < unit->Scenes->GetCount() && s < SceneKeyTableCount; ++s) {
    TSceneCommandCollection* commands = unit->Scenes->GetItem(s)->Commands;
    const std::vector<int32_t> table = Bytes(SceneTable[s]);
    // The number of table bytes in use for this scene. A scene missing from the size list gets 0,
    // and its table is then not decoded at all.
    const int32_t n = KeyInputListElement(sizes, size_t(s), 0);
    int32_t p = 0;
    int k = 0;
    // A table can hold no more commands than the scene has.
    while (p < n && k < commands->GetCount()) {
      // The low three bits hold the entry's type and the next four its action; bit 7 is ignored.
      // With size 5, the bytes 121 10 42 11 128 decode as follows: 121 is type 1 with action 15,
      // so group 10 goes to 255; 42 is type 2 with action 5, so group 11 ramps to 128 at rate code
      // 5.
      const int32_t c = KeyInputListElement(table, size_t(p), 0);
      const int32_t type = c & 7;
      const int32_t action = (c & 127) >> 3;
      // An unknown type has no known length, so the scan moves on by one byte and tries again. No
      // command is used up, because k advances only after an entry was decoded.
      if (type != 1 && type != 2) {
        ++p;
        continue;
      }
      TSceneCommand* command = commands->GetItem(k);
      // An entry cut off by the end of the table reads its absent bytes as 0. The mask keeps the
      // address within 0 to 255.
      const int32_t address = KeyInputListElement(table, size_t(p + 1), 0) & 255;
      command->SetGroup(application ? application->Groups->FindOrCreateGroupByAddress(address) : nullptr);
      // A type 1 entry takes two bytes and has no level byte: its action alone decides between
      // full level and off. A type 2 entry takes three bytes, with the action as the rate code and
      // the level last.
      if (type == 1) {
        command->SetLevel(action != 0 ? 255 : 0);
        command->SetRampRate(rrNone);
        p += 2;
      } else {
        command->SetLevel(KeyInputListElement(table, size_t(p + 2), 0) & 255);
        command->SetRampRate(IntegerToKelvoRampRate(action));
        p += 3;
      }
      ++k;
    }
  }
  // A table holds what its commands cannot: bytes after its size, flags
  // beside a command's type, a rate the table does not name.
  KeepScenesAsRead(unit);
}

void TCustomSceneKeyMarloAgent::BeforeSaveProgrammingInformation() {
  TCustomSceneMarloAgent::BeforeSaveProgrammingInformation();
  TCustomSceneUnit* unit = GetSceneUnit();
  std::string sizes;
  std::string tables[SceneKeyTableCount];
  SceneTexts(unit, sizes, tables);
  // The order of this list is a contract with the lines after Restore: position 0 is the size list
  // and position s + 1 is the table of scene s. Restore may change the texts in place, which is
  // why the attributes are set from the list and not from the local strings.
  TParameterSetAsRead::TTexts texts = {{SceneSize->GetName(), sizes}};
  for (int s = 0; s < SceneKeyTableCount; ++s) texts.emplace_back(SceneTable[s]->GetName(), tables[s]);
  unit->AsRead.Restore(texts);
  SceneSize->SetAsString(texts[0].second);
  for (int s = 0; s < SceneKeyTableCount; ++s) SceneTable[s]->SetAsString(texts[size_t(s) + 1].second);
}

// Encodes the model just loaded and stores each result next to the raw text under the parameter's
// name. It has to run after all commands are filled and before anything edits them; otherwise the
// stored encoding would not describe the state that was read.
void TCustomSceneKeyMarloAgent::KeepScenesAsRead(TCustomSceneUnit* Unit) {
  std::string sizes;
  std::string tables[SceneKeyTableCount];
  SceneTexts(Unit, sizes, tables);
  Unit->AsRead.Keep(SceneSize->GetName(), SceneSize->GetAsString(), sizes);
  for (int s = 0; s < SceneKeyTableCount; ++s)
    Unit->AsRead.Keep(SceneTable[s]->GetName(), SceneTable[s]->GetAsString(), tables[s]);
}

// Encodes the scenes without touching the unit or the agent's attributes, so that load and save
// share exactly the same encoding. Any change to the format here must be matched in the decoding
// loop of AfterLoadProgrammingInformation.
void TCustomSceneKeyMarloAgent::SceneTexts(TCustomSceneUnit* Unit, std::string& Sizes,
                                           std::string (&Tables)[SceneKeyTableCount]) {
  std::vector<int32_t> sizes;
  for (int s = 0; s < Unit->Scenes->GetCount(); ++s) {
    // Scenes beyond the last table have nowhere to store commands. They still get a size of 0, so
    // the size list keeps one entry per scene.
    if (s >= SceneKeyTableCount) {
      sizes.push_back(0);
      continue;
    }
    // Each table is written at its full length, with zeros after the last entry; the size list
    // tells how much of it counts.
    std::vector<int32_t> bytes(SceneTableSize, 0);
    int32_t p = 0;
    TSceneCommandCollection* commands = Unit->Scenes->GetItem(s)->Commands;
    for (int c = 0; c < commands->GetCount(); ++c) {
      TSceneCommand* command = commands->GetItem(c);
      TKelvoGroup* group = command->GetGroup();
      // Commands without a group, or with the unused address 255, take no space. The entries after
      // them move up, so after a save and a load a command may sit at a lower position in its
      // scene.
      if (!group || group->GetAddressAsInteger() == 255) continue;
      const int32_t address = group->GetAddressAsInteger();
      // A command that does not fit is left out; a shorter one after it may still fit.
      if (TCustomSceneKeyUnit::CommandIsTurn(command)) {
        // A turn entry needs two bytes, so the last place it can start is SceneTableSize - 2. The
        // ramp entry below needs three and must start at least one byte earlier, hence the
        // stricter comparison there.
        if (p > SceneTableSize - 2) continue;
        // 121 is type 1 with all four action bits set (15 * 8 + 1), and 1 is type 1 with action 0.
        // The decoder turns these into levels 255 and 0. Any level other than 255 is written as
        // off.
        bytes[size_t(p)] = command->GetLevel() == 255 ? 121 : 1;
        bytes[size_t(p + 1)] = address;
        p += 2;
      } else {
        if (p >= SceneTableSize - 2) continue;
        // The rate code goes above the three type bits: code 5 gives 5 * 8 + 2 = 42, and the
        // decoder gets 5 back from 42 >> 3.
        bytes[size_t(p)] = KelvoRampRateToInteger(command->GetRampRate()) * 8 + 2;
        bytes[size_t(p + 1)] = address;
        bytes[size_t(p + 2)] = command->GetLevel() & 255;
        p += 3;
      }
    }
    Tables[s] = KeyInputDecimalList(bytes);
    // After the loop, p is the count of bytes used, the same number the load takes as its limit.
    sizes.push_back(p);
  }
  Sizes = KeyInputDecimalList(sizes);
}

// ---------------------------------------------------------------------------

TCustomSceneControllerMarloAgent::TCustomSceneControllerMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  PrimaryGroupAddressLevel = new TIntArrayMarloAttribute(am, "PrimaryGroupAddressLevel", std::string(), true);
  MasterOffRampRate = new TMarloAttribute(am, "MasterOffRampRate", std::string(), true);
  SceneRampRate = new TIntArrayMarloAttribute(am, "SceneRampRate", std::string(), true);
  MasterOffCustomRampRate = new TMarloAttribute(am, "MasterOffCustomRampRate", std::string(), true);
  SceneCustomRampRate = new TMarloAttribute(am, "SceneCustomRampRate", std::string(), true);
  SecondaryMasterOffEnabled = new TBooleanArrayMarloAttribute(am, "SecondaryMasterOffEnabled", std::string(), true);
  LongPressTimeStore = new TMarloAttribute(am, "LongPressTimeStore", std::string(), true);
  MasterOffTriggerLevel = new TMarloAttribute(am, "MasterOffTriggerLevel", std::string(), true);
  SceneTriggerLevel = new TIntArrayMarloAttribute(am, "SceneTriggerLevel", std::string(), true);
  ClockGenerationEnabled = new TBooleanMarloAttribute(am, "ClockGenerationEnabled", std::string(), true);
  EEPROMLevelStoreEnabled = new TBooleanMarloAttribute(am, "EEPROMLevelStoreEnabled", std::string(), true);
  LearnOptionEnabled = new TBooleanMarloAttribute(am, "LearnOptionEnabled", std::string(), true);
  SetupModeEnabled = new TBooleanMarloAttribute(am, "SetupModeEnabled", std::string(), true);
  EEPROMChecksumAlarm = new TBooleanMarloAttribute(am, "EEPROMChecksumAlarm", std::string(), true);
  IlluminationFallback = new TMarloAttribute(am, "IlluminationFallback", std::string(), true);
  NightlightEnabled = new TBooleanMarloAttribute(am, "NightlightEnabled", std::string(), true);
  InfraredEnabled = new TBooleanMarloAttribute(am, "InfraredEnabled", std::string(), true);
  ControlAppStatusReportInterval = new TMarloAttribute(am, "ControlAppStatusReportInterval", std::string(), true);
  PrimaryGroupAddress = new TIntArrayMarloAttribute(am, "PrimaryGroupAddress", std::string(), true);
  ControlAppGroupAddress = new TMarloAttribute(am, "ControlAppGroupAddress", std::string(), true);
  // Numbered from 1 in the parameter name, like the key unit's tables: index 0 is
  // "Scene1SecondaryGroupTable".
  for (int s = 0; s < SceneControllerTableCount; ++s)
    SecondaryGroupTable[s] =
        new TIntArrayMarloAttribute(am, "Scene" + IntToStr(s + 1) + "SecondaryGroupTable", std::string(), true);
}

TCustomSceneControllerUnit* TCustomSceneControllerMarloAgent::GetControllerUnit() {
  auto* unit = dynamic_cast<TCustomSceneControllerUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TCustomSceneControllerUnit");
  return unit;
}

void TCustomSceneControllerMarloAgent::CheckServerValues() {
  TCustomSceneMarloAgent::CheckServerValues();
  Number(ControlAppGroupAddress, 255, 0, 255);
  // Checked in two steps: the number must lie within 0 to 255, and then it must also be a stop the
  // controller knows. SceneRampRate gets only the list check below, as LoadScenes handles an
  // unknown stop there by itself.
  QuillRate(MasterOffRampRate, Number(MasterOffRampRate, 0, 0, 255));
  for (TMarloAttribute* number : {MasterOffCustomRampRate, MasterOffTriggerLevel, SceneCustomRampRate})
    Number(number, 0, 0, 255);
  MSecSetting(LongPressTimeStore);
  Number(IlluminationFallback, 0, 0, 3);
  Number(ControlAppStatusReportInterval, 0, 0, 65535);
  for (TIntArrayMarloAttribute* list : {SceneTriggerLevel, PrimaryGroupAddress, PrimaryGroupAddressLevel, SceneRampRate})
    Bytes(list);
  for (TIntArrayMarloAttribute* table : SecondaryGroupTable) Bytes(table);
}

void TCustomSceneControllerMarloAgent::AfterLoadProgrammingInformation() {
  TCustomSceneMarloAgent::AfterLoadProgrammingInformation();
  TCustomSceneControllerUnit* unit = GetControllerUnit();
  TKelvoNetwork* network = Network();
  TKELVOApplication* control = network->GetTriggerControlApplication();
  QVAAssert(control != nullptr && control->Groups != nullptr, "TriggerControllApplication.Groups not found");
  // The control group has to be found before the trigger levels, since the master off level and
  // the trigger level of each scene are looked up among this group's levels. Without an address it
  // is group 255.
  TKelvoGroup* controlGroup = control->Groups->FindOrCreateGroupByAddress(Number(ControlAppGroupAddress, 255, 0, 255));
  unit->SetControlAppGroup(controlGroup);

  // The master off rate is stored in two parameters, a stop and a custom rate, which are joined
  // here into one model rate. SaveScenes splits it again.
  const TQuillRampRate masterOff = QuillRate(MasterOffRampRate, Number(MasterOffRampRate, 0, 0, 255));
  unit->SetMasterOffRampRate(
      QuillRampRateToKelvoRampRate(masterOff, IntegerToKelvoRampRate(Number(MasterOffCustomRampRate, 0, 0, 255))));
  unit->SetMasterOffTriggerLevel(
      controlGroup->Levels->FindLevelByAddress(Number(MasterOffTriggerLevel, 255, 0, 255), true));

  unit->SetLongPressTimeStore(MSecSetting(LongPressTimeStore));
  unit->SetClockGenEnable(ClockGenerationEnabled->AsBoolean());
  unit->SetEEPROMLevelStore(EEPROMLevelStoreEnabled->AsBoolean());
  unit->SetSetupModeEnabled(SetupModeEnabled->AsBoolean());
  unit->SetEEPROMChecksumAlarmEnabled(EEPROMChecksumAlarm->AsBoolean());
  unit->SetIndicatorFallback(IntegerToIndicatorFallback(Number(IlluminationFallback, 0, 0, 3)));
  unit->SetNightlightEnabled(NightlightEnabled->AsBoolean());
  unit->SetInfraredControlEnabled(InfraredEnabled->AsBoolean());
  unit->SetLearnOptionEnabled(LearnOptionEnabled->AsBoolean());
  unit->SetControlAppStatusReportInterval(Number(ControlAppStatusReportInterval, 0, 0, 65535));
  LoadScenes(unit, controlGroup);
  // The scene tables hold what the scenes cannot (flags beside a command's
  // rate, entries past the commands), and the master off rates codes the
  // model has no rate for: each is kept as read beside what the scenes as
  // loaded write, and the agent's copy of it is left as read.
  std::vector<std::string> read;
  for (TQVAAttribute* parameter : SceneParameters()) read.push_back(parameter->GetAsString());
  // SaveScenes serves here only to encode the model. It overwrites the agent's attributes, so the
  // raw texts had to be copied first, and the loop below puts them back once each pair has been
  // kept.
  SaveScenes(unit);
  size_t n = 0;
  for (TQVAAttribute* parameter : SceneParameters()) {
    unit->AsRead.Keep(parameter->GetName(), read[n], parameter->GetAsString());
    parameter->SetAsString(read[n++]);
  }
}

// Lists exactly the parameters SaveScenes writes. One that SaveScenes wrote but this list lacked
// would lose its text as read during a load. Callers match the entries by position across separate
// calls, so the order must be the same each time.
std::vector<TQVAAttribute*> TCustomSceneControllerMarloAgent::SceneParameters() {
  std::vector<TQVAAttribute*> parameters = {SceneCustomRampRate,      SceneTriggerLevel, PrimaryGroupAddress,
                                              PrimaryGroupAddressLevel, SceneRampRate,     SecondaryMasterOffEnabled,
                                              MasterOffRampRate,        MasterOffCustomRampRate};
  for (TIntArrayMarloAttribute* table : SecondaryGroupTable) parameters.push_back(table);
  return parameters;
}

void TCustomSceneControllerMarloAgent::LoadScenes(TCustomSceneControllerUnit* Unit, TKelvoGroup* ControlGroup) {
  Unit->GenerateScenesAndCommands();
  TKELVOApplication* application = Unit->GetApplicationObject();
  // Without an application there is nowhere to look up a group, and the command is left with none;
  // on save that becomes address 255.
  auto groupOf = [application](int32_t Address) {
    return application ? application->Groups->FindOrCreateGroupByAddress(Address) : nullptr;
  };
  // Must come before the scene loop, which copies this one custom rate into each primary command.
  Unit->SetCustomRampRate(IntegerToKelvoRampRate(Number(SceneCustomRampRate, 0, 0, 255)));
  const std::vector<int32_t> triggers = Bytes(SceneTriggerLevel);
  const std::vector<int32_t> primaryGroups = Bytes(PrimaryGroupAddress);
  const std::vector<int32_t> primaryLevels = Bytes(PrimaryGroupAddressLevel);
  const std::vector<int32_t> sceneRates = Bytes(SceneRampRate);
  for (int s = 0; s < Unit->Scenes->GetCount(); ++s) {
    TScene* scene = Unit->Scenes->GetItem(s);
    const size_t n = size_t(s);
    // A scene without an entry in the list gets the level with address 255.
    scene->SetTriggerLevel(ControlGroup->Levels->FindLevelByAddress(KeyInputListElement(triggers, n, 255), true));
    const std::vector<int32_t> table =
        s < SceneControllerTableCount ? Bytes(SecondaryGroupTable[s]) : std::vector<int32_t>();
    for (int j = 0; j < scene->Commands->GetCount(); ++j) {
      TSceneCommand* command = scene->Commands->GetItem(j);
      // The first ScenePrimaryCommandCount commands of a scene are primary: their groups are
      // shared by all scenes, their levels are stored per scene, and their rate is one stop per
      // scene. The commands after them are secondary and come from the scene's own table.
      if (j < ScenePrimaryCommandCount) {
        command->SetGroup(groupOf(KeyInputListElement(primaryGroups, size_t(j), 255)));
        // The levels of all scenes lie in one flat list, scene after scene, so scene n starts at n
        // * ScenePrimaryCommandCount.
        command->SetLevel(KeyInputListElement(primaryLevels, n * ScenePrimaryCommandCount + size_t(j), 255));
        command->SetQuillRampRateActive(true);
        try {
          // The conversion can raise before either rate is set, so an unknown stop leaves both
          // untouched. A missing entry counts as 1.
          command->SetQuillRampRate(IntegerToQuillRampRate(KeyInputListElement(sceneRates, n, 1)));
          command->SetRampRate(Unit->GetCustomRampRate());
        } catch (const Exception& e) {
          // The scene keeps its earlier rate; the rest of the unit still loads.
          TZippedLog& log = LogManager().GetLog();
          if (log.GetActive()) log.Add("SceneRampRate of scene " + IntToStr(s + 1) + " ignored: " + e.Message);
        }
        command->SetMasterOffAllowed(true);
        continue;
      }
      const size_t k = size_t(j - ScenePrimaryCommandCount);
      if (s < SceneControllerTableCount) {
        // Each secondary command takes three table bytes: rate, group, level. Command k = 2
        // therefore reads bytes 6, 7 and 8. Missing bytes count as 0.
        command->SetGroup(groupOf(KeyInputListElement(table, 3 * k + 1, 0)));
        command->SetLevel(KeyInputListElement(table, 3 * k + 2, 0));
        command->SetQuillRampRateActive(false);
        command->SetQuillRampRate(drrCustom);
        // Drops the three low bits and bit 7, leaving a rate code from 0 to 15: 42 gives 5. The
        // dropped flags survive only in the text kept as read.
        command->SetRampRate(IntegerToKelvoRampRate((KeyInputListElement(table, 3 * k, 0) >> 3) & 15));
      }
      // Applies also to scenes that have no secondary table. The flags of all scenes form one flat
      // list, and a missing flag means allowed.
      command->SetMasterOffAllowed(
          SecondaryMasterOffEnabled->AsArrayBoolean(int(n * SceneSecondaryCommandCount + k), true));
    }
  }
}

void TCustomSceneControllerMarloAgent::BeforeSaveProgrammingInformation() {
  TCustomSceneMarloAgent::BeforeSaveProgrammingInformation();
  TCustomSceneControllerUnit* unit = GetControllerUnit();
  // The second application is the trigger control application; a unit that
  // names another keeps the one it names.
  TKELVOApplication* second = unit->GetApplication2Object();
  // Two addresses separated by a blank, the unit's own application first. A unit without one,
  // whose second application has address 12, writes "255 12".
  Application->SetAsString(
      IntToStr(AddressOrUnused(unit->GetApplicationObject())) + " " +
      IntToStr(AddressOrUnused(second ? second : Network()->GetTriggerControlApplication())));
  ControlAppGroupAddress->SetAsString(IntToStr(AddressOrUnused(unit->GetControlAppGroup())));
  LongPressTimeStore->SetAsString(IntToStr(KelvoMSecSettingToInteger(unit->GetLongPressTimeStore())));
  MasterOffTriggerLevel->SetAsString(IntToStr(AddressOrUnused(unit->GetMasterOffTriggerLevel())));
  ClockGenerationEnabled->SetAsBoolean(unit->GetClockGenEnable());
  EEPROMLevelStoreEnabled->SetAsBoolean(unit->GetEEPROMLevelStore());
  LearnOptionEnabled->SetAsBoolean(unit->GetLearnOptionEnabled());
  // With the learn option off, the three learn parameters are marked as not to be programmed. This
  // branch only clears the marks; it does not set them when the option is on.
  if (!unit->GetLearnOptionEnabled()) {
    LearnMode->Programmable = false;
    LearnAnyApp->Programmable = false;
    LearnedFlag->Programmable = false;
  }
  SetupModeEnabled->SetAsBoolean(unit->GetSetupModeEnabled());
  EEPROMChecksumAlarm->SetAsBoolean(unit->GetEEPROMChecksumAlarmEnabled());
  IlluminationFallback->SetAsString(IntToStr(IndicatorFallbackToInteger(unit->GetIndicatorFallback())));
  NightlightEnabled->SetAsBoolean(unit->GetNightlightEnabled());
  InfraredEnabled->SetAsBoolean(unit->GetInfraredControlEnabled());
  ControlAppStatusReportInterval->SetAsString(IntToStr(unit->GetControlAppStatusReportInterval()));
  // The scene texts must be in the attributes before they are collected for Restore. The last loop
  // then writes the results back by position, relying on the fixed order of SceneParameters.
  SaveScenes(unit);
  TParameterSetAsRead::TTexts texts;
  for (TQVAAttribute* parameter : SceneParameters()) texts.emplace_back(parameter->GetName(), parameter->GetAsString());
  unit->AsRead.Restore(texts);
  size_t n = 0;
  for (TQVAAttribute* parameter : SceneParameters()) parameter->SetAsString(texts[n++].second);
}

// Encodes the scenes, the custom rate and the master off rate into the agent's attributes. It is
// called on save and also right after a load, so it must depend on the model alone and leave the
// unit unchanged.
void TCustomSceneControllerMarloAgent::SaveScenes(TCustomSceneControllerUnit* Unit) {
  MasterOffRampRate->SetAsString(IntToStr(SceneControllerRampRate(Unit->GetMasterOffRampRate())));
  MasterOffCustomRampRate->SetAsString(IntToStr(SceneControllerCustomRampRate(Unit->GetMasterOffRampRate())));
  SceneCustomRampRate->SetAsString(IntToStr(SceneControllerCustomRampRate(Unit->GetCustomRampRate())));
  std::vector<int32_t> triggers, primaryGroups, primaryLevels, sceneRates;
  std::vector<bool> masterOff;
  for (int s = 0; s < Unit->Scenes->GetCount(); ++s) {
    TScene* scene = Unit->Scenes->GetItem(s);
    const size_t n = size_t(s);
    Put(triggers, n, AddressOrUnused(scene->GetTriggerLevel()));
    std::vector<int32_t> table;
    for (int j = 0; j < scene->Commands->GetCount(); ++j) {
      TSceneCommand* command = scene->Commands->GetItem(j);
      if (j < ScenePrimaryCommandCount) {
        // The primary groups have one list for the whole unit, so they are taken from the first
        // scene; a different group in a later scene is not written.
        if (s == 0) Put(primaryGroups, size_t(j), AddressOrUnused(command->GetGroup()));
        // One stop is stored per scene, and the first primary command speaks for the others.
        if (j == 0) Put(sceneRates, n, QuillRampRateToInteger(command->GetQuillRampRate()));
        Put(primaryLevels, n * ScenePrimaryCommandCount + size_t(j), command->GetLevel());
        continue;
      }
      const size_t k = size_t(j - ScenePrimaryCommandCount);
      if (s < SceneControllerTableCount) {
        // Uses the layout LoadScenes reads: rate code above the type bits, then group, then level.
        // Code 5 is written as 42.
        Put(table, 3 * k, KelvoRampRateToInteger(command->GetRampRate()) * 8 + 2);
        Put(table, 3 * k + 1, AddressOrUnused(command->GetGroup()));
        Put(table, 3 * k + 2, command->GetLevel());
      }
      const size_t at = n * SceneSecondaryCommandCount + k;
      // Filling with true matches the default LoadScenes uses for a missing flag.
      if (masterOff.size() <= at) masterOff.resize(at + 1, true);
      masterOff[at] = command->GetMasterOffAllowed();
    }
    if (s < SceneControllerTableCount) SecondaryGroupTable[s]->SetAsString(KeyInputDecimalList(table));
  }
  SceneTriggerLevel->SetAsString(KeyInputDecimalList(triggers));
  PrimaryGroupAddress->SetAsString(KeyInputDecimalList(primaryGroups));
  PrimaryGroupAddressLevel->SetAsString(KeyInputDecimalList(primaryLevels));
  SceneRampRate->SetAsString(KeyInputDecimalList(sceneRates));
  SecondaryMasterOffEnabled->SetArrayBooleans(masterOff);
}
