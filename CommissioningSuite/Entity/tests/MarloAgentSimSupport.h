// A server workspace talking to the simulator, with the unit and network
// agents registered as the program registers them, a project agent that
// makes the project active and saves it, and recording agents for the
// applications, groups, levels and interfaces.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "RegistryTestFolders.h"
#include "Commands/MarloProjectCommands.h"
#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"

namespace agentsim {

struct TAgentCall {
  std::string ClassName;
  std::string Operation;
  TVerbs Verbs;
};

inline std::vector<TAgentCall>& AgentCalls() {
  static std::vector<TAgentCall> calls;
  return calls;
}

// Stands in for the agents of the applications, groups, levels and
// interfaces: records what it was asked.
class TRecordingMarloAgent : public TFlashAgent {
  QVA_CLASS(TRecordingMarloAgent, TFlashAgent)
public:
  void AgentSave(const TVerbs& Verbs) override { Record("save", Verbs); }
  void AgentLoad(const TVerbs& Verbs) override { Record("load", Verbs); }
  void AgentDelete() override { Record("delete", {}); }

private:
  void Record(const char* Operation, const TVerbs& Verbs) {
    AgentCalls().push_back({AgentObject ? AgentObject->ClassName() : std::string(), Operation, Verbs});
  }
};

// "SetActive" and "ProjectSave" as the program's project agent sends them.
class TSimProjectAgent : public TMarloAgent {
  QVA_CLASS(TSimProjectAgent, TMarloAgent)
public:
  void AgentLoad(const TVerbs& Verbs) override {
    auto* project = dynamic_cast<TProject*>(AgentObject);
    if (!IsInVerbs("SetActive", Verbs)) return;
    if (project->Status == psUnloaded) {
      TmrcProjectLoad load(Marlo());
      load.Project = project->TagName->GetAsString();
      load.CommandExecute();
      project->Status = psLoaded;
    }
    TmrcProjectUse use(Marlo());
    use.Project = project->TagName->GetAsString();
    use.CommandExecute();
  }
  void AgentSave(const TVerbs& Verbs) override {
    if (!IsInVerbs("ProjectSave", Verbs)) return;
    TmrcProjectSave save(Marlo());
    save.Project = dynamic_cast<TProject*>(AgentObject)->TagName->GetAsString();
    save.CommandExecute();
  }
};

// Fixture text in which every unit holds each of Names, as a real unit holds
// all its parameters; those the text gives no value are empty.
inline std::string EveryUnitHolds(const std::string& Fixture, const std::vector<std::string>& Names) {
  std::string out;
  std::vector<std::string> given;
  bool inUnit = false;
  auto flush = [&] {
    if (!inUnit) return;
    for (const std::string& name : Names)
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

class TAgentSimTest : public ::testing::Test {
protected:
  void StartSim(const std::string& Address, const std::string& Fixture, int Connections = 1) {
    TMainThread::Instance().BindToCurrentThread();
    AgentCalls().clear();
    FRegistry.emplace();
    FRegistryDir = FRegistry->Root;
    marlosim::Options options;
    options.Address = Address;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();

    Agents.RegisterAgent(TKelvoNetwork::StaticClass(), TKelvoNetworkMarloAgent::StaticClass());
    Agents.RegisterAgent(TKELVOUnit::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
    Agents.RegisterAgent(TKelvoUnitGeneric::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
    Agents.RegisterAgent(TProject::StaticClass(), TSimProjectAgent::StaticClass());
    for (TClass c : {TKelvoInstallation::StaticClass(), TKELVOApplication::StaticClass(), TKelvoGroup::StaticClass(),
                     TLevel::StaticClass(), TNetworkInterface::StaticClass()})
      Agents.RegisterAgent(c, TRecordingMarloAgent::StaticClass());

    for (int i = 0; i < Connections; ++i) {
      auto workspace = std::make_unique<TMarloWorkSpace>();
      workspace->AgentFactory = &Agents;
      workspace->Communicator = TMarloCommunicator::Create(Address);
      workspace->Communicator->UseTLS = true;
      ASSERT_EQ(workspace->Communicator->Connect(true), TMarloCommunicator::crConnected)
          << workspace->Communicator->LastError;
      WorkSpaces.push_back(std::move(workspace));
    }
    UnitTypeFactory().SetWorkSpace(WorkSpaces[0].get());
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpaces[0]->Installation);
    ASSERT_NE(Installation, nullptr);
  }

  void TearDown() override {
    UnitTypeFactory().SetWorkSpace(nullptr);
    TKelvoNetworkMarloAgent::ExtendedDelay() = nullptr;
    for (auto& w : WorkSpaces)
      if (w->Communicator) w->Communicator->Disconnect();
    WorkSpaces.clear();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }

  // A project of the installation of WorkSpaces[Index], named as the server names it.
  TProject* AddProject(const std::string& Name, size_t Index = 0) {
    auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpaces[Index]->Installation);
    TProject* project = installation->Projects->Add();
    project->TagName->SetAsString(Name);
    project->Address->SetAsString(Name);
    return project;
  }
  // A network whose identifier is the server's.
  TKelvoNetwork* AddNetwork(TProject* Project, int32_t Number) {
    TKelvoNetwork* network = Project->Networks->Add(Number);
    const std::string oid = Sim->Oid("//" + Project->TagName->GetAsString() + "/" + std::to_string(Number));
    if (!oid.empty()) network->Get_OID()->SetAsString(oid);
    return network;
  }
  // A database unit whose identifier is the server's record of it.
  TKELVOUnit* AddUnit(TKelvoNetwork* Network, int32_t Address, const std::string& Type, bool WithOID = true) {
    TKELVOUnit* unit = Network->Units->Add();
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    unit->SetUnitType(Type);
    if (WithOID) {
      const std::string oid = Sim->Oid("//" + Network->Project()->TagName->GetAsString() + "/" +
                                       std::to_string(Network->GetNetworkNumber()) + "/p/" + std::to_string(Address));
      if (!oid.empty()) unit->Get_OID()->SetAsString(oid);
    }
    return unit;
  }

  // The commands received since the last clear, without the heartbeat.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : Sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  static size_t IndexOf(const std::vector<std::string>& Lines, const std::string& Prefix, size_t From = 0) {
    for (size_t i = From; i < Lines.size(); ++i)
      if (Lines[i].rfind(Prefix, 0) == 0) return i;
    return std::string::npos;
  }
  static size_t CountOf(const std::vector<std::string>& Lines, const std::string& Prefix) {
    size_t n = 0;
    for (const std::string& l : Lines) n += l.rfind(Prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  // The unit the server reports at Address on the network's bus, of the
  // class the program makes for its type; the bus is read the first time.
  template <class T>
  T* PhysicalUnit(TKelvoNetwork* Network, int32_t Address) {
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
  TMarloCommunicator* Communicator() { return WorkSpaces[0]->Communicator.get(); }
  // The event connections the server saw open and end since the last
  // clearing, once it saw as many as expected or the time is up.
  std::pair<int, int> EventConnections(std::pair<int, int> Expected,
                                       std::chrono::milliseconds TimeOut = std::chrono::seconds(5)) {
    std::pair<int, int> counts;
    const auto deadline = std::chrono::steady_clock::now() + TimeOut;
    do {
      counts = {0, 0};
      for (const marlosim::ConnectionEvent& e : Sim->ConnectionEvents())
        if (e.Port == marlosim::PortKind::Events) ++(e.Opened ? counts.first : counts.second);
      if (counts.first >= Expected.first && counts.second >= Expected.second && Expected != std::make_pair(0, 0))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return counts;
  }

  std::unique_ptr<marlosim::Server> Sim;
  TFlashAgentFactory Agents;
  std::vector<std::unique_ptr<TMarloWorkSpace>> WorkSpaces;
  TKelvoInstallation* Installation = nullptr;
  std::optional<TScopedRegistryFolders> FRegistry;
  std::filesystem::path FRegistryDir;
};

}  // namespace agentsim
