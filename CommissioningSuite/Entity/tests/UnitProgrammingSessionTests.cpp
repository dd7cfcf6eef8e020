// The unit programming session against the simulator: one lock per network
// shared by its units and by other clients, sessions per unit, the unlock
// that waits for the last session, the lock cancellation after a failed
// unlock, and the command sequence of a read-only load.
#include "MarloAgentSimSupport.h"

using namespace agentsim;

namespace {

// Unit address 12 occurs on both network 5 and network 254, and number 5 is the beginning of
// number 50, so a lock or session name matched too loosely would hit the wrong network. The
// project starts closed, and the read-only test expects "project load HOME" and "project use HOME"
// as its first commands.
const char* const NetworkFiveFixture = R"(
project HOME status=closed
network 5 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 name=KITCHEN serial=100.12
param Application=56 255
param Project=HOME
unit 13 type=SWTDN12 fw=1.4 name=HALL serial=100.13
param Application=56 255
param Project=HOME
network 50 state=ok interface=running
unit 3 type=SWTDN12 fw=1.4 name=STAIRS
param Application=56 255
param Project=HOME
network 254 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 name=LOUNGE serial=254.12
param Application=56 203
param Project=HOME
)";

class UnitProgrammingSession : public TAgentSimTest {};

}  // namespace

// Follows the lock count through 1, 2, 1 and release. The lock name carries only the network
// number, so both units arrive at TheLock_Net5, while the session name adds the unit address and
// stays separate for each.
TEST_F(UnitProgrammingSession, UnitsOfOneNetworkShareItsLockUntilTheLastCloses) {
  StartSim("127.0.0.170", NetworkFiveFixture);
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = AddNetwork(project, 5);
  TKELVOUnit* kitchen = AddUnit(network, 12, "SWTDN12");
  TKELVOUnit* hall = AddUnit(network, 13, "SWTDN12");

  kitchen->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(network->ProgrammingLockName, "TheLock_Net5");
  EXPECT_EQ(network->ProgrammingLockCount, 1);
  EXPECT_EQ(kitchen->ProgrammingSessionName, "TheLockSession_Net5_Unit12");
  hall->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(network->ProgrammingLockCount, 2);
  EXPECT_EQ(hall->ProgrammingSessionName, "TheLockSession_Net5_Unit13");

  auto commands = Commands();
  // Two loads, one lock command: the second unit joins the lock its network object already holds
  // and only starts a session of its own.
  EXPECT_EQ(CountOf(commands, "pp lock "), 1u);
  EXPECT_NE(IndexOf(commands, "pp lock TheLock_Net5 !" + network->GetOID()), std::string::npos);
  EXPECT_EQ(Sim->Sessions().size(), 2u);

  // The first close leaves the other unit's session under the lock.
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"ProgrammingUnlock"});
  commands = Commands();
  // The received lines were cleared just before the unlock, so the front entry is the first
  // command of this close: the session ends before anything else is sent.
  EXPECT_EQ(commands.front(), "pp end TheLockSession_Net5_Unit12");
  EXPECT_EQ(IndexOf(commands, "pp unlock"), std::string::npos);
  EXPECT_EQ(network->ProgrammingLockCount, 1);
  EXPECT_TRUE(kitchen->ProgrammingSessionName.empty());
  EXPECT_TRUE(network->ProgrammingLocked);

  Sim->ClearReceivedLines();
  hall->StorageLoad({"ProgrammingUnlock"});
  commands = Commands();
  // Checked first because back() on an empty vector is undefined behaviour.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "pp unlock TheLock_Net5");
  EXPECT_FALSE(network->ProgrammingLocked);
  EXPECT_TRUE(Sim->Locks().empty());
  EXPECT_TRUE(Sim->Sessions().empty());
}

// "TheLockSession_Net5" is also the beginning of "TheLockSession_Net50_Unit3". Sessions counted by
// that prefix without the underscore after the number would include the one on network 50, and
// network 5 would then keep its lock after its last unit closed.
TEST_F(UnitProgrammingSession, ASessionOfNetworkFiftyDoesNotHoldTheLockOfNetworkFive) {
  StartSim("127.0.0.171", NetworkFiveFixture, 2);
  // Another client works on network 50 meanwhile.
  TKelvoNetwork* other = AddNetwork(AddProject("HOME", 1), 50);
  TKELVOUnit* stairs = AddUnit(other, 3, "SWTDN12");
  // This session stays open to the end of the test, which is why exactly one lock, TheLock_Net50,
  // must be left at the end.
  stairs->StorageLoad({"ProgrammingParameters"});
  ASSERT_EQ(stairs->ProgrammingSessionName, "TheLockSession_Net50_Unit3");

  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TKELVOUnit* kitchen = AddUnit(network, 12, "SWTDN12");
  kitchen->StorageLoad({"ProgrammingParameters"});
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"ProgrammingUnlock"});

  const auto commands = Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "pp unlock TheLock_Net5");
  EXPECT_FALSE(network->ProgrammingLocked);
  ASSERT_EQ(Sim->Locks().size(), 1u);
  EXPECT_EQ(Sim->Locks()[0].Name, "TheLock_Net50");
}

