// Bridges in a project of several networks: the networks a bridge can
// forward to, the route its messages take there, and what its agent reads
// and writes against the simulator.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "OutputSimSupport.h"
#include "QVA_TBridge.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoBridgeMarloAgent.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TcdBridgeForwardingRoute.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// The bridge under test sits on network 254 at address 253.
const char* const BridgeUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 253 type=LNKR2N fw=1.0 serial=100.253 name=BRIDGE
param Application=56
param Project=HOME
param ApplicationConnectEnabled=1
param BridgeCount=0
param BridgeAddress=255 255 255 255 255 255 255
param Burden=0
param ClockGenEnable=1
)";

class BridgeSim : public TOutputSimTest {
protected:
  void StartBridgeSim(const std::string& Address) {
    StartOutputSim(Address, BridgeUnits);
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(TBridge::StaticClass())) Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
    BuildNetworks();
  }
  // 254 - 253 - 252 - 251 in a line; from 252 a ring 252 - 250 - 249 - 252
  // and from 251 a chain 240 - 241 - ... - 245. Network 248 is reached by
  // no bridge. Each link is a bridge unit on both sides.
  void BuildNetworks() {
    TProject* project = Network->Project();
    for (int32_t number : {253, 252, 251, 250, 249, 248, 240, 241, 242, 243, 244, 245}) {
      TKelvoNetwork* network = AddNetwork(project, number);
      network->TagName->SetAsString("Net " + std::to_string(number));
    }
    Bridges(254, {253});
    Bridges(253, {254, 252});
    Bridges(252, {253, 251, 250, 249});
    Bridges(251, {252, 240});
    Bridges(250, {252, 249});
    Bridges(249, {250, 252});
    Bridges(240, {251, 241});
    for (int32_t number = 241; number < 245; ++number) Bridges(number, {number - 1, number + 1});
    Bridges(245, {244});
  }
  void Bridges(int32_t Number, const std::vector<int32_t>& Addresses) {
    TKelvoNetwork* network = Network->Project()->Networks->NetworkByNetworkNumber(Number);
    for (int32_t address : Addresses) AddUnit(network, address, "LNKR2N", false);
  }
  TKelvoNetwork* Net(int32_t Number) { return Network->Project()->Networks->NetworkByNetworkNumber(Number); }
  std::vector<int32_t> BridgeAddresses(TBridge* Unit) {
    std::vector<int32_t> out;
    for (int i = 0; i < TBridge::BridgeAddressCount; ++i) out.push_back(Unit->GetBridgeAddress(i));
    return out;
  }
  TLnkr2* LoadedBridge() {
    auto* bridge = ReportedUnit<TLnkr2>(253);
    if (bridge) bridge->StorageLoad({"ProgrammingParameters"});
    return bridge;
  }
};

}  // namespace

TEST(BridgeRegistration, EachBridgeAndGatewayTypeGetsItsClassAndTheBridgeAgent) {
  RegisterOutputModel();
  for (const char* code : {"LNKR1N", "LNKR1F", "LNKR2N", "LNKR2F", "AIRGWY", "AIRGWYN", "AIRGWYF"}) {
    SCOPED_TRACE(code);
    const int index = UnitTypeFactory().UnitTypeRegIdxByTypeDescAndFirmware(code, "1.0");
    ASSERT_GE(index, 0);
    const TClass unitClass = UnitTypeFactory().GetItem(index)->UnitClass;
    const bool old = std::string(code).rfind("LNKR1", 0) == 0;
    EXPECT_EQ(unitClass, old ? TLnkr1::StaticClass() : TLnkr2::StaticClass());
    bool agent = false;
    TMarloAgentFactory& agents = MarloAgentFactory();
    for (int i = 0; i < agents.GetCount(); ++i)
      agent = agent || (agents.GetItem(i)->ModelClass == unitClass &&
                        agents.GetItem(i)->AgentClass == TKelvoBridgeMarloAgent::StaticClass());
    EXPECT_TRUE(agent);
  }
}

