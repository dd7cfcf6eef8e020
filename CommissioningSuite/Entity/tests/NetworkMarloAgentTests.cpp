// The network agent against the simulator: a free network number, the
// power calculator's advice, the physical model from the server's tree,
// new units, status, and the network XML rewritten for the loader.
#include "Commands/MarloCoreCommands.h"
#include "MarloAgentSimSupport.h"

using namespace agentsim;

namespace {

// Network 254 has two units, and unit 12 alone carries an application, groups and a serial number.
// Network 253 has no units, so units counted for 254 cannot have come from there.
const char* const TreeFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
unit 12 type=SWTDN12 fw=1.4 serial=12345.6789 name=KITCHEN
param Application=56
param GroupAddress=1 2 255
unit 16 type=PADM4 fw=2.1 name=HALLKEYS
network 253 state=ok interface=closed
)";

class NetworkAgent : public TAgentSimTest {};

}  // namespace

TEST_F(NetworkAgent, ANewNetworkTakesTheHighestFreeNumber) {
  StartSim("127.0.0.182", TreeFixture);
  // A dash after the reply code means that more lines follow, and a space marks the last one. The
  // scripted replies in this file need that form for the client to know where a reply ends.
  Sim->OverrideReply("^net list$", {"[{id}] 131-network=254 State=ok InterfaceState=running",
                                    "[{id}] 131 network=253 State=ok InterfaceState=closed"});
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = project->Networks->Add(0);
  // Zero stands for a network without a number yet; the load below fills it in.
  network->NetworkNumber->SetAsInteger(0);

  network->StorageLoad({"GenerateAddress"});
  // 254 and 253 are in the server's list, so the search from the top stops at 252.
  EXPECT_EQ(network->GetAddressAsInteger(), 252);

  // Every number taken: the message, not a made-up number.
  std::vector<std::string> lines;
  // Lists 254 down to 1 as taken, and the closing line adds 0, so no number is left to hand out.
  for (int n = 254; n >= 1; --n) lines.push_back("[{id}] 131-network=" + std::to_string(n) + " State=ok");
  lines.push_back("[{id}] 131 network=0 State=ok");
  // Removes the first "net list" reply, so that the full list set next is the one the server
  // gives.
  Sim->ClearHooks();
  Sim->OverrideReply("^net list$", lines);
  TKelvoNetwork* full = project->Networks->Add(0);
  full->NetworkNumber->SetAsInteger(0);
  try {
    full->StorageLoad({"GenerateAddress"});
    FAIL() << "a number was generated";
  } catch (const EMarloObjectException& e) {
    EXPECT_EQ(e.Message, "Could not generate a valid network address");
  }
}

TEST_F(NetworkAgent, AFailedPowerCalculationSaysWhatToAdd) {
  StartSim("127.0.0.183", TreeFixture);
  TKelvoNetwork* network = AddNetwork(AddProject("HOME"), 254);
  struct Row {
    const char* Result;
    int Supply, Consumption;
    const char* Impedance;
    const char* Shown;
  };
  // The first row falls 450 mA short and yields advice. In the second the supply of 800 covers the
  // 750 used, and the failure brings no advice. The third repeats the first row's figures with
  // PASSED, showing that advice is worked out for failures only.
  const Row rows[] = {{"FAILED", 300, 750, "1200", "3 power supplies required 1 burden required"},
                      {"FAILED", 800, 750, "1000", ""},
                      {"PASSED", 300, 750, "1200", "PASSED"}};
  for (const Row& r : rows) {
    Sim->ClearHooks();
    Sim->OverrideReply("^calculator test ",
                       {std::string("[{id}] 300-Result: ") + r.Result,
                        "[{id}] 300-Consumption(mA)=" + std::to_string(r.Consumption),
                        "[{id}] 300-Supply(mA)=" + std::to_string(r.Supply),
                        std::string("[{id}] 300-Impedance(ohms)=") + r.Impedance, "[{id}] 300-Units_Calculated=2",
                        "[{id}] 300 Units_Not_Calculated=0"});
    // Raised again for each row, so that the check at the end of the loop shows that this
    // calculation cleared it.
    network->UnitsChanged = true;
    network->StorageLoad({"CalculatorTest"});
    TCalculatorResults* results = network->GetCalculatorResults();
    ASSERT_NE(results, nullptr);
    // Trimmed because spaces around the advice do not matter to the test; the wording and the
    // order of its parts do.
    EXPECT_EQ(Trim(results->ResultString->GetAsString()), r.Shown) << r.Result << " " << r.Supply;
    EXPECT_EQ(results->CurrentConsumption->AsInteger(), r.Consumption);
    EXPECT_FALSE(network->UnitsChanged);
  }
  // The command names the network by its identifier with "!" in front, not by its number 254.
  EXPECT_EQ(Commands().back(), "calculator test !" + network->GetOID());
}

