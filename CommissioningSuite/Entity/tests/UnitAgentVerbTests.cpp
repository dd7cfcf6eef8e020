// The unit agent's load and save verbs against the simulator: the command
// each verb sends, the live values it reads into the unit (and what a unit
// that is missing or silent leaves), syncs, re-addressing, moving a unit
// between applications in a session of its own, cloning its database
// record, and the database writes of the save verbs.
#include <atomic>
#include <thread>

#include "Commands/MarloCommand.h"
#include "MarloAgentSimSupport.h"
#include "QVA_KelvoConversions.h"

using namespace agentsim;
using namespace std::chrono_literals;

namespace {

// Unit 12 answers every live value; unit 13 is in the database only; unit
// 14 is on the bus without a database record.
const char* const UnitFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 1 tag=Kitchen
group 2 tag=Lounge
application 203 tag=Enable
group 7 tag=Night
unit 12 type=SWTDN12 fw=1.4 name=KITCHEN serial=1234.567 tag=Kitchen catalog=K5012
param Application=56 255
param Project=HOME
param GroupAddress=1 2 255
param Burden=0
live Application=56
live Application2=203
live SlotGroups=1,2,FF,255
live NetVoltage=-1
live BurdenActive=yes
live ClockGenActive=no
live $99=87
live $0E=lots
unit 13 type=SWTDN12 fw=1.4 name=HALL serial=77.1 tag=Hall live=no
param Application=56 255
unit 14 type=SWTDN12 fw=1.4 name=PORCH serial=1234.5678 db=no
param Application=56 255
live NetVoltage=24.5
project OFFICE status=loaded
network 254 state=ok interface=running
unit 14 type=SWTDN12 fw=1.4 name=DESK serial=9.9 tag=Desk
)";

class UnitAgentVerbs : public TAgentSimTest {
protected:
  void Start(const std::string& Address, const std::string& Fixture = UnitFixture) {
    StartSim(Address, Fixture);
    Project = AddProject("HOME");
    Network = AddNetwork(Project, 254);
    // Paths such as "254/p/12" are read in the project the program has open.
    Project->StorageLoad({"SetActive"});
  }
  // A unit found on the bus: no database identifier.
  TKELVOUnit* AddPhysicalUnit(int32_t Address) {
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    unit->SetUnitType("SWTDN12");
    unit->SetIsPhysicalUnit(true);
    return unit;
  }
  // The agent the unit keeps between operations, for operations no verb names.
  TKelvoUnitMarloAgent* AgentOf(TKELVOUnit* Unit) {
    Unit->StorageLoad({"LiveAgentMode"});
    auto* agent = dynamic_cast<TKelvoUnitMarloAgent*>(Unit->GetRetainedAgent());
    EXPECT_NE(agent, nullptr);
    return agent;
  }

