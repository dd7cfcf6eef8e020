/*
 * Converts between the programming parameters of a key input unit, which are text, and its keys,
 * blocks and indicators. A load goes from the unit's settings through the block values to the
 * allocation of blocks to keys, and then to the key commands and indicators. A save renders the
 * same parameters from the unit and then passes them through the record made after the load, so
 * that values the user left alone can go back as they were read. That record and the other as-read
 * values live on the unit, because the parameters a save fills hold nothing beforehand.
 */
#include "QVA_TKelvoKeyInputMarloAgent.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "QVA_KeyInputParameters.h"
#include "QVA_ListsLongerThanUnits.h"
#include "QVA_Log.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TCoreKeyInputMarloAgent);
QVA_REGISTER_CLASS(TKelvoKeyInputMarloAgent);

namespace {

// The placeholder of a light-level entry that belongs to no block of the unit.
const char* const LevelPlaceholder = "0xFF";

std::vector<int32_t> Bytes(TQVAAttribute* Parameter) {
  return KeyInputParameterBytes(Parameter->GetName(), Parameter->GetAsString());
}

// The group of that address in the application, created there when missing.
TKelvoGroup* GroupOf(TKELVOApplication* Application, int32_t Address) {
  return Application ? Application->Groups->FindOrCreateGroupByAddress(Address) : nullptr;
}

// Throws the exception being handled once more to sort it by type, so it may be called only while
// a catch block is active; a bare throw with nothing being handled ends the program.
void ReportCaught(const std::string& Where) {
  TZippedLog& log = LogManager().GetLog();
  if (!log.GetActive()) return;
  try {
    throw;
  } catch (const std::exception& e) {
    log.Add(Where + ": " + e.what());
  } catch (...) {
    log.Add(Where + ": unknown failure");
  }
}

}  // namespace

// The parameter counts the banks from 0 and uses 3 for none. The load limits the value to 0 to 3
// before it calls this, so the throw concerns only callers that have not done so.
TKelvoInfraredBank DataToInfraredBank(int32_t Value) {
  switch (Value) {
    case 0:
      return irBankA;
    case 1:
      return irBankB;
    case 2:
      return irBankC;
    case 3:
      return irNone;
    default:
      throw Exception("Invalid TKelvoInfraredBank index");
  }
}

// The inverse of DataToInfraredBank; whatever is not one of the three banks becomes 3 and reads
// back as none.
int32_t InfraredBankToData(TKelvoInfraredBank Bank) {
  switch (Bank) {
    case irBankA:
      return 0;
    case irBankB:
      return 1;
    case irBankC:
      return 2;
    default:
      return 3;
  }
}

void RegisterKeyInputAgents() {
  TMarloAgentFactory& factory = MarloAgentFactory();
  // The models listed share one agent class; where they differ, the agent asks the unit through
  // its property-enabled methods and its block and key counts.
  for (TClass model : {TKelvoKeyInputUnit::StaticClass(), TPad1::StaticClass(), TPad2::StaticClass(),
                       TPad4::StaticClass(), TPADIR1::StaticClass(), TPADIR4::StaticClass(), TPADBC2::StaticClass(),
                       TPADBC4::StaticClass(), TPADAUX4::StaticClass(), TRALAUX4::StaticClass(), TTMK2::StaticClass()})
    factory.RegisterAgent(model, TKelvoKeyInputMarloAgent::StaticClass());
  // GroupAddress can hold one entry more than the unit has blocks, as the group of the indicator
  // brightness follows that of the last block.
  RegisterListLongerThanUnits(TCoreKeyInputMarloAgent::StaticClass(), "GroupAddress");
}

// ---------------------------------------------------------------------------

