/*
 * Moves the multisensor's own parameters between attribute text and the TKelvoMultisensorUnit
 * model, and fetches its live readings. A load parses the numbers into locals, lets the base agent
 * do its part, fills the model and then hands the parameters to the unit's ParametersAsRead; a
 * save runs the base agent first, writes the model back as text and consults ParametersAsRead
 * again. AgentLoad turns aside to a live query when it meets one of the two reading verbs. Keys,
 * blocks, banks and occupancy records are matched by position, so both directions first compare
 * the collection sizes. The LightLevel text is shared with the base agent.
 */
#include "QVA_TKelvoMultisensorMarloAgent.h"

#include <climits>
#include <sstream>
#include <cmath>
#include <vector>

#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_ListsLongerThanUnits.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TDETPILL.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TKelvoMultisensorMarloAgent);

namespace {

// AgentLoad compares against these verbs, and RegisterMultisensorAgents makes them known to the
// factory. The unit model starts its ambient refresh with the same text as the first one, so the
// two strings have to stay equal.
const char* const AgentAmbientLightVerb = "UnitDETPILLGetAmbientLight";
const char* const PotentiometerVerb = "UnitDETPILLGetPotentiometerAB";
// Elements of "LightLevel" past the blocks' levels: the power-up states.
constexpr size_t LightPowerUpElement = 8;
// WithElement counts from zero, so 8 and 9 are the ninth and tenth items of the list.
constexpr size_t OccupancyPowerUpElement = 9;

// nearbyint follows the current rounding mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }

// Takes the bounds from the caller because later steps rely on them: 0 to 3 for numbers that
// become enums, 0 to 255 for bytes, group addresses and key masks.
int32_t Number(TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max) {
  return KeyInputParameterInteger(Parameter->GetName(), Parameter->GetAsString(), Default, Min, Max);
}

// Any integer: indexes outside the collections stand for none.
int32_t Index(TQVAAttribute* Parameter) { return Number(Parameter, -1, INT32_MIN, INT32_MAX); }

// Packs one flag of the records into a number, record i into bit i, the reverse of the bit tests
// made on loading. With the flag set on records 0 and 2 the result is 1 + 4 = 5.
int32_t Mask(TInputKeyOccupancyCollection* Records, bool (TInputKeyOccupancy::*Flag)()) {
  int32_t mask = 0;
  // Stopping at 31 keeps the shift clear of the sign bit of int32_t; records from position 31 on
  // add nothing to the mask.
  for (int i = 0; i < Records->GetCount() && i < 31; ++i)
    if ((Records->GetItem(i)->*Flag)()) mask |= 1 << i;
  return mask;
}

// The store flag wins over the list element. Without it 255 alone means enabled, so 0 and 128 both
// come out as disabled; this loses the exact number, which is why the load keeps the raw element
// beside the state.
TKelvoMultisensorPowerUpState PowerUpState(bool Store, int32_t Element) {
  if (Store) return pfRestore;
  return Element == 255 ? pfEnabled : pfDisabled;
}

// Sets element Index of a blank-separated list, lengthening it with 0 items.
std::string WithElement(const std::string& List, size_t Index, int32_t Value) {
  // Splits on white space and joins again with one blank after each item, the last included. List
  // "10 20" with Index 3 and Value 255 grows to four items and returns "10 20 0 255 "; an empty
  // list yields zeros up to the new element.
  std::vector<std::string> items;
  std::istringstream words(List);
  for (std::string word; words >> word;) items.push_back(word);
  while (items.size() <= Index) items.push_back("0");
  items[Index] = IntToStr(Value);
  std::string out;
  for (const std::string& item : items) out += item + " ";
  return out;
}

// Does not return, so callers can go on as if the two collections were equally long.
void RaiseMismatch(const std::string& What) {
  throw EMarloUnitParameterFormatError("Multisensor Agent : " + What + " mismatch");
}

}  // namespace