TEST_F(UnitProgrammingSession, ALockHeldByAnotherClientIsSharedAndCountsItsSessions) {
  StartSim("127.0.0.172", NetworkFiveFixture, 2);
  TKelvoNetwork* theirs = AddNetwork(AddProject("HOME", 1), 5);
  TKELVOUnit* hall = AddUnit(theirs, 13, "SWTDN12");
  hall->StorageLoad({"ProgrammingParameters"});

  // A second network object for the same network 5, separate from the other client's. It sees a
  // single load of its own, so a count of 2 on it has to take in the session that hall opened.
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TKELVOUnit* kitchen = AddUnit(network, 12, "SWTDN12");
  kitchen->StorageLoad({"ProgrammingParameters"});
  // "425 Lock failed": the other client's session plus ours.
  EXPECT_EQ(network->ProgrammingLockName, "TheLock_Net5");
  EXPECT_EQ(network->ProgrammingLockCount, 2);
  EXPECT_EQ(kitchen->ProgrammingSessionName, "TheLockSession_Net5_Unit12");

  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"ProgrammingUnlock"});
  EXPECT_EQ(IndexOf(Commands(), "pp unlock"), std::string::npos);
  // Closing kitchen takes the count from 2 to 1. The remaining session is hall's, and the shared
  // lock must outlast this client's use of it.
  EXPECT_EQ(network->ProgrammingLockCount, 1);
  EXPECT_EQ(Sim->Sessions().size(), 1u);
}

TEST_F(UnitProgrammingSession, AFailedUnlockCancelsBothSidesOfTheNetwork) {
  StartSim("127.0.0.173", NetworkFiveFixture);
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TKELVOUnit* kitchen = AddUnit(network, 12, "SWTDN12");
  kitchen->StorageLoad({"ProgrammingParameters"});
  // The last argument limits the canned answer to one use, so just the first "pp unlock" is
  // refused.
  Sim->OverrideReply("^pp unlock ", {"[{id}] 426 Unlock failed"}, 1);
  Sim->ClearReceivedLines();

  kitchen->StorageLoad({"ProgrammingUnlock"});

  const auto commands = Commands();
  const size_t unlock = IndexOf(commands, "pp unlock TheLock_Net5");
  ASSERT_NE(unlock, std::string::npos);
  // The search starts at the position of the unlock, so a cancellation sent before the refusal
  // would not satisfy it.
  const size_t db = IndexOf(commands, "pp cancel_lock /db/!" + network->GetOID(), unlock);
  ASSERT_NE(db, std::string::npos);
  // Requiring db + 1 means the network's own lock is cancelled by the very next command after the
  // database one, with nothing in between.
  EXPECT_EQ(IndexOf(commands, "pp cancel_lock !" + network->GetOID(), db), db + 1);
  EXPECT_FALSE(network->ProgrammingLocked);
  EXPECT_FALSE(network->DBProgrammingLocked);
  // The count is reset outright, and both locked flags end up false although this test only opened
  // the network side.
  EXPECT_EQ(network->ProgrammingLockCount, 0);
  EXPECT_TRUE(Sim->Locks().empty());
}

