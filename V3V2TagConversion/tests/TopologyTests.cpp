/*
 * Checks the topology map and the tag file that an export writes for a version-2 project. The
 * fixture builds networks in memory, the tests add bridges or units to them, and the generator or
 * the updater then writes into a temporary projects folder. Results are read back from the written
 * files as text, so positions, order and number formats are all part of what is checked.
 */
#include <gtest/gtest.h>

#include "BusModelTestSupport.h"
#include "QVA_ImportCommon.h"
#include "QVA_IniFile.h"
#include "QVA_V2TagFileUpdater.h"
#include "QVA_V2TopologyGenerator.h"
#include "V2TestSupport.h"

using namespace v2test;

namespace {

// An exported project as the export has it when it writes the topology:
// the local network renamed "Local Network", its old name in its
// description, every network known to the tag library by its key.
class V2Topology : public busmodel::BusModel {
protected:
  void SetUp() override {
    BusModel::SetUp();
    // The constructor of Install leaves the tag library unloaded, so it has to be loaded here
    // before the first Alias_ call.
    std::string error;
    CheckAndLoadTagDLL(error);
    ASSERT_EQ(error, "");
    Alias_Initialise2(0);
    Alias_SetProject("HOME");
    // The description holds the old name and the key, parted by a bar; the map is expected to show
    // both, "Home Net" and 17479.
    Local = Net(254, "Local Network", "Home Net|17479", nitSerial);
  }
  TKelvoNetwork* Net(int32_t Number, const std::string& Tag, const std::string& Description,
                     TNetworkInterfaceType Type = nitBridge, const std::string& V2Name = "") {
    TKelvoNetwork* network = AddNetwork(Number);
    network->TagName->SetAsString(Tag);
    network->SetDescription(Description);
    network->GetInterfaceObject()->SetInterfaceType(Type);
    // Any network but the local one goes into the library under its version-2 name, or under its
    // tag when none is given, with the key taken from its description.
    if (Tag != "Local Network")
      Alias_AddNetwork("HOME", Number, V2Name.empty() ? Tag : V2Name, "",
                       StrToInt(GetNetworkKeyFromDescription(Description)), 0);
    return network;
  }
  void Bridge(TV2TopologyGenerator& G, const std::string& A, const std::string& B) {
    TV2NetworkBridge* bridge = G.Bridges.Add();
    bridge->NetworkA = A;
    bridge->NetworkB = B;
  }
  fs::path Top() const { return Install.Projects / "HOME" / "HOME.top"; }
  // The bridges must be in the list before this is called, because RemoveFarBridges works on the
  // list as it stands.
  void Generate(TV2TopologyGenerator& G) {
    G.Project = Project;
    G.ShortName = "HOME";
    G.FileName = Top().string();
    G.Bridges.RemoveFarBridges();
    G.Generate();
  }
  std::string Read(const std::string& Section, const std::string& Key) {
    return ReadIniString(Top().string(), Section, Key, "<none>");
  }

  V2Installation Install;
  TKelvoNetwork* Local = nullptr;
};

}  // namespace

