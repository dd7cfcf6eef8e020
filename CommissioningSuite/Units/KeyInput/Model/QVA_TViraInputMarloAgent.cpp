/*
 * Translates the programming parameters of the Vira input units between the server's texts and the
 * unit model. After a load, the parameters are parsed into settings, scenes, keys and indicators;
 * before a save, the same steps run backwards and also decide which parameters may be programmed.
 * Each agent class calls its parent's step first and then adds its own parameters. Texts that the
 * model cannot hold fully are kept in the unit's AsRead together with what the model would write,
 * so an untouched setting goes back as it was read. Two shorter paths read only the trigger levels
 * of the scene keys and the groups in the unit's slots.
 */
#include "QVA_TViraInputMarloAgent.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "Commands/MarloCoreCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_ServerValues.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TStringList.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TCoreViraInputMarloAgent);
QVA_REGISTER_CLASS(TKelvoViraInputMarloAgent);
QVA_REGISTER_CLASS(TCoreViraProInputMarloAgent);
QVA_REGISTER_CLASS(TKelvoViraProInputMarloAgent);

namespace {

std::vector<int32_t> Bytes(TQVAAttribute* Parameter) {
  return KeyInputParameterBytes(Parameter->GetName(), Parameter->GetAsString());
}

std::vector<int32_t> Integers(TQVAAttribute* Parameter, int32_t Min, int32_t Max) {
  return KeyInputParameterIntegers(Parameter->GetName(), Parameter->GetAsString(), Min, Max);
}

int32_t Number(TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max) {
  return KeyInputParameterInteger(Parameter->GetName(), Parameter->GetAsString(), Default, Min, Max);
}

// 255 stands for no group or no application. The load uses the same number as its default, so an
// empty reference survives a save and a load.
int32_t AddressOf(TKelvoGroup* Group) { return Group ? Group->GetAddressAsInteger() : 255; }
int32_t AddressOf(TKELVOApplication* Application) { return Application ? Application->GetAddressAsInteger() : 255; }

// The position in this array is the index of the per-stage lists in LoadKeys and SaveKeys: 0 is
// JP, 1 SR, 2 LP and 3 LR. Scene keys rely on these fixed positions, so the order must not change.
const TKeyPressStage Stages[] = {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease};

}  // namespace

void RegisterViraAgents() {
  TMarloAgentFactory& factory = MarloAgentFactory();
  // Only the two most derived agents are bound to models; the core classes serve as their bases.
  for (TClass model : ViraModelClasses()) factory.RegisterAgent(model, TKelvoViraInputMarloAgent::StaticClass());
  for (TClass model : ViraProModelClasses()) factory.RegisterAgent(model, TKelvoViraProInputMarloAgent::StaticClass());
  factory.RegisterVerb("UnitActionSelectors");
}

// ---------------------------------------------------------------------------

TCoreViraInputMarloAgent::TCoreViraInputMarloAgent() {
  // These units call their infrared bank parameter by another name.
  InfraRedBank->SetName("IRBank");
  TAttributeManager* am = GetAttributeManager();
  ControlAppGroupAddress = new TMarloAttribute(am, "ControlAppGroupAddress", std::string(), true);
  EnableNightlight = new TBooleanMarloAttribute(am, "EnableNightlight", std::string(), true);
  EnableNightlightControl = new TBooleanMarloAttribute(am, "EnableNightlightControl", std::string(), true);
  DisableTimerFlash = new TBooleanMarloAttribute(am, "DisableTimerFlash", std::string(), true);
  FirstKeyThrowAway = new TBooleanMarloAttribute(am, "FirstKeyThrowAway", std::string(), true);
  IndicatorPressedLevel = new TMarloAttribute(am, "IndicatorPressedLevel", std::string(), true);
  TimerDuration = new TMarloAttribute(am, "TimerDuration", std::string(), true);
  PatchEnable = new TIntArrayMarloAttribute(am, "PatchEnable", std::string(), false);
  SceneKeySelector = new TIntArrayMarloAttribute(am, "SceneKeySelector", std::string(), true);
  SceneTable = new TMarloAttribute(am, "SceneTable", std::string(), true);
  SceneTablePointer = new TMarloAttribute(am, "SceneTablePointer", std::string(), true);
}

TKelvoViraInputUnit* TCoreViraInputMarloAgent::GetViraUnit() {
  auto* unit = dynamic_cast<TKelvoViraInputUnit*>(GetKelvoUnit());
  // Callers use the result without a null check and rely on this assertion.
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoViraInputUnit");
  return unit;
}

bool TCoreViraInputMarloAgent::UsesFourStateFunction(TKelvoViraInputUnit* Unit) {
  // This choice and the next decide which set of indicator functions the numbers in
  // IndicatorFunction belong to. Loading and saving both ask four-state first, then three-state,
  // and otherwise take the plain functions.
  return Unit->IsViraStandard() || Unit->IsViraBrisa();
}

bool TCoreViraInputMarloAgent::UsesThreeStateFunction(TKelvoViraInputUnit* Unit) {
  return Unit->IsViraCalder() || Unit->IsViraTamar() || Unit->IsViraQMX();
}

void TCoreViraInputMarloAgent::AgentLoad(const TVerbs& Verbs) {
  TCoreKeyInputMarloAgent::AgentLoad(Verbs);
  // The selectors are extra reads, so they are fetched only when the caller names the verb, and
  // after the base load.
  if (IsInVerbs("UnitActionSelectors", Verbs)) LoadActionSelectors();
}

int32_t TCoreViraInputMarloAgent::ControlGroupAddress() {
  // "$FF" is the unit's none; an empty text or one that is no number reads as 0.
  const std::string text = Trim(ControlAppGroupAddress->GetAsString());
  int32_t address = 0;
  if (!text.empty()) {
    try {
      // The limits are as wide as the type, so that a number such as 300 gets through to the range
      // check below and raises there, instead of ending as 0 in the catch. A text like "abc" does
      // become 0.
      address = ServerNumber(ControlAppGroupAddress->GetName(), text, INT32_MIN, INT32_MAX);
    } catch (const EMarloUnitParameterFormatError&) {
      address = 0;
    }
  }
  if (address < 0 || address > 255)
    RaiseKeyInputParameterFormatError(ControlAppGroupAddress->GetName(), text, "is no group address");
  return address;
}

