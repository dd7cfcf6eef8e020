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
#include "SensorModule.h"

namespace agentsim {

class SensorSim : public KeyInputSim {
protected:
  // Every unit of the fixture holds each parameter its agent writes, as a
  // real unit holds all of them; those the text gives no value are empty.
  void StartSensorSim(const std::string& Address, const std::string& Fixture) {
    RegisterSensorModel();
    StartKeySim(Address, WithEveryParameter(Fixture));
  }
  static std::string WithEveryParameter(const std::string& Fixture) {
    std::istringstream lines(Fixture);
    std::string out;
    std::string line;
    std::vector<std::string> pending;
    auto flush = [&] {
      for (const std::string& name : pending)
        if (out.find("\nparam " + name + "=", out.rfind("\nunit ")) == std::string::npos) out += "param " + name + "=\n";
      pending.clear();
    };
    while (std::getline(lines, line)) {
      if (line.rfind("unit ", 0) == 0 || (!line.empty() && line.rfind("param ", 0) != 0 && line.rfind("live ", 0) != 0))
        flush();
      out += line + "\n";
      if (line.rfind("unit ", 0) != 0) continue;
      std::istringstream words(line);
      std::string word, code, firmware;
      while (words >> word) {
        if (word.rfind("type=", 0) == 0) code = word.substr(5);
        if (word.rfind("fw=", 0) == 0) firmware = word.substr(3);
      }
      const int index = UnitTypeFactory().UnitTypeRegIdxByTypeDescAndFirmware(code, firmware);
      if (index < 0) continue;
      TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(UnitTypeFactory().GetItem(index)->UnitClass);
      if (!agent) continue;
      TAttributeManager* attributes = agent->GetAttributeManager();
      // The unit's identity is the fixture's own.
      const std::vector<std::string> identity = {"Application", "Project", "UnitAddress", "UnitName"};
      for (int i = 0; i < attributes->GetCount(); ++i) {
        const std::string name = attributes->GetItem(i)->GetName();
        if (attributes->GetItem(i)->Programmable && std::find(identity.begin(), identity.end(), name) == identity.end())
          pending.push_back(name);
      }
      agent->Free();
    }
    flush();
    return out;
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
