/*
 * Moves an occupancy sensor's indicator and enable-group settings between the agent's text
 * parameters and the unit model, on top of what the core key agent transfers. Loading parses and
 * range-checks the sensor's parameters first, then runs the core load, then applies the parsed
 * values. It also leaves the raw indicator lists in the unit, and saving lays the model's first
 * entries over copies of them. That state lives in the unit, not in the agent, so what a save
 * writes depends on the load before it.
 */
#include "QVA_TKelvoPirSensorInputMarloAgent.h"

#include <algorithm>
#include <vector>

#include "QVA_KeyInputParameters.h"
#include "QVA_ListsLongerThanUnits.h"
#include "QVA_SysUtils.h"
#include "QVA_TDETPIR.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TMarloAgentFactory.h"

QVA_REGISTER_CLASS(TKelvoPirSensorInputMarloAgent);

void RegisterOccupancyAgents() {
  TMarloAgentFactory& factory = MarloAgentFactory();
  for (TClass model : {TKelvoPirSensorInputUnit::StaticClass(), TDETPIRSS::StaticClass(), TDETPIR::StaticClass()})
    factory.RegisterAgent(model, TKelvoPirSensorInputMarloAgent::StaticClass());
  RegisterListLongerThanUnits(TCoreKeyInputMarloAgent::StaticClass(), "GroupAddress");
}

TKelvoPirSensorInputMarloAgent::TKelvoPirSensorInputMarloAgent() {
  EnableGroupAddress = new TMarloAttribute(GetAttributeManager(), "EnableGroupAddress", std::string(), true);
  EnableGroupLogic = new TMarloAttribute(GetAttributeManager(), "EnableGroupLogic", std::string(), true);
}

// The agent must be working on an occupancy unit; with another class the cast gives null and the
// assertion reports it.
TKelvoPirSensorInputUnit* TKelvoPirSensorInputMarloAgent::KelvoUnit() {
  auto* unit = dynamic_cast<TKelvoPirSensorInputUnit*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, "FlashObject is not KelvoSensorInputUnit");
  return unit;
}

void TKelvoPirSensorInputMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoPirSensorInputUnit* unit = KelvoUnit();
  // The sensor's own values are checked before the model changes.
  for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease})
    KeyInputParameterBytes(CommandParameter(stage)->GetName(), CommandParameter(stage)->GetAsString());
  const std::vector<int32_t> blocks =
      KeyInputParameterBytes(IndicatorBlockAssignment->GetName(), IndicatorBlockAssignment->GetAsString());
  // The parameter counts blocks from 0, so with a maximum of 4 blocks the values 0 to 3 pass and 4
  // raises the format error.
  const int32_t block = KeyInputListElement(blocks, 0, 0);
  if (block >= unit->MaximumBlockCount())
    RaiseKeyInputParameterFormatError(IndicatorBlockAssignment->GetName(), IndicatorBlockAssignment->GetAsString(),
                                      "names no block of the unit");
  const std::vector<int32_t> functions =
      KeyInputParameterBytes(IndicatorFunction->GetName(), IndicatorFunction->GetAsString());
  const int32_t function = KeyInputListElement(functions, 0, 0);
  if (function > isAlwaysOn)
    RaiseKeyInputParameterFormatError(IndicatorFunction->GetName(), IndicatorFunction->GetAsString(),
                                      "is no indicator function");
  const int32_t address = KeyInputParameterInteger(EnableGroupAddress->GetName(), EnableGroupAddress->GetAsString(),
                                                   255, 0, 255);
  // The full integer range is accepted because the model keeps just whether the value is 0: both 1
  // and 255 load as not off.
  const int32_t logic =
      KeyInputParameterInteger(EnableGroupLogic->GetName(), EnableGroupLogic->GetAsString(), 255, INT32_MIN, INT32_MAX);

  TCoreKeyInputMarloAgent::AfterLoadProgrammingInformation();
  LoadKeyValues(unit);
  GetIndicatorBlocks(unit, block, function);
  unit->SetEnableGroup(FindGroupBySimpleAddress(unit, address));
  unit->SetEnableGroupOff(logic == 0);
  unit->IndicatorBlocksAsRead = blocks;
  unit->IndicatorFunctionsAsRead = functions;
  // The as-read lists are assigned before this call because the callback builds its output from
  // them. It uses the same two setters as a save, so both paths give the same text for the same
  // model.
  unit->ParametersAsRead.Remember(SensorParameters(), [this, unit] {
    SetIndicatorBlocks(unit);
    SetEnableGroup(unit);
  });
}