TKelvoGroup* TCoreViraInputMarloAgent::ControlGroupFromParameter(TKelvoViraInputUnit* Unit) {
  TKelvoNetwork* network = Unit->GetNetwork();
  QVAAssert(network != nullptr, ClassName() + " : the unit has no network");
  TKELVOApplication* control = network->GetTriggerControlApplication();
  // The group belongs to the network's trigger control application, not to the unit's own
  // application.
  QVAAssert(control != nullptr && control->Groups != nullptr, "TriggerControllApplication.Groups not found");
  return control->Groups->FindOrCreateGroupByAddress(ControlGroupAddress());
}

void TCoreViraInputMarloAgent::CheckServerValues() {
  // The results of the parsing are dropped; what matters is the exception a malformed text raises.
  // The limits therefore have to agree with those in the load steps, for example 0 to 15 for
  // IndicatorPressedLevel, and the multisensor is spared the values that its load does not use
  // either.
  TCoreKeyInputMarloAgent::CheckServerValues();
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (!unit->IsViraMultisensor()) {
    Number(TimerDuration, 0, 0, 0xFFFF);
    Number(IndicatorPressedLevel, 0, 0, 15);
  }
  for (TQVAAttribute* list : {static_cast<TQVAAttribute*>(PatchEnable), static_cast<TQVAAttribute*>(SceneKeySelector),
                              static_cast<TQVAAttribute*>(SceneTable), static_cast<TQVAAttribute*>(SceneTablePointer)})
    Bytes(list);
  Integers(IndicatorBlockAssignment, -1, 255);
  ControlGroupAddress();
}

void TCoreViraInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreKeyInputMarloAgent::AfterLoadProgrammingInformation();
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (!unit->IsViraMultisensor()) {
    unit->FirstKeyThrowAway->SetAsBoolean(FirstKeyThrowAway->AsBoolean());
    unit->SetKeyPressBrightnessDuration(Number(TimerDuration, 0, 0, 0xFFFF));
    unit->SetKeyPressBrightnessLevel(HalfByteToIndicatorBrightnessLevel(Number(IndicatorPressedLevel, 0, 0, 15)));
    // The parameter says "disable" while the model says "enabled", so the flag is turned round
    // here and again in WriteViraParameters.
    unit->TimerFlashEnabled->SetAsBoolean(!DisableTimerFlash->AsBoolean());
    unit->SetInfraredBankN(IntegerToViraInfraredBank(Number(InfraRedBank, 0, INT32_MIN, INT32_MAX)));
  }
  const std::vector<int32_t> patch = Bytes(PatchEnable);
  // Scenes count as disabled only when the first two bytes are exactly 157 and 64. An entry that
  // is not there reads as 255, so an empty list leaves scenes enabled.
  unit->SetScenesEnabled(!(KeyInputListElement(patch, 0, 255) == 157 && KeyInputListElement(patch, 1, 255) == 64));
  AfterLoadGetNightlightValues();
  // The control group and the scenes must be in place before LoadKeys, which looks up each scene
  // key's trigger level in that group and its scene by number.
  unit->SetControlAppGroup(ControlGroupFromParameter(unit));
  LoadScenes(unit);
  LoadKeys(unit);
  AfterLoadGetIndicatorValues();
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) unit->InputKeys->GetItem(i)->Changed();
  // The scene store holds what the scenes cannot (a group twice, a scene
  // where no pointer leads, bytes after the last command).
  std::string table, pointers;
  // Renders the scenes just loaded and keeps that text beside the one read. If the scenes still
  // render the same at save time, the text as read is written back.
  ViraSceneStoreTexts(unit->Scenes, unit->IsSceneLearnCompatible(), table, pointers);
  unit->AsRead.Keep(SceneTable->GetName(), SceneTable->GetAsString(), table);
  unit->AsRead.Keep(SceneTablePointer->GetName(), SceneTablePointer->GetAsString(), pointers);
}

void TCoreViraInputMarloAgent::LoadScenes(TKelvoViraInputUnit* Unit) {
  TViraSceneCollection* scenes = Unit->Scenes;
  // The scenes are reset before any early return, so a unit without an application or with an
  // empty table still ends up with its full count of scenes, all without commands.
  scenes->Clear();
  scenes->SetCount(ViraSceneCount);
  TKELVOApplication* primary = Unit->GetApplicationObject();
  if (!primary) return;
  const std::vector<int32_t> table = Bytes(SceneTable);
  // A table that starts with 255 is taken as empty, whatever follows.
  if (table.empty() || table[0] == 255) return;
  const std::vector<int32_t> pointers = Bytes(SceneTablePointer);
  // Where each scene's commands start in the table; -1 for a scene with no
  // start address. A unit with fewer than two scenes has no pointers at all,
  // and its commands are the first scene's.
  std::vector<int32_t> starts(ViraSceneCount, -1);
  // A pointer counts from ViraSceneBucketStart, so that value plus 6 means offset 6 in the table.
  // A pointer outside the bucket leaves the scene at -1.
  for (size_t n = 0; n < starts.size() && n < pointers.size(); ++n)
    if (pointers[n] >= ViraSceneBucketStart && pointers[n] < ViraSceneBucketStart + ViraSceneBucketBytes)
      starts[n] = pointers[n] - ViraSceneBucketStart;
  if (starts[0] < 0) starts[0] = 0;
  for (size_t n = 0; n < starts.size(); ++n) {
    if (starts[n] < 0) continue;
    // A scene ends where the next scene with a start address begins; an
    // empty scene between them takes no room.
    size_t end = table.size();
    // With starts 0, -1 and 6 the first scene takes bytes 0 to 5, three commands, and the third
    // begins at 6. With starts 0, 4 and 4 the second scene ends where it begins and stays empty. A
    // later scene that starts before this one does not limit it.
    for (size_t m = n + 1; m < starts.size(); ++m)
      if (starts[m] >= starts[n]) {
        end = std::min(end, size_t(starts[m]));
        break;
      }
    TViraScene* scene = scenes->GetItem(int(n));
    // A last group address without its level is no command.
    for (size_t i = size_t(starts[n]); i < end && i + 1 < table.size(); i += 2) {
      // The bytes come in pairs of group address and level. Address 255 is skipped and the first
      // pair for a group wins: 5, 200, 255, 0, 5, 100 gives one command that sets group 5 to 200.
      if (table[i] != 255 && !scene->Commands->ItemByGroupAddress(table[i])) {
        TViraSceneCommand* command = scene->Commands->Add();
        command->SetGroup(primary->Groups->FindOrCreateGroupByAddress(table[i]));
        command->SetLevel(table[i + 1]);
      }
    }
  }
}

