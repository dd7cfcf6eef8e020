// The agent of the first-generation output units: their packed parameters
// (lists of decimal numbers, each followed by one blank) into channels and
// logic groups and back. Each channel's logic function and power-up delay
// share one byte: bit 0 the function, bits 1 to 7 the delay.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitMarloAgent.h"

class TKelvo1RelayUnit;

class TKelvo1RelayMarloAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TKelvo1RelayMarloAgent, TKelvoUnitMarloAgent)
public:
  TKelvo1RelayMarloAgent();

  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 100; }
  TKelvo1RelayUnit* GeTKelvo1RelayUnit();
  void ClearAttributes();

  TBooleanMarloAttribute* EEPROMCheckSumActive;
  TBooleanMarloAttribute* RestoreToPreviousLevel;
  TBooleanMarloAttribute* InputUnitsReissueLevel;
  TMarloAttribute* AreaGroupAddress;
  TMarloAttribute* LightLevel;
  TMarloAttribute* LogicGAAssociations[6];
  TMarloAttribute* LogicFunctionAndPowerUpDelay;
  TMarloAttribute* GroupAddress;
  TMarloAttribute* MinLevelTurnOn;

private:
  // The model's values put into every parameter the save writes.
  void WriteRelayParameters();
  // The unit's own parameters, flags among them.
  std::vector<TQVAAttribute*> RelayParameters();
};