// Pairs the unit class with this agent class in the factory. The verbs are registered from the
// same constants that AgentLoad tests, so a renamed verb stays in step on both sides.
void RegisterMultisensorAgents() {
  TMarloAgentFactory& factory = MarloAgentFactory();
  factory.RegisterAgent(TDETPILL::StaticClass(), TKelvoMultisensorMarloAgent::StaticClass());
  RegisterListLongerThanUnits(TCoreKeyInputMarloAgent::StaticClass(), "GroupAddress");
  factory.RegisterVerb(AgentAmbientLightVerb);
  factory.RegisterVerb(PotentiometerVerb);
}

TKelvoMultisensorMarloAgent::TKelvoMultisensorMarloAgent() {
  // The text given to each attribute is the parameter name, so changing it changes what is
  // exchanged with the unit. InfraRedBank and LightLevel, which the methods below also read and
  // write, are inherited and not made here.
  TAttributeManager* am = GetAttributeManager();
  const std::string none;
  PIRLightMovement = new TMarloAttribute(am, "PIRLightMovement", none, true);
  PIRDarkMovement = new TMarloAttribute(am, "PIRDarkMovement", none, true);
  PIRDark = new TMarloAttribute(am, "PIRDark", none, true);
  DisableIR = new TBooleanMarloAttribute(am, "DisableIR", none, true);
  IRBankKeyOffset = new TMarloAttribute(am, "IRBankKeyOffset", none, true);
  CorridorLinkOfficeBlock = new TMarloAttribute(am, "CorridorLinkOfficeBlock", none, true);
  CorridorLinkBlock = new TMarloAttribute(am, "CorridorLinkBlock", none, true);
  CorridorLinkActive = new TBooleanMarloAttribute(am, "CorridorLinkActive", none, true);
  BroadcastBlock = new TMarloAttribute(am, "BroadcastBlock", none, true);
  BroadcastActive = new TMarloAttribute(am, "BroadcastActive", none, true);
  IndicatorControl = new TMarloAttribute(am, "IndicatorControl", none, true);
  PECTargetLux = new TMarloAttribute(am, "PECTargetLux", none, true);
  PECMarginLux = new TMarloAttribute(am, "PECMarginLux", none, true);
  PECScaleFactor = new TMarloAttribute(am, "PECScaleFactor", none, true);
  BlockGroupLogic = new TBooleanArrayMarloAttribute(am, "BlockGroupLogic", none, true);
  BlockBankSwitchActive = new TBooleanArrayMarloAttribute(am, "BlockBankSwitchActive", none, true);
  PIREnablerGroup = new TMarloAttribute(am, "PIREnablerGroup", none, true);
  PECEnablerGroup = new TMarloAttribute(am, "PECEnablerGroup", none, true);
  SingleJoinEnablerGroup = new TMarloAttribute(am, "SingleJoinEnablerGroup", none, true);
  DualJoinEnablerGroup = new TMarloAttribute(am, "DualJoinEnablerGroup", none, true);
  CorridorLinkEnablerGroup = new TMarloAttribute(am, "CorridorLinkEnablerGroup", none, true);
  SingleJoinEnablerControlGroup = new TMarloAttribute(am, "SingleJoinEnablerControlGroup", none, true);
  DualJoinEnablerControlGroup = new TMarloAttribute(am, "DualJoinEnablerControlGroup", none, true);
  PECFunctionBlock = new TMarloAttribute(am, "PECFunctionBlock", none, true);
  PECFunctionActive = new TBooleanMarloAttribute(am, "PECFunctionActive", none, true);
  PECFunctionIRKey = new TMarloAttribute(am, "PECFunctionIRKey", none, true);
  PECFunctionIRActive = new TBooleanMarloAttribute(am, "PECFunctionIRActive", none, true);
  PIRFunctionIRKey = new TMarloAttribute(am, "PIRFunctionIRKey", none, true);
  PIRFunctionIRActive = new TBooleanMarloAttribute(am, "PIRFunctionIRActive", none, true);
  PECLevelStore = new TBooleanMarloAttribute(am, "PECLevelStore", none, true);
  PIRLevelStore = new TBooleanMarloAttribute(am, "PIRLevelStore", none, true);
  PECEnablerGroupLogic = new TBooleanMarloAttribute(am, "PECEnablerGroupLogic", none, true);
  PIREnablerGroupLogic = new TBooleanMarloAttribute(am, "PIREnablerGroupLogic", none, true);
  // The two calibration attributes differ from the rest in their last argument. They are left out
  // of SensorParameters, and neither the load nor WriteSensorParameters touches them.
  PECCalibrationFactor = new TMarloAttribute(am, "PECCalibrationFactor", none, false);
  PECCalibrationNegative = new TBooleanMarloAttribute(am, "PECCalibrationNegative", none, false);
  PotentiometerAFunction = new TMarloAttribute(am, "PotentiometerAFunction", none, true);
  PotentiometerBFunction = new TMarloAttribute(am, "PotentiometerBFunction", none, true);
  PotentiometerATimerBlock = new TMarloAttribute(am, "PotentiometerATimerBlock", none, true);
  PotentiometerBTimerBlock = new TMarloAttribute(am, "PotentiometerBTimerBlock", none, true);
}

