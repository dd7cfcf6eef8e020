// Wireless units end to end: a simulator with the family's agents as the
// program registers them, the units the server reports made by the
// unit-type factory, a server that holds every parameter the agent knows,
// and what the server was sent and stores.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MarloAgentSimSupport.h"
#include "QVA_TKelvoWirelessGatewayUnit.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TKelvoWirelessInputUnitMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "WirelessModule.h"

namespace wirelesssim {

// Every unit of Fixture also holds, empty, each wireless parameter it does
// not name.
inline std::string EveryUnitHoldsTheWirelessParameters(const std::string& Fixture) {
  // The unit's own parameters (type, firmware ...) stay as the fixture gives them.
  std::vector<std::string> names, own;
  for (auto* list : {&names, &own}) {
    TKelvoUnitMarloAgent* agent = list == &names ? NewFlash<TKelvoWirelessInputUnitMarloAgent>()
                                                  : NewFlash<TKelvoUnitMarloAgent>();
    TAttributeManager* am = agent->GetAttributeManager();
    for (int i = 0; i < am->GetCount(); ++i) list->push_back(am->GetItem(i)->GetName());
    agent->Free();
  }
  std::erase_if(names, [&](const std::string& n) { return std::find(own.begin(), own.end(), n) != own.end(); });
  return agentsim::EveryUnitHolds(Fixture, names);
}

class WirelessSim : public agentsim::TAgentSimTest {
protected:
  void StartWirelessSim(const std::string& Address, const std::string& Fixture) {
    RegisterWirelessModel();
    StartSim(Address, EveryUnitHoldsTheWirelessParameters(Fixture));
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(TKelvoWirelessInputUnit::StaticClass()) ||
          r->ModelClass->InheritsFrom(TKelvoRemoteControl::StaticClass()) ||
          r->ModelClass->InheritsFrom(TKelvoWirelessGatewayUnit::StaticClass()))
        Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
    Network = AddNetwork(AddProject("HOME"), 254);
    Network->Project()->StorageLoad({"SetActive"});
  }
  template <class T = TKelvoWirelessInputUnit>
  T* ReportedUnit(int32_t Address) {
    if (Network->PhysicalUnits->GetCount() == 0) {
      auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
      agent->AgentObject = Network;
      agent->BootstrapPhysicalModel();
      agent->Free();
    }
    return dynamic_cast<T*>(Network->PhysicalUnits->UnitByAddress(Address));
  }
  TKelvoWirelessInputUnit* Loaded(int32_t Address) {
    auto* unit = ReportedUnit(Address);
    EXPECT_NE(unit, nullptr) << Address;
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  // The value the last save sent for Name, or "(not written)".
  std::string Set(const std::string& Name) {
    std::string value = "(not written)";
    for (const std::string& c : Commands()) {
      if (c.rfind("pp set ", 0) != 0) continue;
      const std::string rest = c.substr(c.find(' ', 7) + 1);
      if (rest.rfind(Name + " ", 0) == 0 || rest == Name) value = rest.size() > Name.size() ? rest.substr(Name.size() + 1) : "";
    }
    return value;
  }
  std::vector<std::string> SetNames() {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("pp set ", 0) == 0) {
        const std::string rest = c.substr(c.find(' ', 7) + 1);
        out.push_back(rest.substr(0, rest.find(' ')));
      }
    return out;
  }
  std::string Stored(int32_t Address, const std::string& Name) {
    return Sim->UnitParameter("HOME", 254, Address, Name).value_or("(none)");
  }
  TKELVOApplication* App(int32_t Number) { return Network->Applications->CheckAndCreate(Number); }
  TKelvoGroup* FindGroup(int32_t Application, int32_t Address) {
    TKELVOApplication* application = Network->Applications->FindApplicationByAddress(Application);
    return application ? application->Groups->FindGroupByAddress(Address, false) : nullptr;
  }
  // The event connections the server saw open and end, once it saw as many
  // as expected or the time is up.
  std::pair<int, int> EventConnections(std::pair<int, int> Expected) {
    std::pair<int, int> counts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      counts = {0, 0};
      for (const marlosim::ConnectionEvent& e : Sim->ConnectionEvents())
        if (e.Port == marlosim::PortKind::Events) ++(e.Opened ? counts.first : counts.second);
      if (counts.first >= Expected.first && counts.second >= Expected.second) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return counts;
  }

  TKelvoNetwork* Network = nullptr;
};

}  // namespace wirelesssim
