// Unit parameters, checksum and saving: what a save writes and in which
// order, the checksum input and the unit recognised by its checksum, the
// applications text, and a database save that has no record to write to.
#include "MarloAgentSimSupport.h"
#include "QVA_Maths.h"

using namespace agentsim;

namespace {

// A unit family with a flag, a level the model leaves unchanged, a model
// text the session never writes, and (in checksum mode) a checksum.
class TTestFamilyUnit : public TKELVOUnit {
  QVA_CLASS(TTestFamilyUnit, TKELVOUnit)
public:
  explicit TTestFamilyUnit(TFlashWorkSpace* AWorkSpace = nullptr) : TKELVOUnit(AWorkSpace) {}
  bool Flag = true;
};

class TTestFamilyAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TTestFamilyAgent, TKelvoUnitMarloAgent)
public:
  TTestFamilyAgent() {
    TAttributeManager* am = GetAttributeManager();
    Burden = new TBooleanMarloAttribute(am, "Burden", std::string(), true);
    Level = new TIntArrayMarloAttribute(am, "Level", std::string(), true);
    Notes = new TStringMarloAttribute(am, "Notes", std::string(), true);
  }
  void BeforeSaveProgrammingInformation() override {
    TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
    Burden->SetAsBoolean(dynamic_cast<TTestFamilyUnit*>(GetKelvoUnit())->Flag);
    Level->Edited = false;
  }
  TBooleanMarloAttribute* Burden;
  TIntArrayMarloAttribute* Level;
  TStringMarloAttribute* Notes;
};

class TTestChecksumAgent : public TTestFamilyAgent {
  QVA_CLASS(TTestChecksumAgent, TTestFamilyAgent)
public:
  TTestChecksumAgent() {
    CRCMode = true;
    ProgCRC = new TIntegerMarloAttribute(GetAttributeManager(), "ProgCRC", std::string(), true);
  }
  std::string GetCRCParameterName() override { return "ProgCRC"; }
  TIntegerMarloAttribute* ProgCRC;
};

const char* const SaveFixture = R"(
project HOME status=loaded
network 5 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 name=KITCHEN serial=100.12
param Application=56 255
param Project=HOME
param Burden=0
param Level=1 2 3
param Notes=none
param ProgCRC=0
)";

class UnitParameters : public TAgentSimTest {
protected:
  TTestFamilyUnit* AddFamilyUnit(TKelvoNetwork* Network, int32_t Address, bool WithOID = true) {
    auto* unit = NewFlash<TTestFamilyUnit>(Network->GetWorkSpace());
    Network->Units->Append(unit);
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    unit->SetUnitType("SWTDN12");
    if (WithOID) unit->Get_OID()->SetAsString(Sim->Oid("//HOME/5/p/" + std::to_string(Address)));
    return unit;
  }
  // The unit at 12 of the test family on network 5 of project HOME, with
  // the simulator on Address holding Fixture.
  TTestFamilyUnit* FamilyUnitOn(const char* Address, const std::string& Fixture) {
    StartSim(Address, Fixture);
    Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
    return AddFamilyUnit(AddNetwork(AddProject("HOME"), 5), 12);
  }
  // No command the load sent wrote to the unit, its record or the project.
  void ExpectNothingWritten() {
    for (const std::string& command : Commands())
      for (const char* writing : {"pp set", "pp save", "dbset", "DBAdd", "project save"})
        EXPECT_NE(command.rfind(writing, 0), 0u) << command;
  }
  // The "pp set" lines, as name and value.
  std::vector<std::string> Sets() {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("pp set ", 0) == 0) out.push_back(c.substr(c.find(' ', 7) + 1));
    return out;
  }
};

// The checksum the agent must give for parameters as the unit stores them.
uint16_t ChecksumOf(const std::string& Joined) {
  return CalculateCRC(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Joined.data()), Joined.size()));
}

}  // namespace