// Callers use the result without a null test of their own, so the assert is the place where a unit
// of another type shows up.
TKelvoMultisensorUnit* TKelvoMultisensorMarloAgent::KelvoUnit() {
  auto* unit = dynamic_cast<TKelvoMultisensorUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, "FlashObject is not TKelvoMultisensorUnit");
  return unit;
}

// The first match decides: with both reading verbs present just the ambient light is queried. A
// reading verb bypasses the base agent's load, so the programmed parameters are not fetched along
// with it.
void TKelvoMultisensorMarloAgent::AgentLoad(const TVerbs& Verbs) {
  if (IsInVerbs(AgentAmbientLightVerb, Verbs))
    QueryAmbientLight();
  else if (IsInVerbs(PotentiometerVerb, Verbs))
    QueryPotentiometerReadings();
  else
    TKelvoViraInputMarloAgent::AgentLoad(Verbs);
}

// Works in a fixed order: compare sizes, parse numbers into locals, run the base agent, set the
// model, remember the parameters. A new numeric parameter should be parsed with the others above
// the base call, not inside a setter call, or a bad value would stop the load halfway through the
// model.
void TKelvoMultisensorMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoMultisensorUnit* unit = KelvoUnit();
  // Mask bits and bank flags are assigned by position, so each key needs its occupancy record and
  // each block its bank. The unit's refresh methods add those items; this check stops the load
  // when the counts differ.
  if (unit->OccupancyKeys->GetCount() != unit->InputKeys->GetCount()) RaiseMismatch("Key");
  if (unit->LightLevelBanks->GetCount() != unit->Blocks->GetCount()) RaiseMismatch("Block");

  // Every sensor value is read and checked before the model changes.
  const int32_t lightMask = Number(PIRLightMovement, 0, 0, 255);
  const int32_t darkMask = Number(PIRDarkMovement, 0, 0, 255);
  const int32_t sunsetMask = Number(PIRDark, 0, 0, 255);
  const int32_t irBank = Number(InfraRedBank, 0, 0, 3);
  const int32_t keyOffset = Index(IRBankKeyOffset);
  // 255 is the default for the group addresses read here, the same number WriteSensorParameters
  // puts into the four join groups.
  const int32_t corridorGroup = Number(CorridorLinkEnablerGroup, 255, 0, 255);
  const int32_t officeBlock = Index(CorridorLinkOfficeBlock);
  const int32_t corridorBlock = Index(CorridorLinkBlock);
  const int32_t broadcastBlock = Index(BroadcastBlock);
  const int32_t broadcast = Number(BroadcastActive, 0, INT32_MIN, INT32_MAX);
  // The bound 0 to 3 matches the check inside the enum conversions, which throw a plain Exception
  // for other numbers. The potentiometer functions below use the same bound for the same reason.
  const TKelvoMultisensorIndicatorControl indicator =
      IntegerToMultisensorIndicatorControl(Number(IndicatorControl, 0, 0, 3));
  const int32_t scale = Number(PECScaleFactor, 0, INT32_MIN, INT32_MAX);
  const int32_t targetByte = Number(PECTargetLux, 0, 0, 255);
  const int32_t marginByte = Number(PECMarginLux, 0, 0, 255);
  const int32_t maintBlock = Index(PECFunctionBlock);
  const int32_t maintGroup = Number(PECEnablerGroup, 255, 0, 255);
  const int32_t occupancyGroup = Number(PIREnablerGroup, 255, 0, 255);
  const int32_t lightKey = Index(PECFunctionIRKey);
  const int32_t occupancyKey = Index(PIRFunctionIRKey);
  const TKelvoPotentiometerFunction potA = IntegerToPotentiometerFunction(Number(PotentiometerAFunction, 0, 0, 3));
  const int32_t potABlock = Index(PotentiometerATimerBlock);
  const TKelvoPotentiometerFunction potB = IntegerToPotentiometerFunction(Number(PotentiometerBFunction, 0, 0, 3));
  const int32_t potBBlock = Index(PotentiometerBTimerBlock);
  const std::vector<int32_t> levels = KeyInputParameterBytes(LightLevel->GetName(), LightLevel->GetAsString());

  // Stands after the parsing, so a value refused above ends the load before the base agent acts.
  TKelvoViraInputMarloAgent::AfterLoadProgrammingInformation();

  // The formula depends on the firmware version and must be the same one on saving, since it
  // selects both the lux scale and the meaning of the margin byte.
  const int32_t formula = unit->GetLuxFormula();
  TInputKeyCollection* keys = unit->InputKeys;
  TInputBlockCollection* blocks = unit->Blocks;
  // The bank number has no value for "none": a save writes 0 for it, which is also the first bank.
  // The separate DisableIR flag therefore overrides the number.
  unit->SetInfraredBankM(DisableIR->AsBoolean() ? irMBankNone : IntegerToMultisensorInfraredBank(irBank));
  // The parameter holds a position counted from zero while key numbers start at one, so 0 selects
  // key 1, and -1 asks for key number 0. The two function keys further down are shifted in the
  // same way.
  unit->SetInfraredKeyOffset(keys->ItemByKeyNumber(keyOffset + 1));
  unit->SetCorridorLinkGroup(FindGroupBySimpleAddress(unit, corridorGroup));
  unit->SetCorridorLinkOfficeBlock(blocks->ItemByIndex(officeBlock));
  unit->SetCorridorLinkCorridorBlock(blocks->ItemByIndex(corridorBlock));
  unit->SetCorridorLinkActive(CorridorLinkActive->AsBoolean());
  unit->SetLightLevelBroadcastBlock(blocks->ItemByIndex(broadcastBlock));
  // This parameter is a number and not a flag: 1 to 6 count as active, while 0, 7 and negative
  // numbers count as inactive.
  unit->SetLightLevelBroadcastActive(broadcast >= 1 && broadcast <= 6);
  unit->SetIndicatorControl(indicator);
  unit->SetLightLevelScale(scale);
  if (formula == 0) {
    unit->SetLightLevelTargetLux(ByteToLux4080(targetByte));
    unit->SetLightLevelMarginPerc(Wacko28ByteToPercentage(static_cast<uint8_t>(marginByte)));
  } else {
    // For the other formulas the margin byte is on the same scale as the target byte, and the
    // model wants it as a percentage of the target. Target 80 and margin 20 give 20 / 80 * 100 =
    // 25. A target of 0 gives 0 and avoids the division.
    unit->SetLightLevelTargetLux(MultisensorByteToLux(formula, targetByte));
    unit->SetLightLevelMarginPerc(targetByte == 0 ? 0 : RoundHalfEven(double(marginByte) / targetByte * 100));
  }
  for (int i = 0; i < unit->LightLevelBanks->GetCount(); ++i) {
    TInputBlockBankSwitch* bank = unit->LightLevelBanks->GetItem(i);
    // Activating a bank can run its SwitchActiveChanged, which lowers the low lux level when it
    // lies above the high one.
    bank->SetSwitchActive(BlockBankSwitchActive->AsArrayBoolean(i, true));
    bank->SetEnableGroupOff(BlockGroupLogic->AsArrayBoolean(i, true));
  }
  unit->SetLightLevelMaintBlock(blocks->ItemByIndex(maintBlock));
  unit->SetLightLevelMaintEnableGroup(FindGroupBySimpleAddress(unit, maintGroup));
  unit->SetLightLevelMaintEnableGroupOff(PECEnablerGroupLogic->AsBoolean());
  unit->SetLightLevelMaintActive(PECFunctionActive->AsBoolean());
  for (int i = 0; i < unit->OccupancyKeys->GetCount(); ++i) {
    TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(i);
    // Record i takes bit i, so a dark mask of 6 sets the flag on records 1 and 2 and clears it on
    // the others. The masks end at 255, hence records from position 8 on get false, and from 31 on
    // no shift is made at all.
    const int32_t bit = i < 31 ? 1 << i : 0;
    record->SetLightAndMovement(lightMask & bit);
    record->SetDarkAndMovement(darkMask & bit);
    record->SetSunset(sunsetMask & bit);
  }
  unit->SetOccupancyEnableGroup(FindGroupBySimpleAddress(unit, occupancyGroup));
  unit->SetOccupancyEnableGroupOff(PIREnablerGroupLogic->AsBoolean());
  unit->SetInfraredLightLevelKey(keys->ItemByKeyNumber(lightKey + 1));
  unit->SetInfraredLightLevelActive(PECFunctionIRActive->AsBoolean());
  unit->SetInfraredOccupancyKey(keys->ItemByKeyNumber(occupancyKey + 1));
  unit->SetInfraredOccupancyActive(PIRFunctionIRActive->AsBoolean());
  unit->SetPotentiometerAFunction(potA);
  unit->SetPotentiometerABlock(blocks->ItemByIndex(potABlock));
  unit->SetPotentiometerBFunction(potB);
  unit->SetPotentiometerBBlock(blocks->ItemByIndex(potBBlock));
  // A list too short for the element falls back to 0 here, which means disabled unless the store
  // flag is set.
  unit->SetPowerUpLightLevelState(
      PowerUpState(PECLevelStore->AsBoolean(), KeyInputListElement(levels, LightPowerUpElement, 0)));
  unit->SetPowerUpOccupancyState(
      PowerUpState(PIRLevelStore->AsBoolean(), KeyInputListElement(levels, OccupancyPowerUpElement, 0)));
  // Keeps the raw element next to the state made from it. The fallback is -1 this time, so that
  // saving can tell an element that was missing from one that was really 0.
  unit->PowerUpLightLevelAsRead = {unit->GetPowerUpLightLevelState(),
                                   KeyInputListElement(levels, LightPowerUpElement, -1)};
  unit->PowerUpOccupancyAsRead = {unit->GetPowerUpOccupancyState(),
                                  KeyInputListElement(levels, OccupancyPowerUpElement, -1)};
  // Has to come last: the callback writes the parameters from the model, which must hold the
  // loaded values by then. It captures this agent, so it may run only while the agent exists.
  unit->ParametersAsRead.Remember(SensorParameters(), [this] { WriteSensorParameters(); });
}