TCoreKeyInputMarloAgent::TCoreKeyInputMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  GroupAddress = new TMarloAttribute(am, "GroupAddress", std::string(), true);
  // The same 63 is the default CheckServerValues and LoadUnitSettings pass when they parse this
  // parameter.
  DebounceTime = new TMarloAttribute(am, "DebounceTime", "63", true);
  IndicatorBrightness = new TMarloAttribute(am, "IndicatorBrightness", std::string(), false);
  LongPressTime = new TMarloAttribute(am, "LongPressTime", std::string(), true);
  EEPROMLevelStore = new TBooleanMarloAttribute(am, "EEPROMLevelStore", std::string(), true);
  RampRate = new TMarloAttribute(am, "RampRate", std::string(), true);
  InfraRedBank = new TMarloAttribute(am, "InfraRedBank", std::string(), true);
  JPCommand = new TMarloAttribute(am, "JPCommand", std::string(), true);
  SRCommand = new TMarloAttribute(am, "SRCommand", std::string(), true);
  LPCommand = new TMarloAttribute(am, "LPCommand", std::string(), true);
  LRCommand = new TMarloAttribute(am, "LRCommand", std::string(), true);
  BlockAllocation = new TIntArrayMarloAttribute(am, "BlockAllocation", std::string(), true);
  IndicatorBlockAssignment = new TIntArrayMarloAttribute(am, "IndicatorBlockAssignment", std::string(), true);
  IndicatorFunction = new TIntArrayMarloAttribute(am, "IndicatorFunction", std::string(), true);
  LightIndex = new TMarloAttribute(am, "LightIndex", std::string(), true);
  LightLevel = new TIntArrayMarloAttribute(am, "LightLevel", std::string(), true);
  LightLevelStore1 = new TMarloAttribute(am, "LightLevelStore1", std::string(), true);
  LightLevelStore2 = new TMarloAttribute(am, "LightLevelStore2", std::string(), true);
  TimerHighByte = new TMarloAttribute(am, "TimerHighByte", std::string(), true);
  TimerLowByte = new TMarloAttribute(am, "TimerLowByte", std::string(), true);
  TimerExpiryCommand = new TMarloAttribute(am, "TimerExpiryCommand", std::string(), true);
}

TCoreKeyInputUnit* TCoreKeyInputMarloAgent::GetCoreKeyInputUnit() {
  auto* unit = dynamic_cast<TCoreKeyInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, ClassName() + " : the unit is no TCoreKeyInputUnit");
  return unit;
}

// Loading and saving of the key commands both choose the parameter here, so they cannot disagree
// about which list belongs to which stage. Long release is handled by the default, as any further
// stage would be.
TMarloAttribute* TCoreKeyInputMarloAgent::CommandParameter(TKeyPressStage Stage) {
  switch (Stage) {
    case kpsShortPress:
      return JPCommand;
    case kpsShortRelease:
      return SRCommand;
    case kpsLongPress:
      return LPCommand;
    default:
      return LRCommand;
  }
}

// Parses what the load will parse, with the same defaults and ranges, and drops the results; only
// the checks matter. Parameters tied to a property the model lacks are passed over, so their
// content cannot fail the check. A change to a range here has to be made in the load methods too.
void TCoreKeyInputMarloAgent::CheckServerValues() {
  TKelvoInputUnitMarloAgent::CheckServerValues();
  TCoreKeyInputUnit* unit = GetCoreKeyInputUnit();
  KeyInputParameterInteger("DebounceTime", DebounceTime->GetAsString(), 63, dt0MSecs, dt1008MSecs);
  KeyInputParameterInteger("LongPressTime", LongPressTime->GetAsString(), 0, dt0MSecs, dt1008MSecs);
  if (unit->IndicatorBrightnessPropertyEnabled())
    KeyInputParameterInteger("IndicatorBrightness", IndicatorBrightness->GetAsString(), 0, 0, 255);
  if (unit->InfraredBankPropertyEnabled())
    KeyInputParameterInteger("InfraRedBank", InfraRedBank->GetAsString(), 3, 0, 3);
  if (unit->EEPROMLevelPropertiesEnabled()) {
    KeyInputParameterInteger("LightIndex", LightIndex->GetAsString(), 0, 0, 255);
    Bytes(LightLevel);
  }
  if (unit->EEPROMLevelStorePropertiesEnabled())
    for (TQVAAttribute* list : {LightLevelStore1, LightLevelStore2}) Bytes(list);
  for (TQVAAttribute* list : {GroupAddress, RampRate, TimerHighByte, TimerLowByte, TimerExpiryCommand, JPCommand,
                              SRCommand, LPCommand, LRCommand})
    Bytes(list);
  KeyInputParameterIntegers("BlockAllocation", BlockAllocation->GetAsString(), 0, 0xFFFF);
}

void TCoreKeyInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreKeyInputUnit* unit = GetCoreKeyInputUnit();
  // Keys, blocks and groups settle once, after everything is read; the
  // refresh runs on a failed load too, so the unit is left consistent.
  unit->BeginUpdate();
  try {
    TKelvoInputUnitMarloAgent::AfterLoadProgrammingInformation();
    LoadUnitSettings(unit);
    GetBlockApplications();
    // Each block looks up its group in its own application, so the blocks' applications have to be
    // settled before this step.
    LoadBlockValues(unit);
    // Comes after the block values, so that the blocks already carry their groups when each key
    // refreshes its primary group.
    LoadKeyBlocks(unit);
  } catch (...) {
    unit->EndUpdate();
    try {
      unit->ApplicationObjectRefresh();
      unit->Application2ObjectRefresh();
    } catch (...) {
      // The load's own failure is the one the user must see.
      ReportCaught(ClassName() + " refresh after a failed load");
    }
    // The inner handler has been left by now, so the exception thrown on is the load's own and not
    // one from the refresh.
    throw;
  }
  unit->EndUpdate();
  unit->ApplicationObjectRefresh();
  unit->Application2ObjectRefresh();
}

void TCoreKeyInputMarloAgent::LoadUnitSettings(TCoreKeyInputUnit* Unit) {
  Unit->DebounceTime->SetAsInteger(
      KeyInputParameterInteger("DebounceTime", DebounceTime->GetAsString(), 63, dt0MSecs, dt1008MSecs));
  if (Unit->IndicatorBrightnessPropertyEnabled()) {
    // Blank text means no brightness group and level 0. It is handled apart because the parsing
    // below would still go on to take a group from GroupAddress.
    if (Trim(IndicatorBrightness->GetAsString()).empty()) {
      Unit->SetIndicatorBrightnessGroup(nullptr);
      Unit->SetIndicatorBrightnessAsByte(0);
    } else {
      Unit->SetIndicatorBrightnessAsByte(static_cast<uint8_t>(
          KeyInputParameterInteger("IndicatorBrightness", IndicatorBrightness->GetAsString(), 0, 0, 255)));
      // The brightness group is the entry after those of the blocks: with 8 blocks it is element
      // 8, counted from 0. A list that ends earlier gives 255.
      const int32_t address = KeyInputListElement(Bytes(GroupAddress), size_t(Unit->MaximumBlockCount()), 255);
      Unit->SetIndicatorBrightnessGroup(GroupOf(Unit->GetApplicationObject(), address));
    }
  }
  Unit->LongPressTime->SetAsInteger(
      KeyInputParameterInteger("LongPressTime", LongPressTime->GetAsString(), 0, dt0MSecs, dt1008MSecs));
  Unit->SetEEPROMLevelStore(EEPROMLevelStore->AsBoolean());
  const std::vector<int32_t> rates = Bytes(RampRate);
  Unit->SetRampRate1(IntegerToKelvoRampRate(KeyInputListElement(rates, 0, 0)));
  Unit->SetRampRate2(IntegerToKelvoRampRate(KeyInputListElement(rates, 1, 0)));
  // A rate outside the enumeration is remembered as the number read, and one inside it as -1.
  // WriteCoreKeyParameters uses this to return a number the model cannot hold, which would
  // otherwise be replaced by the rate it was converted to.
  for (size_t k = 0; k < 2; ++k) {
    const int32_t rate = KeyInputListElement(rates, k, 0);
    Unit->RampRateAsRead[k] = rate >= rrNone && rate <= rr1020Seconds ? -1 : rate;
  }
  if (Unit->InfraredBankPropertyEnabled())
    Unit->SetInfraredBank(
        DataToInfraredBank(KeyInputParameterInteger("InfraRedBank", InfraRedBank->GetAsString(), 3, 0, 3)));
}