TEST_F(UnitParameters, ASaveWritesEditedProgrammableParametersOnlyAndBooleansAsDigits) {
  StartSim("127.0.0.177", SaveFixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);
  kitchen->StorageLoad({"ProgrammingParameters"});
  kitchen->SetUnitName("larder");
  Sim->ClearReceivedLines();

  kitchen->StorageSave({"ProgrammingParameters"});

  const std::vector<std::string> sets = {"Application 56 255", "Project HOME", "UnitAddress 12", "UnitName LARDER",
                                         "Burden 1"};
  EXPECT_EQ(Sets(), sets);
  const auto commands = Commands();
  // Every save to the unit writes the tag first; the state is read before
  // the session is touched.
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0].rfind("dbset !" + kitchen->GetOID() + "/TagName ", 0), 0u) << commands[0];
  EXPECT_EQ(commands[1], "get !" + kitchen->GetOID() + " state");
  // The open session of the dialog is reused: no second lock or start.
  EXPECT_EQ(IndexOf(commands, "pp lock"), std::string::npos);
  EXPECT_EQ(IndexOf(commands, "pp start"), std::string::npos);
  const size_t save = IndexOf(commands, "pp save TheLockSession_Net5_Unit12 !" + kitchen->GetOID());
  ASSERT_NE(save, std::string::npos);
  EXPECT_NE(IndexOf(commands, "project save HOME", save), std::string::npos);
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "UnitName"), "LARDER");
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "Burden"), "1");
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "Notes"), "none");
  // The session stays open until the dialog closes.
  EXPECT_EQ(kitchen->ProgrammingSessionName, "TheLockSession_Net5_Unit12");
}

// A save's agent is a new one: a flag the unit held as a text of its own
// goes back as read while the model still says what it said, and as a
// digit once the model says otherwise.
TEST_F(UnitParameters, AFlagHeldAs255IsWrittenBackAsReadUntilTheModelChangesIt) {
  std::string fixture = SaveFixture;
  fixture.replace(fixture.find("Burden=0"), 8, "Burden=255");
  TTestFamilyUnit* kitchen = FamilyUnitOn("127.0.112.249", fixture);
  kitchen->StorageLoad({"ProgrammingParameters"});
  // 255 reads as a flag that is off.
  kitchen->Flag = false;
  kitchen->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "Burden"), "255");
  kitchen->Flag = true;
  kitchen->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "Burden"), "1");
}

TEST_F(UnitParameters, ASaveOfChangesOnlyLeavesUnchangedApplicationsUnwritten) {
  StartSim("127.0.0.178", SaveFixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);
  kitchen->StorageLoad({"ProgrammingParameters"});
  kitchen->SetUnitName("LARDER");
  Sim->ClearReceivedLines();

  kitchen->StorageSave({"ProgrammingParameters", "ChangesOnly"});

  const auto sets = Sets();
  EXPECT_NE(std::find(sets.begin(), sets.end(), "UnitName LARDER"), sets.end());
  for (const std::string& s : sets) EXPECT_NE(s.rfind("Application", 0), 0u) << s;
}

// Programming that reports an address nobody has is saved where it was read,
// and carries that address from then on, not the one it reported.
TEST_F(UnitParameters, ASaveWritesTheAddressTheUnitWasReadAtNotTheOneItReported) {
  StartSim("127.0.126.1", std::string(SaveFixture) + "param UnitAddress=13\n");
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);
  kitchen->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(kitchen->GetUnitAddress(), 12);
  Sim->ClearReceivedLines();

  kitchen->StorageSave({"ProgrammingParameters"});

  const auto sets = Sets();
  EXPECT_NE(std::find(sets.begin(), sets.end(), "UnitAddress 12"), sets.end()) << ::testing::PrintToString(sets);
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "UnitAddress"), "12");
}

TEST_F(UnitParameters, AChecksumSaveClearsTheChecksumFirstAndWritesTheNewOneLast) {
  StartSim("127.0.0.179", SaveFixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestChecksumAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);
  // The dialog keeps the agent that loaded the unit.
  kitchen->StorageLoad({"ProgrammingParameters", "Transfer", "LiveAgentMode"});
  kitchen->SetUnitName("KITCHEN");
  Sim->ClearReceivedLines();

  kitchen->StorageSave({"ProgrammingParameters"});

  const auto commands = Commands();
  const size_t clear = IndexOf(commands, "pp set TheLockSession_Net5_Unit12 ProgCRC 0");
  ASSERT_NE(clear, std::string::npos);
  const size_t firstSave = IndexOf(commands, "pp save ", clear);
  ASSERT_NE(firstSave, std::string::npos);
  const size_t firstParameter = IndexOf(commands, "pp set TheLockSession_Net5_Unit12 Application", clear);
  EXPECT_GT(firstParameter, firstSave);
  EXPECT_NE(IndexOf(commands, "pp save ", firstParameter), std::string::npos);
  // Over the included parameters in list order, serial number, firmware
  // and the checksum itself left out; "Notes" is model data but still stored.
  const std::string joined = std::string("56 255") + "HOME" + "12" + "KITCHEN" + "SWTDN12" + "1" + "1 2 3" + "none";
  const uint16_t expected = ChecksumOf(joined);
  EXPECT_EQ(kitchen->ProgrammingCRC, expected);
  EXPECT_EQ(Sim->UnitParameter("HOME", 5, 12, "ProgCRC"), std::to_string(expected));
}

