// The wireless gateway against the simulator: the networks it reaches, its
// two application lists, and the forwarding route its agent reads and
// writes as a depth-and-count byte and six network numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TcdBridgeForwardingRoute.h"
#include "WirelessSimSupport.h"

using namespace wirelesssim;

namespace {

// The gateway sits on network 254 at address 3: it reaches network 3, where
// a bridge at 7 leads on to network 7.
const std::string GatewayUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
application 255 tag=Unused
application 202 tag=Trigger
unit 3 type=AIRGW5N fw=1.5.0 serial=100.3 name=GATEWAY
param Application=56 202
param Project=HOME
param UnitAddress=3
param HouseCode=0x01 0x02 0x03 0x04
param ApplicationConnectEnabled=1
param SynchroniseToWired=1
param ForwardingMode=1
param ForwardingRoute=18 7 255 255 255 255 255
param StatusMonitorApplication=
)";

// Builds the networks behind the gateway in the program's project, and offers short ways to load
// the gateway and to read its route and lists as plain values.
class GatewaySim : public WirelessSim {
protected:
  void Start(const std::string& Address, const std::string& Fixture = GatewayUnits) {
    StartWirelessSim(Address, Fixture);
    TProject* project = Network->Project();
    for (int32_t number : {3, 7}) AddNetwork(project, number)->TagName->SetAsString("Net " + std::to_string(number));
    // The two bridge units are the two sides of one link: address 7 on network 3 leads to network
    // 7, and address 3 on network 7 leads back.
    AddUnit(Net(3), 7, "LNKR2N", false);
    AddUnit(Net(7), 3, "LNKR2N", false);
    AddUnit(Network, 3, "AIRGW5N");
  }
  TKelvoNetwork* Net(int32_t Number) { return Network->Project()->Networks->NetworkByNetworkNumber(Number); }
  // Returns the gateway with its programming loaded, or null after noting a failure. An ASSERT
  // cannot be used in a function that returns a value, so each caller asserts on the result
  // itself.
  TKelvoWirelessGatewayUnit* Gateway() {
    auto* unit = ReportedUnit<TKelvoWirelessGatewayUnit>(3);
    EXPECT_NE(unit, nullptr);
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  // Returns seven entries, one more than the six network numbers a saved route holds.
  std::vector<int32_t> Route(TKelvoWirelessGatewayUnit* Unit) {
    std::vector<int32_t> out;
    for (int i = 0; i < TKelvoWirelessGatewayUnit::RouteEntryCount; ++i) out.push_back(Unit->GetBridgeAddress(i));
    return out;
  }
  // Keeps the list's own order, so comparing the tags checks the sorting as well.
  static std::vector<std::string> Tags(TKELVOReferenceApplicationManager* List) {
    std::vector<std::string> out;
    for (int i = 0; i < List->GetCount(); ++i) out.push_back(List->GetItem(i)->TagName->GetAsString());
    return out;
  }
};

}  // namespace

TEST_F(GatewaySim, TheFactoryMakesEachFirmwareGenerationWithWhatItSupports) {
  Start("127.0.22.43");
  struct Case {
    std::string Firmware;
    bool Synchronise, Repeat;
  };
  // Synchronising starts between 1.4.91 and 1.4.92. The case 1.4.100 makes sure that versions are
  // compared as numbers, since as text "1.4.100" would sort before "1.4.92".
  for (const Case& c : std::vector<Case>{{"1.1.0", false, true}, {"1.2.0", false, false}, {"1.4.91", false, false},
                                         {"1.4.92", true, true}, {"1.4.100", true, true}}) {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit("AIRGW5F", c.Firmware);
    auto* gateway = dynamic_cast<TKelvoWirelessGatewayUnit*>(unit);
    ASSERT_NE(gateway, nullptr) << c.Firmware;
    EXPECT_EQ(gateway->GetSynchroniseToWiredEnabled(), c.Synchronise) << c.Firmware;
    EXPECT_EQ(gateway->GetRepeatSALTransmissionEnabled(), c.Repeat) << c.Firmware;
    // The unit comes straight from the factory and joins no network, so the test frees it.
    unit->Free();
  }
}