  TProject* Project = nullptr;
  TKelvoNetwork* Network = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Load verbs and their commands

TEST_F(UnitAgentVerbs, EachLoadVerbSendsItsCommandsToTheUnitItNames) {
  Start("127.0.0.240");
  struct Case {
    TVerbs Verbs;
    bool Stored;  // a database unit, named "!<OID>"; else "p/254/12" or "254/p/12"
    std::vector<std::string> Sent;
  };
  const std::string u = "!" + Sim->Oid("//HOME/254/p/12");
  const Case cases[] = {
      {{"PhysicalSerialNumber"}, true, {"get 254/p/12 serialnumber"}},
      {{"PhysicalApplication"}, true, {"get 254/p/12 Application", "get 254/p/12 Application2"}},
      {{"PhysicalGroups"}, true, {"get 254/p/12 SlotGroups"}},
      {{"ResyncUnit"}, true, {"DO " + u + " sync"}},
      {{"ResyncUnit"}, false, {"DO p/254/12 sync"}},
      {{"ParameterSync", "TimeOut=4000"}, true, {"do " + u + " Psync"}},
      {{"ResyncUnitQuick"}, false, {"do p/254/12 qsync"}},
      {{"ParameterSyncAndSync"}, true, {"do " + u + " Psync"}},
      {{"NetVoltage"}, true, {"get " + u + "  NetVoltage", "get " + u + " BurdenActive", "get " + u + " ClockGenActive"}},
      {{"Partname"}, true, {"pp quickget " + u + " Partname"}},
      {{"Partname"}, false, {"get p/254/12 Partname"}},
      {{"Groups"}, true, {"pp quickget " + u + " Application", "pp quickget " + u + " GroupAddress"}},
      {{"PhysicalSetQuickApplication"}, true, {}},
      {{"LoadState"}, true, {}},
  };
  for (const Case& c : cases) {
    TKELVOUnit* unit = c.Stored ? AddUnit(Network, 12, "SWTDN12") : AddPhysicalUnit(12);
    Sim->ClearReceivedLines();
    unit->StorageLoad(c.Verbs);
    EXPECT_EQ(Commands(), c.Sent) << c.Verbs.front() << (c.Stored ? " (stored)" : " (on the bus)");
  }
}

TEST_F(UnitAgentVerbs, LiveReadsFillTheUnitAsTheUnitReportsIt) {
  Start("127.0.0.241");
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  TKELVOUnit* porch = AddPhysicalUnit(14);

  // The second part of a serial number comes without its leading zero.
  kitchen->StorageLoad({"PhysicalSerialNumber"});
  EXPECT_EQ(kitchen->GetSerialNumber(), "1234.0567");
  porch->StorageLoad({"PhysicalSerialNumber"});
  EXPECT_EQ(porch->GetSerialNumber(), "1234.5678");

  kitchen->StorageLoad({"PhysicalApplication"});
  EXPECT_TRUE(kitchen->ApplicationsLoaded);
  ASSERT_NE(kitchen->GetApplicationObject(), nullptr);
  EXPECT_EQ(kitchen->GetApplicationObject()->GetAddressAsInteger(), 56);
  ASSERT_NE(kitchen->GetApplication2Object(), nullptr);
  EXPECT_EQ(kitchen->GetApplication2Object()->GetAddressAsInteger(), 203);
  // Loaded once: a second ask goes nowhere.
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"PhysicalApplication"});
  EXPECT_TRUE(Commands().empty());

  // "1,2,FF,255": the groups 1, 2 and 255 of the primary application.
  kitchen->StorageLoad({"PhysicalGroups"});
  ASSERT_EQ(kitchen->Groups->GetCount(), 3);
  EXPECT_EQ(kitchen->Groups->GetItem(0)->GetAddressAsInteger(), 1);
  EXPECT_EQ(kitchen->Groups->GetItem(1)->GetAddressAsInteger(), 2);
  EXPECT_EQ(kitchen->Groups->GetItem(2)->GetAddressAsInteger(), 255);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(kitchen->Groups->GetItem(i)->GetApplication(), kitchen->GetApplicationObject());
  // Read again (a scan, then the identification dialog): no group twice.
  kitchen->StorageLoad({"PhysicalGroups"});
  EXPECT_EQ(kitchen->Groups->GetCount(), 3);

  kitchen->SetHasBurden(false);
  kitchen->SetClockGenEnable(true);
  kitchen->NetworkVoltage = 12;
  kitchen->StorageLoad({"NetVoltage"});
  EXPECT_EQ(kitchen->NetworkVoltage, 0.0);  // the unit reported -1
  EXPECT_TRUE(kitchen->GetHasBurden());
  EXPECT_FALSE(kitchen->GetClockGenEnable());
  porch->StorageLoad({"NetVoltage"});
  EXPECT_DOUBLE_EQ(porch->NetworkVoltage, 24.5);

  kitchen->SetUnitName("");
  kitchen->StorageLoad({"Partname"});
  EXPECT_EQ(kitchen->GetUnitName(), "KITCHEN");

  // A cached application is taken as given.
  TKELVOUnit* cached = AddPhysicalUnit(30);
  TKelvoUnitMarloAgent* agent = AgentOf(cached);
  ASSERT_NE(agent, nullptr);
  cached->StorageLoad({"CachedPhysicalApplication", "56"});
  EXPECT_EQ(agent->Application->GetAsString(), "56");
  EXPECT_EQ(cached->GetApplicationObject()->GetAddressAsInteger(), 56);
}

