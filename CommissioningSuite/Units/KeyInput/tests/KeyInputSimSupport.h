// Key input units end to end: a simulator with the family's own agents
// registered as the program registers them, the units the server reports
// made by the unit-type factory, and what the server was sent and stores.
#pragma once

#include <string>
#include <vector>

#include "KeyInputModule.h"
#include "MarloAgentSimSupport.h"
#include "QVA_TKelvoInputUnit.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"

namespace agentsim {

class KeyInputSim : public TAgentSimTest {
protected:
  // The simulator's server with the program's own agents of the family.
  void StartKeySim(const std::string& Address, const std::string& Fixture) {
    RegisterKeyInputModel();
    StartSim(Address, Fixture);
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(TKelvoInputUnit::StaticClass()))
        Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
    Network = AddNetwork(AddProject("HOME"), 254);
    Network->Project()->StorageLoad({"SetActive"});
  }
  // The units the server reports on the bus, made by the unit-type factory.
  TKELVOUnit* ReportedUnit(int32_t Address) {
    if (Network->PhysicalUnits->GetCount() == 0) {
      auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
      agent->AgentObject = Network;
      agent->BootstrapPhysicalModel();
      agent->Free();
    }
    return Network->PhysicalUnits->UnitByAddress(Address);
  }
  std::vector<std::string> Sets() {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("pp set ", 0) == 0) out.push_back(c.substr(c.find(' ', 7) + 1));
    return out;
  }
  std::string Set(const std::string& Name) {
    for (const std::string& s : Sets())
      if (s.rfind(Name + " ", 0) == 0) return s.substr(Name.size() + 1);
    return "(not written)";
  }
  std::string Stored(int32_t Address, const std::string& Name) {
    return Sim->UnitParameter("HOME", 254, Address, Name).value_or("(none)");
  }

  TKelvoNetwork* Network = nullptr;
};

}  // namespace agentsim
