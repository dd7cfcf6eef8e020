// Key input models on a network 254, with the family's registrations as the
// program makes them, and an agent that reads and writes a unit's
// parameters from a map of parameter texts instead of a server.
#pragma once

#include <map>
#include <vector>
#include <string>

#include "KeyInputModule.h"
#include "KeyUnitTestSupport.h"
#include "QVA_TKelvoKeyInputMarloAgent.h"

template <class TUnit, class TAgent = TKelvoKeyInputMarloAgent>
class TKeyInputAgentTest : public TKeyUnitTest<TUnit> {
protected:
  void SetUp() override {
    RegisterKeyInputModel();
    TKeyUnitTest<TUnit>::SetUp();
    this->Unit->SetApplicationObject(this->App(56));
  }
  void TearDown() override {
    for (TAgent* agent : Agents) agent->Free();
    Agents.clear();
    TKeyUnitTest<TUnit>::TearDown();
  }

  // The agent of Unit with the parameters as the session would have read them.
  TAgent* AgentFor(TKELVOUnit* Unit, const std::map<std::string, std::string>& Parameters) {
    auto* agent = NewFlash<TAgent>();
    Agents.push_back(agent);
    agent->AgentObject = Unit;
    agent->SetParameter("Application", "56");
    for (const auto& [name, value] : Parameters) agent->SetParameter(name, value);
    return agent;
  }
  TAgent* Load(TKELVOUnit* Unit, const std::map<std::string, std::string>& Parameters) {
    TAgent* agent = AgentFor(Unit, Parameters);
    // As a session does once the reply is read: a refused value fails the load.
    agent->RaiseParameterFormatError();
    agent->CheckServerValues();
    agent->AfterLoadProgrammingInformation();
    return agent;
  }
  // The text a save writes, or "(not written)".
  static std::string Written(TAgent* Agent, const std::string& Name) {
    Agent->BeforeSaveProgrammingInformation();
    TQVAAttribute* a = Agent->GetAttributeManager()->AttributeByName(Name);
    if (!a) return "(no parameter)";
    return a->Programmable ? a->GetAsString() : std::string("(not written)");
  }

  std::vector<TAgent*> Agents;
};