TEST_F(UnitAgentVerbs, AMissingOrSilentUnitLeavesTheModelAsItWasAndStatusFallsBackToTheDefault) {
  Start("127.0.0.242");
  // In the database, not on the bus.
  TKELVOUnit* hall = AddUnit(Network, 13, "SWTDN12");
  hall->SerialNumber->SetAsString("5.5");
  hall->NetworkVoltage = 11;
  hall->SetHasBurden(true);
  hall->SetUnitName("HALL");
  hall->StorageLoad({"PhysicalSerialNumber", "PhysicalApplication", "PhysicalGroups", "NetVoltage", "Partname"});
  EXPECT_EQ(hall->GetSerialNumber(), "5.5");
  EXPECT_FALSE(hall->ApplicationsLoaded);
  EXPECT_EQ(hall->Groups->GetCount(), 0);
  EXPECT_EQ(hall->NetworkVoltage, 11.0);
  EXPECT_TRUE(hall->GetHasBurden());

  // A unit that does not know a value keeps its own.
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  kitchen->NetworkVoltage = 9;
  Sim->OverrideReply("NetVoltage$", {"[{id}] 401 Bad object or device ID"}, 1);
  kitchen->StorageLoad({"NetVoltage"});
  EXPECT_EQ(kitchen->NetworkVoltage, 9.0);
  // Silence ends only the voltage; burden and clock are still read.
  Sim->DropReply("NetVoltage$", 1);
  kitchen->SetHasBurden(false);
  auto* agent = AgentOf(kitchen);
  kitchen->NetworkVoltage = 9;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(kitchen->StorageLoad({"NetVoltage"}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  EXPECT_EQ(kitchen->NetworkVoltage, 9.0);
  EXPECT_TRUE(kitchen->GetHasBurden());
  ASSERT_NE(agent, nullptr);

  // A status value the unit cannot give is the caller's default.
  Sim->ClearReceivedLines();
  EXPECT_EQ(agent->CommandGetStatus(0x99, -1), 87);
  EXPECT_EQ(Commands(), std::vector<std::string>{"getstatus !" + kitchen->GetOID() + "  $99"});
  EXPECT_EQ(agent->CommandGetStatus(0x0E, -1), -1);  // "lots" is no number
  EXPECT_EQ(agent->CommandGetStatus(0x42, -2), -2);  // no such status
  EXPECT_EQ(AgentOf(hall)->CommandGetStatus(0x99, -3), -3);  // not on the bus
}

TEST_F(UnitAgentVerbs, DatabaseGroupsAndTheStateReadFollowWhatTheServerKnowsOfTheUnit) {
  Start("127.0.0.243");
  TKelvoNetwork* network = Network;
  TKELVOApplication* lighting = network->Applications->ApplicationByAddress(56, true);
  TKelvoGroup* kitchenGroup = lighting->Groups->FindOrCreateGroupByAddress(1);
  TKelvoGroup* lounge = lighting->Groups->FindOrCreateGroupByAddress(2);
  const int groupsBefore = lighting->Groups->GetCount();
  TKELVOUnit* kitchen = AddUnit(network, 12, "SWTDN12");

  kitchen->StorageLoad({"Groups"});
  // "1 2 255": 255 is no group of the application and is not made.
  ASSERT_EQ(kitchen->Groups->GetCount(), 2);
  EXPECT_EQ(kitchen->Groups->GetItem(0), kitchenGroup);
  EXPECT_EQ(kitchen->Groups->GetItem(1), lounge);
  EXPECT_EQ(lighting->Groups->GetCount(), groupsBefore);
  EXPECT_TRUE(kitchen->DatabaseGroupsLoaded);
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"Groups"});
  EXPECT_TRUE(Commands().empty());

  TKelvoUnitMarloAgent* agent = AgentOf(kitchen);
  ASSERT_NE(agent, nullptr);
  struct Case {
    const char* Reply;  // empty: the simulator's own answer
    const char* State;
    bool NotFound;
  };
  const Case cases[] = {
      {"", "ok", false},
      {"300 254/p/12: state=", UnitStateNotFoundText, false},
      {"401 Parameter state not found", "N/A", false},
      {"401 Bad object or device ID: Unit not found", UnitStateNotFoundText, true},
  };
  for (const Case& c : cases) {
    kitchen->SetState("before");
    kitchen->StateLoaded = false;
    if (*c.Reply) Sim->OverrideReply(" state$", {std::string("[{id}] ") + c.Reply}, 1);
    agent->LoadStateInternal();
    EXPECT_EQ(kitchen->State->GetAsString(), c.State) << c.Reply;
    EXPECT_EQ(kitchen->UnitNotFound, c.NotFound) << c.Reply;
    EXPECT_TRUE(kitchen->StateLoaded);
    EXPECT_FALSE(kitchen->StateNeedsChecking());
  }
  // A network the server does not have leaves the state alone.
  kitchen->SetState("before");
  Sim->OverrideReply(" state$", {"[{id}] 401 Network not found"}, 1);
  agent->LoadStateInternal();
  EXPECT_EQ(kitchen->State->GetAsString(), "before");

  // A unit found missing loads no groups.
  TKELVOUnit* hall = AddUnit(Network, 13, "SWTDN12");
  AgentOf(hall)->LoadStateInternal();
  ASSERT_TRUE(hall->UnitNotFound);
  Sim->ClearReceivedLines();
  hall->StorageLoad({"Groups"});
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(hall->Groups->GetCount(), 0);
  EXPECT_FALSE(hall->DatabaseGroupsLoaded);
}

