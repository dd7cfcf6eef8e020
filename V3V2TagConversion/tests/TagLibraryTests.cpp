/*
 * Exercises the tag library through its Alias_ functions, as an export writes with them and an
 * import reads with them. Groups and levels that are added go to a transaction file beside the tag
 * file; look-ups see them at once, and TV2TrnToTag later folds them into the tag file and removes
 * the transactions. The tests compare both files and the look-ups before and after that fold. The
 * last test joins everything in a round trip over fixed and generated names, checked against the
 * rules of V2NameProblem.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "QVA_ImportCommon.h"
#include "QVA_SysUtils.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"
#include "QVA_V2TrnToTag.h"
#include "V2TestSupport.h"

using namespace v2test;

namespace {

// Loads the library into a temporary installation. The project is not created here: a test either
// calls Alias_SetProject or writes the files itself.
class TagLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    CheckAndLoadTagDLL(error);
    ASSERT_EQ(error, "");
    Alias_Initialise2(0);
  }
  fs::path Folder() const { return Install.Projects / "HOME"; }
  fs::path Tag() const { return Folder() / "HOME.tag"; }
  fs::path Trn() const { return Folder() / "HOME.trn"; }
  // Runs the fold as a step of its own, so that a test can look at the state before and after it.
  // Errors in the files come out as EV2TagFileError.
  void Convert() {
    TV2TrnToTag converter;
    converter.Project = "HOME";
    converter.Folder = Folder().string() + "/";
    converter.Convert();
  }
  std::string Text(int32_t (*Fn)(const std::string&, int32_t, std::string&), int32_t Index) {
    std::string out;
    Fn("HOME", Index, out);
    return out;
  }

  // As a member it is constructed before SetUp runs, and the library could not be loaded without
  // it.
  V2Installation Install;
};

}  // namespace

TEST_F(TagLibrary, AnExportsAdditionsAreSeenAtOnceAndFoldIntoTheTagFile) {
  // Creates the project's tag file with one network, the local one, already in it.
  Alias_SetProject("HOME");
  EXPECT_EQ(FileLines(Tag())[1], "NLocal Network=FE||17479|1");
  EXPECT_EQ(Alias_GetNetKeyByDesc("HOME", "Local Network"), 17479);

  Alias_AddNetwork("HOME", 10, "Plant Room", "", 9489, 0);
  EXPECT_EQ(Alias_GetNetKeyByDesc("HOME", "Plant Room"), 9489);
  EXPECT_EQ(Alias_GetNetworkCount("HOME"), 2);
  std::string address;
  // The name is matched without regard to case, and address 10 comes back as two hexadecimal
  // digits.
  Alias_GetNetworkAddress("HOME", "plant room", address);
  EXPECT_EQ(address, "0A");

  // The export's order: application, its groups, their levels.
  Alias_AddApplication("HOME", "38", "Lighting");
  Alias_AddGroup("HOME", "Plant Room", "38", "01", "<Pumps>");
  Alias_AddLevel("HOME", "Plant Room", "38", "01", "80", "Half");
  Alias_AddGroup("HOME", "Local Network", "38", "02", "Hall \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Alias_AppAddExists("HOME", "38"), 1);
  EXPECT_EQ(Alias_GroupAddExists("HOME", "Plant Room", "38", "01"), 1);
  // The same application and address exist on Plant Room, so this shows that groups are kept apart
  // by network.
  EXPECT_EQ(Alias_GroupAddExists("HOME", "Local Network", "38", "01"), 0);
  EXPECT_EQ(Alias_GetAppCount("HOME"), 1);
  std::string name;
  Alias_GetAppByIndex("HOME", 0, name);
  EXPECT_EQ(name, "Lighting");
  Alias_GetAppAdd("HOME", "Lighting", address);
  EXPECT_EQ(address, "38");
  EXPECT_EQ(Alias_GetGroupCount("HOME", "Plant Room", "38"), 1);
  Alias_GetGroupDescByIndex("HOME", "Plant Room", "38", 0, name);
  // The angle brackets of "<Pumps>" were dropped on the way in.
  EXPECT_EQ(name, "Pumps");
  EXPECT_EQ(TagDLLWrapper().Alias_GetGroupAdd("HOME", "Plant Room", "38", "Pumps  "), 1);
  // A blank name finds no group, and 255 is the answer for that; trailing blanks after a real
  // name, as in the line above, do no harm.
  EXPECT_EQ(TagDLLWrapper().Alias_GetGroupAdd("HOME", "Plant Room", "38", "  "), 255);
  EXPECT_EQ(Alias_GetGroupLevelCount("HOME", "Plant Room", "38", "01"), 1);
  EXPECT_EQ(TagDLLWrapper().Alias_GetLevel("HOME", "Plant Room", "38", "Half"), 0x80);

  // Additions are transactions only, never records of the tag file.
  for (const auto& line : FileLines(Tag())) EXPECT_TRUE(line.empty() || (line[0] != 'G' && line[0] != 'L')) << line;
  // The first field is the record type; 10 stands for an application.
  EXPECT_EQ(FileLines(Trn())[0], "10,HOME,38,Lighting");

  Convert();
  EXPECT_FALSE(fs::exists(Trn()));
  // The same questions are asked again after the fold: the answers must not depend on which of the
  // two files holds the record.
  Alias_GetGroupDescByIndex("HOME", "Local Network", "38", 0, name);
  EXPECT_EQ(name, "Hall \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Alias_GetNetKeyByDesc("HOME", "Local Network"), 17479);
  EXPECT_EQ(TagDLLWrapper().Alias_GetLevel("HOME", "Plant Room", "38", "Half"), 0x80);
  const auto lines = FileLines(Tag());
  // A folded group refers to its network by key and not by name: Plant Room has become 9489,
  // followed by the group address, 0 and the application.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GPumps=9489|01|0|38"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "LHalf=9489|01|0|38|80"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ALighting=38"), lines.end());
  EXPECT_NE(ReadBytes(Tag()).find("GHall \xE9t\xE9=17479|02|0|38"), std::string::npos) << "Windows-1252 on disk";
}

TEST_F(TagLibrary, TheFoldKeepsMissingNetworksAndListsAnApplicationOnce) {
  WriteBytes(Tag(), "#Networks\r\nNLocal Network=FE||17479|1\r\n\r\n#Applications\r\nALighting=38\r\n\r\n"
                    "#Groups\r\n\r\n#Levels\r\n\r\n");
  // Four things in one file: a second name for application 38, a blank line, a group on a network
  // the tag file lacks, and a new application.
  WriteBytes(Trn(), "10,HOME,38,Lights again\r\n\r\n30,HOME,Nowhere,38,05,Porch\r\n10,HOME,CA,Trigger\r\n");
  Convert();
  // The first name of application 38 wins, and CA is added. The group on the unknown network is
  // kept with an empty key, so the user's entry is not lost.
  EXPECT_EQ(FileLines(Tag()), (std::vector<std::string>{"#Networks", "NLocal Network=FE||17479|1", "", "#Applications",
                                                         "ALighting=38", "ATrigger=CA", "", "#Groups",
                                                         "GPorch=|05|0|38", "", "#Levels", ""}));
}

// The fold is all or nothing: after an error the tag file must be the same byte for byte, and the
// transactions must still be there for another attempt.
TEST_F(TagLibrary, BadTagOrTransactionFilesAreNamedAndNothingIsFolded) {
  const std::string goodTag = "#Networks\r\nNLocal Network=FE||17479|1\r\n\r\n#Groups\r\n\r\n";
  struct TCase {
    std::string Tag, Trn, Error;
  };
  const std::vector<TCase> cases = {
      {"#Applications\r\n\r\n", "", "HOME.tag: the file has no \"#Networks\" section"},
      {"#Networks\r\nNLocal Network\r\n\r\n", "", "HOME.tag, line 2: the record \"NLocal Network\" has no \"=\""},
      {"#Networks\r\nNLocal=FE||17479\r\n\r\n", "", "HOME.tag, line 2: the record \"NLocal=FE||17479\" has fewer than 4"},
      {goodTag, "30,HOME,Local Network,38,01,Hall\r\n99,HOME,x\r\n",
       "HOME.trn, line 2: the transaction type \"99\" is unknown"},
      {goodTag, "\r\n60,HOME,Local Network,38,01,80\r\n", "HOME.trn, line 2: the transaction \"60,HOME"},
  };
  for (const auto& c : cases) {
    WriteBytes(Tag(), c.Tag);
    // Removes what the previous case left behind, since a failed fold keeps its transaction file.
    fs::remove(Trn());
    if (!c.Trn.empty()) WriteBytes(Trn(), c.Trn);
    try {
      Convert();
      ADD_FAILURE() << "no error for " << c.Error;
    } catch (const EV2TagFileError& e) {
      EXPECT_NE(e.Message.find(c.Error), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadBytes(Tag()), c.Tag) << c.Error;
    if (!c.Trn.empty()) {
      EXPECT_TRUE(fs::exists(Trn())) << c.Error;
    }
  }
}

TEST_F(TagLibrary, ProjectsAreListedAndFoundWithoutRegardToCase) {
  WriteBytes(Install.Projects / "Office" / "OFFICE.TAG", "#Networks\r\nNMain=FE||17479|1\r\n\r\n");
  WriteBytes(Install.Projects / "SITE" / "SITE.DBF", "");
  fs::create_directories(Install.Projects / "empty");
  // A folder counts as a project if it has a tag file or a unit table; the empty one has neither.
  EXPECT_EQ(Alias_GetProjectCount(), 2);
  std::string name;
  Alias_GetProjectByIndex(0, name);
  EXPECT_EQ(name, "Office");
  EXPECT_EQ(Alias_GetNetKeyByDesc("office", "main"), 17479);
  EXPECT_THROW(Alias_SetProject("../outside"), EV2UnsafeName);
  // The unsafe name must be refused before a folder is created, not after.
  EXPECT_FALSE(fs::exists(Install.Root / "outside"));
}

namespace {

// What an import reads back of a project the library wrote: per network, its
// groups of application 38 as "<address> <name>" and their levels as
// "<group>/<value> <name>", named as the import names them.
std::map<std::string, std::vector<std::string>> ReadBack() {
  std::map<std::string, std::vector<std::string>> out;
  for (int32_t i = 0; i < Alias_GetNetworkCount("HOME"); ++i) {
    std::string network;
    Alias_GetNetDescByIndex("HOME", i, network);
    std::vector<std::string>& items = out[network];
    const std::string n = Trim(network);
    for (int32_t g = 0; g < Alias_GetGroupCount("HOME", n, "38"); ++g) {
      std::string group;
      Alias_GetGroupDescByIndex("HOME", n, "38", g, group);
      const int32_t address = TagDLLWrapper().Alias_GetGroupAdd("HOME", n, "38", group);
      // 255 is what the look-up gives for a name it cannot place, so it is shown as "<Unused>"
      // instead of under the name.
      items.push_back(IntToStr(address) + " " + (address == 255 ? "<Unused>" : V2ImportedName(group)));
      const std::string gg = IntToHex(static_cast<uint32_t>(address & 0xFF), 2);
      for (int32_t l = 0; l < Alias_GetGroupLevelCount("HOME", network, "38", gg); ++l) {
        std::string level;
        Alias_GetGroupLevelDescByIndex("HOME", network, "38", gg, l, level);
        const int32_t value = TagDLLWrapper().Alias_GetLevel("HOME", network, "38", level);
        items.push_back(IntToStr(address) + "/" + IntToStr(value) + " " + V2ImportedName(level));
      }
    }
  }
  return out;
}

// Two digits for the low byte, the form in which the library takes addresses: 40 gives 28 and 140
// gives 8C.
std::string Hex(int32_t Value) { return IntToHex(static_cast<uint32_t>(Value & 0xFF), 2); }

}  // namespace

// Names a user can type go through the library an export writes with, the
// fold into the tag file and the look-ups an import reads with. Every name
// the export lets through comes back as it was, under its own network and
// address; a group or level name it refuses would not have.
TEST_F(TagLibrary, ANameTheExportLetsThroughComesBackAsItWasAndNoOtherWould) {
  const std::vector<std::string> pieces = {"a", "B", "Hall", "HALL", " ", "=", ",", "\"", "\\", "|", "<", ">",
                                           "[", ")", "\n", "\r", "1", "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5"};
  // The seed is fixed, so a failure can be repeated with the same names.
  std::mt19937 random(20261216);
  const auto generated = [&] {
    std::string name;
    // Joins up to four pieces, and possibly none, so empty names and names made of separators
    // alone turn up as well.
    for (int n = static_cast<int>(random() % 5); n > 0; --n) name += pieces[random() % pieces.size()];
    return name;
  };
  std::vector<std::string> names = {"",     "<>",    "Hall",          "HALL",   "Hall ", " Hall", "<Lights>",
                                    "Lights", "Kitchen=East", "A,B", "Line\nBreak", "K\xC3\xBC" "che \"1\"\\"};
  for (int i = 0; i < 300; ++i) names.push_back(generated());

  // One project of every name let through: two networks whose names start
  // alike, and one named like the names.
  std::vector<std::string> networks = {"Floor 1", "Floor 1, East"};
  for (const std::string& name : names)
    if (networks.size() < 4 && V2NameProblem(name, TV2NameKind::Network).empty() &&
        std::find(networks.begin(), networks.end(), name) == networks.end())
      networks.push_back(name);
  Alias_SetProject("HOME");
  Alias_AddApplication("HOME", "38", "Lighting");
  std::map<std::string, std::vector<std::string>> expected;
  // Runs on across the networks, so that each network continues in the list of names where the one
  // before it stopped.
  size_t next = 0;
  for (size_t n = 0; n < networks.size(); ++n) {
    Alias_AddNetwork("HOME", static_cast<int32_t>(n + 1), networks[n], "", static_cast<int32_t>(9000 + n), 0);
    std::vector<std::string>& items = expected[networks[n]];
    std::set<std::string> groups, levels;
    for (int32_t address = 1; address <= 40 && next < names.size(); ++next) {
      const std::string& name = names[next];
      // A refused or repeated name uses up no address. The name enters the set just when it is
      // allowed, because the second test is skipped otherwise. Repeats are left out since look-ups
      // go by name.
      if (!V2NameProblem(name, TV2NameKind::Group).empty() || !groups.insert(name).second) continue;
      Alias_AddGroup("HOME", networks[n], "38", Hex(address), name);
      items.push_back(IntToStr(address) + " " + name);
      // Steps through the same list by sevens, which usually pairs a group with a different name
      // for its level.
      const std::string level = names[(next * 7) % names.size()];
      if (V2NameProblem(level, TV2NameKind::Level).empty() && levels.insert(level).second) {
        // The value is the address plus 100, so a mix-up of the two shows: group 5 gets level 105,
        // read back as "5/105".
        Alias_AddLevel("HOME", networks[n], "38", Hex(address), Hex(address + 100), level);
        items.push_back(IntToStr(address) + "/" + IntToStr(address + 100) + " " + level);
      }
      ++address;
    }
  }
  // Naming the key creates an empty entry: the local network comes with the project and has no
  // groups, but ReadBack lists it.
  expected[V2LocalNetworkName];
  Convert();
  EXPECT_EQ(ReadBack(), expected);

  // A group or level name refused, written alone, does not come back as it was.
  for (const std::string& name : names)
    for (const TV2NameKind kind : {TV2NameKind::Group, TV2NameKind::Level}) {
      if (V2NameProblem(name, kind).empty()) continue;
      // Starts from an empty project for each name, so that what comes back depends on this one
      // name alone.
      fs::remove_all(Folder());
      Alias_SetProject("HOME");
      Alias_AddNetwork("HOME", 1, "Floor 1", "", 9000, 0);
      Alias_AddApplication("HOME", "38", "Lighting");
      Alias_AddGroup("HOME", "Floor 1", "38", "05", kind == TV2NameKind::Group ? name : "Hall");
      if (kind == TV2NameKind::Level) Alias_AddLevel("HOME", "Floor 1", "38", "05", "80", name);
      std::vector<std::string> back;
      try {
        Convert();
        back = ReadBack()["Floor 1"];
      } catch (const EV2TagFileError&) {
      }
      const std::vector<std::string> unchanged =
          kind == TV2NameKind::Group ? std::vector<std::string>{"5 " + name}
                                     : std::vector<std::string>{"5 Hall", "5/128 " + name};
      EXPECT_NE(back, unchanged) << "\"" << name << "\" is refused but would come back";
    }
}