// The load and the save pass this same list to ParametersAsRead. The single flags are left out,
// but the two boolean arrays are in it; another numeric or list parameter added to
// WriteSensorParameters belongs here too.
std::vector<TQVAAttribute*> TKelvoMultisensorMarloAgent::SensorParameters() {
  return {PIRLightMovement,         PIRDarkMovement,        PIRDark,
          IRBankKeyOffset,          CorridorLinkOfficeBlock, CorridorLinkBlock,
          BroadcastBlock,           BroadcastActive,         IndicatorControl,
          PECTargetLux,             PECMarginLux,            PECScaleFactor,
          BlockGroupLogic,          BlockBankSwitchActive,   PIREnablerGroup,
          PECEnablerGroup,          SingleJoinEnablerGroup,  DualJoinEnablerGroup,
          CorridorLinkEnablerGroup, SingleJoinEnablerControlGroup, DualJoinEnablerControlGroup,
          PECFunctionBlock,         PECFunctionIRKey,        PIRFunctionIRKey,
          PotentiometerAFunction,   PotentiometerBFunction,  PotentiometerATimerBlock,
          PotentiometerBTimerBlock, InfraRedBank,            LightLevel};
}

// The base agent goes first because WriteSensorParameters edits the LightLevel text as it finds it
// and sets InfraRedBank itself. KeepUnedited follows the writing, since it works on the parameters
// just written.
void TKelvoMultisensorMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoViraInputMarloAgent::BeforeSaveProgrammingInformation();
  WriteSensorParameters();
  KelvoUnit()->ParametersAsRead.KeepUnedited(SensorParameters());
}

