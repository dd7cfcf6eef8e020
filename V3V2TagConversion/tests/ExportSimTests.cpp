#include <gtest/gtest.h>

#include "QVA_DbfTable.h"
#include "QVA_IniFile.h"
#include "QVA_TExportProject.h"
#include "SimXml.h"
#include "V2SimTestSupport.h"

using namespace v2test;

namespace {

const char* const ThreeNetworks =
    "project home\n"
    "network 254 tag=\"Main Building\" itype=Serial iaddr=COM1\n"
    "application 56 tag=Lighting\n"
    "group 1 tag=Hall\n"
    "level 3 tag=Half\n"
    "level 4 tag=Half\n"
    "application 136 tag=lighting\n"
    "group 2 tag=Boiler\n"
    "unit 10 type=DETLL fw=1.00\n"
    "unit 11 type=XYZ1 fw=1.00\n"
    "unit 20 type=LNKR2N fw=4.4.00\n"
    "unit 30 type=LNKR2N fw=4.4.00\n"
    "network 20 tag=\"Ground Floor Lighting North\" itype=Bridge iaddr=254/p/20\n"
    "application 56 tag=Lighting\n"
    "group 5 tag=Porch\n"
    "unit 254 type=LNKR2F fw=4.4.00\n"
    "network 30 tag=\"Ground Floor Lighting South\" description=9600 itype=Bridge iaddr=254/p/30\n"
    "unit 254 type=LNKR2F fw=4.4.00\n";

class V2Export : public V2SimTest {
protected:
  void Start(const std::string& Address, const std::string& Fixture) {
    Install.WriteIni("[KelvoV2]\r\nProjects=" + Install.ProjectsDir() +
                     "\r\n[Unit Templates]\r\nDETLL=\r\nLNKR2N=\r\n[Type Compatibility]\r\nLNKR2F=\r\n");
    StartSim(Address, Fixture);
    // The server keeps each project as its file; the export downloads it.
    Sim->WithState([](marlosim::Installation& i) {
      marlosim::Project* p = i.FindProject("home");
      i.Files[marlosim::Installation::FileKey("tag\\home.xml")] = {"tag\\home.xml", marlosim::ProjectXml(i, *p)};
      marlosim::DbRecord* detll = i.DbUnit(*p, 254, 10);
      detll->Raw = std::string(224, 'A');
      return 0;
    });
  }
  std::string Export(bool Overwrite = false) {
    std::string errors;
    ExportProject("home", errors, WorkSpace.get(), Overwrite);
    return errors;
  }
  fs::path Folder() const { return Install.Projects / "HOME"; }
};

}  // namespace

TEST_F(V2Export, AProjectBecomesAVersionTwoProject) {
  Start("127.0.26.140", ThreeNetworks);
  const std::string errors = Export();
  EXPECT_EQ(errors,
            "Application at address 136 was exported to V2\r\nwith the name Lighting_ as the name Lighting is \r\n"
            "already used for Application at address 56.\r\nPlease rename it manually in V2 Project Manager.\r\n");

  const TDbfTable table = TDbfTable::Open((Folder() / "HOME.DBF").string());
  ASSERT_EQ(table.RecordCount(), 5) << "the unit of a type version 2 does not know has no record";
  EXPECT_EQ(table.Value(0, "PROJECT"), "HOME");
  EXPECT_EQ(table.Value(0, "NETDESC"), "17479");
  EXPECT_EQ(table.Value(0, "UNITADD"), "0A");
  EXPECT_EQ(table.Value(0, "UNITTYPE"), "DETLL");
  EXPECT_EQ(table.Value(0, "BLOCK1"), std::string(224, 'A') + "FF");
  EXPECT_EQ(table.Value(0, "COMMENT").rfind("Record updated : ", 0), 0u) << table.Value(0, "COMMENT");
  // Imported networks keep their keys; the others count on from 9489.
  EXPECT_EQ(table.Value(3, "NETDESC"), "9489");
  EXPECT_EQ(table.Value(4, "NETDESC"), "9600");

  const auto tag = FileLines(Folder() / "HOME.tag");
  const std::vector<std::string> networks(tag.begin(), tag.begin() + 5);
  EXPECT_EQ(networks, (std::vector<std::string>{"#Networks", "NMain Building=FE||17479|1",
                                                "NGround Floor Ligh~01=14|14|9489|2",
                                                "NGround Floor Ligh~02=1E|1E|9600|3", ""}));
  for (const char* record : {"ALighting=38", "Alighting_=88", "GHall=17479|01|0|38", "LHalf=17479|01|0|38|03",
                             "LHalf 01=17479|01|0|38|04", "GPorch=9489|05|0|38", "B17479|9489", "B17479|9600"})
    EXPECT_NE(std::find(tag.begin(), tag.end(), record), tag.end()) << record << "\n" << ::testing::PrintToString(tag);
  EXPECT_FALSE(fs::exists(Folder() / "HOME.trn"));
  EXPECT_EQ(ReadIniString((Folder() / "HOME.top").string(), "Bridges", "Bridge1", ""), "17479, 9489");
  EXPECT_EQ(ReadIniString((Folder() / "HOME.top").string(), "Network 1", "Comment", ""), "Main Building");

  std::vector<std::string> shape;
  for (const std::string& c : Commands()) shape.push_back(c.substr(0, c.find(' ', c.find(' ') + 1)));
  ASSERT_GE(shape.size(), 1u);
  EXPECT_EQ(shape[0], "file download");
  EXPECT_EQ(std::count(shape.begin(), shape.end(), "pp get_raw_data"), 5);
  EXPECT_EQ(std::count(shape.begin(), shape.end(), "pp lock"), 3);
}

TEST_F(V2Export, OneNetworkWritesItsTableAndNoMap) {
  Start("127.0.26.141",
        "project home\nnetwork 254 tag=Main itype=Serial iaddr=COM1\napplication 56 tag=Lighting\nunit 10 type=DETLL fw=1\n");
  EXPECT_EQ(Export(), "");
  EXPECT_EQ(TDbfTable::Open((Folder() / "HOME.DBF").string()).RecordCount(), 1);
  EXPECT_FALSE(fs::exists(Folder() / "HOME.top"));
  EXPECT_EQ(FileLines(Folder() / "HOME.tag")[1], "NMain=FE||17479|1");
}

TEST_F(V2Export, AnExistingFolderOrBadMemoryStopsTheExport) {
  Start("127.0.26.142", ThreeNetworks);
  fs::create_directories(Folder());
  EXPECT_EQ(Export(), "Kelvo 2 project \"HOME\" already exists");
  EXPECT_TRUE(Commands().empty()) << "nothing is downloaded";

  Sim->OverrideReply("^pp get_raw_data", {"[{id}] 316 data=12XZ"}, 0);
  EXPECT_EQ(Export(true), "The memory of unit 0A on network Local Network read from the server is not hexadecimal");
  EXPECT_FALSE(fs::exists(Folder() / "HOME.DBF"));
}
