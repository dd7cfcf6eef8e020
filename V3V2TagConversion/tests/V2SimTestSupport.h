// A server workspace on the simulator with every agent the program
// registers, beside a version-2 installation of the test's own.
#pragma once

#include <string>

#include "CoreAgentSimSupport.h"
#include "QVA_TMarloAgentFactory.h"
#include "V2TestSupport.h"

namespace v2test {

class V2SimTest : public coreagents::TCoreAgentSimTest {
protected:
  void RegisterAgents(TFlashAgentFactory& Factory) override {
    for (int i = 0; i < MarloAgentFactory().GetCount(); ++i)
      Factory.RegisterAgent(MarloAgentFactory().GetItem(i)->ModelClass, MarloAgentFactory().GetItem(i)->AgentClass);
  }
  std::string ServerFile(const std::string& Name) {
    return Sim->WithState([&](marlosim::Installation& i) {
      auto it = i.Files.find(marlosim::Installation::FileKey(Name));
      return it == i.Files.end() ? std::string() : it->second.Data;
    });
  }

  V2Installation Install;
};

}  // namespace v2test