void TCoreViraInputMarloAgent::LoadKeys(TKelvoViraInputUnit* Unit) {
  TInputKeyCollection* keys = Unit->InputKeys;
  // The keys are filled in place and never added here, so the collection must already have the
  // size the model calls for.
  QVAAssert(keys->GetCount() == Unit->MaximumKeyCount(),
            "KelvoUnit.InputKeys must be initialized prior to loading key information");
  const std::vector<int32_t> selectors = Bytes(SceneKeySelector);
  const std::vector<int32_t> assignments = Integers(IndicatorBlockAssignment, -1, 255);
  std::vector<int32_t> commands[4];
  for (int s = 0; s < 4; ++s) commands[s] = Bytes(CommandParameter(Stages[s]));
  TKelvoGroup* control = Unit->GetControlAppGroup();
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputKey* key = keys->GetItem(i);
    TInputKeyExtensionVira* extension = ViraKeyExtension(key);
    const size_t n = size_t(i);
    // An entry the list does not have reads as 0, which means the first scene or the first block.
    const int32_t assignment = KeyInputListElement(assignments, n, 0);
    // Selector 1 marks a scene key. Its JP code then tells the two kinds apart: the end-of-ramp
    // function makes it a key that invokes a scene, any other code one that modifies it.
    if (KeyInputListElement(selectors, n, 0) == 1) {
      TKeyMicroFunction* ramp = KeyMicroFunctionOfCode(KeyInputListElement(commands[0], n, 0));
      extension->SetSceneRampFunction(ramp);
      if (ramp && ramp->GetFunctionType() == kmfENDRAMP) {
        key->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfScene));
        // The unit's own number must name one of its scenes; the model's
        // assertions are for our own mistakes.
        const int32_t number = assignment == -1 ? 1 : assignment + 1;
        if (number < 1 || number > Unit->Scenes->GetCount())
          RaiseKeyInputParameterFormatError(IndicatorBlockAssignment->GetName(),
                                            IndicatorBlockAssignment->GetAsString(),
                                            Format("key %d names no scene of the unit", i + 1));
        extension->SetScene(Unit->Scenes->ItemByNumber(number));
        if (control) {
          // For a key that invokes a scene, LP and LR hold the upper and lower four bits of the
          // trigger level's address: 12 and 5 give 12 * 16 + 5 = 197. Values that go past 255
          // together are refused.
          const int32_t address =
              KeyInputListElement(commands[2], n, 0) * 16 + KeyInputListElement(commands[3], n, 0);
          if (address > 255)
            RaiseKeyInputParameterFormatError(LPCommand->GetName(), LPCommand->GetAsString(),
                                              Format("key %d names no trigger level", i + 1));
          extension->SetSceneTriggerLevel(control->Levels->FindLevelByAddress(address, true));
        }
        // The SR entry holds the scene's ramp rate here, not a micro function.
        extension->SetSceneRampRate(IntegerToKelvoRampRate(KeyInputListElement(commands[1], n, 0)));
        // The stage entries of this key are a ramp rate and half bytes, so they must not reach the
        // code below, which would read them as micro functions.
        continue;
      }
      key->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfSceneModify));
    }
    // Keys that modify a scene and ordinary keys both come here; the parameters name no scene for
    // them, so they get the first.
    extension->SetScene(Unit->Scenes->ItemByNumber(1));
    // The four stages are set as one change under the lock, and the macro function is worked out
    // once from the complete set afterwards. Refreshing in between would judge the key by a mix of
    // old and new stages.
    key->LockMicroFunctions();
    try {
      for (int s = 0; s < 4; ++s)
        key->SetMicroFunction(Stages[s], KeyMicroFunctionOfCode(KeyInputListElement(commands[s], n, 0)));
    } catch (...) {
      // A failure in one stage must not leave the key locked, so the lock is released before the
      // exception goes on.
      key->UnlockMicroFunctions();
      throw;
    }
    key->UnlockMicroFunctions();
    key->MacroFunctionRefresh();
    // Blocks count from 1 in the model, so an assignment of -1 becomes block number 0 and 0
    // becomes block 1.
    key->GetInputIndicator()->SetBlockNumber(assignment + 1);
  }
}

void TCoreViraInputMarloAgent::AfterLoadGetIndicatorValues() {
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (!unit->IndicatorFunctionPropertyEnabled()) return;
  const bool four = UsesFourStateFunction(unit);
  const bool three = !four && UsesThreeStateFunction(unit);
  // The upper limit follows the set of functions the unit uses, so a number that is valid for one
  // kind of unit can be refused for another.
  const int32_t highest = three ? int32_t(isN3StatusAndTimer) : four ? int32_t(isN4DualStatusAndTimer) : int32_t(isAlwaysOn);
  const std::vector<int32_t> functions = Integers(IndicatorFunction, 0, highest);
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    const int32_t value = KeyInputListElement(functions, size_t(i), 0);
    if (four)
      ViraIndicatorExtension(key)->SetVira4IndicatorFunction(IntegerAsVira4IndicatorFunction(value));
    else if (three)
      ViraIndicatorExtension(key)->SetVira3IndicatorFunction(IntegerAsVira3IndicatorFunction(value));
    else
      key->GetInputIndicator()->SetIndicatorFunction(IntegerAsIndicatorFunction(value));
  }
}

std::vector<TQVAAttribute*> TCoreViraInputMarloAgent::ParametersFromModel() {
  std::vector<TQVAAttribute*> parameters = TCoreKeyInputMarloAgent::ParametersFromModel();
  // The scene store and the nightlight flags are left out of this list because they have their own
  // entries in AsRead, made when the unit is loaded.
  parameters.insert(parameters.end(), {ControlAppGroupAddress, DisableTimerFlash, FirstKeyThrowAway,
                                       IndicatorPressedLevel, TimerDuration, SceneKeySelector});
  return parameters;
}

