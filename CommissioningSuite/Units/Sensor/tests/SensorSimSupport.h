// Sensor units end to end against the simulator: the program's own
// registrations make each unit's class from the type the server reports
// and read and write it through the family's agents.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>

#include "KeyInputSimSupport.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "SensorFixtureParameters.h"
#include "SensorModule.h"

namespace agentsim {

class SensorSim : public KeyInputSim {
protected:
  void StartSensorSim(const std::string& Address, const std::string& Fixture) {
    RegisterSensorModel();
    StartKeySim(Address, WithEveryParameter(Fixture));
  }
  template <class T>
  T* Loaded(int32_t Address) {
    auto* unit = dynamic_cast<T*>(ReportedUnit(Address));
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  void Save(TKELVOUnit* Unit) {
    Sim->ClearReceivedLines();
    Unit->StorageSave({"ProgrammingParameters"});
  }
};

// The fixture with the first "param Name=..." line of the text replaced by
// Line, or Line added after the first unit line when it has none.
inline std::string WithParam(std::string Fixture, const std::string& Name, const std::string& Value) {
  const std::string line = "param " + Name + "=" + Value;
  const size_t at = Fixture.find("\nparam " + Name + "=");
  if (at != std::string::npos) {
    const size_t end = Fixture.find('\n', at + 1);
    return Fixture.replace(at + 1, end - at - 1, line);
  }
  const size_t unit = Fixture.find("\nunit ");
  const size_t end = Fixture.find('\n', unit + 1);
  return Fixture.insert(end + 1, line + "\n");
}

}  // namespace agentsim
