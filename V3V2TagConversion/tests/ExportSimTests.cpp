/*
 * Runs the real export, and for round trips the import too, against a simulated server and a
 * temporary installation folder. A test describes its project as fixture text, Start loads it and
 * stores the project file the export downloads, and Export returns the error text. The checks then
 * read the unit table, tag file and map from disk, or compare the server's projects item by item.
 * A change made to the simulated database after Start reaches the export's download only once
 * KeepProjectFile has run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "QVA_DbfTable.h"
#include "QVA_IniFile.h"
#include "QVA_TExportProject.h"
#include "QVA_TImportLauncher.h"
#include "QVA_TImportProject.h"
#include "SimXml.h"
#include "V2SimTestSupport.h"

using namespace v2test;

namespace {

// Each oddity here drives a check: two applications that differ only in letter case, two levels of
// one name in a group, a unit type missing from the templates, two long network names alike in
// their first 20 characters, and a network whose description is already a version-2 key.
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
  // Types continues the [Unit Templates] section and may open sections of its own, as the default
  // does for [Type Compatibility].
  void Start(const std::string& Address, const std::string& Fixture,
             const std::string& Types = "DETLL=\r\nLNKR2N=\r\n[Type Compatibility]\r\nLNKR2F=\r\n") {
    Install.WriteIni("[KelvoV2]\r\nProjects=" + Install.ProjectsDir() + "\r\n[Unit Templates]\r\n" + Types);
    StartSim(Address, Fixture);
    Sim->WithState([](marlosim::Installation& i) {
      marlosim::Project* p = i.FindProject("home");
      // Only a fixture with unit 10 on network 254 gets this memory; others are left as they are.
      if (marlosim::DbRecord* detll = i.DbUnit(*p, 254, 10)) detll->Raw = std::string(224, 'A');
      return 0;
    });
    // Comes last because the stored file is a snapshot and has to include the memory set above.
    KeepProjectFile("home");
  }
  // The server keeps each project as its file; the export downloads it.
  void KeepProjectFile(const std::string& Project) {
    Sim->WithState([&](marlosim::Installation& i) {
      const std::string file = "tag\\" + Project + ".xml";
      i.Files[marlosim::Installation::FileKey(file)] = {file, marlosim::ProjectXml(i, *i.FindProject(Project))};
      return 0;
    });
  }
  // Without Overwrite, a project folder that already exists stops the export.
  std::string Export(bool Overwrite = false) {
    std::string errors;
    ExportProject("home", errors, WorkSpace.get(), Overwrite);
    return errors;
  }
  // The project is "home" on the server, but its folder and files are in capitals.
  fs::path Folder() const { return Install.Projects / "HOME"; }
};

}  // namespace

TEST_F(V2Export, AProjectBecomesAVersionTwoProject) {
  Start("127.0.26.140", ThreeNetworks);
  const std::string errors = Export();
  // Application names clash regardless of letter case, so "lighting" at 136 gets an underscore
  // after "Lighting" at 56 has taken the name.
  EXPECT_EQ(errors,
            "Application at address 136 was exported to V2\r\nwith the name Lighting_ as the name Lighting is \r\n"
            "already used for Application at address 56.\r\nPlease rename it manually in V2 Project Manager.\r\n");

  const TDbfTable table = TDbfTable::Open((Folder() / "HOME.DBF").string());
  // The fixture has six units; the one of type XYZ1 is left out.
  ASSERT_EQ(table.RecordCount(), 5) << "the unit of a type version 2 does not know has no record";
  EXPECT_EQ(table.Value(0, "PROJECT"), "HOME");
  EXPECT_EQ(table.Value(0, "NETDESC"), "17479");
  EXPECT_EQ(table.Value(0, "UNITADD"), "0A");
  EXPECT_EQ(table.Value(0, "UNITTYPE"), "DETLL");
  EXPECT_EQ(table.Value(0, "BLOCK1"), std::string(224, 'A') + "FF");
  EXPECT_EQ(table.Value(0, "COMMENT").rfind("Record updated : ", 0), 0u) << table.Value(0, "COMMENT");
  // Imported networks keep their keys; the others count on from 9489.
  EXPECT_EQ(table.Value(3, "NETDESC"), "9489");
  // Network 30 was described as 9600 and keeps that key, while network 20 had none and gets 9489.
  EXPECT_EQ(table.Value(4, "NETDESC"), "9600");

  const auto tag = FileLines(Folder() / "HOME.tag");
  const std::vector<std::string> networks(tag.begin(), tag.begin() + 5);
  // Addresses are in hexadecimal: 254, 20 and 30 become FE, 14 and 1E. The long names are cut to
  // 17 characters so that "~01" and "~02" fit within 20. The empty line closes the section.
  EXPECT_EQ(networks, (std::vector<std::string>{"#Networks", "NMain Building=FE||17479|1",
                                                "NGround Floor Ligh~01=14|14|9489|2",
                                                "NGround Floor Ligh~02=1E|1E|9600|3", ""}));
  // The same numbering rule shows throughout: application 56 is 38 and 136 is 88. The second level
  // named Half becomes "Half 01", since both belong to one group.
  for (const char* record : {"ALighting=38", "Alighting_=88", "GHall=17479|01|0|38", "LHalf=17479|01|0|38|03",
                             "LHalf 01=17479|01|0|38|04", "GPorch=9489|05|0|38", "B17479|9489", "B17479|9600"})
    EXPECT_NE(std::find(tag.begin(), tag.end(), record), tag.end()) << record << "\n" << ::testing::PrintToString(tag);
  // The transactions have been folded into the tag file, so none are left over.
  EXPECT_FALSE(fs::exists(Folder() / "HOME.trn"));
  EXPECT_EQ(ReadIniString((Folder() / "HOME.top").string(), "Bridges", "Bridge1", ""), "17479, 9489");
  EXPECT_EQ(ReadIniString((Folder() / "HOME.top").string(), "Network 1", "Comment", ""), "Main Building");

  std::vector<std::string> shape;
  // Cuts each command to its first two words, so that the kinds can be counted whatever their
  // arguments are.
  for (const std::string& c : Commands()) shape.push_back(c.substr(0, c.find(' ', c.find(' ') + 1)));
  ASSERT_GE(shape.size(), 1u);
  EXPECT_EQ(shape[0], "file download");
  // One memory read for each unit that got a record; the unit of unknown type is not asked for.
  EXPECT_EQ(std::count(shape.begin(), shape.end(), "pp get_raw_data"), 5);
  EXPECT_EQ(std::count(shape.begin(), shape.end(), "pp lock"), 3);
}

// A map needs at least two networks, so a single one gives the table and the tag file only.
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
  // An empty folder is enough to count as an existing project.
  fs::create_directories(Folder());
  EXPECT_EQ(Export(), "Kelvo 2 project \"HOME\" already exists");
  EXPECT_TRUE(Commands().empty()) << "nothing is downloaded";

  Sim->OverrideReply("^pp get_raw_data", {"[{id}] 316 data=12XZ"}, 0);
  // Overwriting gets past the folder check, so this time the export reaches the memory, and "XZ"
  // stops it. The message calls the directly connected network "Local Network", not by its tag.
  EXPECT_EQ(Export(true), "The memory of unit 0A on network Local Network read from the server is not hexadecimal");
  EXPECT_FALSE(fs::exists(Folder() / "HOME.DBF"));
}

// A refused read costs only that unit its record and is reported; memory that arrives garbled, as
// in the test above, stops the whole export.
TEST_F(V2Export, AUnitWhoseMemoryTheServerRefusesIsNamedAndHasNoRecord) {
  Start("127.0.44.20", "project home\nnetwork 254 tag=Main itype=Serial iaddr=COM1\nunit 10 type=DETLL fw=1\n"
                       "unit 11 type=DETLL fw=1\n");
  // The 1 limits the override to a single reply: unit 0A is refused and 0B is read as usual.
  Sim->OverrideReply("^pp get_raw_data", {"[{id}] 408 Operation failed"}, 1);
  EXPECT_EQ(Export(),
            "The server did not give the memory of unit 0A on network Local Network: the unit table has no record of "
            "it.\r\n");
  const TDbfTable table = TDbfTable::Open((Folder() / "HOME.DBF").string());
  ASSERT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.Value(0, "UNITADD"), "0B");
}

// A failed export leaves nothing behind: no folder a later export trips
// over, none an import would offer; a failed overwrite keeps the old one.
TEST_F(V2Export, AFailedExportLeavesNoHalfWrittenProject) {
  Start("127.0.44.21", ThreeNetworks);
  // The hook stays until it is removed, so its number is kept to let the next export succeed.
  const int garbled = Sim->OverrideReply("^pp get_raw_data", {"[{id}] 316 data=12XZ"}, 0);
  EXPECT_NE(Export(), "");
  EXPECT_TRUE(fs::is_empty(Install.Projects)) << "nothing left in the projects folder";
  // The list the import offers is built from the same folder, so it must be empty as well.
  std::string list, error;
  LoadProjectsList(list, error);
  EXPECT_EQ(list, "");

  Sim->RemoveHook(garbled);
  Export();
  ASSERT_TRUE(fs::exists(Folder() / "HOME.DBF"));
  // The good export's bytes are the measure for the failed overwrite that follows.
  const std::string tag = ReadBytes(Folder() / "HOME.tag");
  Sim->OverrideReply("^pp get_raw_data", {"[{id}] 316 data=12XZ"}, 0);
  EXPECT_NE(Export(true), "");
  EXPECT_EQ(ReadBytes(Folder() / "HOME.tag"), tag);
  EXPECT_TRUE(fs::exists(Folder() / "HOME.DBF"));
  // Exactly one entry, the project folder: no temporary or set-aside copy remains beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(Install.Projects), fs::directory_iterator()), 1);
}

namespace {

// The project's networks, applications, groups, levels and units as lines
// of addresses and names, in order.
std::vector<std::string> ProjectItems(marlosim::Installation& I, const std::string& Project) {
  std::vector<std::string> lines;
  // A std::function, because the lambda has to call itself by name.
  const std::function<void(const marlosim::DbRecord&, const std::string&)> walk = [&](const marlosim::DbRecord& R,
                                                                                     const std::string& Path) {
    for (const std::string& oid : R.Children) {
      const marlosim::DbRecord* c = I.Record(oid);
      // A child id without a record is passed over.
      if (!c) continue;
      const auto value = [&](const char* Name) { return c->Values.Get(Name).value_or(""); };
      std::string line = Path;
      if (c->Class == "Network") line += "/network " + value("NetworkNumber") + " " + value("TagName");
      else if (c->Class == "Application") line += "/application " + value("Address") + " " + value("TagName");
      else if (c->Class == "Group") line += "/group " + value("Address") + " " + value("TagName");
      else if (c->Class == "Level") line += "/level " + value("Address") + " " + value("TagName");
      else if (c->Class == "Unit") line += "/unit " + value("Address") + " " + value("UnitType");
      else {
        // A record of another class adds no line, but its children are still visited and hang
        // under the nearest listed item.
        walk(*c, Path);
        continue;
      }
      lines.push_back(line);
      walk(*c, line);
    }
  };
  marlosim::Project* p = I.FindProject(Project);
  if (const marlosim::DbRecord* root = p ? I.Record(p->RootOid) : nullptr) walk(*root, "");
  // Sorted because the callers compare lists with set_difference, and the order of children in the
  // database should not matter.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Exports home, imports the files as the project "twin" and compares both
// projects' items. Version 2 keeps applications for the whole project: each
// network comes back with all of them, those it did not have holding only
// the unused group, and the unused application is named without brackets.
void ExpectATwinImportedKeepsEveryItem(marlosim::Server& Sim, V2Installation& Install, TMarloWorkSpace* WorkSpace,
                                       size_t MoreItemsThan) {
  std::string errors;
  ExportProject("home", errors, WorkSpace, false);
  // Notes about renamed items are expected here, so the text need not be empty; only these two
  // words count as failure.
  EXPECT_EQ(errors.find("Error"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("cannot"), std::string::npos) << errors;
  const fs::path folder = Install.Projects / "HOME";
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // The import looks for files by project name, so HOME.DBF becomes TWIN.DBF. Only file names
    // change; the contents are copied byte for byte.
    if (name.rfind("HOME", 0) == 0) name = "TWIN" + name.substr(4);
    WriteBytes(Install.Projects / "TWIN" / name, ReadBytes(entry.path()));
  }
  std::string importErrors, warnings;
  ImportProject("twin", importErrors, warnings, WorkSpace, false);
  EXPECT_EQ(importErrors, "");
  const auto items = [&](const std::string& Project) {
    return Sim.WithState([&](marlosim::Installation& i) { return ProjectItems(i, Project); });
  };
  std::vector<std::string> home = items("home"), twin = items("twin"), lost, added;
  // The one renaming that is expected is applied to the home side, so that it shows up neither as
  // lost nor as added.
  for (std::string& line : home) line = StringReplaceAll(line, "application 255 <Unused>", "application 255 Unused");
  // The replacement can change the order of lines, and set_difference needs both lists sorted.
  std::sort(home.begin(), home.end());
  std::set_difference(home.begin(), home.end(), twin.begin(), twin.end(), std::back_inserter(lost));
  std::set_difference(twin.begin(), twin.end(), home.begin(), home.end(), std::back_inserter(added));
  // Guards against passing on two empty or nearly empty projects.
  EXPECT_GT(home.size(), MoreItemsThan);
  EXPECT_EQ(lost, std::vector<std::string>{});
  for (const std::string& line : added) {
    // An added line may end at the application or go on with exactly "/group 255 <Unused>". An
    // extra network, unit, level or other group has no such shape and fails.
    const size_t application = line.find("/application ");
    const bool onlyAnApplication = application != std::string::npos &&
                                   (line.find('/', application + 1) == std::string::npos ||
                                    line.substr(line.find('/', application + 1)) == "/group 255 <Unused>");
    EXPECT_TRUE(onlyAnApplication) << line;
  }
}

}  // namespace

// Names the version-2 files cannot hold as written, a group's "=" and a
// network's ",", come back from an export and an import under a new name.
TEST_F(V2Export, AProjectExportedAndImportedUnderANewNameKeepsItsItems) {
  // The networks that show every family hold types version 2 never had and
  // names longer than it keeps: the round trip takes the sample without them.
  std::string sample = ReadBytes(std::string(MARLOSIM_FIXTURE_DIR) + "/sample.fixture");
  const size_t families = sample.find("\n# Every unit family the program knows");
  const size_t office = sample.find("\nproject OFFICE");
  // If the sample's marker lines were moved or renamed, the erase below would cut the wrong part,
  // so the test stops here.
  ASSERT_TRUE(families != std::string::npos && office != std::string::npos && families < office);
  sample.erase(families, office - families);
  // These types replace the default list and have to cover the units left in the sample, because a
  // unit of a type not listed gets no record and would be missing from the twin.
  Start("127.0.44.22", sample, "PADM4=\r\nSWTDN12=\r\nGENIM8=\r\nPSU2=\r\n");
  Sim->WithState([](marlosim::Installation& i) {
    marlosim::Project* p = i.FindProject("home");
    i.DbGroup(*p, 254, 56, 1)->Values.Set("TagName", "Kitchen=East");
    i.DbNetwork(*p, 253)->Values.Set("TagName", "Garden, North");
    return 0;
  });
  // Start has already stored the file with the old names; storing it again brings the new ones
  // into the export.
  KeepProjectFile("home");
  ExpectATwinImportedKeepsEveryItem(*Sim, Install, WorkSpace.get(), 20);
}

// Names a user can type: two networks whose names start alike, groups whose
// names differ only in letter case, quotes, a backslash, "=", "," and
// letters beyond ASCII all come back from an export and an import; a name
// version 2 cannot give back stops the export before it writes anything,
// naming the item and why.
TEST_F(V2Export, NamesAUserTypesComeBackOrTheExportNamesTheOneItRefuses) {
  // "Floor 1" is the whole start of "Floor 1, East", and Hall and HALL share one group list, so a
  // lookup that stops too early or ignores case would mix up items.
  const char* const fixture =
      "project home\n"
      "network 254 tag=Main itype=Serial iaddr=COM1\n"
      "application 56 tag=Lighting\n"
      "group 1 tag=Hall\n"
      "group 2 tag=HALL\n"
      "group 3 tag=Porch\n"
      "level 4 tag=Half\n"
      "unit 20 type=LNKR2N fw=4.4.00\n"
      "unit 30 type=LNKR2N fw=4.4.00\n"
      "network 20 tag=\"Floor 1\" itype=Bridge iaddr=254/p/20\n"
      "application 56 tag=Lighting\n"
      "group 5 tag=Stairs\n"
      "level 7 tag=Dim\n"
      "unit 254 type=LNKR2F fw=4.4.00\n"
      "network 30 tag=\"Floor 1, East\" itype=Bridge iaddr=254/p/30\n"
      "application 56 tag=Lighting\n"
      "group 5 tag=Landing\n"
      "group 6 tag=stairs\n"
      "unit 254 type=LNKR2F fw=4.4.00\n";
  Start("127.0.117.50", fixture);
  // Renames a group of application 56 and stores the project file again, so that the next export
  // sees the name.
  const auto nameGroup = [&](int Network, int Group, const std::string& Name) {
    Sim->WithState([&](marlosim::Installation& i) {
      i.DbGroup(*i.FindProject("home"), Network, 56, Group)->Values.Set("TagName", Name);
      return 0;
    });
    KeepProjectFile("home");
  };
  // One name with all the hard characters at once: quotes, a backslash, "=", a comma, and two
  // letters or signs beyond ASCII that version 2 can store.
  nameGroup(254, 3, "K\xC3\xBC \"1\"\\=2,3\xE2\x82\xAC");
  ExpectATwinImportedKeepsEveryItem(*Sim, Install, WorkSpace.get(), 10);

  // Shown is how the message quotes the name, and Why a part of the reason it gives.
  struct Case {
    std::string Name, Shown, Why;
  };
  // The line break is shown as "?", which keeps the message on one line; that case checks only the
  // start of the name. The last name is a character that cannot be stored, unlike the ones in the
  // round trip above.
  const Case refused[] = {
      {"Stairs\nUp", "\"Stairs?", "line break"},
      {"Stairs [2]", "\"Stairs [2]\"", "\"[\""},
      {"<>", "\"<>\"", "\"<\" and \">\""},
      {"\xE6\x97\xA5", "\"\xE6\x97\xA5\"", "cannot store"},
  };
  // The round trip left the HOME folder, which would stop each export as an existing project
  // before any name is looked at.
  fs::remove_all(Folder());
  for (const auto& c : refused) {
    // Each case overwrites the same group, so just one refused name is in the project at a time.
    nameGroup(20, 5, c.Name);
    const std::string errors = Export();
    EXPECT_NE(errors.find("group " + c.Shown), std::string::npos) << errors;
    EXPECT_NE(errors.find(" (5) of the application \"Lighting\" on the network \"Floor 1\""), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(c.Why), std::string::npos) << errors;
    // The refusal comes before anything is written, so not even the folder may exist.
    EXPECT_FALSE(fs::exists(Folder())) << c.Shown;
    // Clears what a failing case may have left, so that it does not make the next one fail too.
    fs::remove_all(Folder());
  }
}