void TCoreViraInputMarloAgent::WriteParametersFromModel(TCoreKeyInputUnit* Unit) {
  TCoreKeyInputMarloAgent::WriteParametersFromModel(Unit);
  WriteViraParameters(GetViraUnit());
}

void TCoreViraInputMarloAgent::WriteViraParameters(TKelvoViraInputUnit* unit) {
  // Shared by the save and by WriteParametersFromModel. It does more than fill in texts: the steps
  // it calls also set Programmable flags, and SaveKeys may give a scene key a trigger level.
  TKelvoGroup* control = unit->GetControlAppGroup();
  // No group is written as "$FF" and any other address in decimal; ControlGroupAddress reads both
  // forms.
  ControlAppGroupAddress->SetAsString(control ? IntToStr(control->GetAddressAsInteger()) : std::string("$FF"));
  InfraRedBank->SetAsString(IntToStr(ViraInfraredBankToInteger(unit->GetInfraredBankN())));
  BeforeSaveSetNightlightValues();
  DisableTimerFlash->SetAsBoolean(!unit->TimerFlashEnabled->AsBoolean());
  FirstKeyThrowAway->SetAsBoolean(unit->FirstKeyThrowAway->AsBoolean());
  IndicatorPressedLevel->SetAsString(IntToStr(IndicatorBrightnessLevelToHalfByte(unit->GetKeyPressBrightnessLevel())));
  TimerDuration->SetAsString(IntToStr(unit->GetKeyPressBrightnessDuration()));
  SaveKeys(unit);
  BeforeSaveSetIndicatorValues();
}

void TCoreViraInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreKeyInputMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoViraInputUnit* unit = GetViraUnit();
  // The scene keys may send other levels once this is written.
  unit->ActionSelectorsLoaded = false;
  WriteViraParameters(unit);
  // The load does not take these four into the model for a multisensor, so they must not be
  // programmed from it either.
  const bool settings = !unit->IsViraMultisensor();
  for (TQVAAttribute* a : {static_cast<TQVAAttribute*>(DisableTimerFlash), static_cast<TQVAAttribute*>(FirstKeyThrowAway),
                           static_cast<TQVAAttribute*>(IndicatorPressedLevel), static_cast<TQVAAttribute*>(TimerDuration)})
    a->Programmable = settings;
  PatchEnable->Programmable = false;
  // With scenes disabled, both texts stay as they are and neither is programmed.
  const bool scenes = unit->GetScenesEnabled();
  if (scenes) {
    std::string table, pointers;
    ViraSceneStoreTexts(unit->Scenes, unit->IsSceneLearnCompatible(), table, pointers);
    TParameterSetAsRead::TTexts store = {{SceneTable->GetName(), table}, {SceneTablePointer->GetName(), pointers}};
    // Restore works on the pairs in place, so the two lines after it depend on the table being the
    // first pair and the pointers the second.
    unit->AsRead.Restore(store);
    SceneTable->SetAsString(store[0].second);
    SceneTablePointer->SetAsString(store[1].second);
  }
  SceneTable->Programmable = scenes;
  SceneTablePointer->Programmable = scenes;
}

void TCoreViraInputMarloAgent::SaveKeys(TKelvoViraInputUnit* Unit) {
  IndicatorBlockAssignment->Programmable = true;
  // One text per press stage. Each key must add exactly one entry to all four, because LoadKeys
  // finds a key's codes by its position.
  std::string lists[4];
  TInputKeyCollection* keys = Unit->InputKeys;
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputKey* key = keys->GetItem(i);
    TInputKeyExtensionVira* extension = ViraKeyExtension(key);
    if (key->GetIsSceneInvokeKey()) {
      TKelvoGroup* control = Unit->GetControlAppGroup();
      // Here saving changes the model: a scene key without a trigger level gets the one at address
      // 255 if there is a control group to hold it.
      if (!extension->GetSceneTriggerLevel() && control)
        extension->SetSceneTriggerLevel(control->Levels->FindLevelByAddress(255, true));
      SceneKeySelector->SetArrayInteger(i, 1);
      const int position = extension->GetScene() ? Unit->Scenes->IndexOf(extension->GetScene()) : -1;
      // Written from 0, so scene 3 is stored as 2 and loads as 3 again. Only positions 0 to 7 are
      // written; a key without a scene, or with one beyond them, gets 0, the first scene.
      IndicatorBlockAssignment->SetArrayInteger(i, position >= 0 && position <= 7 ? position : 0);
      // Without a control group the key sends the unused level 255.
      TLevel* level = extension->GetSceneTriggerLevel();
      const int32_t address = level ? level->GetAddressAsInteger() & 0xFF : 255;
      // This JP code marks the key as one that invokes a scene; ReadActionSelectors looks for the
      // same value, 14.
      lists[0] += "0x0E ";
      lists[1] += IntToStr(KelvoRampRateToInteger(extension->GetSceneRampRate()) & 0x7F) + " ";
      // Splits the address in the way LoadKeys joins it: 197 is 0xC5 and is written as 12 and 5,
      // while 255 gives 15 and 15.
      lists[2] += IntToStr(address >> 4) + " ";
      lists[3] += IntToStr(address & 0x0F) + " ";
      continue;
    }
    // A modifying key also has selector 1. Its own JP code, written below, is what keeps it apart
    // from an invoking key on the next load.
    SceneKeySelector->SetArrayInteger(i, key->GetIsSceneModifyKey() ? 1 : 0);
    if (Unit->IndicatorAllocationPropertyEnabled()) {
      IndicatorBlockAssignment->SetArrayInteger(i, key->GetInputIndicator()->GetBlockNumber() - 1);
    } else if (Unit->IndicatorAllocationPropertySlaved()) {
      // Here the block comes from the key's functions and not from the indicator. If no block from
      // 1 to 8 is found, the entry stays as it was, as it does for a unit with neither kind of
      // allocation.
      const int number = key->FindFirstBlockNumber(i + 1);
      if (number >= 1 && number <= 8) IndicatorBlockAssignment->SetArrayInteger(i, number - 1);
    }
    for (int s = 0; s < 4; ++s) lists[s] += key->GetMicroFunctionAsHexString(Stages[s]) + " ";
  }
  for (int s = 0; s < 4; ++s) CommandParameter(Stages[s])->SetAsString(lists[s]);
}

