// A server workspace whose saves and loads are recorded instead of sent, so
// the bus model's own rules can be tried without a server.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "QVA_MainThread.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"

namespace busmodel {

struct TStorageCall {
  std::string ClassName;
  std::string Tag;
  std::string Operation;  // "save", "load" or "delete"
  TVerbs Verbs;
  // Not owned: the pointer is good only while the test's object lives, so read it before that
  // object is deleted.
  TPersistableObject* Object = nullptr;
};

// The static inside an inline function gives the whole test program one list. It outlives each
// test, so SetUp empties it.
inline std::vector<TStorageCall>& StorageCalls() {
  static std::vector<TStorageCall> calls;
  return calls;
}

// What the storage call of a test did, and an optional failure to raise.
class TRecordingAgent : public TFlashAgent {
  QVA_CLASS(TRecordingAgent, TFlashAgent)
public:
  void AgentSave(const TVerbs& Verbs) override { Record("save", Verbs); }
  void AgentLoad(const TVerbs& Verbs) override { Record("load", Verbs); }
  void AgentDelete() override { Record("delete", {}); }

  // The hook runs inside the storage call, so a test can throw from it to make that save, load or
  // delete fail.
  static std::function<void(const TStorageCall&)>& OnCall() {
    static std::function<void(const TStorageCall&)> fn;
    return fn;
  }

private:
  // The call is listed before the hook runs, so a call that the hook makes fail is still recorded.
  // The tag stays empty for an object that is not a TMarloObject.
  void Record(const char* Operation, const TVerbs& Verbs) {
    TStorageCall call;
    call.ClassName = AgentObject ? AgentObject->ClassName() : std::string();
    if (auto* m = dynamic_cast<TMarloObject*>(AgentObject)) call.Tag = m->TagName->GetAsString();
    call.Operation = Operation;
    call.Verbs = Verbs;
    call.Object = AgentObject;
    StorageCalls().push_back(call);
    if (OnCall()) OnCall()(call);
  }
};

class BusModel : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThread::Instance().BindToCurrentThread();
    StorageCalls().clear();
    TRecordingAgent::OnCall() = nullptr;
    // Each model class that a test stores gets the recording agent, so its storage calls end up in
    // StorageCalls.
    for (TClass c : {TKelvoInstallation::StaticClass(), TProject::StaticClass(), TKelvoNetwork::StaticClass(),
                     TKELVOApplication::StaticClass(), TKelvoGroup::StaticClass(), TLevel::StaticClass(),
                     TKELVOUnit::StaticClass(), TKelvoUnitGeneric::StaticClass(),
                     TKelvoNetworkSynchroniser::StaticClass()})
      Agents.RegisterAgent(c, TRecordingAgent::StaticClass());
    WorkSpace = std::make_unique<TMarloWorkSpace>();
    WorkSpace->AgentFactory = &Agents;
    UnitTypeFactory().SetWorkSpace(WorkSpace.get());
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    // A fatal check, because the next line dereferences the installation.
    ASSERT_NE(Installation, nullptr);
    Project = Installation->Projects->Add();
    Project->TagName->SetAsString("HOME");
  }
  // The unit factory is shared by the whole program and holds a plain pointer, so it must let go
  // of the workspace before that is destroyed. Messages still queued are then processed here
  // rather than in the next test.
  void TearDown() override {
    TRecordingAgent::OnCall() = nullptr;
    UnitTypeFactory().SetWorkSpace(nullptr);
    WorkSpace.reset();
    TMainThread::Instance().ProcessMessages();
  }

  TKelvoNetwork* AddNetwork(int32_t Number) { return Project->Networks->Add(Number); }
  TKELVOUnit* AddUnit(TKelvoNetwork* Network, int32_t Address, const std::string& Type) {
    TKELVOUnit* unit = Network->Units->Add();
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    unit->SetUnitType(Type);
    return unit;
  }
  // Gives the first verb of each save of the class, in call order, and an empty text for a save
  // without verbs.
  static std::vector<std::string> Saves(const std::string& ClassName) {
    std::vector<std::string> out;
    for (const auto& c : StorageCalls())
      if (c.Operation == "save" && c.ClassName == ClassName) out.push_back(c.Verbs.empty() ? "" : c.Verbs[0]);
    return out;
  }

  // The workspace points at this factory, so it is declared first and therefore destroyed after
  // the workspace.
  TFlashAgentFactory Agents;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  TKelvoInstallation* Installation = nullptr;
  TProject* Project = nullptr;
};

}  // namespace busmodel