// Remember and KeepUnedited must be given the same parameters, so both take them from here. A
// parameter added to one of the setters belongs in this list too.
std::vector<TQVAAttribute*> TKelvoPirSensorInputMarloAgent::SensorParameters() {
  return {IndicatorBlockAssignment, IndicatorFunction, EnableGroupAddress, EnableGroupLogic};
}

void TKelvoPirSensorInputMarloAgent::GetIndicatorBlocks(TKelvoPirSensorInputUnit* Unit, int32_t Block,
                                                        int32_t Function) {
  QVAAssert(Unit->InputKeys->GetCount() == Unit->MaximumKeyCount(),
            "KelvoUnit.InputKeys must be initialized prior to loading key information");
  TInputIndicator* indicator = Unit->InputKeys->GetItem(0)->GetInputIndicator();
  // The model counts blocks from 1, so 2 from the unit becomes 3; SetIndicatorBlocks takes the 1
  // off again.
  indicator->SetBlockNumber(Block + 1);
  indicator->SetIndicatorFunction(IntegerAsIndicatorFunction(Function));
}

void TKelvoPirSensorInputMarloAgent::BeforeSaveProgrammingInformation() {
  TCoreKeyInputMarloAgent::BeforeSaveProgrammingInformation();
  TKelvoPirSensorInputUnit* unit = KelvoUnit();
  SaveKeyValues(unit);
  SetIndicatorBlocks(unit);
  SetEnableGroup(unit);
  // Comes last because it works on the attributes that the setters above have just written.
  unit->ParametersAsRead.KeepUnedited(SensorParameters());
}

void TKelvoPirSensorInputMarloAgent::SetIndicatorBlocks(TKelvoPirSensorInputUnit* Unit) {
  // The model holds the first items; the others stay as the unit held them.
  const size_t count = static_cast<size_t>(Unit->InputKeys->GetCount());
  // Copies, so that the lists as read stay unchanged and a second save starts from the same
  // values.
  std::vector<int32_t> blocks = Unit->IndicatorBlocksAsRead;
  std::vector<int32_t> functions = Unit->IndicatorFunctionsAsRead;
  // Pads to one entry per key and never shortens: with four keys, "2,1" becomes 2,1,0,0 before the
  // first entry is replaced.
  if (blocks.size() < count) blocks.resize(count, 0);
  if (functions.size() < count) functions.resize(count, 0);
  if (count > 0) {
    TInputIndicator* indicator = Unit->InputKeys->GetItem(0)->GetInputIndicator();
    // A block number of 0 would give -1; it is written as 0, the same as block 1.
    blocks[0] = std::max(indicator->GetBlockNumber() - 1, 0);
    functions[0] = IndicatorFunctionAsInteger(indicator->GetIndicatorFunction());
  }
  IndicatorBlockAssignment->SetAsString(KeyInputDecimalList(blocks));
  IndicatorFunction->SetAsString(KeyInputDecimalList(functions));
  IndicatorFunction->Programmable = true;
}

void TKelvoPirSensorInputMarloAgent::SetEnableGroup(TKelvoPirSensorInputUnit* Unit) {
  EnableGroupAddress->SetAsString(DecimalGroupAddressWithDefault(Unit->GetEnableGroup()));
  EnableGroupLogic->SetAsString(Unit->GetEnableGroupOff() ? "0" : "255");
}
