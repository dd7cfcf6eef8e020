// A server workspace talking to the simulator with the project,
// installation, application, group, level and interface agents registered as
// the program registers them; what else a test needs it registers itself.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "RegistryTestFolders.h"
#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"

namespace coreagents {

class TCoreAgentSimTest : public ::testing::Test {
protected:
  void StartSim(const std::string& Address, const std::string& Fixture) {
    TMainThread::Instance().BindToCurrentThread();
    FRegistry.emplace();
    FRegistryDir = FRegistry->Root;
    marlosim::Options options;
    options.Address = Address;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();

    Agents.RegisterAgent(TProject::StaticClass(), TProjectMarloAgent::StaticClass());
    RegisterAgents(Agents);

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
  // The agents a test adds to the project agent.
  virtual void RegisterAgents(TFlashAgentFactory&) {}

  void TearDown() override {
    UnitTypeFactory().SetWorkSpace(nullptr);
    if (WorkSpace && WorkSpace->Communicator) WorkSpace->Communicator->Disconnect();
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }

  // A project of the installation, named as the server names it.
  TProject* AddProject(const std::string& Name) {
    TProject* project = Installation->Projects->Add();
    project->TagName->SetAsString(Name);
    project->Address->SetAsString(Name);
    return project;
  }

  // The commands received since the last clear, without the heartbeat.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : Sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  static size_t CountOf(const std::vector<std::string>& Lines, const std::string& Prefix) {
    size_t n = 0;
    for (const std::string& l : Lines) n += l.rfind(Prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::unique_ptr<marlosim::Server> Sim;
  TFlashAgentFactory Agents;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  TKelvoInstallation* Installation = nullptr;
  std::optional<TScopedRegistryFolders> FRegistry;
  std::filesystem::path FRegistryDir;
};

}  // namespace coreagents