TEST_F(UnitParameters, ATransferReadsTheNetworksStatusOnceAfterItsSave) {
  StartSim("127.0.31.2", SaveFixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);
  Sim->ClearReceivedLines();

  kitchen->StorageLoad({"TransferNetworkToDatabase"});

  const auto commands = Commands();
  std::vector<size_t> reads;
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i].rfind("get ", 0) == 0 && commands[i].size() > 6 &&
        commands[i].compare(commands[i].size() - 6, 6, " State") == 0)
      reads.push_back(i);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_GT(reads.front(), IndexOf(commands, "pp save "));
  EXPECT_EQ(network->GetStatus(), "ok");
}

TEST_F(UnitParameters, AUnitThatStillHoldsItsDatabaseProgrammingIsNotReadBack) {
  // The unit's stored checksum matches its database parameters.
  const std::string joined = std::string("56 255") + "HOME" + "12" + "KITCHEN" + "SWTDN12" + "0" + "1 2 3" + "none";
  std::string fixture = SaveFixture;
  fixture.replace(fixture.find("param ProgCRC=0"), 15,
                  "dbparam ProgCRC=0\nliveparam ProgCRC=" + std::to_string(ChecksumOf(joined)));
  StartSim("127.0.0.180", fixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestChecksumAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  TTestFamilyUnit* kitchen = AddFamilyUnit(network, 12);

  kitchen->StorageLoad({"ProgrammingParameters"});

  EXPECT_TRUE(kitchen->ProgrammingInSync);
  auto commands = Commands();
  EXPECT_NE(IndexOf(commands, "pp load TheLockSession_DbHOMENet5_Unit12 /db/!" + kitchen->GetOID()),
            std::string::npos);
  EXPECT_NE(IndexOf(commands, "pp get TheLockSession_Net5_Unit12 ProgCRC"), std::string::npos);
  EXPECT_EQ(IndexOf(commands, "pp load TheLockSession_Net5_Unit12 p/5/12 all"), std::string::npos);
  // The network session stays open for the save; the database one is closed.
  EXPECT_EQ(kitchen->ProgrammingSessionName, "TheLockSession_Net5_Unit12");
  EXPECT_TRUE(kitchen->DBProgrammingSessionName.empty());
  kitchen->StorageLoad({"ProgrammingUnlock"});

  // Once the database programming differs from what the unit holds, the
  // unit is read in full.
  Sim->WithState([](marlosim::Installation& i) { i.DbUnit(*i.FindProject("HOME"), 5, 12)->Params.Set("UnitName", "PANTRY"); });
  Sim->ClearReceivedLines();
  kitchen->StorageLoad({"ProgrammingParameters"});
  EXPECT_FALSE(kitchen->ProgrammingInSync);
  EXPECT_NE(IndexOf(Commands(), "pp load TheLockSession_Net5_Unit12 p/5/12 all"), std::string::npos);
  EXPECT_EQ(kitchen->GetProject(), "HOME");
}

TEST_F(UnitParameters, ADatabaseSaveWithoutARecordFailsBeforeWritingAnything) {
  StartSim("127.0.0.181", R"(
project HOME status=loaded
network 5 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 name=KITCHEN db=no
param Application=56 255
param Project=HOME
unit 13 type=SWTDN12 fw=1.4 name=HALL
param Application=56 255
param Project=HOME
)");
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  // Units on the bus, not yet stored: their identifiers are blank.
  TKELVOUnit* kitchen = network->PhysicalUnits->Add();
  kitchen->SetAddressAsInteger(12);
  kitchen->SetUnitAddress(12);
  TKELVOUnit* hall = network->PhysicalUnits->Add();
  hall->SetAddressAsInteger(13);
  hall->SetUnitAddress(13);
  AddUnit(network, 13, "SWTDN12");

  EXPECT_THROW(kitchen->StorageSave({"ProgrammingParameters", "Database"}), EMarloUnitFailedToSave);
  EXPECT_EQ(IndexOf(Commands(), "pp set"), std::string::npos);
  EXPECT_EQ(IndexOf(Commands(), "pp save"), std::string::npos);

  // A blank identifier with a stored unit at the address saves to that record.
  Sim->ClearReceivedLines();
  hall->SetUnitName("LOBBY");
  hall->StorageSave({"ProgrammingParameters", "Database"});
  const std::string record = network->Units->UnitByAddress(13)->GetOID();
  EXPECT_NE(IndexOf(Commands(), "pp save TheLockSession_DbHOMENet5_Unit13 /db/!" + record), std::string::npos);
  EXPECT_EQ(Sim->DbUnitParameter("HOME", 5, 13, "UnitName"), "LOBBY");
  hall->StorageLoad({"ProgrammingUnlock", "Database"});
}

// ---------------------------------------------------------------------------
// Without a server

TEST(UnitChecksum, IsTakenOverTheJoinedTextWithoutItsLastByte) {
  auto* agent = NewFlash<TTestChecksumAgent>();
  TAttributeManager* am = agent->GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) am->GetItem(i)->Stored = false;
  EXPECT_EQ(agent->CalcCRC(), 0xFEED);

  auto* a = new TMarloAttribute(am, "A");
  auto* hex = new TMarloAttribute(am, "B");
  auto* last = new TMarloAttribute(am, "C");
  a->SetAsString(" A ");
  hex->SetAsString("0x0A 0x0B");
  last->SetAsString("7");
  // "A10 117": the hexadecimal items become decimal text.
  const uint16_t crc = agent->CalcCRC();
  EXPECT_EQ(crc, ChecksumOf("A10 117"));
  last->SetAsString("8");
  EXPECT_EQ(agent->CalcCRC(), crc);
  a->SetAsString("B");
  EXPECT_NE(agent->CalcCRC(), crc);

  // Excluded names and the checksum parameter do not count.
  a->SetAsString("A");
  auto* serial = new TMarloAttribute(am, "SerialNo");
  serial->SetAsString("999");
  agent->ProgCRC->Stored = true;
  agent->ProgCRC->SetAsString("1234");
  EXPECT_EQ(agent->CalcCRC(), crc);

  // Nothing is read or written beyond the working buffer.
  last->SetAsString(std::string(CRCWorkingBufferSize + 100, 'x'));
  EXPECT_EQ(agent->CalcCRC(), ChecksumOf(("A10 11" + std::string(CRCWorkingBufferSize, 'x')).substr(0, CRCWorkingBufferSize)));
  agent->Free();
}