TEST_F(V2Topology, AChainOfNetworksRunsToTheRightAndEachBridgeIsWrittenOnce) {
  Net(10, "Plant Room", "9489");
  Net(20, "Roof", "9490");
  TV2TopologyGenerator g;
  Bridge(g, "Local Network", "Plant Room");
  Bridge(g, "Plant Room", "Local Network");
  Bridge(g, "Plant Room", "Roof");
  Bridge(g, "Roof", "Plant Room");
  Generate(g);

  EXPECT_EQ(Read("KELVO Topology Map File v1.0", "Caption"), "Kelvo V2.0 Topology - Map");
  EXPECT_EQ(Read("PC Interface", "LocalNet"), "17479");
  // Each row is Left, Top, Key, Comment, Address. A step to the right adds 1260: 2280, 3540, 4800,
  // while Top stays 960.
  const std::vector<std::vector<std::string>> expected = {
      {"2280", "960", "17479", "Home Net", "254"},
      {"3540", "960", "9489", "Plant Room", "10"},
      {"4800", "960", "9490", "Roof", "20"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string section = "Network " + std::to_string(i + 1);
    EXPECT_EQ((std::vector<std::string>{Read(section, "Left"), Read(section, "Top"), Read(section, "Key"),
                                        Read(section, "Comment"), Read(section, "Address")}),
              expected[i])
        << section;
  }
  EXPECT_EQ(Read("Network 4", "Key"), "<none>");
  const TStringList bridges = ReadIniSection(Top().string(), "Bridges");
  // Four bridges went in, each pair in both directions, and two lines come out.
  EXPECT_EQ(bridges.CommaText(), "\"Bridge1=17479, 9489\",\"Bridge2=9489, 9490\"");
  // What the import reads back.
  EXPECT_EQ(GetV2AdjacentNetworkKey("HOME", "9490"), "9489");
}

TEST_F(V2Topology, ASecondNeighbourGoesBelowAndFarNetworksByVersionTwoName) {
  Net(10, "Plant Room", "9489");
  // The tag and the version-2 name differ on purpose: the bridge below finds the network by the
  // latter, while the map's Comment shows the former.
  Net(20, "Car Park Lighting Level Two", "9490", nitBridge, "Car Park Lighting~01");
  Net(30, "Orphan", "9491");
  TV2TopologyGenerator g;
  Bridge(g, "Local Network", "Plant Room");
  Bridge(g, "Local Network", "Car Park Lighting~01");
  Bridge(g, "Local Network", "Nowhere");
  Generate(g);
  EXPECT_EQ(Read("Network 2", "Left") + "," + Read("Network 2", "Top"), "3540,960");
  // The second neighbour stays in the local network's column, 2280, and goes 1000 lower: 960 +
  // 1000 = 1960.
  EXPECT_EQ(Read("Network 3", "Left") + "," + Read("Network 3", "Top"), "2280,1960");
  EXPECT_EQ(Read("Network 3", "Comment"), "Car Park Lighting Level Two");
  EXPECT_EQ(Read("Network 4", "Left"), "<none>") << "an unknown far network is skipped";
}

TEST_F(V2Topology, OneNetworkWritesNoMap) {
  TV2TopologyGenerator g;
  Generate(g);
  EXPECT_FALSE(fs::exists(Top()));
}

TEST_F(V2Topology, TheTagFileGetsNetworksWithPathsAndEachBridgeOnce) {
  TKelvoNetwork* plant = Net(10, "Plant Room", "9489");
  TKelvoNetwork* roof = Net(20, "Roof", "9490");
  // The units come in pairs whose addresses name the network on the other side: 10 on the local
  // network faces 254 on network 10.
  AddUnit(Local, 10, "LNKR2N");
  AddUnit(plant, 254, "LNKR2F");
  AddUnit(plant, 20, "LNKR2N");
  AddUnit(roof, 10, "LNKR2F");
  Alias_AddApplication("HOME", "38", "Lighting");
  Alias_AddGroup("HOME", "Local Network", "38", "01", "Hall");

  TV2TagFileUpdater updater;
  updater.Project = Project;
  updater.LocalNetwork = Local;
  updater.ShortName = "HOME";
  updater.Folder = (Install.Projects / "HOME").string() + "/";
  updater.UpdateV2TagFile();

  const auto tag = FileLines(Install.Projects / "HOME" / "HOME.tag");
  const std::vector<std::string> networks(tag.begin(), tag.begin() + 5);
  // Numbers are in hex, 254 as FE and 20 as 14. The field after the bar is the route from the
  // local network: empty for itself, 0A for Plant Room, 0A14 for Roof behind it.
  EXPECT_EQ(networks, (std::vector<std::string>{"#Networks", "NHome Net=FE||17479|1", "NPlant Room=0A|0A|9489|2",
                                                "NRoof=14|0A14|9490|3", ""}));
  const auto bridges = std::find(tag.begin(), tag.end(), "#Bridges");
  ASSERT_NE(bridges, tag.end());
  EXPECT_EQ((std::vector<std::string>(bridges + 1, tag.end())),
            (std::vector<std::string>{"B17479|9489", "B9489|9490", ""}));
  // The group was added under "Local Network" but is written under the old name, "Home Net".
  EXPECT_EQ(FileLines(Install.Projects / "HOME" / "HOME.trn")[1], "30,HOME,Home Net,38,01,Hall");
}