// ---------------------------------------------------------------------------
// Syncs

TEST_F(UnitAgentVerbs, ParameterSyncAndSyncSyncsAUnitInErrorAndAUnitThePSyncCannotFind) {
  Start("127.0.0.244");
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  const std::string u = "!" + kitchen->GetOID();
  struct Case {
    const char* StateBefore;
    std::vector<std::string> PSyncReply;  // empty: the simulator's "202 Done"
    std::vector<std::string> Sent;
    const char* StateAfter;
  };
  const Case cases[] = {
      {"ok", {}, {"do " + u + " Psync"}, "ok"},
      {"error", {}, {"do " + u + " Psync", "DO " + u + " sync"}, "ok"},
      {"error", {"[{id}] 401 Bad object or device ID: Unit not found"}, {"do " + u + " Psync", "DO " + u + " sync"},
       "error"},
  };
  for (const Case& c : cases) {
    kitchen->SetState(c.StateBefore);
    if (!c.PSyncReply.empty()) Sim->OverrideReply(" Psync$", c.PSyncReply, 1);
    Sim->ClearReceivedLines();
    kitchen->StorageLoad({"ParameterSyncAndSync"});
    EXPECT_EQ(Commands(), c.Sent) << c.StateBefore;
    EXPECT_EQ(kitchen->State->GetAsString(), c.StateAfter);
  }

  // The sync after a lost unit ends quietly when the unit is not there either;
  // the plain sync reports it.
  TKELVOUnit* hall = AddUnit(Network, 13, "SWTDN12");
  Sim->OverrideReply(" Psync$", {"[{id}] 408 Operation failed: unit not responding"}, 1);
  EXPECT_NO_THROW(hall->StorageLoad({"ParameterSyncAndSync"}));
  EXPECT_THROW(hall->StorageLoad({"ResyncUnit"}), EMarloErrorAddressNotFound);
  EXPECT_THROW(hall->StorageLoad({"ParameterSync"}), EMarloErrorPSyncUnitNotFound);
  EXPECT_NO_THROW(hall->StorageLoad({"ResyncUnitQuick"}));
  // Any other failure of the parameter sync reaches the caller.
  Sim->OverrideReply(" Psync$", {"[{id}] 420 Access denied: Insufficient access level"}, 1);
  EXPECT_THROW(kitchen->StorageLoad({"ParameterSyncAndSync"}), EMarloCommand);
}

// ---------------------------------------------------------------------------
// Re-addressing

TEST_F(UnitAgentVerbs, ReAddressMovesTheUnitOnTheBusAndInTheModel) {
  Start("127.0.0.245");
  TKELVOUnit* kitchen = AddPhysicalUnit(12);
  kitchen->SetMoveToAddress(20);
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"ReAddress"});
  EXPECT_EQ(Commands(), std::vector<std::string>{"set 254/p/12 address 20"});
  EXPECT_EQ(kitchen->GetAddressAsInteger(), 20);
  EXPECT_EQ(kitchen->GetUnitAddress(), 20);
  EXPECT_EQ(Sim->UnitParameter("HOME", 254, 20, "UnitName"), "KITCHEN");
  EXPECT_FALSE(Sim->UnitParameter("HOME", 254, 12, "UnitName").has_value());

  // The server gives no answer the command knows when the address is taken:
  // only its time-out ends it, and the unit keeps its address.
  TKELVOUnit* porch = AddPhysicalUnit(14);
  porch->SetMoveToAddress(20);
  EXPECT_THROW(porch->StorageLoad({"ReAddress"}), EMarloCommandTimeOut);
  EXPECT_EQ(porch->GetAddressAsInteger(), 14);
  EXPECT_EQ(porch->GetUnitAddress(), 14);
}