void TCoreViraInputMarloAgent::BeforeSaveSetIndicatorValues() {
  TKelvoViraInputUnit* unit = GetViraUnit();
  const bool four = UsesFourStateFunction(unit);
  const bool three = !four && UsesThreeStateFunction(unit);
  std::vector<int32_t> functions;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    TInputKey* key = unit->InputKeys->GetItem(i);
    if (four)
      functions.push_back(Vira4IndicatorFunctionAsInteger(ViraIndicatorExtension(key)->GetVira4IndicatorFunction()));
    else if (three)
      functions.push_back(Vira3IndicatorFunctionAsInteger(ViraIndicatorExtension(key)->GetVira3IndicatorFunction()));
    else
      functions.push_back(IndicatorFunctionAsInteger(key->GetInputIndicator()->GetIndicatorFunction()));
  }
  // The numbers are filled in for every unit, but the flag below lets them be programmed only
  // where the load reads them too.
  IndicatorFunction->SetAsString(KeyInputDecimalList(functions));
  IndicatorFunction->Programmable = unit->IndicatorFunctionPropertyEnabled();
}

// ---------------------------------------------------------------------------
// Action selectors

void TCoreViraInputMarloAgent::LoadActionSelectors() {
  // Collects the trigger levels that the unit's scene keys can send, without loading the whole
  // unit. A physical unit is read in a programming session and any other through quick reads; both
  // hand their way of reading to ReadActionSelectors.
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (unit->UnitNotFound) return;
  LoadApplications();
  if (unit->ActionSelectorsLoaded) return;
  if (unit->IsPhysicalUnit)
    LoadProgrammingInformation_ActionSelectors();
  else
    LoadQuickGet_ActionSelectors();
  // Reached only when the reading did not throw, so a failed attempt is repeated at the next call.
  // A save clears the flag again.
  unit->ActionSelectorsLoaded = true;
}

void TCoreViraInputMarloAgent::LoadQuickGet_ActionSelectors() {
  ReadActionSelectors([this](const std::string& Name) {
    SetParameter(Name, QuickGet(Name, true));
    // Checked after each parameter, so a malformed text stops the reading before it is used.
    RaiseParameterFormatError();
  });
}

void TCoreViraInputMarloAgent::LoadProgrammingInformation_ActionSelectors() {
  const std::string session = "ActSelSession";
  // Taken outside the try: if the lock itself fails, there is no session to end and nothing to
  // unlock.
  ParameterProgrammingLock(false);
  try {
    ParameterProgrammingStart(false, session, false);
    ParameterProgrammingLoad(false, true);
    ReadActionSelectors([this](const std::string& Name) { ParameterProgrammingGetOne(false, Name); });
  } catch (...) {
    try {
      // Ending and unlocking are tried separately, so that a failure of the first does not leave
      // the lock in place. Their own errors are only logged, and the exception that started this
      // is the one the caller sees.
      ParameterProgrammingEnd(false, session);
    } catch (...) {
      LogCaughtException("Ending the session " + session);
    }
    try {
      ParameterProgrammingUnlock(false);
    } catch (...) {
      LogCaughtException("Unlocking after the session " + session);
    }
    throw;
  }
  // On the normal path, errors in ending or unlocking do reach the caller.
  ParameterProgrammingEnd(false, session);
  ParameterProgrammingUnlock(false);
}

void TCoreViraInputMarloAgent::ReadActionSelectors(const std::function<void(const std::string&)>& Read) {
  TKelvoViraInputUnit* unit = GetViraUnit();
  // The selectors come first, because the other four parameters are read only once a scene key
  // turns up. A unit without scene keys costs a single read.
  Read("SceneKeySelector");
  const std::vector<int32_t> selectors = Bytes(SceneKeySelector);
  bool first = true;
  for (size_t i = 0; i < 8; ++i) {
    if (KeyInputListElement(selectors, i, 0) != 1) continue;
    if (first) {
      for (const char* name : {"JPCommand", "LPCommand", "LRCommand", "ControlAppGroupAddress"}) Read(name);
      first = false;
    }
    // Only keys that invoke a scene send a trigger level; modifying keys also have selector 1 but
    // another JP code.
    if (KeyInputListElement(Bytes(JPCommand), i, 0) != 14) continue;
    // Must follow the reading of ControlAppGroupAddress above, since the trigger level is looked
    // up in this group.
    unit->SetControlAppGroup(ControlGroupFromParameter(unit));
    const int32_t address = KeyInputListElement(Bytes(LPCommand), i, 0) * 16 + KeyInputListElement(Bytes(LRCommand), i, 0);
    if (address > 255)
      RaiseKeyInputParameterFormatError(LPCommand->GetName(), LPCommand->GetAsString(),
                                        Format("key %d names no trigger level", int(i) + 1));
    TLevel* level = unit->GetControlAppGroup()->Levels->FindLevelByAddress(address, true);
    // Two keys may send the same trigger level; it is listed once.
    if (unit->Levels->IndexOf(level) < 0) unit->Levels->Append(level);
  }
}

// ---------------------------------------------------------------------------

TKelvoViraInputMarloAgent::TKelvoViraInputMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  IDBacklightIllumination = new TBooleanMarloAttribute(am, "IDBacklightIllumination", std::string(), true);
  EnableNightlightOnPCx = new TBooleanMarloAttribute(am, "EnableNightlightOnPCx", std::string(), true);
  EnableNightlightOnPA6 = new TBooleanMarloAttribute(am, "EnableNightlightOnPA6", std::string(), true);
  PrimaryColour = new TIntArrayMarloAttribute(am, "PrimaryColour", std::string(), true);
}

bool TKelvoViraInputMarloAgent::KeepsViraExtras(TKelvoViraInputUnit* Unit) {
  // Decides in one place which units have the backlight, colour and nightlight parameters, so that
  // loading and saving agree on it.
  return !Unit->IsViraMultisensor() && !Unit->IsViraQMX();
}

void TKelvoViraInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreViraInputMarloAgent::AfterLoadProgrammingInformation();
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (KeepsViraExtras(unit)) unit->IDBacklightEnabled->SetAsBoolean(IDBacklightIllumination->AsBoolean());
  // The multisensor keeps its own parameters as read.
  if (unit->IsViraMultisensor()) return;
  // The nightlight flags go back as read while the nightlight is as loaded;
  // once the user changes it, all three are written as the save sets them.
  const std::vector<TQVAAttribute*> nightlight = NightlightParameters();
  std::vector<std::string> read;
  for (TQVAAttribute* p : nightlight) read.push_back(p->GetAsString());
  // Clears the flags and runs the save step to learn what an unchanged nightlight would write. If
  // EnableNightlight and EnableNightlightOnPA6 were both read as on, a unit that uses PA6 would
  // write off and on. Keep stores both versions, and the save can then return the pair as read.
  for (TQVAAttribute* p : nightlight) p->Clear();
  BeforeSaveSetNightlightValues();
  for (size_t i = 0; i < nightlight.size(); ++i) {
    unit->AsRead.Keep(nightlight[i]->GetName(), read[i], nightlight[i]->GetAsString());
    nightlight[i]->SetAsString(read[i]);
  }
  // Must come after the flags have their read texts back, and it disturbs them again, hence the
  // second round of restoring below.
  RememberParametersAsRead(unit);
  // The writing of the model's values just now set the nightlight flags.
  for (size_t i = 0; i < nightlight.size(); ++i) nightlight[i]->SetAsString(read[i]);
}

std::vector<TQVAAttribute*> TKelvoViraInputMarloAgent::NightlightParameters() {
  return {EnableNightlight, EnableNightlightOnPA6, EnableNightlightOnPCx};
}

void TKelvoViraInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreViraInputMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoViraInputUnit* unit = GetViraUnit();
  IDBacklightIllumination->SetAsBoolean(unit->IDBacklightEnabled->AsBoolean());
  IDBacklightIllumination->Programmable = KeepsViraExtras(unit);
  if (unit->IsViraMultisensor()) return;
  // Runs after the parent has written every parameter from the model, because the comparison with
  // the load needs the finished texts.
  GiveBackParametersAsRead(unit);
  const std::vector<TQVAAttribute*> nightlight = NightlightParameters();
  TParameterSetAsRead::TTexts texts;
  // The texts are collected and put back by position, so both loops must go through the same list.
  for (TQVAAttribute* p : nightlight) texts.emplace_back(p->GetName(), p->GetAsString());
  unit->AsRead.Restore(texts);
  for (size_t i = 0; i < nightlight.size(); ++i) nightlight[i]->SetAsString(texts[i].second);
}

void TKelvoViraInputMarloAgent::WriteParametersFromModel(TCoreKeyInputUnit* Unit) {
  TCoreViraInputMarloAgent::WriteParametersFromModel(Unit);
  IDBacklightIllumination->SetAsBoolean(GetViraUnit()->IDBacklightEnabled->AsBoolean());
}

std::vector<TQVAAttribute*> TKelvoViraInputMarloAgent::ParametersFromModel() {
  std::vector<TQVAAttribute*> parameters = TCoreViraInputMarloAgent::ParametersFromModel();
  parameters.insert(parameters.end(), {IDBacklightIllumination, PrimaryColour});
  return parameters;
}

void TKelvoViraInputMarloAgent::AfterLoadGetIndicatorValues() {
  TCoreViraInputMarloAgent::AfterLoadGetIndicatorValues();
  TKelvoViraInputUnit* unit = GetViraUnit();
  if (!KeepsViraExtras(unit)) return;
  // Calder indicators are always blue; their parameter is not read.
  const bool calder = unit->IsViraCalder();
  // The colours are parsed only for units that have them; a key without an entry gets colour
  // number 0.
  const std::vector<int32_t> colours = calder ? std::vector<int32_t>() : Integers(PrimaryColour, icBlue, icOrange);
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i)
    ViraIndicatorExtension(unit->InputKeys->GetItem(i))
        ->SetOnColor(calder ? icBlue : IntegerAsViraIndicatorColor(KeyInputListElement(colours, size_t(i), 0)));
}

void TKelvoViraInputMarloAgent::BeforeSaveSetIndicatorValues() {
  TCoreViraInputMarloAgent::BeforeSaveSetIndicatorValues();
  TKelvoViraInputUnit* unit = GetViraUnit();
  // Set before the early return, so that a unit without colours is also marked as not
  // programmable.
  PrimaryColour->Programmable = KeepsViraExtras(unit);
  if (!KeepsViraExtras(unit)) return;
  std::vector<int32_t> colours;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i)
    colours.push_back(unit->IsViraCalder()
                          ? 1
                          : ViraIndicatorColorAsInteger(ViraIndicatorExtension(unit->InputKeys->GetItem(i))->GetOnColor()));
  PrimaryColour->SetAsString(KeyInputDecimalList(colours));
}

void TKelvoViraInputMarloAgent::AfterLoadGetNightlightValues() {
  TKelvoViraInputUnit* unit = GetViraUnit();
  const bool pcx = unit->IsViraCalder() || unit->IsViraBrisa() || unit->IsViraTamar();
  // Each unit uses only one of the two flags, chosen by its model. The choice must match the one
  // in BeforeSaveSetNightlightValues, or a saved nightlight would be read from the wrong flag.
  unit->SetNightlightEnabled(pcx ? EnableNightlightOnPCx->AsBoolean() : EnableNightlightOnPA6->AsBoolean());
}

void TKelvoViraInputMarloAgent::BeforeSaveSetNightlightValues() {
  TKelvoViraInputUnit* unit = GetViraUnit();
  const bool extras = KeepsViraExtras(unit);
  // This flag is always written as off and the load takes nothing from it into the model; a value
  // read as on survives only through AsRead.
  EnableNightlight->SetAsBoolean(false);
  EnableNightlight->Programmable = extras;
  EnableNightlightOnPA6->Programmable = extras;
  EnableNightlightOnPCx->Programmable = extras;
  const bool pcx = unit->IsViraCalder() || unit->IsViraBrisa() || unit->IsViraTamar();
  // At most one of the two flags is on: the one this unit does not use is forced off, whatever it
  // was before.
  EnableNightlightOnPA6->SetAsBoolean(!pcx && unit->GetNightlightEnabled());
  EnableNightlightOnPCx->SetAsBoolean(pcx && unit->GetNightlightEnabled());
  EnableNightlightControl->Programmable = false;
}

