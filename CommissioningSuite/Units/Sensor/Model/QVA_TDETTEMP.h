// The temperature sensor ("DETTEMP"): a target with a band around it,
// heating or cooling, an economy offset switched by a group, the groups it
// controls and is enabled by, and the ambient temperature it reads, with
// its agent.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnitMarloAgent.h"
#include "QVA_TKelvoSensorInputUnit.h"

// Status bytes 14 (whole degrees) and 15 (256ths); -99999 when either is missing.
double TemperatureBytesToCelsius(int32_t Whole, int32_t Fraction);

class TDETTEMP : public TKelvoSensorInputUnit {
  QVA_CLASS(TDETTEMP, TKelvoSensorInputUnit)
public:
  explicit TDETTEMP(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDETTEMP() override;

  TKelvoGroup* GetControlGroup();
  void SetControlGroup(TKelvoGroup* Value) { ControlGroup->SetFlashObject(Value); }
  TKelvoGroup* GetEnableGroup();
  void SetEnableGroup(TKelvoGroup* Value) { EnableGroup->SetFlashObject(Value); }
  TKelvoGroup* GetEconomyGroup();
  void SetEconomyGroup(TKelvoGroup* Value) { EconomyGroup->SetFlashObject(Value); }
  int32_t GetIndicatorIndex() { return IndicatorIndex->AsInteger(); }
  void SetIndicatorIndex(int32_t Value) { IndicatorIndex->SetAsInteger(Value); }
  int32_t GetTargetTemperature() { return TargetTemperature->AsInteger(); }
  void SetTargetTemperature(int32_t Value) { TargetTemperature->SetAsInteger(Value); }
  int32_t GetMarginTemperature() { return MarginTemperature->AsInteger(); }
  void SetMarginTemperature(int32_t Value) { MarginTemperature->SetAsInteger(Value); }
  bool GetModeHeating() { return ModeHeating->AsBoolean(); }
  void SetModeHeating(bool Value) { ModeHeating->SetAsBoolean(Value); }
  int32_t GetEconomyOffset() { return EconomyOffset->AsInteger(); }
  void SetEconomyOffset(int32_t Value) { EconomyOffset->SetAsInteger(Value); }
  double GetAmbientTemperature() { return AmbientTemperature->asFloat(); }
  void SetAmbientTemperature(double Value) { AmbientTemperature->SetAsFloat(Value); }
  void SetAmbientTemperatureRefreshing(bool Value);

  TObjectReferenceAttribute* ControlGroup;
  TObjectReferenceAttribute* EnableGroup;
  TIntegerAttribute* IndicatorIndex;
  TIntegerAttribute* TargetTemperature;
  TIntegerAttribute* MarginTemperature;
  TBooleanAttribute* ModeHeating;
  TObjectReferenceAttribute* EconomyGroup;
  TIntegerAttribute* EconomyOffset;
  TFloatAttribute* AmbientTemperature;
};

class TDETTEMPMarloAgent : public TKelvoInputUnitMarloAgent {
  QVA_CLASS(TDETTEMPMarloAgent, TKelvoInputUnitMarloAgent)
public:
  TDETTEMPMarloAgent();

  TDETTEMP* DETTEMP();
  // "UnitDETTEMPGetAmbientTemp" alone reads the temperature; other verbs
  // are the inherited load.
  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoInputUnitMarloAgent::AgentLoad;
  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;

  // The sensor's own parameters, and the model's values put into them.
  std::vector<TQVAAttribute*> SensorParameters();
  void WriteSensorParameters();

  double CommandGetAmbientTemperature();
  void QueryAmbientTemperature();

  TMarloAttribute* ControlGroupAddress;
  TMarloAttribute* EnableGroupAddress;
  TMarloAttribute* IndicatorIndex;
  TMarloAttribute* IndicatorFunction;
  TMarloAttribute* TemperatureHigh;
  TMarloAttribute* TemperatureLow;
  TMarloAttribute* OffsetMode;
  TMarloAttribute* OffsetGroupAddress;
  TMarloAttribute* TemperatureOffset;
};

void RegisterTemperatureSensor();