// ---------------------------------------------------------------------------
// Moves between applications

TEST_F(UnitAgentVerbs, MovesBetweenApplicationsRunInASessionOfTheirOwnThatEndsAlsoOnFailure) {
  Start("127.0.0.246");
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  const std::string session = "TheLockSession_Net254_Unit12";
  struct Case {
    TVerbs Verbs;
    const char* Value;
    bool GetsAll;
  };
  const Case cases[] = {
      {{"MoveToLightingApplication"}, "0x38", false},
      {{"MoveToIdentificationApplication"}, "0xFB", true},
      {{"RestoreApplication", "56 255"}, "56 255", false},
  };
  for (const Case& c : cases) {
    Sim->ClearReceivedLines();
    kitchen->StorageLoad(c.Verbs);
    const auto commands = Commands();
    const size_t lock = IndexOf(commands, "pp lock TheLock_Net254 !" + Network->GetOID());
    const size_t start = IndexOf(commands, "pp start " + session, lock);
    const size_t load = IndexOf(commands, "pp load " + session + " p/254/12", start);
    const size_t set = IndexOf(commands, "pp set " + session + " Application " + c.Value, load);
    const size_t save = IndexOf(commands, "pp save " + session, set);
    const size_t end = IndexOf(commands, "pp end " + session, save);
    const size_t unlock = IndexOf(commands, "pp unlock TheLock_Net254", end);
    for (size_t at : {lock, start, load, set, save, end, unlock}) EXPECT_NE(at, std::string::npos) << c.Value;
    EXPECT_EQ(commands[load], "pp load " + session + " p/254/12") << "loads without all";
    EXPECT_EQ(IndexOf(commands, "pp get " + session) != std::string::npos, c.GetsAll) << c.Value;
    EXPECT_EQ(Sim->UnitParameter("HOME", 254, 12, "Application"), c.Value);
    EXPECT_TRUE(Sim->Locks().empty());
    EXPECT_TRUE(Sim->Sessions().empty());
    EXPECT_TRUE(kitchen->ProgrammingSessionName.empty());
  }

  // A failed move still ends its session; the identification move still saves.
  TKelvoNetwork* network = Network;

  Sim->OverrideReply("^pp save ", {"[{id}] 408 Operation failed: Unit save failed"}, 1);
  EXPECT_THROW(kitchen->StorageLoad({"MoveToLightingApplication"}), EMarloUnitFailedToSave);
  EXPECT_TRUE(Sim->Locks().empty());
  EXPECT_TRUE(Sim->Sessions().empty());
  EXPECT_FALSE(network->ProgrammingLocked);

  Sim->ClearReceivedLines();
  Sim->OverrideReply("^pp load ", {"[{id}] 408 Operation failed: No such address p/254/12"}, 1);
  EXPECT_THROW(kitchen->StorageLoad({"MoveToIdentificationApplication"}), EMarloUnitAddressNotFound);
  const auto commands = Commands();
  const size_t load = IndexOf(commands, "pp load ");
  ASSERT_NE(load, std::string::npos);
  EXPECT_EQ(IndexOf(commands, "pp set "), std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp save ", load), std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp end ", load), std::string::npos);
  EXPECT_TRUE(Sim->Locks().empty());
  EXPECT_TRUE(Sim->Sessions().empty());
  EXPECT_EQ(Sim->UnitParameter("HOME", 254, 12, "Application"), "56 255");
}

// ---------------------------------------------------------------------------
// Cloning