void TCoreKeyInputMarloAgent::LoadBlockValues(TCoreKeyInputUnit* Unit) {
  TInputBlockCollection* blocks = Unit->Blocks;
  // The lists below are matched to the blocks by position, so the unit must have exactly as many
  // blocks as its model.
  QVAAssert(blocks->GetCount() == Unit->MaximumBlockCount(), ClassName() + " : the unit's blocks are not its model's");
  Unit->LightLevelsAsRead.clear();
  Unit->BlockLevelsAsLoaded.clear();
  // Stays -1 until all blocks are loaded. If the load fails before that, LightLevelText does not
  // take the levels for ones read at the current index.
  Unit->LightIndexAsRead = -1;
  if (Unit->EEPROMLevelPropertiesEnabled()) {
    Unit->SetLightLevelIndex(KeyInputParameterInteger("LightIndex", LightIndex->GetAsString(), 0, 0, 255));
    // Counts the whole list, including entries outside this unit's blocks; LightLevelText pads to
    // this length when the index has changed since the load.
    Unit->LightLevelCount = static_cast<int32_t>(Bytes(LightLevel).size());
  }
  // A parameter the model does not use is not read, so its value cannot stop the load.
  const bool storedLevels = Unit->EEPROMLevelStorePropertiesEnabled();
  const std::vector<int32_t> levels = Unit->EEPROMLevelPropertiesEnabled() ? Bytes(LightLevel) : std::vector<int32_t>();
  const std::vector<int32_t> stored1 = storedLevels ? Bytes(LightLevelStore1) : std::vector<int32_t>();
  const std::vector<int32_t> stored2 = storedLevels ? Bytes(LightLevelStore2) : std::vector<int32_t>();
  const std::vector<int32_t> high = Bytes(TimerHighByte);
  const std::vector<int32_t> low = Bytes(TimerLowByte);
  const std::vector<int32_t> expiry = Bytes(TimerExpiryCommand);
  const std::vector<int32_t> groups = Bytes(GroupAddress);
  // The unit's blocks use a stretch of LightLevel that starts at this index: with index 4, block 0
  // takes entry 4 and block 1 takes entry 5. Entries past the end of the list count as 0.
  const size_t index = static_cast<size_t>(Unit->GetLightLevelIndex());
  for (int i = 0; i < blocks->GetCount(); ++i) {
    TInputBlock* block = blocks->GetItem(i);
    const size_t n = static_cast<size_t>(i);
    if (Unit->EEPROMLevelPropertiesEnabled()) {
      block->SetLightLevel(KeyInputListElement(levels, index + n, 0));
      // Read back from the block rather than taken from the list, so that LightLevelText later
      // compares two values that both come from the model.
      Unit->BlockLevelsAsLoaded.push_back(block->GetLightLevel());
    }
    if (storedLevels) {
      block->SetLightStoredLevel1(KeyInputListElement(stored1, n, 0));
      block->SetLightStoredLevel2(KeyInputListElement(stored2, n, 0));
    }
    // The two bytes form one number: high 2 and low 88 give 2 * 256 + 88 = 600. The mask stops a
    // low entry from spilling into the high byte.
    block->SetTimer(KeyInputListElement(high, n, 0) * 256 + (KeyInputListElement(low, n, 0) & 0xFF));
    block->SetTimerExpiryCommand(KeyMicroFunctionOfCode(KeyInputListElement(expiry, n, 0)));
    // A block without an entry in the list gets the group with address 255.
    block->SetGroup(GroupOf(block->GetApplicationForBlock(), KeyInputListElement(groups, n, 255)));
  }
  if (Unit->EEPROMLevelPropertiesEnabled()) {
    Unit->LightLevelsAsRead = levels;
    Unit->LightIndexAsRead = Unit->GetLightLevelIndex();
  }
}

// Bit j of a key's mask stands for block j + 1. Keys and masks are matched by position, and a key
// without a mask loses its blocks, since the missing entry counts as 0.
void TCoreKeyInputMarloAgent::LoadKeyBlocks(TCoreKeyInputUnit* Unit) {
  TInputKeyCollection* keys = Unit->InputKeys;
  QVAAssert(keys->GetCount() == Unit->MaximumKeyCount(), ClassName() + " : the unit's keys are not its model's");
  const std::vector<int32_t> masks =
      KeyInputParameterIntegers("BlockAllocation", BlockAllocation->GetAsString(), 0, 0xFFFF);
  const int blockCount = std::min(8, Unit->MaximumBlockCount());
  // One bit for each block that is loaded: 4 blocks give 15, 8 give 255. With 4 blocks a mask of
  // 275 splits into 3, which is blocks 1 and 2, and 272, which belongs to no loaded block.
  const int32_t loadedBits = (1 << std::max(blockCount, 0)) - 1;
  Unit->AllocationBeyondBlocks.assign(size_t(keys->GetCount()), 0);
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputKey* key = keys->GetItem(i);
    const int32_t mask = KeyInputListElement(masks, size_t(i), 0) & loadedBits;
    // These bits have no counterpart in the model. They are kept so that WriteCoreKeyParameters
    // can put them back; a mask built from the key's blocks alone would drop them.
    Unit->AllocationBeyondBlocks[size_t(i)] = KeyInputListElement(masks, size_t(i), 0) & ~loadedBits;
    // Blocks are removed as well as added, because the key may still hold an allocation from
    // before this load.
    for (int j = 0; j < blockCount; ++j) {
      if (mask & (1 << j))
        key->AddBlockByNumber(j + 1);
      else
        key->RemoveBlockByNumber(j + 1);
    }
    key->PrimaryGroupRefresh();
  }
}

void TCoreKeyInputMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoInputUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteCoreKeyParameters(GetCoreKeyInputUnit());
}

// Fills the parameters from the unit even where the model lacks the property; Programmable carries
// that distinction separately. It runs for a save and also straight after a load, when
// RememberParametersAsRead records what the model by itself would write.
void TCoreKeyInputMarloAgent::WriteCoreKeyParameters(TCoreKeyInputUnit* unit) {
  DebounceTime->SetAsString(IntToStr(unit->DebounceTime->AsInteger()));
  IndicatorBrightness->SetAsString(IntToStr(unit->GetIndicatorBrightnessAsByte()));
  IndicatorBrightness->Programmable = unit->IndicatorBrightnessPropertyEnabled();
  LongPressTime->SetAsString(IntToStr(unit->LongPressTime->AsInteger()));
  EEPROMLevelStore->SetAsBoolean(unit->GetEEPROMLevelStore());
  EEPROMLevelStore->Programmable = unit->EEPROMLevelPropertiesEnabled();
  std::string rates;
  TEnumeratedTypeAttribute* const rateAttributes[] = {unit->RampRate1, unit->RampRate2};
  for (size_t k = 0; k < 2; ++k) {
    const int32_t rate = rateAttributes[k]->AsInteger();
    const int32_t read = unit->RampRateAsRead[k];
    // The number read is used only while it still converts to the unit's present rate. Once the
    // user has chosen another rate, the conversion no longer matches and the number of the new
    // rate is written.
    const bool asRead = read >= 0 && IntegerToKelvoRampRate(read) == rate;
    rates += (k ? " " : "") + IntToStr(asRead ? read : rate);
  }
  RampRate->SetAsString(rates);
  InfraRedBank->SetAsString(IntToStr(InfraredBankToData(unit->GetInfraredBank())));
  InfraRedBank->Programmable = unit->InfraredBankPropertyEnabled();

  std::vector<int32_t> masks;
  TInputKeyCollection* keys = unit->InputKeys;
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputKey* key = keys->GetItem(i);
    int32_t mask = 0;
    // The mask has room for 32 blocks. The 1 is unsigned so that the shift into bit 31 is well
    // defined.
    for (int j = 0; j < std::min(32, unit->Blocks->GetCount()); ++j)
      if (key->HasBlock(unit->Blocks->GetItem(j))) mask |= int32_t(1u << j);
    // The size check covers a unit whose masks were not loaded and for which no extra bits were
    // kept.
    if (size_t(i) < unit->AllocationBeyondBlocks.size()) mask |= unit->AllocationBeyondBlocks[size_t(i)];
    masks.push_back(mask);
  }
  BlockAllocation->SetAsString(KeyInputDecimalList(masks));
  SaveBlockValues(unit);
}

void TCoreKeyInputMarloAgent::SaveBlockValues(TCoreKeyInputUnit* Unit) {
  TInputBlockCollection* blocks = Unit->Blocks;
  std::string groups = blocks->GetAllGroupsAsString(" ");
  if (Unit->IndicatorBrightnessPropertyEnabled()) {
    TKelvoGroup* brightness = Unit->GetIndicatorBrightnessGroup();
    // No separator is added here, so the text of the block groups has to end in one. With no
    // brightness group 255 is written, the number a load also assumes for a missing entry.
    groups += brightness ? IntToStr(brightness->GetAddressAsInteger()) : ByteToKelvoStr(255);
  }
  GroupAddress->SetAsString(groups);

  const bool levels = Unit->EEPROMLevelPropertiesEnabled();
  LightIndex->SetAsString(IntToStr(Unit->GetLightLevelIndex()));
  LightIndex->Programmable = levels;
  LightLevel->SetAsString(LightLevelText(Unit));
  LightLevel->Programmable = levels;

  const bool stored = Unit->EEPROMLevelStorePropertiesEnabled();
  LightLevelStore1->SetAsString(blocks->GetAllLightStoredLevel1AsString(" "));
  LightLevelStore1->Programmable = stored;
  LightLevelStore2->SetAsString(blocks->GetAllLightStoredLevel2AsString(" "));
  LightLevelStore2->Programmable = stored;
  TimerHighByte->SetAsString(blocks->GetAllTimerHighByteAsString(" "));
  TimerLowByte->SetAsString(blocks->GetAllTimerLowByteAsString(" "));
  TimerExpiryCommand->SetAsString(blocks->GetAllTimerExpiryCommandAsString(" "));
}