TEST(UnitApplicationsText, IsCompletedWithTheDefaults) {
  struct Row {
    const char* Given;
    const char* Formatted;
  };
  const Row rows[] = {{"56", "56 255"}, {"", "56 255"}, {"136 202", "136 202"}, {" 57  ", "57 255"}};
  auto* agent = NewFlash<TKelvoUnitMarloAgent>();
  for (const Row& r : rows) {
    agent->Application->SetAsString(r.Given);
    agent->FormatMarloApplication();
    EXPECT_EQ(agent->Application->GetAsString(), r.Formatted) << r.Given;
  }
  agent->Free();
}

TEST_F(UnitParameters, AServerNumberTheModelCannotHoldFailsTheLoadAndWritesNothing) {
  // One unit per bad value.
  struct {
    int32_t Unit;
    const char* Parameter;
    const char* Value;
  } cases[] = {
      {12, "Application", "-5 255"},  {13, "Application", "300 255"}, {14, "Application", "5x 255"},
      {15, "Application", "56 256"},  {16, "Application", "56 -1"},   {17, "Level", "1 x 3"},
      {18, "UnitAddress", "12ab"},
  };
  std::string fixture = "project HOME status=loaded\nnetwork 5 state=ok interface=running\n";
  for (const auto& c : cases)
    fixture += "unit " + std::to_string(c.Unit) + " type=SWTDN12 fw=1.4 name=U" + std::to_string(c.Unit) +
               "\nparam Application=56 255\nparam Project=HOME\nparam Level=1 2 3\nparam " + c.Parameter + "=" +
               c.Value + "\n";
  StartSim("127.0.3.128", fixture);
  Agents.RegisterAgent(TTestFamilyUnit::StaticClass(), TTestFamilyAgent::StaticClass());
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Parameter) + "=" + c.Value);
    TTestFamilyUnit* unit = AddFamilyUnit(network, c.Unit);
    Sim->ClearReceivedLines();
    AgentCalls().clear();

    try {
      unit->StorageLoad({"ProgrammingParameters"});
      ADD_FAILURE() << "the load went through";
    } catch (const EMarloUnitParameterFormatError& e) {
      EXPECT_NE(e.Message.find(c.Parameter), std::string::npos) << e.Message;
    }

    for (const std::string& command : Commands()) {
      EXPECT_NE(command.rfind("dbset", 0), 0u) << command;
      EXPECT_NE(command.rfind("DBAdd", 0), 0u) << command;
      EXPECT_NE(command.rfind("project save", 0), 0u) << command;
    }
    for (const TAgentCall& call : AgentCalls()) EXPECT_NE(call.Operation, "save") << call.ClassName;
    EXPECT_EQ(network->Applications->GetCount(), 0);
    unit->StorageLoad({"ProgrammingUnlock"});
  }
}