TEST_F(UnitAgentVerbs, CloneCopiesTheRecordToTheLowestFreeAddressUnderAShortenedNewTag) {
  Start("127.0.0.247");
  // Addresses 2 and 3 are taken; 4 is the lowest free one.
  AddUnit(Network, 2, "SWTDN12", false)->TagName->SetAsString("Supply");
  AddUnit(Network, 3, "SWTDN12", false);
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  const std::string tag30 = "Kitchen by the east window 30c";
  ASSERT_EQ(tag30.size(), 30u);
  kitchen->TagName->SetAsString(tag30);
  // "Copy of " and the tag is 38 characters: cut to 29, "~" and a number.
  const std::string stem = ("Copy of " + tag30).substr(0, 29) + "~";
  Network->Units->UnitByAddress(3)->TagName->SetAsString(stem + "01");

  Sim->ClearReceivedLines();
  EXPECT_TRUE(kitchen->Clone());
  const auto commands = Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "dbcopy !" + kitchen->GetOID() + " //HOME/254");
  EXPECT_EQ(kitchen->CloneAddress, 4);
  ASSERT_FALSE(kitchen->CloneReference.empty());
  EXPECT_EQ(Sim->DbValue("!" + kitchen->CloneReference, "TagName"), stem + "02");
  EXPECT_EQ(Sim->DbValue("!" + kitchen->CloneReference, "Address"), "4");
  EXPECT_NE(IndexOf(commands, "project save HOME"), std::string::npos);

  // A copy the server refuses is reported through the clone fields only.
  Sim->OverrideReply("^dbcopy ", {"[{id}] 408 Operation failed: copy refused"}, 1);
  EXPECT_FALSE(kitchen->Clone());
  EXPECT_TRUE(kitchen->CloneReference.empty());
  EXPECT_EQ(kitchen->CloneAddress, 255);

  // A network without a free address copies nothing.
  for (int32_t a = 4; a <= 255; ++a)
    if (a != 12) AddUnit(Network, a, "SWTDN12", false);
  kitchen->CloneAddress = 0;
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"CloneUnit"});
  EXPECT_EQ(IndexOf(Commands(), "dbcopy"), std::string::npos);
  EXPECT_EQ(kitchen->CloneAddress, 0);
}

// ---------------------------------------------------------------------------
// Save verbs

