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
// all its parameters; every unit's agent writes the project's name as well
// as the family's own.
inline std::string EveryUnitHolds(const std::string& Fixture, std::vector<std::string> Names) {
  Names.push_back("Project");
  return agentsim::EveryUnitHolds(Fixture, Names);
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
    return PhysicalUnit<T>(Network, Address);
  }
  // Count copies of Value, each followed by one blank.
  static std::string Repeated(const std::string& Value, int Count) {
    std::string out;
    for (int i = 0; i < Count; ++i) out += Value + " ";
    return out;
  }
  // Nothing reached the unit's parameters: no "pp set", no "pp save".
  void ExpectNothingWritten() {
    for (const std::string& command : Commands()) {
      EXPECT_NE(command.rfind("pp set", 0), 0u) << command;
      EXPECT_NE(command.rfind("pp save", 0), 0u) << command;
    }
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
