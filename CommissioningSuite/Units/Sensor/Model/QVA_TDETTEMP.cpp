/*
 * Models a temperature sensor and converts between its target with margin and the high and low
 * limits the unit stores. After a load the agent parses the unit's text parameters, fills the
 * TDETTEMP and remembers them in ParametersAsRead; before a save it works the limits out again
 * from the model. The ambient temperature comes by its own verb from two status bytes and ends in
 * AmbientTemperature, apart from the settings.
 */
#include "QVA_TDETTEMP.h"

#include <climits>
#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TDETTEMP);
QVA_REGISTER_CLASS(TDETTEMP);
QVA_REGISTER_CLASS(TDETTEMPMarloAgent);

namespace {
const char* const AmbientTemperatureVerb = "UnitDETTEMPGetAmbientTemp";
constexpr int32_t WholeDegreesStatusByte = 0x0E;
constexpr int32_t FractionStatusByte = 0x0F;
// What a unit that gave none is given.
const char* const TempIndicatorFunction = "2";
}  // namespace

// Whole 21 with fraction 128 gives 21.5. A negative argument means the byte was not received, and
// one missing byte fails the whole reading.
double TemperatureBytesToCelsius(int32_t Whole, int32_t Fraction) {
  if (Whole < 0 || Fraction < 0) return TemperatureReadingFailed;
  return Whole + Fraction / 256.0;
}

void RegisterTemperatureSensor() {
  static const bool registered = [] {
    UnitTypeFactory().RegisterUnitType("DETTEMP", TDETTEMP::StaticClass(), "0", "9");
    MarloAgentFactory().RegisterAgent(TDETTEMP::StaticClass(), TDETTEMPMarloAgent::StaticClass());
    // AgentLoad tests for the verb by this same constant, so the registration and the test stay in
    // step.
    MarloAgentFactory().RegisterVerb(AmbientTemperatureVerb);
    return true;
  }();
  (void)registered;
}

TDETTEMP::TDETTEMP(TFlashWorkSpace* AWorkSpace) : TKelvoSensorInputUnit(AWorkSpace) {
  SetName("TDETTEMP");
  TAttributeManager* am = GetAttributeManager();
  ControlGroup = new TObjectReferenceAttribute(am, "ControlGroup");
  EnableGroup = new TObjectReferenceAttribute(am, "EnableGroup");
  IndicatorIndex = new TIntegerAttribute(am, "IndicatorIndex");
  TargetTemperature = new TIntegerAttribute(am, "TargetTemperature");
  MarginTemperature = new TIntegerAttribute(am, "MarginTemperature");
  ModeHeating = new TBooleanAttribute(am, "ModeHeating");
  EconomyGroup = new TObjectReferenceAttribute(am, "EconomyGroup");
  EconomyOffset = new TIntegerAttribute(am, "EconomyOffset");
  AmbientTemperature = new TFloatAttribute(am, "AmbientTemperature");
  AmbientTemperature->SetAsFloat(-1);
}

TDETTEMP::~TDETTEMP() { BeforeDestruction(); }

// Null also comes back when the referenced object is not a TKelvoGroup.
TKelvoGroup* TDETTEMP::GetControlGroup() { return dynamic_cast<TKelvoGroup*>(ControlGroup->GetFlashObject()); }
TKelvoGroup* TDETTEMP::GetEnableGroup() { return dynamic_cast<TKelvoGroup*>(EnableGroup->GetFlashObject()); }
TKelvoGroup* TDETTEMP::GetEconomyGroup() { return dynamic_cast<TKelvoGroup*>(EconomyGroup->GetFlashObject()); }

void TDETTEMP::SetAmbientTemperatureRefreshing(bool Value) {
  // The callback marks the reading as awaited with -99998; QueryAmbientTemperature replaces that
  // with a number or the failed mark.
  SetReadingRefreshing(Value, AmbientTemperatureVerb, [this] { SetAmbientTemperature(TemperatureReadingAwaited); });
}

// ---------------------------------------------------------------------------

TDETTEMPMarloAgent::TDETTEMPMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  // Each pair ties a member to its parameter name. A new parameter needs an entry here and in
  // SensorParameters, and its own handling in the load and in WriteSensorParameters.
  for (auto [field, name] : {std::pair{&ControlGroupAddress, "ControlGroupAddress"},
                             std::pair{&EnableGroupAddress, "EnableGroupAddress"},
                             std::pair{&IndicatorIndex, "IndicatorIndex"},
                             std::pair{&IndicatorFunction, "IndicatorFunction"},
                             std::pair{&TemperatureHigh, "TemperatureHigh"},
                             std::pair{&TemperatureLow, "TemperatureLow"},
                             std::pair{&OffsetMode, "OffsetMode"},
                             std::pair{&OffsetGroupAddress, "OffsetGroupAddress"},
                             std::pair{&TemperatureOffset, "TemperatureOffset"}})
    *field = new TMarloAttribute(am, name, std::string(), true);
}

TDETTEMP* TDETTEMPMarloAgent::DETTEMP() {
  auto* unit = dynamic_cast<TDETTEMP*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, "FlashObject is not TDETTEMP");
  return unit;
}