// ---------------------------------------------------------------------------

TCoreViraProInputMarloAgent::TCoreViraProInputMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  DisableIR = new TBooleanMarloAttribute(am, "DisableIR", std::string(), true);
  DisableIRNEC = new TBooleanMarloAttribute(am, "DisableIRNEC", std::string(), true);
  KeyDisableGroup = new TMarloAttribute(am, "KeyDisableGroup", std::string(), true);
  KeyDisableGroupInvert = new TBooleanMarloAttribute(am, "KeyDisableGroupInvert", std::string(), true);
  CorridorLinkEnable = new TBooleanMarloAttribute(am, "CorridorLinkEnable", std::string(), true);
  CorridorMasterGroup = new TMarloAttribute(am, "CorridorMasterGroup", std::string(), true);
  CorridorGroupBlock = new TMarloAttribute(am, "CorridorGroupBlock", std::string(), true);
  CorridorOfficeGroupBlock = new TMarloAttribute(am, "CorridorOfficeGroupBlock", std::string(), true);
  JoinPrimaryApplication = new TMarloAttribute(am, "JoinPrimaryApplication", std::string(), true);
  JoinSecondaryApplication = new TMarloAttribute(am, "JoinSecondaryApplication", std::string(), true);
  DualJoinPrimaryApplication = new TMarloAttribute(am, "DualJoinPrimaryApplication", std::string(), true);
  DualJoinSecondaryApplication = new TMarloAttribute(am, "DualJoinSecondaryApplication", std::string(), true);
  SecondApplicationBlocks = new TMarloAttribute(am, "SecondApplicationBlocks", std::string(), true);
}

TCoreViraProInputUnit* TCoreViraProInputMarloAgent::GetCoreViraProUnit() {
  auto* unit = dynamic_cast<TCoreViraProInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TCoreViraProInputUnit");
  return unit;
}

void TCoreViraProInputMarloAgent::GetBlockApplications() {
  TCoreViraProInputUnit* unit = GetCoreViraProUnit();
  const int32_t mask = Number(SecondApplicationBlocks, 0, 0, 0xFFFF);
  const bool supported = unit->IsSecondaryApplicationSupported();
  // Bit i belongs to block i, counted from 0, so a mask of 5 puts the first and third blocks on
  // the secondary application. A unit that does not support one gets the primary for all its
  // blocks.
  for (int i = 0; i < unit->Blocks->GetCount(); ++i)
    unit->Blocks->GetItem(i)->SetSecondaryApplication(supported && i < 16 && (mask & (1 << i)) != 0);
}

void TCoreViraProInputMarloAgent::CheckServerValues() {
  TKelvoViraInputMarloAgent::CheckServerValues();
  TCoreViraProInputUnit* unit = GetCoreViraProUnit();
  Number(SecondApplicationBlocks, 0, 0, 0xFFFF);
  // The narrower bank range applies only to units with this property; for the others the load
  // takes nothing from the parameter here.
  if (unit->InfraredBankPropertyEnabled()) Number(InfraRedBank, 0, irPBankAB, irPBankGH);
  for (TQVAAttribute* address : {KeyDisableGroup, CorridorMasterGroup, JoinPrimaryApplication,
                                 JoinSecondaryApplication, DualJoinPrimaryApplication, DualJoinSecondaryApplication})
    Number(address, 255, 0, 255);
  // Any whole number passes, because the load treats an index outside the unit's blocks as no
  // block.
  for (TQVAAttribute* index : {CorridorGroupBlock, CorridorOfficeGroupBlock}) Number(index, -1, INT32_MIN, INT32_MAX);
}

void TCoreViraProInputMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoViraInputMarloAgent::AfterLoadProgrammingInformation();
  TCoreViraProInputUnit* unit = GetCoreViraProUnit();
  if (unit->InfraredBankPropertyEnabled()) {
    unit->SetInfraredBankP(IntegerToViraProInfraredBank(Number(InfraRedBank, 0, irPBankAB, irPBankGH)));
    // Both parameters disable a receiver while the model enables it, so they are inverted here and
    // again at save time.
    unit->SetInfraredNorvane(!DisableIR->AsBoolean());
    unit->SetInfraredNEC(!DisableIRNEC->AsBoolean());
  }
  TKELVOApplication* primary = unit->GetApplicationObject();
  auto groupOf = [primary](TQVAAttribute* Parameter) -> TKelvoGroup* {
    const int32_t address = Number(Parameter, 255, 0, 255);
    // An empty parameter counts as address 255 and is looked up like any other. The result is null
    // only without a primary application, and AddressOf writes 255 for that too.
    return primary ? primary->Groups->FindOrCreateGroupByAddress(address) : nullptr;
  };
  unit->SetKeyDisableGroup(groupOf(KeyDisableGroup));
  unit->SetKeyDisableGroupInvert(KeyDisableGroupInvert->AsBoolean());
  unit->SetCorridorLinkActive(CorridorLinkEnable->AsBoolean());
  unit->SetCorridorLinkGroup(groupOf(CorridorMasterGroup));
  auto blockAt = [unit](TQVAAttribute* Parameter) -> TInputBlock* {
    const int32_t index = Number(Parameter, -1, INT32_MIN, INT32_MAX);
    // Null stands for no block; the save writes it as -1, which leads back here to null.
    return index >= 0 && index < unit->Blocks->GetCount() ? unit->Blocks->GetItem(index) : nullptr;
  };
  unit->SetCorridorLinkCorridorBlock(blockAt(CorridorGroupBlock));
  unit->SetCorridorLinkOfficeBlock(blockAt(CorridorOfficeGroupBlock));
  TKelvoNetwork* network = unit->GetNetwork();
  auto applicationOf = [network](TQVAAttribute* Parameter) -> TKELVOApplication* {
    const int32_t address = Number(Parameter, 255, 0, 255);
    return network ? network->FindOrCreateApplicationByAddress(address) : nullptr;
  };
  unit->SetJoinPrimaryApplication(applicationOf(JoinPrimaryApplication));
  unit->SetJoinSecondaryApplication(applicationOf(JoinSecondaryApplication));
  unit->SetDualJoinPrimaryApplication(applicationOf(DualJoinPrimaryApplication));
  unit->SetDualJoinSecondaryApplication(applicationOf(DualJoinSecondaryApplication));
}

void TCoreViraProInputMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoViraInputMarloAgent::BeforeSaveProgrammingInformation();
  TCoreViraProInputUnit* unit = GetCoreViraProUnit();
  int32_t mask = 0;
  if (unit->IsSecondaryApplicationSupported())
    for (int i = 0; i < unit->Blocks->GetCount() && i < 8; ++i)
      if (unit->Blocks->GetItem(i)->GetSecondaryApplication()) mask |= 1 << i;
  SecondApplicationBlocks->SetAsString(IntToStr(mask & 0xFF));
  const bool banks = unit->InfraredBankPropertyEnabled();
  // Replaces the text the parent wrote from the other infrared bank setting, so it has to come
  // after the call to the parent.
  InfraRedBank->SetAsString(IntToStr(ViraProInfraredBankToInteger(unit->GetInfraredBankP())));
  DisableIR->SetAsBoolean(!unit->GetInfraredNorvane());
  DisableIRNEC->SetAsBoolean(!unit->GetInfraredNEC());
  InfraRedBank->Programmable = banks;
  DisableIR->Programmable = banks;
  DisableIRNEC->Programmable = banks;
  KeyDisableGroup->SetAsString(IntToStr(AddressOf(unit->GetKeyDisableGroup())));
  KeyDisableGroupInvert->SetAsBoolean(unit->GetKeyDisableGroupInvert());
  JoinPrimaryApplication->SetAsString(IntToStr(AddressOf(unit->GetJoinPrimaryApplication())));
  JoinSecondaryApplication->SetAsString(IntToStr(AddressOf(unit->GetJoinSecondaryApplication())));
  DualJoinPrimaryApplication->SetAsString(IntToStr(AddressOf(unit->GetDualJoinPrimaryApplication())));
  DualJoinSecondaryApplication->SetAsString(IntToStr(AddressOf(unit->GetDualJoinSecondaryApplication())));
  // The four join applications are read into the model and turned into text again, but this save
  // never programs them.
  for (TQVAAttribute* join :
       {JoinPrimaryApplication, JoinSecondaryApplication, DualJoinPrimaryApplication, DualJoinSecondaryApplication})
    join->Programmable = false;
  CorridorLinkEnable->SetAsBoolean(unit->GetCorridorLinkActive());
  CorridorMasterGroup->SetAsString(IntToStr(AddressOf(unit->GetCorridorLinkGroup())));
  TInputBlock* corridor = unit->GetCorridorLinkCorridorBlock();
  TInputBlock* office = unit->GetCorridorLinkOfficeBlock();
  CorridorGroupBlock->SetAsString(IntToStr(corridor ? unit->Blocks->IndexOf(corridor) : -1));
  CorridorOfficeGroupBlock->SetAsString(IntToStr(office ? unit->Blocks->IndexOf(office) : -1));
}

void TCoreViraProInputMarloAgent::GetPhysicalGroups() {
  TCoreViraProInputUnit* unit = GetCoreViraProUnit();
  const std::optional<std::string> slotGroups = GetIfPresent(unit->GetAddressAsPath(), "SlotGroups");
  // Without slot groups from the server the unit's group list is left as it is.
  if (!slotGroups) return;
  const std::string quick = Trim(QuickGet("SecondApplicationBlocks", false));
  // A quick read that gives no whole number counts as 0, which puts every slot on the primary
  // application; so does a number outside the range, in the catch below.
  SecondApplicationBlocks->SetAsString(IsIntegerStr(quick) ? quick : std::string("0"));
  int32_t mask = 0;
  try {
    mask = ServerNumber("SecondApplicationBlocks", SecondApplicationBlocks->GetAsString(), 0, 0xFFFF);
  } catch (const EMarloUnitParameterFormatError&) {
    mask = 0;
  }
  const bool supported = unit->IsSecondaryApplicationSupported();
  TKELVOApplication* primary = unit->GetApplicationObject();
  TKELVOApplication* secondary = unit->GetApplication2Object();
  TStringList items;
  items.SetCommaText(*slotGroups);
  // Every address is checked before the first group is made; an item that
  // is no decimal number ("FF" for an unused slot) holds no group.
  std::vector<std::pair<int, int32_t>> slots;
  for (int i = 0; i < items.Count(); ++i)
    if (IsIntegerStr(Trim(items[i]))) slots.emplace_back(i, ServerNumber("SlotGroups", items[i], 0, 255));
  for (const auto& [i, address] : slots) {
    const bool onSecondary = supported && i < 16 && (mask & (1 << i)) != 0;
    TKELVOApplication* application =
        !onSecondary ? primary : (secondary && secondary->GetAddressAsInteger() != 255 ? secondary : nullptr);
    // A slot marked for a secondary application that is not there, or has address 255, is dropped
    // and not moved to the primary, where the same address would be another group.
    if (!application) continue;
    TKelvoGroup* group = application->Groups->FindOrCreateGroupByAddress(address);
    TFlashWorkSpace* workspace = group->GetWorkSpace();
    QVAAssert(workspace != nullptr, "Workspace is nil");
    QVAAssert(workspace->FindObjectByOID(group->GetOID()) == group, "Newly Added Group not found in its own workspace");
    unit->Groups->Append(group);
  }
}

// ---------------------------------------------------------------------------

TKelvoViraProInputMarloAgent::TKelvoViraProInputMarloAgent() {
  NightlightColour = new TMarloAttribute(GetAttributeManager(), "NightlightColour", std::string(), true);
}

void TKelvoViraProInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreViraProInputMarloAgent::AfterLoadProgrammingInformation();
  auto* unit = dynamic_cast<TKelvoViraProInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoViraProInputUnit");
  unit->SetNightlightColour(IntegerToViraProNightlightColour(NightlightColour->AsInteger()));
}

void TKelvoViraProInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreViraProInputMarloAgent::BeforeSaveProgrammingInformation();
  auto* unit = dynamic_cast<TKelvoViraProInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TKelvoViraProInputUnit");
  NightlightColour->SetAsString(IntToStr(ViraProNightlightColourToInteger(unit->GetNightlightColour())));
  // The colour is turned into text for every unit but programmed only for this model.
  NightlightColour->Programmable = unit->IsViraBrisa();
}