TEST_F(NetworkAgent, TheServersTreeFillsThePhysicalUnits) {
  StartSim("127.0.0.184", TreeFixture);
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = AddNetwork(project, 254);
  // A scan or an open made the project the server's current one.
  project->StorageLoad({"SetActive"});
  // Made by hand because BootstrapPhysicalModel is called directly and not through a storage verb,
  // so the test also has to free it.
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = network;

  agent->BootstrapPhysicalModel();
  agent->Free();

  ASSERT_EQ(network->PhysicalUnits->GetCount(), 2);
  TKELVOUnit* kitchen = network->PhysicalUnits->UnitByAddress(12);
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->GetUnitType(), "SWTDN12");
  EXPECT_EQ(kitchen->GetUnitAddress(), 12);
  EXPECT_EQ(kitchen->GetFirmwareVersion(), "1.4");
  EXPECT_EQ(kitchen->GetSerialNumber(), "12345.6789");
  EXPECT_EQ(kitchen->GetUnitName(), "KITCHEN");
  EXPECT_TRUE(kitchen->IsPhysicalUnit);
  EXPECT_TRUE(kitchen->ApplicationsLoaded);
  ASSERT_NE(kitchen->GetApplicationObject(), nullptr);
  EXPECT_EQ(kitchen->GetApplicationObject()->GetAddressAsInteger(), 56);
  // The fixture gives the unit one application, 56, so the second stays null.
  EXPECT_EQ(kitchen->GetApplication2Object(), nullptr);
  // All three numbers of the fixture's GroupAddress line are kept in order, 255 included, so item
  // 1 is group 2.
  ASSERT_EQ(kitchen->Groups->GetCount(), 3);
  EXPECT_EQ(kitchen->Groups->GetItem(1)->GetAddressAsInteger(), 2);
  EXPECT_EQ(network->PhysicalUnits->UnitByAddress(16)->GetUnitType(), "PADM4");
  // The tree is asked for by the plain network number, unlike the calculator command, which uses
  // the identifier.
  EXPECT_NE(IndexOf(Commands(), "TreeXML 254"), std::string::npos);
}

