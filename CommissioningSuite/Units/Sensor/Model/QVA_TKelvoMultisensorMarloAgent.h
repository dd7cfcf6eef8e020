// The multisensor's agent: the Vira agent's keys, blocks and scenes, and
// the sensor's own parameters (infrared, corridor link, light-level
// broadcast and maintenance, bank switches, occupancy masks, potentiometers
// and power-up states) converted to and from the model. Every sensor value
// is checked before the model changes; a value the model cannot hold fails
// the load with EMarloUnitParameterFormatError. It also answers the two
// live readings, which never fail: a reading the unit does not give is -3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TViraInputMarloAgent.h"

class TKelvoMultisensorUnit;

class TKelvoMultisensorMarloAgent : public TKelvoViraInputMarloAgent {
  QVA_CLASS(TKelvoMultisensorMarloAgent, TKelvoViraInputMarloAgent)
public:
  TKelvoMultisensorMarloAgent();

  TKelvoMultisensorUnit* KelvoUnit();

  void AgentLoad(const TVerbs& Verbs) override;
  using TKelvoViraInputMarloAgent::AgentLoad;
  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;

  // "get <unit> <Name>" as an integer; Default when the answer is no
  // number. A failed command raises.
  int32_t CommandGetAttributeInteger(const std::string& Name, int32_t Default, int32_t TimeOut);
  void QueryAmbientLight();
  void QueryPotentiometerReadings();
  // The parameters the multisensor writes itself, flags aside, and the
  // model's values put into all it writes.
  std::vector<TQVAAttribute*> SensorParameters();
  void WriteSensorParameters();

  TMarloAttribute* PIRLightMovement;
  TMarloAttribute* PIRDarkMovement;
  TMarloAttribute* PIRDark;
  TBooleanMarloAttribute* DisableIR;
  TMarloAttribute* IRBankKeyOffset;
  TMarloAttribute* CorridorLinkOfficeBlock;
  TMarloAttribute* CorridorLinkBlock;
  TBooleanMarloAttribute* CorridorLinkActive;
  TMarloAttribute* BroadcastBlock;
  TMarloAttribute* BroadcastActive;
  TMarloAttribute* IndicatorControl;
  TMarloAttribute* PECTargetLux;
  TMarloAttribute* PECMarginLux;
  TMarloAttribute* PECScaleFactor;
  TBooleanArrayMarloAttribute* BlockGroupLogic;
  TBooleanArrayMarloAttribute* BlockBankSwitchActive;
  TMarloAttribute* PIREnablerGroup;
  TMarloAttribute* PECEnablerGroup;
  TMarloAttribute* SingleJoinEnablerGroup;
  TMarloAttribute* DualJoinEnablerGroup;
  TMarloAttribute* CorridorLinkEnablerGroup;
  TMarloAttribute* SingleJoinEnablerControlGroup;
  TMarloAttribute* DualJoinEnablerControlGroup;
  TMarloAttribute* PECFunctionBlock;
  TBooleanMarloAttribute* PECFunctionActive;
  TMarloAttribute* PECFunctionIRKey;
  TBooleanMarloAttribute* PECFunctionIRActive;
  TMarloAttribute* PIRFunctionIRKey;
  TBooleanMarloAttribute* PIRFunctionIRActive;
  TBooleanMarloAttribute* PECLevelStore;
  TBooleanMarloAttribute* PIRLevelStore;
  TBooleanMarloAttribute* PECEnablerGroupLogic;
  TBooleanMarloAttribute* PIREnablerGroupLogic;
  TMarloAttribute* PECCalibrationFactor;
  TBooleanMarloAttribute* PECCalibrationNegative;
  TMarloAttribute* PotentiometerAFunction;
  TMarloAttribute* PotentiometerBFunction;
  TMarloAttribute* PotentiometerATimerBlock;
  TMarloAttribute* PotentiometerBTimerBlock;
};

void RegisterMultisensorAgents();