void TDETTEMPMarloAgent::AgentLoad(const TVerbs& Verbs) {
  if (IsInVerbs(AmbientTemperatureVerb, Verbs))
    QueryAmbientTemperature();
  else
    TKelvoInputUnitMarloAgent::AgentLoad(Verbs);
}

void TDETTEMPMarloAgent::AfterLoadProgrammingInformation() {
  TDETTEMP* unit = DETTEMP();
  auto number = [](TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max) {
    return KeyInputParameterInteger(Parameter->GetName(), Parameter->GetAsString(), Default, Min, Max);
  };
  // Parsed before the setters run, so an exception leaves these settings as they were.
  // IndicatorFunction is not read here, since the model has no field for it.
  const int32_t control = number(ControlGroupAddress, 255, 0, 255);
  const int32_t enable = number(EnableGroupAddress, 255, 0, 255);
  // The full integer range is accepted, as only zero or not zero counts below; the same goes for
  // OffsetMode.
  const int32_t indicator = number(IndicatorIndex, 0, INT32_MIN, INT32_MAX);
  const int32_t high = number(TemperatureHigh, 0, 0, 255);
  const int32_t low = number(TemperatureLow, 0, 0, 255);
  const int32_t mode = number(OffsetMode, 0, INT32_MIN, INT32_MAX);
  const int32_t economy = number(OffsetGroupAddress, 255, 0, 255);
  // The offset keeps its sign, so a negative one is accepted.
  const int32_t offset = number(TemperatureOffset, 0, INT32_MIN, INT32_MAX);

  TUpdateScope bracket(unit);
  TKelvoInputUnitMarloAgent::AfterLoadProgrammingInformation();
  unit->SetControlGroup(FindGroupBySimpleAddress(unit, control));
  unit->SetEnableGroup(FindGroupBySimpleAddress(unit, enable));
  // The index is turned round: a stored 0 becomes 1 and everything else becomes 0.
  unit->SetIndicatorIndex(indicator == 0 ? 1 : 0);
  // High 23 and low 20 give a target of 22, rounded up from 21.5, and a margin of 3.
  // WriteSensorParameters has to round to match.
  unit->SetTargetTemperature(static_cast<int32_t>(std::ceil((high + low) / 2.0)));
  unit->SetMarginTemperature(high - low);
  // Zero means heating; every other number does not.
  unit->SetModeHeating(mode == 0);
  unit->SetEconomyGroup(FindGroupBySimpleAddress(unit, economy));
  unit->SetEconomyOffset(offset);
  // Comes after the setters, so that the callback works from a filled model.
  unit->ParametersAsRead.Remember(SensorParameters(), [this] { WriteSensorParameters(); });
}

std::vector<TQVAAttribute*> TDETTEMPMarloAgent::SensorParameters() {
  return {ControlGroupAddress, EnableGroupAddress, IndicatorIndex,     IndicatorFunction,
          TemperatureHigh,     TemperatureLow,     OffsetMode,         OffsetGroupAddress,
          TemperatureOffset};
}

void TDETTEMPMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoInputUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteSensorParameters();
  // Follows the write, so that it is given the limits just worked out from the model.
  DETTEMP()->ParametersAsRead.KeepUnedited(SensorParameters());
}

void TDETTEMPMarloAgent::WriteSensorParameters() {
  TDETTEMP* unit = DETTEMP();
  ControlGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetControlGroup()));
  EnableGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetEnableGroup()));
  // Reverses the load, except that any non-zero index that was read is written here as 2.
  IndicatorIndex->SetAsString(unit->GetIndicatorIndex() == 1 ? "0" : "2");
  IndicatorFunction->SetAsString(TempIndicatorFunction);
  const int32_t target = unit->GetTargetTemperature();
  const double half = unit->GetMarginTemperature() / 2.0;
  // An odd margin puts its smaller half above the target, undoing the upward rounding of the load:
  // target 22 and margin 3 give 23 and 20. With floor and ceil swapped they would give 24 and 21,
  // and the limits would creep up with each load and save.
  TemperatureHigh->SetAsString(IntToStr(target + static_cast<int32_t>(std::floor(half))));
  TemperatureLow->SetAsString(IntToStr(target - static_cast<int32_t>(std::ceil(half))));
  // Without heating the mode is written as 255, whatever non-zero number was read.
  OffsetMode->SetAsString(unit->GetModeHeating() ? "0" : "255");
  OffsetGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetEconomyGroup()));
  TemperatureOffset->SetAsString(IntToStr(unit->GetEconomyOffset()));
}

double TDETTEMPMarloAgent::CommandGetAmbientTemperature() {
  const int32_t whole = CommandGetStatus(WholeDegreesStatusByte, -1);
  // Asked for even when the first byte is missing; TemperatureBytesToCelsius then rejects the
  // pair.
  const int32_t fraction = CommandGetStatus(FractionStatusByte, -1);
  return TemperatureBytesToCelsius(whole, fraction);
}

void TDETTEMPMarloAgent::QueryAmbientTemperature() {
  // Holds the failed mark until a reading replaces it, so a throw ends as -99999.
  double reading = TemperatureReadingFailed;
  try {
    reading = CommandGetAmbientTemperature();
  } catch (...) {
    LogCaughtException("Reading the temperature of " + GetUnitTarget());
  }
  // Stands outside the try, so a failed reading is stored and announced like any other.
  StoreReading(DETTEMP()->AmbientTemperature, reading);
}