TEST_F(NetworkAgent, ANewUnitJoinsThePhysicalUnitsAndIsAnnounced) {
  StartSim("127.0.0.185", TreeFixture);
  TProject* project = AddProject("HOME");
  TKelvoNetwork* network = AddNetwork(project, 254);
  project->StorageLoad({"SetActive"});
  // The reply gives the type in small letters and "{none}" for the serial number. The unit must
  // end up with "SWTDN12" and no serial number.
  Sim->OverrideReply("^net syncnew ", {"[{id}] 303 New Unit Found address=40 type=swtdn12 version=1.4 serial={none}"});
  std::vector<std::string> shown;
  // Assigning through the returned reference installs a hook that collects each announcement's
  // text in order.
  TKelvoNetworkMarloAgent::ExtendedDelay() = [&](const std::string& Text, bool) { shown.push_back(Text); };

  // Scans address 255 alone, while the next load scans the whole network. Both get the reply
  // above, so the same unit is reported twice.
  network->StorageLoad({"SyncNetworkAtAddress255"});
  network->StorageLoad({"SyncNetworkForNewUnits"});

  const auto commands = Commands();
  EXPECT_NE(IndexOf(commands, "net syncnew !" + network->GetOID() + " 255"), std::string::npos);
  EXPECT_NE(IndexOf(commands, "net syncnew !" + network->GetOID()), std::string::npos);
  EXPECT_EQ(CountOf(commands, "net syncnew !" + network->GetOID() + " 255"), 1u);
  // Found twice, the unit is listed once.
  ASSERT_EQ(network->PhysicalUnits->GetCount(), 1);
  TKELVOUnit* unit = network->PhysicalUnits->GetItem(0);
  EXPECT_EQ(unit->GetUnitType(), "SWTDN12");
  EXPECT_EQ(unit->GetUnitAddress(), 40);
  EXPECT_TRUE(unit->NewlyAdded);
  EXPECT_TRUE(unit->GetSerialNumber().empty());
  // A newly found unit is also synchronised itself, and this command puts "p/" before the network
  // number.
  EXPECT_NE(IndexOf(commands, "do p/254/40 qsync"), std::string::npos);
  // Each scan announces what it found, so there are two messages although the unit is listed once.
  EXPECT_EQ(shown, (std::vector<std::string>{"New Unit Found at 40", "New Unit Found at 40"}));

  // A status the server cannot give marks the network unknown and closed.
  Sim->OverrideReply("InterfaceState$", {"[{id}] 401 Network not found"});
  // The status and interface state are changed before the exception leaves the load, so both can
  // be checked afterwards.
  EXPECT_THROW(network->StorageLoad({"LoadStatus"}), EmrcGetNetworkNotFound);
  EXPECT_EQ(network->GetStatus(), "Status Unknown");
  EXPECT_EQ(network->GetInterfaceState(), "closed");
}

TEST(NetworkXML, EveryMemberGetsItsOwnCollectionElement) {
  // Packs the odd cases together: an XML declaration, text after the end tag, a member written
  // "unit", two program blocks in a row, and a Languages element that is already a collection with
  // an OID of its own.
  const std::string server =
      "<?xml version=\"1.0\"?><Network><OID>n1</OID><Unit><OID>u1</OID><Address>12</Address></Unit>"
      "<unit><OID>u2</OID><Address>13</Address><ProgramBlock a=\"1\"/><ProgramBlock a=\"2\"/><CatalogNumber>X"
      "</CatalogNumber></unit><Languages><OID>l0</OID><Language><ID>1</ID></Language></Languages>"
      "<Application><Address>56</Address><Group><Address>1</Address><Level Value=\"3\"><Address>3</Address>"
      "</Level></Group></Application></Network>trailing";
  // Each member is wrapped separately, so two units give two Units elements and not one shared
  // one. Languages is not wrapped again but loses its OID, "unit" becomes "Unit", and the
  // declaration and the trailing text are gone.
  const std::string expected =
      "<Network><OID>n1</OID><Units><Unit><OID>u1</OID><Address>12</Address></Unit></Units>"
      "<Units><Unit><OID>u2</OID><Address>13</Address><ProgramBlocks><ProgramBlock a=\"1\"/></ProgramBlocks>"
      "<ProgramBlocks><ProgramBlock a=\"2\"/></ProgramBlocks><CatalogNumber>X</CatalogNumber></Unit></Units>"
      "<Languages><Language><ID>1</ID></Language></Languages>"
      "<Applications><Application><Address>56</Address><Groups><Group><Address>1</Address><Levels>"
      "<Level Value=\"3\"><Address>3</Address></Level></Levels></Group></Groups></Application></Applications>"
      "</Network>";
  // The texts are compared character by character, so the rewriting must add no spaces or line
  // breaks and must keep attributes such as Value="3" as they are.
  EXPECT_EQ(TKelvoNetworkMarloAgent::PreProcessXML(server), expected);
}
