// Opening a server site: a refused server version, and the shutdown of
// servers when the program exits.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>

#include "MarloCommunicator.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "MarloSim.h"
#include "QVA_Dialogs.h"
#include "QVA_MainThread.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TSkerryErrors.h"
#include "SuiteTestSupport.h"

using namespace std::chrono_literals;

// Opens a site against a simulated server on a loopback address and checks what becomes of the
// connection, the dialogs and the server itself. SetUp builds the application manager and a blank
// site, and StartSim starts the server and fills that site in. A test then calls GetInstallation,
// some go on to ProcessApplicationExit, and the outcome is read from the connection list, the
// scripted dialogs and the commands the simulator received. Preferences and scripted answers have
// to be in place before the call that uses them.
class SiteConnection : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    // Both managers get the root that SetPreference writes under, so a value written by a test is
    // found by the program code.
    PreferenceManager().RegistryKey = KelvoRegistryRoot;
    ErrorManager().RegistryKey = KelvoRegistryRoot;
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    amg = amgSkerry();
    // The site is created in the manager's own workspace, so the manager has to exist first, and
    // TearDown frees the site before the manager goes.
    site = NewFlash<TMarloSite>(amg->SitesWorkspace.get());
  }
  void TearDown() override {
    site->Free();
    qva.reset();
    // Stopped only after the program's side is gone, so closing connections still find a server.
    // The pointer is null in a test that never called StartSim.
    if (sim) sim->Stop();
    TMainThread::Instance().ProcessMessages();
    TRegistryFolderTest::TearDown();
  }
  // The default version is one the program accepts; the tests pass 2.4.1 or 3.0.0 to be refused.
  // The version is set before Start, so that no client can meet the server without it.
  void StartSim(const std::string& Address, const std::string& Version = "2.5.3") {
    marlosim::Options o;
    o.Address = Address;
    sim = std::make_unique<marlosim::Server>(o);
    sim->SetVersion(Version, "100");
    sim->Start();
    site->SiteName->SetAsString("Office");
    site->IPAddress->SetAsString(Address);
  }
  void SetPreference(const char* Name, const char* Value) {
    TRegistry reg(HKEY_CURRENT_USER);
    // A failed assertion leaves only this helper, not the test that called it; the test is marked
    // failed but runs on.
    ASSERT_TRUE(reg.OpenKey(KelvoRegistryRoot, true));
    reg.WriteString(Name, Value);
  }
  // Position of the first command equal to the whole text, or SIZE_MAX if there is none. As the
  // largest value, SIZE_MAX makes a shutdown that was never sent fail the "shutdown before
  // confirm" comparisons.
  size_t IndexOf(const std::string& Command) {
    const auto commands = sim->ReceivedCommands();
    for (size_t i = 0; i < commands.size(); ++i)
      if (commands[i] == Command) return i;
    return SIZE_MAX;
  }

  TScriptedDialogService dialogs;
  // Declared after dialogs, so it is destroyed first and the service outlives its use.
  TDialogServiceScope scope{dialogs};
  std::unique_ptr<TQVA> qva;
  TamgSkerry* amg = nullptr;
  TMarloSite* site = nullptr;
  std::unique_ptr<marlosim::Server> sim;
};

TEST_F(SiteConnection, ASupportedServerGivesItsInstallationWorkspace) {
  StartSim("127.0.0.200");
  amg->GetInstallation(site);
  ASSERT_EQ(amg->Connections->Count(), 1);
  TKelvoInstallationConnection* c = amg->Connections->GetItem(0);
  EXPECT_TRUE(c->GetConnected());
  EXPECT_EQ(c->GetSiteName(), "Office");
  // The lookup minds upper and lower case: "office" does not find the site "Office".
  EXPECT_EQ(amg->Connections->ItemBySiteName("office"), nullptr);
  // The same site again reuses the connection; a new host replaces it.
  amg->GetInstallation(site);
  EXPECT_EQ(amg->Connections->GetItem(0), c);
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}