// Mirrors the load, setter for setter, and serves both the save and the callback given to
// ParametersAsRead. A conversion changed here needs its counterpart changed in
// AfterLoadProgrammingInformation.
void TKelvoMultisensorMarloAgent::WriteSensorParameters() {
  TKelvoMultisensorUnit* unit = KelvoUnit();
  if (unit->OccupancyKeys->GetCount() != unit->InputKeys->GetCount()) RaiseMismatch("Key");
  if (unit->LightLevelBanks->GetCount() != unit->Blocks->GetCount()) RaiseMismatch("Block");
  TInputKeyCollection* keys = unit->InputKeys;
  TInputBlockCollection* blocks = unit->Blocks;

  InfraRedBank->SetAsString(IntToStr(MultisensorInfraredBankToInteger(unit->GetInfraredBankM())));
  InfraRedBank->Programmable = true;
  // This method puts 255 into the four join groups whatever the load brought, as the model has no
  // property for them.
  for (TMarloAttribute* unused :
       {SingleJoinEnablerGroup, DualJoinEnablerGroup, SingleJoinEnablerControlGroup, DualJoinEnablerControlGroup})
    unused->SetAsString("255");
  DisableIR->SetAsBoolean(unit->GetInfraredBankM() == irMBankNone);
  // Writes the position in the key collection. The load adds 1 to get a key number, so both sides
  // rest on key number i + 1 standing at position i.
  IRBankKeyOffset->SetAsString(IntToStr(keys->IndexOf(unit->GetInfraredKeyOffset())));
  CorridorLinkEnablerGroup->SetAsString(IntToStr(GroupAsAddress(unit->GetCorridorLinkGroup())));
  CorridorLinkOfficeBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetCorridorLinkOfficeBlock())));
  CorridorLinkBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetCorridorLinkCorridorBlock())));
  CorridorLinkActive->SetAsBoolean(unit->GetCorridorLinkActive());
  BroadcastBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetLightLevelBroadcastBlock())));
  // The model keeps just on or off, so a loaded 2 is written as 4 here; 4 lies inside the range 1
  // to 6 that the load accepts as active.
  BroadcastActive->SetAsString(unit->GetLightLevelBroadcastActive() ? "4" : "0");
  IndicatorControl->SetAsString(IntToStr(MultisensorIndicatorControlToInteger(unit->GetIndicatorControl())));
  PECScaleFactor->SetAsString(IntToStr(unit->GetLightLevelScale()));

  const int32_t formula = unit->GetLuxFormula();
  if (formula == 0) {
    // The mask keeps the low eight bits, so the text stays within the 0 to 255 that the load
    // allows.
    PECTargetLux->SetAsString(IntToStr(Lux4080ToByte(unit->GetLightLevelTargetLux()) & 255));
    PECMarginLux->SetAsString(IntToStr(PercentageToWacko28Byte(unit->GetLightLevelMarginPerc()) & 255));
  } else {
    const int32_t target = MultisensorLuxToByte(formula, unit->GetLightLevelTargetLux()) & 255;
    PECTargetLux->SetAsString(IntToStr(target));
    // Uses the target byte just written and not the lux value, because the load divides by that
    // byte. A margin of 25 percent with target 80 gives 20, which loads as 25 again.
    PECMarginLux->SetAsString(IntToStr(RoundHalfEven(unit->GetLightLevelMarginPerc() / 100.0 * target)));
  }
  std::vector<bool> active;
  std::vector<bool> logic;
  for (int i = 0; i < unit->LightLevelBanks->GetCount(); ++i) {
    active.push_back(unit->LightLevelBanks->GetItem(i)->GetSwitchActive());
    logic.push_back(unit->LightLevelBanks->GetItem(i)->GetEnableGroupOff());
  }
  BlockBankSwitchActive->SetArrayBooleans(active);
  BlockGroupLogic->SetArrayBooleans(logic);
  PECFunctionBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetLightLevelMaintBlock())));
  PECEnablerGroup->SetAsString(IntToStr(GroupAsAddress(unit->GetLightLevelMaintEnableGroup())));
  PECEnablerGroupLogic->SetAsBoolean(unit->GetLightLevelMaintEnableGroupOff());
  PECFunctionActive->SetAsBoolean(unit->GetLightLevelMaintActive());
  TInputKeyOccupancyCollection* records = unit->OccupancyKeys;
  PIRLightMovement->SetAsString(IntToStr(Mask(records, &TInputKeyOccupancy::GetLightAndMovement)));
  PIRDarkMovement->SetAsString(IntToStr(Mask(records, &TInputKeyOccupancy::GetDarkAndMovement)));
  PIRDark->SetAsString(IntToStr(Mask(records, &TInputKeyOccupancy::GetSunset)));
  PIREnablerGroup->SetAsString(IntToStr(GroupAsAddress(unit->GetOccupancyEnableGroup())));
  PIREnablerGroupLogic->SetAsBoolean(unit->GetOccupancyEnableGroupOff());
  PECFunctionIRKey->SetAsString(IntToStr(keys->IndexOf(unit->GetInfraredLightLevelKey())));
  PECFunctionIRActive->SetAsBoolean(unit->GetInfraredLightLevelActive());
  PIRFunctionIRKey->SetAsString(IntToStr(keys->IndexOf(unit->GetInfraredOccupancyKey())));
  PIRFunctionIRActive->SetAsBoolean(unit->GetInfraredOccupancyActive());
  PotentiometerAFunction->SetAsString(IntToStr(PotentiometerFunctionToInteger(unit->GetPotentiometerAFunction())));
  PotentiometerATimerBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetPotentiometerABlock())));
  PotentiometerBFunction->SetAsString(IntToStr(PotentiometerFunctionToInteger(unit->GetPotentiometerBFunction())));
  PotentiometerBTimerBlock->SetAsString(IntToStr(blocks->IndexOf(unit->GetPotentiometerBBlock())));

  // The power-up states share the light-level list with the blocks' levels.
  std::string levels = LightLevel->GetAsString();
  // A state as loaded keeps the unit's own element: any but 255 is "disabled".
  auto savePowerUp = [&](TKelvoMultisensorPowerUpState State, size_t Element, TBooleanMarloAttribute* Store,
                         const TKelvoMultisensorUnit::TPowerUpAsRead& AsRead) {
    Store->SetAsBoolean(State == pfRestore);
    // Restore is carried by the store flag alone; the list element stays as it was.
    if (State == pfRestore) return;
    // A unit that held 128 loads as disabled and, left alone, is written as 128 again and not as
    // 0. Once the state differs from the loaded one, or no element was read, the plain 255 or 0 is
    // used.
    const bool asLoaded = State == AsRead.State && AsRead.Element >= 0;
    levels = WithElement(levels, Element, asLoaded ? AsRead.Element : (State == pfEnabled ? 255 : 0));
  };
  // Both calls edit the same local text, so the second builds on the first and the attribute is
  // set once, with both elements in place.
  savePowerUp(unit->GetPowerUpLightLevelState(), LightPowerUpElement, PECLevelStore, unit->PowerUpLightLevelAsRead);
  savePowerUp(unit->GetPowerUpOccupancyState(), OccupancyPowerUpElement, PIRLevelStore, unit->PowerUpOccupancyAsRead);
  LightLevel->SetAsString(levels);
  LightLevel->Programmable = true;
}