TEST_F(GatewaySim, ALoadedRouteNamesItsDestinationAndTheListsNameApplication255) {
  Start("127.0.22.40");
  App(255);
  TKelvoWirelessGatewayUnit* unit = Gateway();
  ASSERT_NE(unit, nullptr);
  // The leading 18 is the depth-and-count byte and is no entry. The 7 follows, each 255 reads as
  // -1, and the seventh entry gets nothing from the text and stays 0.
  EXPECT_EQ(Route(unit), (std::vector<int32_t>{7, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(unit->GetDestinationNetwork(), Net(7));
  EXPECT_TRUE(unit->GetRemoteNetwork());
  EXPECT_TRUE(unit->GetAdjacentNetwork());
  EXPECT_TRUE(unit->GetSynchroniseToWired());
  ASSERT_EQ(unit->RemoteNetworks->GetCount(), 1);
  EXPECT_EQ(unit->RemoteNetworks->GetItem(0), Net(7));
  // Sorted by name, application 255 under each list's own name.
  EXPECT_EQ(Tags(unit->Applications1), (std::vector<std::string>{"All Applications", "Lighting", "Trigger Control"}));
  EXPECT_EQ(Tags(unit->Applications2), (std::vector<std::string>{"Lighting", "None", "Trigger Control"}));
  EXPECT_EQ(unit->GetApplication1()->GetAddressAsInteger(), 56);
  EXPECT_EQ(unit->GetApplication2()->GetAddressAsInteger(), 202);
  // Code that knows only the general unit sees the choice made in the first list as the unit's
  // application.
  EXPECT_EQ(unit->GetApplicationObject(), unit->GetApplication1());
  unit->SetApplication1(unit->GetAllApplications());
  unit->SetApplication2(unit->GetNoApplication());
  EXPECT_EQ(unit->DisplayPrimaryApplication(), "All Applications");
  EXPECT_EQ(unit->DisplaySecondaryApplication(), "None");
  // An empty status monitor application is application 255.
  ASSERT_NE(unit->GetStatusMonitorApplication(), nullptr);
  EXPECT_EQ(unit->GetStatusMonitorApplication()->GetAddressAsInteger(), 255);
}

TEST_F(GatewaySim, TheRouteIsSavedWithItsDepthOrAsSixUnusedEntries) {
  Start("127.0.22.41");
  TKelvoWirelessGatewayUnit* unit = Gateway();
  ASSERT_NE(unit, nullptr);
  unit->SetDestinationNetwork(Net(7));
  unit->ChangeBridgeAddress();
  // Worked out from the destination, the unused entries are 0, where the load gave -1. The save
  // below still has to produce the text as it was read.
  EXPECT_EQ(Route(unit), (std::vector<int32_t>{7, 0, 0, 0, 0, 0, 0}));
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters", "Database"});
  EXPECT_EQ(Set("ForwardingMode"), "1");
  // The route the unit held, to the same network: its text as read.
  EXPECT_EQ(Set("ForwardingRoute"), "18 7 255 255 255 255 255");
  EXPECT_EQ(Set("Application"), "56 202");
  EXPECT_EQ(Set("StatusMonitorApplication"), "255");

  unit->SetDestinationNetwork(nullptr);
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters", "Database"});
  EXPECT_EQ(Set("ForwardingMode"), "0");
  // Without a destination no depth-and-count byte is sent, just six times 255. The space at the
  // end belongs to the expected text.
  EXPECT_EQ(Set("ForwardingRoute"), "255 255 255 255 255 255 ");

  // All six entries in use: the depth-and-count byte is 0.
  for (int i = 0; i < 6; ++i) unit->SetBridgeAddress(i, 7);
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters", "Database"});
  // The entries are set directly while the destination is still null, and they are enough to have
  // a route written in place of the six 255s.
  EXPECT_EQ(Set("ForwardingRoute"), "0 7 7 7 7 7 7 ");
}

TEST_F(GatewaySim, ARouteItemThatIsNoNumberFailsTheLoadAndAnUnknownNetworkKeepsItsEntry) {
  Start("127.0.22.42");
  struct Case {
    std::string Route;
    bool Fails;
    std::vector<int32_t> Entries;
  };
  // An x is no number and 256 does not fit a byte, so both fail the load. The 9 is a good number,
  // but the project has no such network, so its entry becomes 0 while the 7 before it still gives
  // the destination.
  for (const Case& c : std::vector<Case>{
           {"18 x 255 255 255 255 255", true, {}},
           {"18 7 256 255 255 255 255", true, {}},
           {"18 7 9 255 255 255 255", false, {7, 0, -1, -1, -1, -1, 0}},
       }) {
    // Changes the stored route inside the running simulator, so one start serves all the cases.
    Sim->WithState([&](marlosim::Installation& i) {
      i.FindProject("HOME")->Networks.at(254).Units.at(3).Params.Set("ForwardingRoute", c.Route);
    });
    auto* unit = ReportedUnit<TKelvoWirelessGatewayUnit>(3);
    ASSERT_NE(unit, nullptr);
    // A fresh model each time: what an earlier case left does not count.
    for (int i = 0; i < TKelvoWirelessGatewayUnit::RouteEntryCount; ++i) unit->SetBridgeAddress(i, 0);
    unit->SetDestinationNetwork(nullptr);
    // Zeroed on both sides of the call above, so the entries start at 0 whatever clearing the
    // destination does to them.
    for (int i = 0; i < TKelvoWirelessGatewayUnit::RouteEntryCount; ++i) unit->SetBridgeAddress(i, 0);
    if (c.Fails) {
      EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError) << c.Route;
      EXPECT_EQ(unit->GetDestinationNetwork(), nullptr) << c.Route;
      // The 7 in front of the bad item was readable, yet it must not reach the model: a failed
      // load leaves all seven entries and the destination as they were.
      EXPECT_EQ(Route(unit), std::vector<int32_t>(7, 0)) << c.Route;
      // Both branches end with the unlock, so a failed load is followed by one too before the next
      // case loads the unit.
      unit->StorageLoad({"ProgrammingUnlock"});
    } else {
      unit->StorageLoad({"ProgrammingParameters"});
      EXPECT_EQ(Route(unit), c.Entries) << c.Route;
      EXPECT_EQ(unit->GetDestinationNetwork(), Net(7)) << c.Route;
      unit->StorageLoad({"ProgrammingUnlock"});
    }
  }
}

// The physical units view finds the gateway by its class name alone.
TEST_F(GatewaySim, TheGatewayTheUnitsViewLooksForByNameIsTheRealOne) {
  Start("127.0.22.44");
  // A lookup by name yields null if the class was never registered or its name has changed, and
  // the compiler could not tell.
  TClass byName = FindClass("TKelvoWirelessGatewayUnit");
  ASSERT_NE(byName, nullptr);
  // Asked for as the general unit class, so that the check against the class found by name is what
  // proves its real type.
  auto* unit = ReportedUnit<TKELVOUnit>(3);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->InheritsFrom(byName));
  EXPECT_TRUE(byName->InheritsFrom(TKelvoWirelessUnit::StaticClass()));
}
