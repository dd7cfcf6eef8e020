// A server workspace with a project, network 254, the lighting application
// and group 5, whose project saves and activations are recorded; the label
// and file agents do the rest, against a simulator when a test starts one.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Commands/TmrcGeneric.h"
#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarloFileAgent.h"
#include "QVA_TMarloQMXAgent.h"
#include "QVA_TNetworkLanguageTypeMarloAgent.h"

namespace labels {

// "<class> <operation> <first verb>" of each save, load and delete that a
// recording agent took.
inline std::vector<std::string>& Recorded() {
  // The function-local static in an inline function gives the whole test program one list, so
  // entries outlive a test until SetUp clears them.
  static std::vector<std::string> calls;
  return calls;
}

// Sends nothing to a server: each override only appends to Recorded(), so a test reads the order
// of storage calls from there. AgentObject has to be set before any of the three is called, as
// Record dereferences it.
class TRecordingLabelAgent : public TFlashAgent {
  QVA_CLASS(TRecordingLabelAgent, TFlashAgent)
public:
  void AgentSave(const TVerbs& Verbs) override { Record("save", Verbs); }
  void AgentLoad(const TVerbs& Verbs) override { Record("load", Verbs); }
  void AgentDelete() override { Record("delete", {}); }

private:
  void Record(const std::string& Operation, const TVerbs& Verbs) {
    // Only the first verb is kept: verbs {"A", "B"} on a save end the entry in "save A", while a
    // delete passes none and ends at "delete".
    Recorded().push_back(AgentObject->ClassName() + " " + Operation + (Verbs.empty() ? "" : " " + Verbs[0]));
  }
};

class LabelFixture : public ::testing::Test {
protected:
  // Classes whose storage is only recorded; the project always is.
  virtual std::vector<TClass> RecordedClasses() { return {}; }

  void SetUp() override {
    TMainThread::Instance().BindToCurrentThread();
    Recorded().clear();
    // These registrations come before the loop further down, which copies only what
    // MarloAgentFactory() holds at that moment.
    RegisterLabelAgents();
    RegisterFileAgents();
    RegisterNetworkLanguageTypeAgent();
    Agents.RegisterAgent(TProject::StaticClass(), TRecordingLabelAgent::StaticClass());
    // The recorders go in ahead of the factory's agents, so a class found in both is registered
    // twice, recorder first; keep that order.
    for (TClass c : RecordedClasses()) Agents.RegisterAgent(c, TRecordingLabelAgent::StaticClass());
    for (int i = 0; i < MarloAgentFactory().GetCount(); ++i)
      Agents.RegisterAgent(MarloAgentFactory().GetItem(i)->ModelClass, MarloAgentFactory().GetItem(i)->AgentClass);
    WorkSpace = std::make_unique<TMarloWorkSpace>();
    WorkSpace->AgentFactory = &Agents;
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    // A failure here leaves SetUp with the pointers below still null, and GoogleTest then skips
    // the test body.
    ASSERT_NE(Installation, nullptr);
    Project = Installation->Projects->Add();
    Project->TagName->SetAsString("HOME");
    Network = Project->Networks->Add(254);
    // AddApplication works on Network, so the network has to exist by now.
    Lighting = AddApplication(56, "Lighting", "900");
    Group = AddGroup(Lighting, 5, "Kitchen", "G5");
  }
  void TearDown() override {
    // The workspace goes while the simulator still runs, and messages left for the main thread are
    // handled last. Sim is null in tests that never called Connect.
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
  }

  TKELVOApplication* AddApplication(int32_t Address, const std::string& Tag, const std::string& OID) {
    TKELVOApplication* a = Network->Applications->Add();
    a->SetAddressAsInteger(Address);
    a->TagName->SetAsString(Tag);
    // An empty OID leaves the new object's identifier untouched.
    if (!OID.empty()) a->Get_OID()->SetAsString(OID);
    return a;
  }
  TKelvoGroup* AddGroup(TKELVOApplication* Application, int32_t Address, const std::string& Tag,
                        const std::string& OID) {
    TKelvoGroup* g = Application->Groups->Add();
    g->SetAddressAsInteger(Address);
    g->TagName->SetAsString(Tag);
    if (!OID.empty()) g->Get_OID()->SetAsString(OID);
    return g;
  }
  void UseLanguages(std::initializer_list<int32_t> Identifiers) {
    // Clearing first makes the network hold just the given languages, in the given order; an empty
    // list leaves none.
    Network->LanguageTypes->Clear();
    for (int32_t id : Identifiers) Network->LanguageTypes->Append(LanguageTypeFactory().ItemByIdentifier(id));
  }

  // The workspace's communicator on a simulator of its own at Address, in project HOME.
  void Connect(const std::string& Address, const std::string& Fixture) {
    marlosim::Options options;
    options.Address = Address;
    // Both ends must agree on TLS, so it is off here and on the communicator below.
    options.EnableTls = false;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();
    WorkSpace->Communicator->SetHost(Address);
    WorkSpace->Communicator->UseTLS = false;
    // A failed assertion returns from Connect only; the calling test carries on unless it checks
    // for fatal failures.
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected);
    TmrcGeneric use(WorkSpace->Communicator.get());
    use.CommandTextToSend = "project use HOME";
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
    // Drops the connection and "project use" traffic, so Commands() starts with what the test
    // itself causes.
    Sim->ClearReceivedLines();
  }
  // The commands received since the last clear, without the connection's own upkeep.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    // Needs Connect first, since Sim is dereferenced unchecked. The match is by prefix: "get marlo
    // version" is dropped, "get 254" stays.
    for (const std::string& c : Sim->ReceivedCommands())
      if (c.rfind("get marlo", 0) != 0 && c.rfind("noop", 0) != 0) out.push_back(c);
    return out;
  }

  // Declared before WorkSpace, which keeps a raw pointer to it, so it is destroyed after it.
  TFlashAgentFactory Agents;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  std::unique_ptr<marlosim::Server> Sim;
  // This and the pointers below are borrowed from the workspace's model and must not be used once
  // TearDown has reset WorkSpace.
  TKelvoInstallation* Installation = nullptr;
  TProject* Project = nullptr;
  TKelvoNetwork* Network = nullptr;
  TKELVOApplication* Lighting = nullptr;
  TKelvoGroup* Group = nullptr;
};

}  // namespace labels