// Asks the unit directly and reads nothing from the attributes. TimeOut is converted to an
// unsigned number, so it must not be negative.
int32_t TKelvoMultisensorMarloAgent::CommandGetAttributeInteger(const std::string& Name, int32_t Default,
                                                                int32_t TimeOut) {
  TmrcGet command(Marlo());
  command.SetTimeOut(static_cast<uint32_t>(TimeOut));
  command.ObjectName = KelvoUnit()->GetOIDAsMarloID();
  command.Parameter = Name;
  command.CommandExecute();
  int32_t value = Default;
  // Returns Default by name on failure, whatever the conversion may have left in value.
  return TryStrToInt(Trim(command.Value), value) ? value : Default;
}

// A failed synchronisation skips the read, because the outer handler takes over; a failed read is
// caught inside. Both leave ReadingFailed in place, while an answer that is no number gives
// ReadingUnknown.
void TKelvoMultisensorMarloAgent::QueryAmbientLight() {
  TKelvoMultisensorUnit* unit = KelvoUnit();
  int32_t reading = ReadingFailed;
  try {
    PhysicalUnitParameterSync(4000);
    try {
      reading = CommandGetAttributeInteger("LightLevel", ReadingUnknown, 2000);
    } catch (...) {
      LogCaughtException("Reading the light level of " + GetUnitTarget());
    }
  } catch (...) {
    LogCaughtException("Synchronising " + GetUnitTarget() + " for its light level");
  }
  // Reached after a success and after either logged failure, so that a unit marked as awaiting its
  // reading gets a result.
  StoreReading(unit->LightLevelAmbientLux, reading);
}

// Unlike the ambient light query, a failed synchronisation does not end this one. Each
// potentiometer is read under its own handler, so a failure on the first still leaves the second
// to be asked.
void TKelvoMultisensorMarloAgent::QueryPotentiometerReadings() {
  TKelvoMultisensorUnit* unit = KelvoUnit();
  try {
    PhysicalUnitParameterSync(2000);
  } catch (...) {
    // The readings below say whether the unit answers.
    LogCaughtException("Synchronising " + GetUnitTarget() + " for its potentiometers");
  }
  auto read = [&](const char* Name) {
    try {
      return CommandGetAttributeInteger(Name, ReadingUnknown, 2000);
    } catch (...) {
      LogCaughtException(std::string("Reading ") + Name + " of " + GetUnitTarget());
      return ReadingFailed;
    }
  };
  StoreReading(unit->PotentiometerAReading, read("PotA"));
  StoreReading(unit->PotentiometerBReading, read("PotB"));
}
