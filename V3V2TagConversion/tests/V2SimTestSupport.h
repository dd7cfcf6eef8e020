// A server workspace on the simulator with every agent the program
// registers, beside a version-2 installation of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "RegistryTestFolders.h"
#include "V2TestSupport.h"

namespace v2test {

class V2SimTest : public ::testing::Test {
protected:
  void StartSim(const std::string& Address, const std::string& Fixture) {
    TMainThread::Instance().BindToCurrentThread();
    FRegistry.emplace();
    marlosim::Options options;
    options.Address = Address;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();
    for (int i = 0; i < MarloAgentFactory().GetCount(); ++i)
      Agents.RegisterAgent(MarloAgentFactory().GetItem(i)->ModelClass, MarloAgentFactory().GetItem(i)->AgentClass);
    WorkSpace = std::make_unique<TMarloWorkSpace>();
    WorkSpace->AgentFactory = &Agents;
    WorkSpace->Communicator = TMarloCommunicator::Create(Address);
    WorkSpace->Communicator->UseTLS = true;
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected)
        << WorkSpace->Communicator->LastError;
    UnitTypeFactory().SetWorkSpace(WorkSpace.get());
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    ASSERT_NE(Installation, nullptr);
    Sim->ClearReceivedLines();
  }
  void TearDown() override {
    UnitTypeFactory().SetWorkSpace(nullptr);
    if (WorkSpace && WorkSpace->Communicator) WorkSpace->Communicator->Disconnect();
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : Sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  std::string ServerFile(const std::string& Name) {
    return Sim->WithState([&](marlosim::Installation& i) {
      auto it = i.Files.find(marlosim::Installation::FileKey(Name));
      return it == i.Files.end() ? std::string() : it->second.Data;
    });
  }

  V2Installation Install;
  std::optional<TScopedRegistryFolders> FRegistry;
  std::unique_ptr<marlosim::Server> Sim;
  TFlashAgentFactory Agents;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  TKelvoInstallation* Installation = nullptr;
};

}  // namespace v2test