// Builds the whole LightLevel list from the few entries the blocks know. If the index is still the
// one read, the list as read is the base and only edited levels change; otherwise the old
// positions no longer fit the blocks and the list is built anew.
std::string TCoreKeyInputMarloAgent::LightLevelText(TCoreKeyInputUnit* Unit) {
  TInputBlockCollection* blocks = Unit->Blocks;
  const int32_t index = Unit->GetLightLevelIndex();
  if (Unit->LightIndexAsRead < 0 || index != Unit->LightIndexAsRead) {
    // Entries before and after the unit's own blocks belong to no block here
    // and go back as placeholders, so the list keeps the length the unit has.
    const int32_t after = Unit->LightLevelCount - index - blocks->GetCount();
    // With 16 entries read, an index of 4 and 8 blocks, the result is 4 placeholders, 8 levels and
    // 4 placeholders again. If the blocks reach the old end or go past it, nothing is added after
    // them.
    std::string text;
    for (int32_t i = 0; i < index; ++i) text += std::string(LevelPlaceholder) + " ";
    text += blocks->GetAllLightLevelAsString(" ");
    if (after > 0) text += StringRepeat(LevelPlaceholder, after, " ");
    return text;
  }
  // Read at this index: the list as read, an entry changed only where the
  // user changed its block's level; a block past the list's end lengthens
  // it only then, each entry it gains a placeholder or its block's level.
  std::vector<int32_t> entries = Unit->LightLevelsAsRead;
  // The length before any growth, from which the last loop knows where the added entries start.
  const size_t read = entries.size();
  for (int n = 0; n < blocks->GetCount(); ++n) {
    const int32_t level = blocks->GetItem(n)->GetLightLevel();
    // A block with no loaded level to compare with counts as changed, so its level is written.
    if (size_t(n) < Unit->BlockLevelsAsLoaded.size() && Unit->BlockLevelsAsLoaded[size_t(n)] == level) continue;
    const size_t at = size_t(index) + size_t(n);
    if (entries.size() <= at) entries.resize(at + 1, 0xFF);
    entries[at] = level;
  }
  // Replaces the filler in added entries that belong to a block. With 6 entries read, index 4 and
  // only block 3 changed, the list grows to 8: entry 7 has the new level and entry 6 gets that of
  // block 2. Added entries before the index stay 255. Growth ends at the last changed block, so
  // the block number stays in range.
  for (size_t at = std::max(read, size_t(index)); at < entries.size(); ++at)
    entries[at] = blocks->GetItem(int(at - size_t(index)))->GetLightLevel();
  std::string text;
  for (int32_t entry : entries) text += ByteToKelvoStr(entry) + " ";
  return text;
}

// ---------------------------------------------------------------------------

TKelvoKeyInputMarloAgent::TKelvoKeyInputMarloAgent() {
  GAVBroadcastFlag = new TMarloAttribute(GetAttributeManager(), "GAVBroadcastFlag", std::string(), false);
}

void TKelvoKeyInputMarloAgent::CheckServerValues() {
  TCoreKeyInputMarloAgent::CheckServerValues();
  TCoreKeyInputUnit* unit = GetCoreKeyInputUnit();
  if (unit->GroupAddressBroadcastPropertyEnabled())
    KeyInputParameterInteger("GAVBroadcastFlag", GAVBroadcastFlag->GetAsString(), 255, 0, 255);
  Bytes(IndicatorBlockAssignment);
  if (unit->IndicatorFunctionPropertyEnabled())
    KeyInputParameterIntegers("IndicatorFunction", IndicatorFunction->GetAsString(), isAlwaysOff, isAlwaysOn);
}