TEST_F(UnitAgentVerbs, EachSaveVerbWritesItsDatabaseValuesAfterTheTagAndSavesTheProject) {
  Start("127.0.0.248");
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  kitchen->TagName->SetAsString("Kitchen");
  kitchen->SetSerialNumber("1234.0567");
  kitchen->SetDescription("By the door");
  kitchen->CatalogNumber->SetAsString("K5012");
  kitchen->SetFirmwareVersion("1.5");
  const std::string u = "dbset !" + kitchen->GetOID() + "/";
  struct Case {
    TVerbs Verbs;
    std::vector<std::string> Sent;
  };
  const Case cases[] = {
      {{"UpdateSerial"}, {u + "TagName Kitchen", u + "SerialNumber 1234.0567", "project save HOME"}},
      {{"SaveTagSerial"},
       {u + "TagName Kitchen", u + "TagName Kitchen", u + "SerialNumber 1234.0567", "project save HOME"}},
      {{"DBReaddress"}, {u + "TagName Kitchen", u + "Address 12", "project save HOME"}},
      {{"FirmwareVersion"}, {u + "TagName Kitchen", u + "FirmwareVersion 1.5", "project save HOME"}},
      {{"Database"},
       {u + "TagName Kitchen", u + "SerialNumber 1234.0567", u + "Description By the door", u + "CatalogNumber K5012",
        "project save HOME"}},
  };
  for (const Case& c : cases) {
    Sim->ClearReceivedLines();
    kitchen->StorageSave(c.Verbs);
    std::vector<std::string> sent;
    // The project is made active once; what counts is what is written.
    for (const std::string& s : Commands())
      if (s.rfind("project use", 0) != 0 && s.rfind("project load", 0) != 0) sent.push_back(s);
    EXPECT_EQ(sent, c.Sent) << c.Verbs.front();
  }
  EXPECT_EQ(Sim->DbUnitParameter("HOME", 254, 12, "FirmwareVersion"), "1.5");

  // A unit without a record gets one under its network.
  TKELVOUnit* fresh = AddUnit(Network, 40, "SWTDN12", false);
  fresh->SetFirmwareVersion("1.4");
  fresh->TagName->SetAsString("Front door");
  ASSERT_TRUE(fresh->OIDIsBlank());
  Sim->ClearReceivedLines();
  fresh->StorageSave({std::string()});
  ASSERT_FALSE(fresh->OIDIsBlank());
  const std::string f = "dbset !" + fresh->GetOID() + "/";
  const std::vector<std::string> expected = {"project use HOME",
                                             "DBAdd !" + Network->GetOID() + " Unit",
                                             f + "UnitType SWTDN12",
                                             f + "FirmwareVersion 1.4",
                                             f + "UnitName " + MakeLegalPartNameStringFromTag("Front door"),
                                             f + "Address 40",
                                             f + "TagName Front door",
                                             f + "TagName Front door"};
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(Sim->DbValue("!" + fresh->GetOID(), "UnitType"), "SWTDN12");

  // A unit on the bus stays without an identifier after a network-side save,
  // and what is written by its address path goes to its own project even
  // when the connection is using another one.
  AddProject("OFFICE")->StorageLoad({"SetActive"});
  TKELVOUnit* porch = AddPhysicalUnit(14);
  porch->TagName->SetAsString("Porch");
  porch->SetSerialNumber("1234.5678");
  Sim->ClearReceivedLines();
  porch->StorageSave({"UpdateSerial"});
  EXPECT_TRUE(porch->OIDIsBlank());
  const auto written = Commands();
  const size_t byPath = IndexOf(written, "dbset 254/p/14/SerialNumber 1234.5678");
  ASSERT_NE(byPath, std::string::npos);
  EXPECT_LT(IndexOf(written, "project use HOME"), byPath);
  EXPECT_EQ(Sim->DbValue("//OFFICE/254/p/14", "SerialNumber"), "9.9");
  EXPECT_EQ(Sim->DbValue("//OFFICE/254/p/14", "TagName"), "Desk");

  // The burden goes through the open session.
  kitchen->StorageLoad({"ProgrammingLock", "ProgrammingLoad"});
  kitchen->SetHasBurden(true);
  Sim->ClearReceivedLines();
  kitchen->StorageSave({"Burden"});
  const auto commands = Commands();
  const size_t set = IndexOf(commands, "pp set TheLockSession_Net254_Unit12 Burden 1");
  ASSERT_NE(set, std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp save TheLockSession_Net254_Unit12 !" + kitchen->GetOID(), set), std::string::npos);
  EXPECT_EQ(IndexOf(commands, "DBAdd"), std::string::npos);
  EXPECT_EQ(Sim->UnitParameter("HOME", 254, 12, "Burden"), "1");
  kitchen->StorageLoad({"ProgrammingUnlock"});
  EXPECT_TRUE(Sim->Locks().empty());
}

// ---------------------------------------------------------------------------
// The event port


TEST_F(UnitAgentVerbs, TheEventPortIsClosedForTheLoadOnlyWhenAsked) {
  Start("127.0.0.249");
  TKELVOUnit* kitchen = AddUnit(Network, 12, "SWTDN12");
  TMarloCommunicator* marlo = WorkSpaces[0]->Communicator.get();
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, 2s));
  ASSERT_TRUE(marlo->GetConnectedEventPortOnly());

  // Watch the event connections while the sync is held back by the server.
  auto fewestDuring = [&](const TVerbs& Verbs) {
    std::atomic<bool> done{false};
    std::atomic<size_t> fewest{Sim->ConnectionCount(marlosim::PortKind::Events)};
    std::thread watch([&] {
      while (!done) {
        fewest = std::min<size_t>(fewest, Sim->ConnectionCount(marlosim::PortKind::Events));
        std::this_thread::sleep_for(5ms);
      }
    });
    Sim->DelayReply(" sync$", 300ms, 1);
    try {
      kitchen->StorageLoad(Verbs);
    } catch (...) {
      done = true;
      watch.join();
      throw;
    }
    done = true;
    watch.join();
    return fewest.load();
  };
  EXPECT_EQ(fewestDuring({"DisableEventPortDuringOperation", "ResyncUnit"}), 0u);
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());
  EXPECT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, 2s));
  EXPECT_EQ(fewestDuring({"DisableEventPortDuringOperation", "ResyncUnit", "Database"}), 1u);
  EXPECT_EQ(fewestDuring({"ResyncUnit"}), 1u);

  // Also a failed load gets its event port back.
  Sim->OverrideReply(" sync$", {"[{id}] 401 Bad object or device ID: Unit not found"}, 1);
  EXPECT_THROW(kitchen->StorageLoad({"DisableEventPortDuringOperation", "ResyncUnit"}), EMarloErrorAddressNotFound);
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());
  EXPECT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, 2s));
}