// A reply that names a parameter twice could mean either value: the load
// fails naming the parameter and both are left unused; nothing is written.
TEST_F(UnitParameters, AParameterTheReplyNamesTwiceFailsTheLoad) {
  TTestFamilyUnit* unit =
      FamilyUnitOn("127.0.31.1", "project HOME status=loaded\nnetwork 5 state=ok interface=running\n"
                                  "unit 12 type=SWTDN12 fw=1.4 name=U12\nparam Application=56 255\nparam Project=HOME\nparam Level=1 2 3\n");
  Sim->OverrideReply("^pp get \\S+ \\*$",
                     {"[{id}] 315-Application=56 255", "[{id}] 315-Level=1 2 3", "[{id}] 315-Project=HOME",
                      "[{id}] 315 level=4 5 6"},
                     1);
  try {
    unit->StorageLoad({"ProgrammingParameters"});
    ADD_FAILURE() << "the load went through";
  } catch (const EMarloUnitParameterFormatError& e) {
    EXPECT_NE(e.Message.find("level"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("4 5 6"), std::string::npos) << e.Message;
  }
  ExpectNothingWritten();
  unit->StorageLoad({"ProgrammingUnlock"});
  // The next read starts afresh: the same names once each load.
  unit->StorageLoad({"ProgrammingParameters"});
  unit->StorageLoad({"ProgrammingUnlock"});
}

// A value the server itself reports it cannot read as a number is refused
// as any other bad value: the load fails naming the parameter and writes
// nothing, not even a replacement into its own session.
TEST_F(UnitParameters, AValueTheServerCannotReadFailsTheLoadAndWritesNothing) {
  TTestFamilyUnit* unit =
      FamilyUnitOn("127.0.112.250", "project HOME status=loaded\nnetwork 5 state=ok interface=running\n"
                                  "unit 12 type=SWTDN12 fw=1.4 name=U12\nparam Application=56 255\nparam Project=HOME\nparam Level=1 2 3\n");
  Sim->OverrideReply("^pp get \\S+ \\*$",
                     {"[{id}] 315-Application=56 255", "[{id}] 408-Operation failed: Number format error in parameter Level: x",
                      "[{id}] 315 Project=HOME"},
                     1);
  try {
    unit->StorageLoad({"ProgrammingParameters"});
    ADD_FAILURE() << "the load went through";
  } catch (const EMarloUnitParameterFormatError& e) {
    EXPECT_NE(e.Message.find("Level"), std::string::npos) << e.Message;
  }
  ExpectNothingWritten();
  unit->StorageLoad({"ProgrammingUnlock"});
}

// A unit whose programming names applications the network lacks is read
// with them made in memory only: the load stores nothing.
TEST_F(UnitParameters, ApplicationsAUnitNamesAreHeldInMemoryOnly) {
  TTestFamilyUnit* unit = FamilyUnitOn(
      "127.0.112.251",
      "project HOME status=loaded\nnetwork 5 state=ok interface=running\napplication 56 tag=Lighting\n"
      "unit 12 type=SWTDN12 fw=1.4 name=U12\nparam Application=57 58\nparam Project=HOME\nparam Level=1 2 3\n");
  TKelvoNetwork* network = unit->GetNetwork();
  unit->StorageLoad({"ProgrammingParameters"});
  ExpectNothingWritten();
  TKELVOApplication* named = network->Applications->FindApplicationByAddress(57);
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->MadeByLookUp);
  ASSERT_NE(network->Applications->FindApplicationByAddress(58), nullptr);
  EXPECT_EQ(Sim->Oid("//HOME/5/57"), "");
  for (const TAgentCall& call : AgentCalls()) EXPECT_NE(call.Operation, "save") << call.ClassName;
  unit->StorageLoad({"ProgrammingUnlock"});
}
