/*
 * Models a light-level sensor and moves its settings between the model and the unit's text
 * parameters. After a load the agent parses the parameters, fills the TDETLL and remembers them in
 * ParametersAsRead; before a save it writes the model back into the same parameters. Ambient light
 * takes a separate path: a load with the ambient-light verb asks for one status byte, turns it
 * into lux and stores it in AmbientLux, where negative values stand for states and not for light.
 */
#include "QVA_TDETLL.h"

#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_KeyInputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TDETLL);
QVA_REGISTER_CLASS(TDETLL);
QVA_REGISTER_CLASS(TDETLLMarloAgent);

namespace {
const char* const AmbientLightVerb = "UnitDETLLGetAmbientLight";
// Status byte of the unit's light reading.
constexpr int32_t LightStatusByte = 0x99;
// What a unit that gave none is given.
const char* const FixedIndicatorFunction = "2";
}  // namespace

PTypeInfo KelvoDETLLIndicatorTypeInfo() {
  // The names stand in enum order from 0, which differs from the unit's codes 1 to 3.
  static const TEnumTypeInfo info{"TKelvoDETLLIndicator", 0, {"siLevel", "siOnOff", "siEnable"}};
  return &info;
}

// Codes 0 and 1 both become siLevel, which goes back as 1, so a 0 does not survive the trip
// through the model.
TKelvoDETLLIndicator IntegerToDETLLIndicator(int32_t Value) {
  switch (Value) {
    case 0:
    case 1:
      return siLevel;
    case 2:
      return siOnOff;
    case 3:
      return siEnable;
    default:
      throw Exception("Invalid TKelvoDETLLIndicator index");
  }
}

int32_t DETLLIndicatorToInteger(TKelvoDETLLIndicator Value) {
  switch (Value) {
    case siLevel:
      return 1;
    case siOnOff:
      return 2;
    case siEnable:
      return 3;
    default:
      throw Exception("Invalid TKelvoDETLLIndicator value");
  }
}

int32_t LightByteAsLux(int32_t Byte) {
  if (Byte == 0) return 0;
  // Byte 52 gives 25 lux, 104 gives 164 and 255 gives 1882; bytes 1 to 15 come out below one lux
  // and so become 0.
  return static_cast<int32_t>(25.0 * std::pow(Byte / 52.0, 2.718));
}

void RegisterLightLevelSensor() {
  // The static makes the whole block run on the first call only, however many callers there are.
  static const bool registered = [] {
    RegisterEnumeratedValueDescriptions(KelvoDETLLIndicatorTypeInfo(), {"Level", "OnOff", "Enable"});
    for (const char* code : {"DETLL", "PE_CELL"}) UnitTypeFactory().RegisterUnitType(code, TDETLL::StaticClass(), "0", "9");
    MarloAgentFactory().RegisterAgent(TDETLL::StaticClass(), TDETLLMarloAgent::StaticClass());
    MarloAgentFactory().RegisterVerb(AmbientLightVerb);
    return true;
  }();
  (void)registered;
}

TDETLL::TDETLL(TFlashWorkSpace* AWorkSpace) : TKelvoSensorInputUnit(AWorkSpace) {
  SetName("TDETLL");
  TAttributeManager* am = GetAttributeManager();
  TargetLUXAsByte = new TIntegerAttribute(am, "TargetLUXAsByte");
  TargetMarginAsByte = new TIntegerAttribute(am, "TargetMarginAsByte");
  LevelGroupAddress = new TObjectReferenceAttribute(am, "LevelGroupAddress");
  OnOffGroupAddress = new TObjectReferenceAttribute(am, "OnOffGroupAddress");
  EnableGroupAddress = new TObjectReferenceAttribute(am, "EnableGroupAddress");
  AmbientLux = new TIntegerAttribute(am, "AmbientLux");
  // Zero is a real reading, so the attribute starts at -1 until something is read.
  AmbientLux->SetAsInteger(ReadingUnknown);
  LED = new TIntegerAttribute(am, "LED");
  // The attribute holds the unit's code, here 1, and not the enum's ordinal 0; GetLED converts it
  // back and raises on a code outside 0 to 3.
  LED->SetAsInteger(DETLLIndicatorToInteger(siLevel));
}

// Called here because the object no longer behaves as a TDETLL once a base destructor runs.
TDETLL::~TDETLL() { BeforeDestruction(); }

// An object of another class comes back as null.
TKelvoGroup* TDETLL::GetLevelGroupAddress() { return dynamic_cast<TKelvoGroup*>(LevelGroupAddress->GetFlashObject()); }
TKelvoGroup* TDETLL::GetOnOffGroupAddress() { return dynamic_cast<TKelvoGroup*>(OnOffGroupAddress->GetFlashObject()); }
TKelvoGroup* TDETLL::GetEnableGroupAddress() {
  return dynamic_cast<TKelvoGroup*>(EnableGroupAddress->GetFlashObject());
}

void TDETLL::SetAmbientLuxRefreshing(bool Value) {
  // The callback puts the awaited mark, -2, in AmbientLux; the number itself arrives through
  // QueryAmbientLight.
  SetReadingRefreshing(Value, AmbientLightVerb, [this] { SetAmbientLux(ReadingAwaited); });
}

