// A simulator on a loopback address of the test's own and a communicator
// talking to it over TLS.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RegistryTestFolders.h"
#include "Commands/MarloCommand.h"
#include "Commands/MarloCoreCommands.h"
#include "MarloCommunicator.h"
#include "MarloSim.h"
#include "QVA_MainThread.h"
#include "TestSupport.h"

class TSimTest : public ::testing::Test {
protected:
  void StartSim(const std::string& Address, marlosim::Options Options = {}) {
    TMainThread::Instance().BindToCurrentThread();
    // Registry reads and writes stay in a folder of the test's own.
    FRegistry.emplace();
    FRegistryDir = FRegistry->Root;
    Options.Address = Address;
    Sim = std::make_unique<marlosim::Server>(Options);
    Sim->Start();
    Comm = TMarloCommunicator::Create(Address);
    Comm->UseTLS = true;
  }
  void ConnectOrFail(bool SkipVersionCheck = false) {
    ASSERT_EQ(Comm->Connect(SkipVersionCheck), TMarloCommunicator::crConnected) << Comm->LastError;
  }
  void TearDown() override {
    Comm.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }
  // Waits (bounded) for the simulator to see Count connections on a port.
  bool SimConnections(marlosim::PortKind Kind, size_t Count) {
    return Sim->WaitForConnections(Kind, Count, std::chrono::milliseconds(3000));
  }

  std::unique_ptr<marlosim::Server> Sim;
  std::unique_ptr<TMarloCommunicator> Comm;
  std::optional<TScopedRegistryFolders> FRegistry;
  std::filesystem::path FRegistryDir;
};