TEST_F(BridgeSim, TheRouteListsTheNetworksAfterTheAdjacentOneWithinSevenHops) {
  StartBridgeSim("127.0.16.30");
  TLnkr2* bridge = LoadedBridge();
  ASSERT_NE(bridge, nullptr);
  // Depth first, without the bridge's own network or the adjacent one.
  std::vector<int32_t> remote;
  for (int i = 0; i < bridge->RemoteNetworks->GetCount(); ++i)
    remote.push_back(bridge->RemoteNetworks->GetItem(i)->GetNetworkNumber());
  EXPECT_EQ(remote, (std::vector<int32_t>{252, 251, 240, 241, 242, 243, 244, 245, 250, 249}));
  EXPECT_EQ(bridge->RemoteNetworks->NetworkByNetworkNumber(250), Net(250));
  EXPECT_EQ(bridge->RemoteNetworks->NetworkByNetworkNumber(248), nullptr);

  struct TCase {
    int32_t Destination;
    std::vector<int32_t> Addresses;
  };
  const TCase cases[] = {
      {251, {252, 251, 0, 0, 0, 0, 0, 255}},
      // The adjacent network needs no route.
      {253, {0, 0, 0, 0, 0, 0, 0, 255}},
      // Both ways round the ring lead there; the first bridge in 252's list wins.
      {249, {252, 250, 249, 0, 0, 0, 0, 255}},
      // The ring never reaches it: the search ends all the same.
      {248, {0, 0, 0, 0, 0, 0, 0, 255}},
      {244, {252, 251, 240, 241, 242, 243, 244, 255}},
      // Eight hops do not fit the route.
      {245, {0, 0, 0, 0, 0, 0, 0, 255}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Destination);
    bridge->SetDestinationNetwork(Net(c.Destination));
    bridge->ChangeBridgeAddress();
    EXPECT_EQ(BridgeAddresses(bridge), c.Addresses);
  }
  // The search alone leaves what it does not find as it was.
  TForwardingRoute route{7, 7, 7, 7, 7, 7, 7};
  BuildForwardingRoute(Network, Net(248), 253, route);
  EXPECT_EQ(route, (TForwardingRoute{7, 7, 7, 7, 7, 7, 7}));
  BuildForwardingRoute(Network, Net(251), 200, route);
  EXPECT_EQ(route, (TForwardingRoute{7, 7, 7, 7, 7, 7, 7}));
}

TEST_F(BridgeSim, TheAgentWritesTheRouteWithItsCountAndReadsTheDestinationBack) {
  StartBridgeSim("127.0.16.31");
  TLnkr2* bridge = LoadedBridge();
  ASSERT_NE(bridge, nullptr);
  // "Application" with one number: the second is none.
  ASSERT_NE(bridge->GetApplication1(), nullptr);
  EXPECT_EQ(bridge->GetApplication1()->GetAddressAsInteger(), 56);
  ASSERT_NE(bridge->GetApplication2(), nullptr);
  EXPECT_EQ(bridge->GetApplication2()->GetAddressAsInteger(), 255);
  EXPECT_EQ(bridge->DisplaySecondaryApplication(), "None");
  EXPECT_TRUE(bridge->GetAdjacentNetwork());
  EXPECT_FALSE(bridge->GetRemoteNetwork());
  EXPECT_EQ(bridge->GetDestinationNetwork(), nullptr);

  struct TCase {
    int32_t Destination;
    const char* Route;
    const char* Count;
  };
  const TCase cases[] = {
      {251, "252 251 255 255 255 255 255 ", "2"},
      {253, "255 255 255 255 255 255 255 ", "(not written)"},
      {248, "255 255 255 255 255 255 255 ", "(not written)"},
      {244, "252 251 240 241 242 243 244 ", "7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Destination);
    bridge->SetRemoteNetwork(true);
    bridge->SetDestinationNetwork(Net(c.Destination));
    bridge->ChangeBridgeAddress();
    Save(bridge);
    EXPECT_EQ(Set("BridgeAddress"), c.Route);
    EXPECT_EQ(Set("BridgeCount"), c.Count);
    EXPECT_EQ(Set("Application"), "56 255");
    EXPECT_EQ(Set("ApplicationConnectEnabled"), "1");
    EXPECT_EQ(Set("ClockGenEnable"), "1");
  }

  // Read back: the last hop that names a network is the destination.
  bridge->SetDestinationNetwork(Net(251));
  bridge->ChangeBridgeAddress();
  Save(bridge);
  Reload(bridge);
  EXPECT_TRUE(bridge->GetRemoteNetwork());
  EXPECT_EQ(bridge->GetDestinationNetwork(), Net(251));
  EXPECT_EQ(BridgeAddresses(bridge), (std::vector<int32_t>{252, 251, 255, 255, 255, 255, 255, 255}));
}
