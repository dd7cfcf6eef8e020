// The light-level sensor ("DETLL", "PE_CELL"): a target level with a
// margin, the groups it sets, switches and is enabled by, what its
// indicator shows, and the ambient light it reads, with its agent.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnitMarloAgent.h"
#include "QVA_TKelvoSensorInputUnit.h"

enum TKelvoDETLLIndicator : uint8_t { siLevel, siOnOff, siEnable };
PTypeInfo KelvoDETLLIndicatorTypeInfo();

// 0 and 1 are the level, 2 on/off, 3 enable; any other code raises.
TKelvoDETLLIndicator IntegerToDETLLIndicator(int32_t Value);
int32_t DETLLIndicatorToInteger(TKelvoDETLLIndicator Value);

// Lux of a light byte of the unit: 25 x (b / 52) ^ 2.718, the fraction dropped.
int32_t LightByteAsLux(int32_t Byte);

class TDETLL : public TKelvoSensorInputUnit {
  QVA_CLASS(TDETLL, TKelvoSensorInputUnit)
public:
  explicit TDETLL(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDETLL() override;

  int32_t GetTargetLuxAsByte() { return TargetLUXAsByte->AsInteger(); }
  void SetTargetLuxAsByte(int32_t Value) { TargetLUXAsByte->SetAsInteger(Value); }
  int32_t GetTargetMarginAsByte() { return TargetMarginAsByte->AsInteger(); }
  void SetTargetMarginAsByte(int32_t Value) { TargetMarginAsByte->SetAsInteger(Value); }
  TKelvoGroup* GetLevelGroupAddress();
  void SetLevelGroupAddress(TKelvoGroup* Value) { LevelGroupAddress->SetFlashObject(Value); }
  TKelvoGroup* GetOnOffGroupAddress();
  void SetOnOffGroupAddress(TKelvoGroup* Value) { OnOffGroupAddress->SetFlashObject(Value); }
  TKelvoGroup* GetEnableGroupAddress();
  void SetEnableGroupAddress(TKelvoGroup* Value) { EnableGroupAddress->SetFlashObject(Value); }
  int32_t GetAmbientLux() { return AmbientLux->AsInteger(); }
  void SetAmbientLux(int32_t Value) { AmbientLux->SetAsInteger(Value); }
  void SetAmbientLuxRefreshing(bool Value);
  TKelvoDETLLIndicator GetLED() { return IntegerToDETLLIndicator(LED->AsInteger()); }
  void SetLED(TKelvoDETLLIndicator Value) { LED->SetAsInteger(DETLLIndicatorToInteger(Value)); }

  TIntegerAttribute* TargetLUXAsByte;
  TIntegerAttribute* TargetMarginAsByte;
  TObjectReferenceAttribute* LevelGroupAddress;
  TObjectReferenceAttribute* OnOffGroupAddress;
  TObjectReferenceAttribute* EnableGroupAddress;
  TIntegerAttribute* AmbientLux;
  TIntegerAttribute* LED;
};

class TDETLLMarloAgent : public TKelvoInputUnitMarloAgent {
  QVA_CLASS(TDETLLMarloAgent, TKelvoInputUnitMarloAgent)
public:
  TDETLLMarloAgent();

  TDETLL* DETLL();
  // "UnitDETLLGetAmbientLight" alone reads the ambient light; other verbs
  // are the inherited load.
  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoInputUnitMarloAgent::AgentLoad;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  // The sensor's own parameters, and the model's values put into them.
  std::vector<TQVAAttribute*> SensorParameters();
  void WriteSensorParameters();

  // Lux, or -3 when the unit gives no light byte.
  int32_t CommandGetAmbientLight();
  void QueryAmbientLight();

  TMarloAttribute* TargetLUX;
  TMarloAttribute* Hystersis;
  TMarloAttribute* LevelGroupAddress;
  TMarloAttribute* OnOffGroupAddress;
  TMarloAttribute* EnableGroupAddress;
  TMarloAttribute* LED;
  TMarloAttribute* IndicatorFunction;
};

void RegisterLightLevelSensor();