TEST_F(UnitProgrammingSession, AReadOnlyLoadOpensAndClosesItsSessionInOneGo) {
  StartSim("127.0.0.174", NetworkFiveFixture);
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = AddNetwork(project, 254);
  TKELVOUnit* lounge = AddUnit(network, 12, "SWTDN12");
  const std::string net = network->GetOID();
  // The _RO ending keeps this name apart from TheLockSession_Net254_Unit12, the form an editing
  // load of the same unit would use.
  const std::string session = "TheLockSession_Net254_Unit12_RO";

  lounge->StorageLoad({"ProgrammingParameters", "ReadOnly"});

  // Compared as a whole, so an added, missing or moved command fails the test. The lock comes
  // before the start because "pp start" names it, and the session ends before the unlock because
  // the lock is held until its last session closes.
  const std::vector<std::string> expected = {
      "project load HOME",
      "project use HOME",
      "pp lock TheLock_Net254 !" + net,
      "pp units",
      "pp start " + session + " TheLock_Net254",
      "pp load " + session + " p/254/12 all",
      "pp get " + session + " *",
      "get //HOME/!" + net + " InterfaceState",
      "get //HOME/!" + net + " State",
      "pp end " + session,
      "do !" + lounge->GetOID() + " qsync",
      "pp units",
      "pp unlock TheLock_Net254"};
  EXPECT_EQ(Commands(), expected);

  // The parameters reached the model, and nothing counts as edited.
  EXPECT_EQ(lounge->GetProject(), "HOME");
  // The parameter "56 203" is split over two objects: 56 becomes the first application and 203 the
  // second. Each pointer is asserted before it is dereferenced.
  ASSERT_NE(lounge->GetApplicationObject(), nullptr);
  EXPECT_EQ(lounge->GetApplicationObject()->GetAddressAsInteger(), 56);
  ASSERT_NE(lounge->GetApplication2Object(), nullptr);
  EXPECT_EQ(lounge->GetApplication2Object()->GetAddressAsInteger(), 203);
  // Filling the model from the unit must not look like a user's change, since edited parameters
  // are what a later save writes.
  EXPECT_FALSE(lounge->ApplicationObject->Edited);
  EXPECT_EQ(network->GetInterfaceState(), "running");
  EXPECT_TRUE(lounge->ProgrammingSessionName.empty());
  EXPECT_FALSE(network->ProgrammingLocked);
  EXPECT_TRUE(Sim->Sessions().empty());
}

// Database names include the project as well as the network: TheLock_DbDEMONet254, against
// TheLock_Net254 on the network side. The two sides therefore never share a lock or session name.
TEST_F(UnitProgrammingSession, ADatabaseSideOpenUsesTheProjectInItsNamesAndTheRecordAsSource) {
  StartSim("127.0.0.175", R"(
project DEMO status=loaded
network 254 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 name=LOUNGE
param Application=56 255
param Project=DEMO
)");
  TKelvoNetwork* network = AddNetwork(AddProject("DEMO"), 254);
  TKELVOUnit* lounge = AddUnit(network, 12, "SWTDN12");

  lounge->StorageLoad({"ProgrammingParameters", "Database"});

  const auto commands = Commands();
  EXPECT_NE(IndexOf(commands, "pp lock TheLock_DbDEMONet254 /db/!" + network->GetOID()), std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp start TheLockSession_DbDEMONet254_Unit12 TheLock_DbDEMONet254"), std::string::npos);
  // The source is the unit's database record, given by its identifier, where a network load reads
  // from an address path such as p/254/12.
  EXPECT_NE(IndexOf(commands, "pp load TheLockSession_DbDEMONet254_Unit12 /db/!" + lounge->GetOID() + " all"),
            std::string::npos);
  // An editing load keeps its session open.
  EXPECT_EQ(lounge->DBProgrammingSessionName, "TheLockSession_DbDEMONet254_Unit12");
  // The database side has its own locked flag and session name, so its state is checked through
  // the DB members.
  EXPECT_TRUE(network->DBProgrammingLocked);

  // The unlock repeats "Database" to close the session on the side where it was opened.
  lounge->StorageLoad({"ProgrammingUnlock", "Database"});
  EXPECT_TRUE(lounge->DBProgrammingSessionName.empty());
  // Nothing has been cleared since the start, so Commands() still holds the load as well as the
  // unlock, and the search for "do " below covers both.
  EXPECT_EQ(Commands().back(), "pp unlock TheLock_DbDEMONet254");
  // The database side never asks the bus to sync.
  EXPECT_EQ(IndexOf(Commands(), "do "), std::string::npos);
}

TEST_F(UnitProgrammingSession, ASessionAlreadyOpenIsTakenOverAndTheLockGivenBack) {
  StartSim("127.0.0.176", NetworkFiveFixture, 2);
  // Both clients use unit 12 of network 5, so they derive the same session name and the second
  // start collides with the first.
  TKELVOUnit* first = AddUnit(AddNetwork(AddProject("HOME", 1), 5), 12, "SWTDN12");
  first->StorageLoad({"ProgrammingParameters"});

  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TKELVOUnit* again = AddUnit(network, 12, "SWTDN12");
  // The load throws, yet the session name is already on the unit afterwards, so a caller that
  // catches the exception finds the unit carrying the name of the open session.
  EXPECT_THROW(again->StorageLoad({"ProgrammingParameters"}), EMarloSessionAlreadyOpen);
  EXPECT_EQ(again->ProgrammingSessionName, "TheLockSession_Net5_Unit12");
  // The other client's session still holds the lock, so none was released.
  EXPECT_EQ(IndexOf(Commands(), "pp unlock"), std::string::npos);
  EXPECT_EQ(Sim->Locks().size(), 1u);
}