void TKelvoKeyInputMarloAgent::AfterLoadProgrammingInformation() {
  TCoreKeyInputMarloAgent::AfterLoadProgrammingInformation();
  TCoreKeyInputUnit* unit = GetCoreKeyInputUnit();
  // The flag is inverted: 0 turns the broadcast on, and any other value, the default 255 included,
  // leaves it off.
  if (unit->GroupAddressBroadcastPropertyEnabled())
    unit->SetGroupAddressValuesBroadcast(
        KeyInputParameterInteger("GAVBroadcastFlag", GAVBroadcastFlag->GetAsString(), 255, 0, 255) == 0);
  LoadKeyValues(unit);
  LoadIndicators(unit);
  // Has to stay last. It renders the parameters from the model, so the model must be complete, and
  // it clears their text on the way, which the steps above still need to read.
  RememberParametersAsRead(unit);
}

// The parameters covered by the as-read record. LearnedFlag, AreaGroupAddress and
// StatusReportInterval are not in the list, so the record leaves them as the save writes them. A
// parameter added here must also be written by WriteParametersFromModel, since it is cleared just
// before that runs.
std::vector<TQVAAttribute*> TCoreKeyInputMarloAgent::ParametersFromModel() {
  return {LearnMode,     LearnAnyApp,
          GroupAddress,  DebounceTime,    IndicatorBrightness, LongPressTime,    EEPROMLevelStore, RampRate,
          InfraRedBank,  JPCommand,       SRCommand,           LPCommand,        LRCommand,
          BlockAllocation, IndicatorBlockAssignment, IndicatorFunction, LightIndex, LightLevel,
          LightLevelStore1, LightLevelStore2, TimerHighByte,   TimerLowByte,     TimerExpiryCommand};
}

void TCoreKeyInputMarloAgent::WriteParametersFromModel(TCoreKeyInputUnit* Unit) {
  WriteLearnParameters();
  WriteCoreKeyParameters(Unit);
}

// Records each parameter's text as read together with a way to render it from the unauthored
// model. A unit that is no TKelvoKeyInputUnit has no place for the record and is passed over. The
// callback refers to the local list, so it may run only during the call to Remember.
void TCoreKeyInputMarloAgent::RememberParametersAsRead(TCoreKeyInputUnit* Unit) {
  auto* keyUnit = dynamic_cast<TKelvoKeyInputUnit*>(Unit);
  if (!keyUnit) return;
  const std::vector<TQVAAttribute*> parameters = ParametersFromModel();
  // A save's agent writes into parameters that hold nothing yet: a flag
  // has no text read, a list no entries the model leaves alone.
  keyUnit->KeyParametersAsRead.Remember(parameters, [this, Unit, &parameters] {
    for (TQVAAttribute* p : parameters) p->Clear();
    WriteParametersFromModel(Unit);
  });
}

// The counterpart of RememberParametersAsRead, run on a save once the parameters are filled. It
// has to use the same list, so both take it from ParametersFromModel.
void TCoreKeyInputMarloAgent::GiveBackParametersAsRead(TCoreKeyInputUnit* Unit) {
  auto* keyUnit = dynamic_cast<TKelvoKeyInputUnit*>(Unit);
  if (!keyUnit) return;
  const std::vector<TQVAAttribute*> parameters = ParametersFromModel();
  keyUnit->KeyParametersAsRead.KeepUnedited(parameters);
  keyUnit->KeyParametersAsRead.KeepEntriesPastModel(parameters);
  keyUnit->KeyParametersAsRead.LeaveUnwrittenWhereNoneWasRead(parameters);
}

std::vector<TQVAAttribute*> TKelvoKeyInputMarloAgent::ParametersFromModel() {
  std::vector<TQVAAttribute*> parameters = TCoreKeyInputMarloAgent::ParametersFromModel();
  parameters.push_back(GAVBroadcastFlag);
  return parameters;
}

// Completes the inherited writing: the four command lists, the indicator lists and the broadcast
// flag are filled by WriteKeyParameters and not by the inherited method.
void TKelvoKeyInputMarloAgent::WriteParametersFromModel(TCoreKeyInputUnit* Unit) {
  TCoreKeyInputMarloAgent::WriteParametersFromModel(Unit);
  WriteKeyParameters(Unit);
}

