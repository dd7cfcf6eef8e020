// The topology script of a project: interfaces, bridges and network lines
// laid out on the grid from the directly connected networks, the warnings
// for networks no path reaches, and the projects too large for the grid.
#include <algorithm>
#include <filesystem>

#include "BusModelTestSupport.h"
#include "CaughtExceptionTestSupport.h"
#include "QVA_TTopologyGenerator.h"

using namespace busmodel;

namespace {

std::string Hif(const std::string& Address, int X, int Y) {
  return "<Type>HIF</Type><Name>HIF</Name><Address>" + Address + "</Address><X>" + std::to_string(X) + "</X><Y>" +
         std::to_string(Y) + "</Y>";
}

std::string Bridge(const std::string& Address, int X, int Y, bool Wireless = false) {
  return "<Type>Bridge</Type><Name>Bridge</Name><Address>" + Address + "</Address><X>" + std::to_string(X) +
         "</X><Y>" + std::to_string(Y) + "</Y><Wireless>" + (Wireless ? "true" : "false") + "</Wireless>";
}

std::string Net(const std::string& Name, int Number, int StartX, int StartY, int FinishX, int FinishY,
                bool Circular = false, bool Wireless = false) {
  return "<Type>Network</Type><Name>" + Name + "</Name><Address>" + std::to_string(Number) + "</Address><StartX>" +
         std::to_string(StartX) + "</StartX><StartY>" + std::to_string(StartY) + "</StartY><FinishX>" +
         std::to_string(FinishX) + "</FinishX><FinishY>" + std::to_string(FinishY) + "</FinishY><CircularJoin>" +
         (Circular ? "true" : "false") + "</CircularJoin><Wireless>" + (Wireless ? "true" : "false") + "</Wireless>";
}

class TopologyGenerator : public BusModel {
protected:
  TKelvoNetwork* AddNet(int32_t Number, TNetworkInterfaceType Type = nitBridge, const std::string& Address = "") {
    TKelvoNetwork* network = AddNetwork(Number);
    network->TagName->SetAsString("N" + std::to_string(Number));
    network->GetInterfaceObject()->SetInterfaceType(Type);
    network->GetInterfaceObject()->InterfaceAddress->SetAsString(Address);
    return network;
  }
  // The near side on From, at the number of the far network, and the far
  // side on that network at From's number.
  void Join(TKelvoNetwork* From, int32_t To, const std::string& NearType = "LNKR2N") {
    AddUnit(From, To, NearType);
    if (TKelvoNetwork* far = Project->Networks->NetworkByNetworkNumber(To))
      AddUnit(far, From->GetNetworkNumber(), "LNKR2F");
  }
  TTopologyScript Generate() {
    TTopologyScript script;
    GeneratTopologyScript(script, Project->Networks, Error);
    return script;
  }
  std::string Error;
};

}  // namespace

TEST_F(TopologyGenerator, ANetworkWithoutBridgesIsOneLineLeavingItsInterface) {
  AddNet(254, nitSerial, "COM1");
  EXPECT_EQ(Generate(), (TTopologyScript{Hif("COM1", 0, 0), Net("N254", 254, 0, 0, 1, 0)}));
  EXPECT_EQ(Error, "");

  // A name holding tag-like text reads back whole and leaves the other tags be.
  Project->Networks->Clear();
  AddNet(254, nitSerial, "COM1")->TagName->SetAsString("Hall </Name><Address>9 & <b>");
  const std::string line = Generate().back();
  EXPECT_EQ(GetTagValue(line, "Name"), "Hall </Name><Address>9 & <b>");
  EXPECT_EQ(GetTagInteger(line, "Address"), 254);

  Project->Networks->Clear();
  AddNet(254, nitKNI, "10.0.0.5");
  EXPECT_EQ(Generate().front(),
            "<Type>KNI</Type><Name>KNI</Name><Address>10.0.0.5</Address><X>0</X><Y>0</Y>");
}

TEST_F(TopologyGenerator, BridgesLeadToTheFarNetworksColumnByColumn) {
  TKelvoNetwork* n254 = AddNet(254, nitSerial, "COM1");
  AddNet(253);
  Join(n254, 253);
  EXPECT_EQ(Generate(), (TTopologyScript{Hif("COM1", 0, 0), Bridge("253/254", 2, 0), Net("N254", 254, 0, 0, 2, 0),
                                         Net("N253", 253, 2, 0, 3, 0)}));

  // A second bridge goes below the first, and the network is drawn to it
  // again; its far network is not in the project and leads nowhere. A
  // wireless gateway says so.
  AddUnit(n254, 200, "AIRGWYN");
  const TTopologyScript script = Generate();
  ASSERT_EQ(script.size(), 6u);
  EXPECT_EQ(script[4], Bridge("200/254", 2, 1, true));
  EXPECT_EQ(script[5], Net("N254", 254, 0, 0, 2, 1));
  EXPECT_EQ(Error, "");
}

