// A server workspace on the simulator with the bus model's agents, the
// message catalogue and a scripted dialog service; and a helper that works a
// modal dialog as a user would once it is up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MarloCommunicator.h"
#include "GuiTestApplication.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "MarloSim.h"
#include "QVA_Dialogs.h"
#include "QVA_MainThread.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TNetworkInterfaceMarloAgent.h"
#include "QVA_TProjectMarloAgent.h"
#include "QVA_TSkerryErrors.h"
#include "SuiteTestSupport.h"

inline QApplication& ProjectWorkApp() { return GuiTestApplication(); }

// The timers of the modal actions still waiting for their dialog.
inline QObject& PendingModalActions() {
  static QObject* holder = new QObject();
  return *holder;
}

// A test's end drops the actions it left waiting: run in a later test, they
// would work on what this one freed.
inline void DropPendingModalActions() {
  const QList<QTimer*> timers = PendingModalActions().findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  qDeleteAll(timers);
}

// Runs Action on the modal dialog of class T as soon as it is shown; gives
// up after the time-out so a dialog that never comes fails the test.
template <class T>
void WhenModal(std::function<void(T*)> Action, int TimeOutMs = 10000) {
  auto* timer = new QTimer(&PendingModalActions());
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, Action, started, TimeOutMs] {
    if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      Action(dialog);
    } else if (started->elapsed() > TimeOutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog was not shown";
      if (auto* other = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
    }
  });
  timer->start();
}

class TProjectWorkTest : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    ProjectWorkApp();
  }
  void StartSim(const std::string& Address, const std::string& Fixture) {
    TMainThread::Instance().BindToCurrentThread();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    marlosim::Options options;
    options.Address = Address;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();
    WorkSpace = std::make_unique<TMarloWorkSpace>();
    WorkSpace->Communicator = TMarloCommunicator::Create(Address);
    WorkSpace->Communicator->UseTLS = true;
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected)
        << WorkSpace->Communicator->LastError;
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    ASSERT_NE(Installation, nullptr);
    Sim->ClearReceivedLines();
  }
  void TearDown() override {
    DropPendingModalActions();
    if (WorkSpace && WorkSpace->Communicator) WorkSpace->Communicator->Disconnect();
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    TRegistryFolderTest::TearDown();
  }
  TProject* AddProject(const std::string& Name) {
    TProject* project = Installation->Projects->Add();
    project->TagName->SetAsString(Name);
    project->Address->SetAsString(Name);
    return project;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : Sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  static bool Holds(const std::vector<std::string>& Lines, const std::string& Line) {
    for (const std::string& l : Lines)
      if (l == Line) return true;
    return false;
  }
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }

  TScriptedDialogService dialogs;
  TDialogServiceScope scope{dialogs};
  std::unique_ptr<marlosim::Server> Sim;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  TKelvoInstallation* Installation = nullptr;
};
