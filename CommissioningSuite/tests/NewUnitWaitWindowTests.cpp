// The wait window the program shows while the network agent finds new units
// on the bus, as the application manager wires it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <memory>

#include "ProjectWorkTestSupport.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"
#include "TfrmDelay.h"

namespace {

// Runs a search for new units against a simulated server and checks that the application manager's
// wait window follows it. The manager is made before the network's load sends the sync command;
// the prepared replies name two units, and each replaces the text of the one before. Destroying
// the manager must also clear the agent's delay callback.
const char* const NetworkFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
)";

class NewUnitWaitWindow : public TProjectWorkTest {
protected:
  // The factory lets go of the workspace and the manager is destroyed while the base class's
  // objects still stand; the base class ends last.
  void TearDown() override {
    UnitTypeFactory().SetWorkSpace(nullptr);
    qva.reset();
    TProjectWorkTest::TearDown();
  }
  std::unique_ptr<TQVA> qva;
};

}  // namespace

TEST_F(NewUnitWaitWindow, EachUnitFoundOnTheBusIsAnnouncedInTheApplicationsWaitWindow) {
  StartSim("127.0.3.194", NetworkFixture);
  qva = std::make_unique<TQVA>();
  qva->ApplicationManager = std::make_unique<TamgSkerry>();
  UnitTypeFactory().SetWorkSpace(WorkSpace.get());
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = project->Networks->Add(254);
  network->Get_OID()->SetAsString(Sim->Oid("//HOME/254"));
  project->StorageLoad({"SetActive"});
  // The dash after the first 303 says that more lines follow, the blank after the second marks the
  // last line of the reply.
  Sim->OverrideReply("^net syncnew ", {"[{id}] 303-New Unit Found address=40 type=swtdn12 version=1.4 serial={none}",
                                       "[{id}] 303 New Unit Found address=41 type=swtdn12 version=1.4 serial={none}"});

  network->StorageLoad({"SyncNetworkForNewUnits"});

  ASSERT_EQ(network->PhysicalUnits->GetCount(), 2);
  TfrmDelay* wait = qva->ApplicationManager->DelayForm.get();
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->isVisible());
  EXPECT_EQ(wait->windowTitle().toStdString(), "One moment...");
  EXPECT_EQ(wait->lblDelay->text().toStdString(), "New Unit Found at 41");
  EXPECT_TRUE(wait->Animate1->isVisibleTo(wait));

  // The manager's end takes the window and the announcement with it.
  qva.reset();
  EXPECT_FALSE(TKelvoNetworkMarloAgent::ExtendedDelay());
}