void TCoreKeyInputMarloAgent::LoadKeyValues(TCoreKeyInputUnit* Unit) {
  const TKeyPressStage stages[] = {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease};
  std::vector<int32_t> commands[4];
  // The four lists are parsed before a key is touched, so a list that cannot be read leaves the
  // keys as they were. Element i of a list belongs to key i, and a missing element counts as code
  // 0.
  for (int s = 0; s < 4; ++s) commands[s] = Bytes(CommandParameter(stages[s]));
  TInputKeyCollection* keys = Unit->InputKeys;
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputKey* key = keys->GetItem(i);
    // The lock spans the four stages of one key and is released on failure too, as the key would
    // otherwise stay locked after the load.
    key->LockMicroFunctions();
    try {
      for (int s = 0; s < 4; ++s)
        key->SetMicroFunction(stages[s], KeyMicroFunctionOfCode(
                                             KeyInputListElement(commands[s], size_t(i), 0)));
    } catch (...) {
      key->UnlockMicroFunctions();
      throw;
    }
    key->UnlockMicroFunctions();
    // Done once per key, after the lock is released and all four stages are set, so it does not
    // work from a mix of old and new commands.
    key->MacroFunctionRefresh();
    key->Changed();
  }
}

void TCoreKeyInputMarloAgent::SaveKeyValues(TCoreKeyInputUnit* Unit) {
  for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease})
    CommandParameter(stage)->SetAsString(Unit->InputKeys->GetAllKeyPressStageCommandsAsHexString(stage, " "));
}

void TKelvoKeyInputMarloAgent::LoadIndicators(TCoreKeyInputUnit* Unit) {
  const std::vector<int32_t> assignments = Bytes(IndicatorBlockAssignment);
  // Decided here: a function the indicators do not know makes the unit's
  // programming unreadable, like any other value out of range.
  const bool withFunctions = Unit->IndicatorFunctionPropertyEnabled();
  // Parsed before the loop, so an unknown function stops the load before an indicator has been
  // changed.
  const std::vector<int32_t> functions =
      withFunctions ? KeyInputParameterIntegers("IndicatorFunction", IndicatorFunction->GetAsString(), isAlwaysOff,
                                                isAlwaysOn)
                    : std::vector<int32_t>();
  TInputKeyCollection* keys = Unit->InputKeys;
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputIndicator* indicator = keys->GetItem(i)->GetInputIndicator();
    // The parameter counts blocks from 0 and the indicator from 1: an entry of 3 becomes block 4.
    // A missing entry counts as 0 and gives block 1.
    indicator->SetBlockNumber(KeyInputListElement(assignments, size_t(i), 0) + 1);
    if (withFunctions)
      indicator->SetIndicatorFunction(IntegerAsIndicatorFunction(KeyInputListElement(functions, size_t(i), 0)));
  }
}

void TKelvoKeyInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreKeyInputMarloAgent::BeforeSaveProgrammingInformation();
  TCoreKeyInputUnit* unit = GetCoreKeyInputUnit();
  WriteKeyParameters(unit);
  // Comes after both writing steps, because it works on the text they leave in the parameters and
  // a later write would undo it.
  GiveBackParametersAsRead(unit);
}

// Used both for a save and for the record made after a load, so it takes its values from the unit
// alone. Block numbers go back to counting from 0: block 4 is written as 3.
void TKelvoKeyInputMarloAgent::WriteKeyParameters(TCoreKeyInputUnit* unit) {
  GAVBroadcastFlag->SetAsString(unit->GetGroupAddressValuesBroadcast() ? "0" : "255");
  GAVBroadcastFlag->Programmable = unit->GroupAddressBroadcastPropertyEnabled();
  SaveKeyValues(unit);
  std::vector<int32_t> assignments;
  std::vector<int32_t> functions;
  TInputKeyCollection* keys = unit->InputKeys;
  for (int i = 0; i < keys->GetCount(); ++i) {
    TInputIndicator* indicator = keys->GetItem(i)->GetInputIndicator();
    // An indicator never given a block (0) shows the first one, as the unit reads 0.
    assignments.push_back(std::max(indicator->GetBlockNumber() - 1, 0));
    functions.push_back(IndicatorFunctionAsInteger(indicator->GetIndicatorFunction()));
  }
  IndicatorBlockAssignment->SetAsString(KeyInputDecimalList(assignments));
  IndicatorFunction->SetAsString(KeyInputDecimalList(functions));
  // The list is filled in either case; on a model without indicator functions it is only marked as
  // not programmable.
  IndicatorFunction->Programmable = unit->IndicatorFunctionPropertyEnabled();
}
