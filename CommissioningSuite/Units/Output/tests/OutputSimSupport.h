// Output units end to end against the simulator: the program makes each
// unit's model class from the type the server reports, reads its programming
// with "pp get" and writes it back with "pp set", through the family's own
// registrations.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "MarloAgentSimSupport.h"
#include "OutputModule.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TKelvoDINRailOutputUnit.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"

// Fixture text in which every unit holds each of Names, as a real unit holds
// all its parameters; those the text gives no value are empty.
inline std::string EveryUnitHolds(const std::string& Fixture, const std::vector<std::string>& Names) {
  std::string out;
  std::vector<std::string> given;
  bool inUnit = false;
  auto flush = [&] {
    if (!inUnit) return;
    // Every unit's agent writes the project's name as well as the family's own.
    std::vector<std::string> names = Names;
    names.push_back("Project");
    for (const std::string& name : names)
      if (std::find(given.begin(), given.end(), name) == given.end()) out += "param " + name + "=\n";
    given.clear();
  };
  size_t from = 0;
  while (from < Fixture.size()) {
    size_t end = Fixture.find('\n', from);
    if (end == std::string::npos) end = Fixture.size();
    const std::string line = Fixture.substr(from, end - from);
    if (line.rfind("unit ", 0) == 0) {
      flush();
      inUnit = true;
    } else if (line.rfind("param ", 0) == 0) {
      given.push_back(line.substr(6, line.find('=') - 6));
    } else if (!line.empty()) {
      flush();
      inUnit = false;
    }
    out += line + "\n";
    from = end + 1;
  }
  flush();
  return out;
}

class TOutputSimTest : public agentsim::TAgentSimTest {
protected:
  void StartOutputSim(const std::string& Address, const std::string& Fixture) {
    RegisterOutputModel();
    StartSim(Address, Fixture);
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(TKelvoDINRailOutputUnit::StaticClass()) ||
          r->ModelClass->InheritsFrom(TKelvo1RelayUnit::StaticClass()))
        Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
    Network = AddNetwork(AddProject("HOME"), 254);
    Network->Project()->StorageLoad({"SetActive"});
  }
  // The unit the server reports on the bus, of the class the program makes for its type.
  template <class T>
  T* ReportedUnit(int32_t Address) {
    if (Network->PhysicalUnits->GetCount() == 0) {
      auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
      agent->AgentObject = Network;
      agent->BootstrapPhysicalModel();
      agent->Free();
    }
    return dynamic_cast<T*>(Network->PhysicalUnits->UnitByAddress(Address));
  }
  // The value the last save sent for Name, or "(not written)".
  std::string Set(const std::string& Name) {
    std::string value = "(not written)";
    for (const std::string& c : Commands()) {
      if (c.rfind("pp set ", 0) != 0) continue;
      const std::string rest = c.substr(c.find(' ', 7) + 1);
      if (rest.rfind(Name + " ", 0) == 0) value = rest.substr(Name.size() + 1);
    }
    return value;
  }
  // Count copies of Value, each followed by one blank.
  static std::string Repeated(const std::string& Value, int Count) {
    std::string out;
    for (int i = 0; i < Count; ++i) out += Value + " ";
    return out;
  }
  void Save(TKELVOUnit* Unit) {
    Sim->ClearReceivedLines();
    Unit->StorageSave({"ProgrammingParameters"});
  }

  // Closes the session as a dialog does, then reads the unit again.
  void Reload(TKELVOUnit* Unit) {
    Unit->StorageLoad({"ProgrammingUnlock"});
    Unit->StorageLoad({"ProgrammingParameters"});
  }

  TKelvoNetwork* Network = nullptr;
};