TEST_F(TopologyGenerator, ABridgeBackToADrawnNetworkIsAShortCircularLine) {
  // 254 reaches 253, which reaches 252; 254's own bridge to 252 finds it
  // drawn already. Far sides that are themselves near-side codes (LNKR1F)
  // are skipped on the way back.
  TKelvoNetwork* n254 = AddNet(254, nitSerial, "COM1");
  TKelvoNetwork* n253 = AddNet(253);
  TKelvoNetwork* n252 = AddNet(252);
  AddUnit(n254, 253, "LNKR1F");
  AddUnit(n253, 254, "LNKR1F");
  AddUnit(n253, 252, "LNKR2N");
  AddUnit(n252, 253, "LNKR2F");
  AddUnit(n254, 252, "LNKR2N");
  AddUnit(n252, 254, "LNKR2F");
  EXPECT_EQ(Generate(), (TTopologyScript{
                            Hif("COM1", 0, 0),
                            Bridge("253/254", 2, 0),
                            Net("N254", 254, 0, 0, 2, 0),
                            Bridge("252/253", 4, 0),
                            Net("N253", 253, 2, 0, 4, 0),
                            Net("N252", 252, 4, 0, 5, 0),
                            // Column 4 is taken at row 0, so the bridge goes a row down.
                            Bridge("252/254", 2, 1),
                            Net("N254", 254, 0, 0, 2, 1),
                            Net("N252", 252, 2, 1, 3, 1, true),
                        }));
}

TEST_F(TopologyGenerator, LocalNetworksStackAndUnreachedNetworksAreWarnedAbout) {
  TKelvoNetwork* n254 = AddNet(254, nitSerial, "COM1");
  AddNet(253);
  Join(n254, 253);
  AddUnit(n254, 100, "LNKR2N");  // a second bridge row in column 2
  AddNet(250, nitEtherlite, "10.0.0.9");
  AddNet(249, nitKNI, "10.0.0.7");
  AddNet(248, nitSocket);
  const TTopologyScript script = Generate();
  // The second local network starts below everything of the first in
  // columns 0 and 2.
  EXPECT_NE(std::find(script.begin(), script.end(),
                      "<Type>KNI</Type><Name>KNI</Name><Address>10.0.0.7</Address><X>0</X><Y>2</Y>"),
            script.end());
  EXPECT_NE(std::find(script.begin(), script.end(), Net("N249", 249, 0, 2, 1, 2)), script.end());
  const TTopologyScript warnings(script.end() - 2, script.end());
  EXPECT_EQ(warnings, (TTopologyScript{"<Type>Warning</Type><Text>Network \"N250\" is not accessible</Text>",
                                       "<Type>Warning</Type><Text>Network \"N248\" is not accessible</Text>"}));
}

TEST_F(TopologyGenerator, ProjectsTooLargeForTheGridStopWithWhatWasWritten) {
  // 401 bridges fill column 2 down to row 400; the next one has no room.
  TKelvoNetwork* n254 = AddNet(254, nitSerial, "COM1");
  for (int i = 0; i < 402; ++i) AddUnit(n254, 1 + i % 200, "LNKR2N");
  const auto logFolder = std::filesystem::temp_directory_path() / ("topology-log-" + std::to_string(::getpid()));
  TTopologyScript script;
  {
    TFeedbackLogCapture log(logFolder);
    script = Generate();
    EXPECT_TRUE(log.Holds("Laying out the topology map")) << log.Text();
  }
  std::filesystem::remove_all(logFolder);
  EXPECT_EQ(Error, "Too many networks for Topology Map");
  EXPECT_EQ(script.size(), 1u + 2 * 401);
  EXPECT_EQ(script[script.size() - 2], Bridge(std::to_string(1 + 400 % 200) + "/254", 2, 400));

  // A chain of bridges deeper than the grid's columns is refused the same
  // way instead of being drawn off the grid.
  Project->Networks->Clear();
  TKelvoNetwork* previous = AddNet(254, nitSerial, "COM1");
  for (int n = 253; n >= 200; --n) {
    AddNet(n);
    Join(previous, n);
    previous = Project->Networks->NetworkByNetworkNumber(n);
  }
  script = Generate();
  EXPECT_EQ(Error, "Too many networks for Topology Map");
  int widest = 0;
  for (const std::string& line : script)
    widest = std::max({widest, GetTagInteger(line, "X"), GetTagInteger(line, "FinishX")});
  EXPECT_EQ(widest, 98);
}

TEST(TopologyScript, TagValuesAreReadLeniently) {
  struct {
    const char* Line;
    const char* Tag;
    const char* Value;
    int Number;
  } cases[] = {
      {"<Type>HIF</Type><X>12</X>", "X", "12", 12},
      {"<X>-3</X>", "X", "-3", -3},
      {"<X> 4 px</X>", "X", " 4 px", 4},
      {"<Name>a</Name><Name>b</Name>", "Name", "a", 0},
      {"<X>7", "X", "7", 7},
      {"<Y>1</Y>", "X", "", 0},
      {"<Text>x < y</Text>", "Text", "x < y", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetTagValue(c.Line, c.Tag), c.Value) << c.Line;
    EXPECT_EQ(GetTagInteger(c.Line, c.Tag), c.Number) << c.Line;
  }
  // Only 1024 characters are looked at after the tag.
  const std::string longName = "<Name>" + std::string(2000, 'n') + "</Name>";
  EXPECT_EQ(GetTagValue(longName, "Name").size(), 1024u);
}
