// The occupancy sensors' agent: the core key agent's blocks, the four keys'
// micro functions, the one indicator and the enable group.
#pragma once

#include <vector>

#include "QVA_TKelvoKeyInputMarloAgent.h"

class TKelvoPirSensorInputUnit;

class TKelvoPirSensorInputMarloAgent : public TCoreKeyInputMarloAgent {
  QVA_CLASS(TKelvoPirSensorInputMarloAgent, TCoreKeyInputMarloAgent)
public:
  TKelvoPirSensorInputMarloAgent();

  TKelvoPirSensorInputUnit* KelvoUnit();

  void BeforeSaveProgrammingInformation() override;
  void AfterLoadProgrammingInformation() override;
  int32_t GetProgrammingTimeout() override { return 9; }

  TMarloAttribute* EnableGroupAddress;
  TMarloAttribute* EnableGroupLogic;

private:
  void GetIndicatorBlocks(TKelvoPirSensorInputUnit* Unit, int32_t Block, int32_t Function);
  void SetIndicatorBlocks(TKelvoPirSensorInputUnit* Unit);
  void SetEnableGroup(TKelvoPirSensorInputUnit* Unit);
  // The parameters the sensor writes itself.
  std::vector<TQVAAttribute*> SensorParameters();
};

void RegisterOccupancyAgents();