// ---------------------------------------------------------------------------

TDETLLMarloAgent::TDETLLMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  TargetLUX = new TMarloAttribute(am, "TargetLUX", std::string(), true);
  Hystersis = new TMarloAttribute(am, "Hystersis", std::string(), true);
  LevelGroupAddress = new TMarloAttribute(am, "LevelGroupAddress", std::string(), true);
  OnOffGroupAddress = new TMarloAttribute(am, "OnOffGroupAddress", std::string(), true);
  EnableGroupAddress = new TMarloAttribute(am, "EnableGroupAddress", std::string(), true);
  LED = new TMarloAttribute(am, "LED", std::string(), true);
  IndicatorFunction = new TMarloAttribute(am, "IndicatorFunction", std::string(), true);
}

TDETLL* TDETLLMarloAgent::DETLL() {
  auto* unit = dynamic_cast<TDETLL*>(GetKelvoUnit());
  QVAAssert(unit != nullptr, "FlashObject is not TDETLL");
  return unit;
}

void TDETLLMarloAgent::AgentLoad(const TVerbs& Verbs) {
  if (IsInVerbs(AmbientLightVerb, Verbs))
    QueryAmbientLight();
  else
    TKelvoInputUnitMarloAgent::AgentLoad(Verbs);
}

void TDETLLMarloAgent::AfterLoadProgrammingInformation() {
  TDETLL* unit = DETLL();
  auto byte = [](TQVAAttribute* Parameter, int32_t Default) {
    return KeyInputParameterInteger(Parameter->GetName(), Parameter->GetAsString(), Default, 0, 255);
  };
  // Everything is parsed before the setters below run, so an exception here leaves these settings
  // of the unit as they were. The target and margin default to 0, the group addresses to 255.
  const int32_t target = byte(TargetLUX, 0);
  const int32_t margin = byte(Hystersis, 0);
  const int32_t level = byte(LevelGroupAddress, 255);
  const int32_t onOff = byte(OnOffGroupAddress, 255);
  const int32_t enable = byte(EnableGroupAddress, 255);
  const TKelvoDETLLIndicator led = IntegerToDETLLIndicator(
      KeyInputParameterInteger(LED->GetName(), LED->GetAsString(), 1, 0, 3));

  TUpdateScope bracket(unit);
  TKelvoInputUnitMarloAgent::AfterLoadProgrammingInformation();
  unit->SetTargetLuxAsByte(target);
  unit->SetTargetMarginAsByte(margin);
  unit->SetLevelGroupAddress(FindGroupBySimpleAddress(unit, level));
  unit->SetOnOffGroupAddress(FindGroupBySimpleAddress(unit, onOff));
  unit->SetEnableGroupAddress(FindGroupBySimpleAddress(unit, enable));
  unit->SetLED(led);
  // Comes last, so that the callback, which writes the model back into the parameters, finds the
  // model already filled.
  unit->ParametersAsRead.Remember(SensorParameters(), [this] { WriteSensorParameters(); });
}

// Load and save both hand this list to ParametersAsRead, so a new parameter belongs here as well
// as in WriteSensorParameters.
std::vector<TQVAAttribute*> TDETLLMarloAgent::SensorParameters() {
  return {TargetLUX, Hystersis, LevelGroupAddress, OnOffGroupAddress, EnableGroupAddress, LED, IndicatorFunction};
}

void TDETLLMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoInputUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteSensorParameters();
  // Follows the write because it is meant for the parameters as just filled from the model.
  DETLL()->ParametersAsRead.KeepUnedited(SensorParameters());
}

void TDETLLMarloAgent::WriteSensorParameters() {
  TDETLL* unit = DETLL();
  TargetLUX->SetAsString(IntToStr(unit->GetTargetLuxAsByte()));
  Hystersis->SetAsString(IntToStr(unit->GetTargetMarginAsByte()));
  LevelGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetLevelGroupAddress()));
  OnOffGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetOnOffGroupAddress()));
  EnableGroupAddress->SetAsString(DecimalGroupAddressWithDefault(unit->GetEnableGroupAddress()));
  LED->SetAsString(IntToStr(DETLLIndicatorToInteger(unit->GetLED())));
  // The model has no field for this one, so the constant goes in whatever was read.
  IndicatorFunction->SetAsString(FixedIndicatorFunction);
}

int32_t TDETLLMarloAgent::CommandGetAmbientLight() {
  // The -1 default keeps a missing byte apart from a byte of 0, which is a true 0 lux.
  const int32_t byte = CommandGetStatus(LightStatusByte, -1);
  return byte < 0 ? ReadingFailed : LightByteAsLux(byte);
}

void TDETLLMarloAgent::QueryAmbientLight() {
  // Starts as failed, so a throw and a missing byte both end as -3. The store stands outside the
  // try so that a failure reaches the watchers too.
  int32_t reading = ReadingFailed;
  try {
    reading = CommandGetAmbientLight();
  } catch (...) {
    LogCaughtException("Reading the light level of " + GetUnitTarget());
  }
  StoreReading(DETLL()->AmbientLux, reading);
}