TEST_F(SiteConnection, AnotherServerVersionIsRefusedWithItsMessage) {
  StartSim("127.0.0.201", "2.4.1");
  EXPECT_EQ(amg->GetInstallation(site), nullptr);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Number, EMarloServerRejectConnection::ErrorID);
  EXPECT_NE(dialogs.ErrorDialogs()[0].Text.find("2.4.1"), std::string::npos);
  // A refused connection stays in the list, unconnected, and can still be examined.
  TKelvoInstallationConnection* c = amg->Connections->GetItem(0);
  EXPECT_FALSE(c->GetConnected());
  EXPECT_FALSE(c->Rejected);  // not started here: left running
  EXPECT_EQ(IndexOf("shutdown"), SIZE_MAX);
}

TEST_F(SiteConnection, AServerThatLeavesTheFirstNoopUnansweredIsNotUsed) {
  StartSim("127.0.4.21");
  // Set before GetInstallation opens the connection, so that the very first noop already goes
  // unanswered.
  sim->DropReply("^noop$");
  EXPECT_EQ(amg->GetInstallation(site), nullptr);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Number, 2080);
  TKelvoInstallationConnection* c = amg->Connections->GetItem(0);
  EXPECT_FALSE(c->GetConnected());
  EXPECT_FALSE(c->Communicator()->GetHeartBeat()->GetRunning());
  // The server may notice the closed connection a little later, so the check waits up to three
  // seconds for its TLS connections to drop to none.
  EXPECT_TRUE(sim->WaitForConnections(marlosim::PortKind::Tls, 0, 3000ms));
}

TEST_F(SiteConnection, ARefusedServerThisProgramStartedIsShutDown) {
  StartSim("127.0.0.202", "3.0.0");
  // Added by hand under the site's name and address so that GetInstallation takes up this
  // connection, already marked as having started its server.
  TKelvoInstallationConnection* c = amg->Connections->Add();
  c->SetSiteName("Office");
  c->Communicator()->SetHost("127.0.0.202");
  c->Communicator()->ServerStartedHere = true;
  EXPECT_EQ(amg->GetInstallation(site), nullptr);
  EXPECT_TRUE(c->Rejected);
  EXPECT_FALSE(c->GetConnected());
  EXPECT_TRUE(sim->WaitForShutdown(5s));
  EXPECT_LT(IndexOf("shutdown"), IndexOf("confirm"));
}

TEST_F(SiteConnection, ExitShutsServersDownWhenAskedToWithoutAsking) {
  StartSim("127.0.0.203");
  SetPreference("MarloShutdownOnExit", "True");
  SetPreference("MarloShutdownOnExitAsk", "False");
  amg->GetInstallation(site);
  ASSERT_TRUE(amg->Connections->GetItem(0)->GetConnected());
  amg->ProcessApplicationExit();
  EXPECT_TRUE(sim->WaitForShutdown(5s));
  EXPECT_LT(IndexOf("shutdown"), IndexOf("confirm"));
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}

TEST_F(SiteConnection, ExitAsksPerConnectedServerWhenSetToAsk) {
  StartSim("127.0.0.204");
  SetPreference("MarloShutdownOnExit", "True");
  SetPreference("MarloShutdownOnExitAsk", "True");
  amg->GetInstallation(site);
  // Answers count buttons from 1, so of "Yes" and "No" the 2 picks "No".
  dialogs.AnswerNextErrorDialog(2);  // "No"
  amg->ProcessApplicationExit();
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  // This is message 4244, "Shutdown the Marlo Server '%1'?", with the site name put in for %1.
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Shutdown the Marlo Server 'Office'?");
  EXPECT_EQ(IndexOf("shutdown"), SIZE_MAX);
}

// Neither shutdown preference is written here, so the exit runs on the program's defaults.
TEST_F(SiteConnection, ExitLeavesServersRunningByDefault) {
  StartSim("127.0.0.205");
  amg->GetInstallation(site);
  amg->ProcessApplicationExit();
  EXPECT_EQ(IndexOf("shutdown"), SIZE_MAX);
}
