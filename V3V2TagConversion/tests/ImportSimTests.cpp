/*
 * Runs whole project imports against a simulated server and checks both what the user is told and
 * what the server was sent. The fixture writes a tag file and, where a test asks for it, a unit
 * table into the HOME folder; ImportProject then reads them, builds the project, uploads its XML
 * and writes the units' memory through "pp" commands. Results are read back from the simulator's
 * command list, its uploaded file and its database. StartSim must come before an import, and
 * replies are overridden before the import they are meant to disturb.
 */
#include <gtest/gtest.h>

#include <thread>

#include "QVA_DbfTable.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TImportProject.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "V2SimTestSupport.h"

using namespace v2test;

namespace {

// More than one port is offered, so that the port chosen for a network's interface can be told
// from the first in the list.
const char* const ServerFixture =
    "serialport COM1\n"
    "serialport COM3\n"
    "serialport COM4\n";

const std::vector<TDbfField> UnitTableFields = {
    {"PROJECT", 8},  {"NETDESC", 20}, {"UNITADD", 2}, {"UNITTYPE", 8}, {"BLOCK1", 254}, {"BLOCK2", 254},
    {"BLOCK3", 254}, {"BLOCK4", 254}, {"MISC1", 254}, {"MISC2", 254}, {"MISC3", 254},  {"MISC4", 254},
    {"COMMENT", 254}};

// BLOCK1 with the unit's name packed where the old software kept it.
std::string Block1(const std::string& Name, char Fill = '1') {
  // The name takes digits 84 to 95: eight characters of six bits are 48 bits, or 12 hexadecimal
  // digits. With 84 digits before and 158 after, the block fills the 254 characters of the BLOCK1
  // field. A Fill that is not a hexadecimal digit makes the memory invalid behind a good name.
  return std::string(84, '0') + SixBitCompress8To6(Name) + std::string(158, Fill);
}

// Sets up a HOME project with two networks, FE (254) with key 17479 and 0A (10) with key 9489. The
// unit table refers to networks by key, the server by address, so the tests write 9489 and read
// back network 10.
class V2Import : public V2SimTest {
protected:
  void SetUp() override {
    // Some records are awkward on purpose: square brackets that must become round ones in the XML,
    // and a level value, G1, that is not hexadecimal.
    WriteBytes(Folder() / "HOME.tag",
               "#Networks\r\nNLocal Network=FE||17479|1\r\nNPlant Room=0A|0A|9489|2\r\n\r\n"
               "#Applications\r\nALighting=38\r\nAHeating [Main]=88\r\n\r\n"
               "#Groups\r\nGHall [1]=17479|01|0|38\r\nGPump=9489|02|0|38\r\n\r\n"
               "#Levels\r\nLHalf=17479|01|0|38|80\r\nLTest=17479|01|0|38|G1\r\n\r\n#Bridges\r\n\r\n");
  }
  fs::path Folder() const { return Install.Projects / "HOME"; }
  void WriteTable(const std::vector<std::vector<std::pair<std::string, std::string>>>& Records) {
    // Creates the table afresh, so a second call in one test replaces the records of the first.
    TDbfTable table = TDbfTable::Create((Folder() / "HOME.DBF").string(), UnitTableFields);
    for (const auto& r : Records) table.Append(r);
    table.Post();
  }
  void Import(std::string& Errors, std::string& Warnings, bool Overwrite = false) {
    // The project is asked for in lower case although folder and files are HOME, so an import here
    // also depends on look-ups that ignore case.
    ImportProject("home", Errors, Warnings, WorkSpace.get(), Overwrite);
  }
  std::string Raw(int Network, int Address) {
    return Sim->WithState([&](marlosim::Installation& i) {
      marlosim::Project* p = i.FindProject("home");
      // A missing project or unit gives a text that no memory can equal, so the comparison fails
      // with a readable message instead of following a null pointer.
      marlosim::DbRecord* unit = p ? i.DbUnit(*p, Network, Address) : nullptr;
      return unit ? unit->Raw : std::string("<none>");
    });
  }
};

}  // namespace

// Follows one import from start to end: the order of the commands, the XML that was uploaded, and
// the memory that reached the units. Two units share network 254 and one is on network 10, which
// shows that locking and saving are done per network and the start-to-end session per unit.
TEST_F(V2Import, AProjectBecomesAServerProjectWithItsUnitsMemory) {
  StartSim("127.0.26.130", ServerFixture);
  WriteTable({{{"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("AB<C>")}},
              {{"NETDESC", "17479"}, {"UNITADD", "0C"}, {"UNITTYPE", "FDRPR12"}, {"BLOCK1", Block1("DMX")}},
              {{"NETDESC", "9489"}, {"UNITADD", "05"}, {"UNITTYPE", "PADM4"}, {"BLOCK1", Block1("KEYS")},
               {"BLOCK2", std::string(254, '2')}}});
  // The project file stays as uploaded: saving would write the server's own.
  Sim->OverrideReply("^project save", {"[{id}] 200 OK"}, 0);
  std::string errors, warnings;
  Import(errors, warnings);
  ASSERT_EQ(errors, "");
  EXPECT_EQ(warnings, "");

  std::vector<std::string> shape;
  for (const std::string& c : Commands()) {
    // Keeps the first two words of a command, and the next line folds repeats into one. That makes
    // the list independent of how many ports, upload pieces or memory pieces there were. A "pp
    // start" is kept even after another one, so that no unit's session can vanish in the folding.
    const std::string word = c.substr(0, c.find(' ', c.find(' ') + 1));
    if (shape.empty() || shape.back() != word || word == "pp start") shape.push_back(word);
  }
  EXPECT_EQ(shape, (std::vector<std::string>{"port list", "file upload", "project load", "project use", "dbgetxml //home/Installation/Project",
                                             "pp lock", "pp start", "pp load", "pp set_raw_data", "pp save", "pp end",
                                             "pp start", "pp load", "pp set_raw_data", "pp save", "pp end", "pp unlock",
                                             "project save", "pp lock", "pp start", "pp load", "pp set_raw_data",
                                             "pp save", "pp end", "pp unlock", "project save", "project close"}))
      << ::testing::PrintToString(Commands());

  const std::string xml = ServerFile("Tag\\home.xml");
  EXPECT_EQ(xml.substr(0, xml.find("\r\n")), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  for (const char* piece :
       {"<DBVersion xmlns=\"\">2.1</DBVersion>",
        "<Description>Kelvo project imported from version 2 of the Commissioning suite</Description>",
        "</FirmwareVersion>\r\n<ProgramBlock Type=\"memory\" Start=\"2a\" Bytes=\"\"/>", "<Level Value=\"128\">",
"<TagName>Heating (Main)</TagName>", "<TagName>Hall (1)</TagName>",
        "<InterfaceAddress>COM3</InterfaceAddress>", "<UnitName>AB_C_</UnitName>", "<TagName>n254_u10</TagName>"})
    EXPECT_NE(xml.find(piece), std::string::npos) << piece << "\n" << xml;
  // The two closing lines are 21 and 15 characters with a line break of 2 between them, 38 in
  // total, so this also proves that no line break follows the last one.
  EXPECT_EQ(xml.substr(xml.size() - 38), "</InstallationDetail>\r\n</Installation>");

  // The name reaches the memory with "_" in place of "<" and ">".
  EXPECT_EQ(Raw(254, 10).substr(84, 12), SixBitCompress8To6("AB_C_"));
  EXPECT_EQ(Raw(254, 12).size(), 2u * 1568);
  // The memory is the 254 digits of BLOCK1, one F, then 239 of the 254 digits of BLOCK2: 494
  // digits, or 247 bytes.
  EXPECT_EQ(Raw(10, 5), Block1("KEYS") + "F" + std::string(239, '2'));
}

// A missing unit table is a warning and not an error: the project is still uploaded, but no "pp"
// command may be sent. The two names looked for are not in the tag file, so the import itself adds
// them.
TEST_F(V2Import, WithoutAUnitTableOnlyTheTagsAreImported) {
  StartSim("127.0.26.131", ServerFixture);
  std::string errors, warnings;
  Import(errors, warnings);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(warnings, "File " + (Folder() / "home.DBF").string() + " not found. Tags imported only, no units.");
  for (const std::string& c : Commands()) EXPECT_EQ(c.find("pp "), std::string::npos) << c;
  const std::string xml = ServerFile("Tag\\home.xml");
  EXPECT_NE(xml.find("<TagName>Telephony</TagName>"), std::string::npos);
  EXPECT_NE(xml.find("<TagName>&lt;Unused&gt;</TagName>"), std::string::npos);
}

// Each fault must be found while the files are read, before a single command is sent. Overwrite is
// on for the unit records, where a late discovery could cost the user the project already on the
// server.
TEST_F(V2Import, BadVersionTwoFilesFailTheProjectBeforeTheServerHearsOfIt) {
  StartSim("127.0.26.132", ServerFixture);
  struct TCase {
    std::vector<std::pair<std::string, std::string>> Record;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {{{"NETDESC", "17479"}, {"UNITADD", "G1"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("A")}},
       "the unit address \"G1\" is not two hexadecimal digits"},
      {{{"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("A", 'Z')}},
       "the unit memory is not hexadecimal"},
      {{{"NETDESC", "../x"}, {"UNITADD", "0A"}, {"UNITTYPE", "FDRPR12"}, {"BLOCK1", Block1("A")}},
       "The network key \"../x\" is not a number"},
  };
  for (const auto& c : cases) {
    WriteTable({c.Record});
    // Without this, commands left from an earlier step would make the check for an empty list
    // meaningless.
    Sim->ClearReceivedLines();
    std::string errors, warnings;
    Import(errors, warnings, true);
    EXPECT_NE(errors.find(c.Error), std::string::npos) << errors;
    EXPECT_TRUE(Commands().empty()) << c.Error << ::testing::PrintToString(Commands());
  }
  WriteBytes(Folder() / "HOME.DBF", "broken");
  std::string errors, warnings;
  Import(errors, warnings);
  EXPECT_NE(errors.find("HOME.DBF is damaged"), std::string::npos) << errors;
  // The table is still damaged at this point, yet the error of the tag file has to be reported.
  WriteBytes(Folder() / "HOME.tag", "#Groups\r\n\r\n");
  Import(errors, warnings);
  EXPECT_NE(errors.find("has no \"#Networks\" section"), std::string::npos) << errors;
  EXPECT_TRUE(Commands().empty());
}

// An overwrite deletes the server's project only once the new one is built
// and its file written: a step that fails before leaves the old project as
// it was, one that fails after says what is left.
TEST_F(V2Import, AnOverwriteKeepsTheServersProjectUntilTheNewOneIsReady) {
  // Network 9 exists in the server's old project but not in the imported files, so finding it
  // later proves that the old project is still the one stored.
  StartSim("127.0.44.1", std::string(ServerFixture) + "project home\nnetwork 9 tag=Old itype=Serial iaddr=COM4\n");
  // The old project has to be in the client's own list as well, because the test ends by counting
  // that list.
  AddProject("home");
  WriteTable({{{"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("A")}}});
  // The server goes away while it lists its ports.
  std::thread server([&] {
    if (Sim->WaitForLine("port list", std::chrono::seconds(20))) Sim->CloseConnections(marlosim::PortKind::Tls);
  });
  std::string errors, warnings;
  Import(errors, warnings, true);
  // Joined before the first check: an ASSERT that returned with the thread still joinable would
  // end the whole program.
  server.join();
  EXPECT_NE(errors, "");
  EXPECT_EQ(CountOf(Commands(), "project delete"), 0u) << ::testing::PrintToString(Commands());
  EXPECT_EQ(Sim->WithState([](marlosim::Installation& i) {
              marlosim::Project* p = i.FindProject("home");
              return p && i.DbNetwork(*p, 9) != nullptr;
            }),
            true);
  ASSERT_NE(Installation->Projects->ItemByTagName("home"), nullptr);
  EXPECT_EQ(Installation->Projects->GetCount(), 1) << "the project built for the file is gone";
}

// The other side of the order: the delete comes before the upload, so an upload that fails leaves
// neither project. The message must say so, and the client's list must not go on showing the old
// one.
TEST_F(V2Import, AnOverwriteWhoseUploadFailsSaysTheOldProjectIsGone) {
  StartSim("127.0.44.2", std::string(ServerFixture) + "project home\nnetwork 9 tag=Old itype=Serial iaddr=COM4\n");
  AddProject("home");
  Sim->OverrideReply("^file upload", {"[{id}] 408 Operation failed"}, 0);
  std::string errors, warnings;
  Import(errors, warnings, true);
  // Searching backwards from position 0 can match at the start alone, so this tests that the
  // message begins with the text.
  EXPECT_EQ(errors.rfind("The old project home was deleted from the server and the imported one was not uploaded", 0), 0u)
      << errors;
  EXPECT_EQ(Installation->Projects->GetCount(), 0) << "neither project is left to show";
}

// Keys and addresses of the unit table are numbers, however they are
// written; a unit whose memory could not be written is named.
TEST_F(V2Import, EveryUnitGetsItsMemoryOrIsNamed) {
  StartSim("127.0.44.3", ServerFixture);
  // "017479" has to match the key 17479 of the tag file and "0c" has to become address 12; a
  // comparison of the texts would lose the unit.
  WriteTable({{{"NETDESC", "017479"}, {"UNITADD", "0c"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("LOW")}},
              {{"NETDESC", "9489"}, {"UNITADD", "05"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("FIVE")}}});
  Sim->OverrideReply("^project save", {"[{id}] 200 OK"}, 0);
  std::string errors, warnings;
  Import(errors, warnings);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Raw(254, 12), Block1("LOW"));
  EXPECT_EQ(Raw(10, 5), Block1("FIVE"));

  // Fails one load, that of the first unit. The import has to carry on, name unit 0C and still
  // write unit 05 on the other network.
  Sim->OverrideReply("^pp load", {"[{id}] 408 no such address"}, 1);
  Import(errors, warnings, true);
  EXPECT_EQ(errors, "The project home is on the server, but the memory of unit 0C of network FE was not written.");
  EXPECT_EQ(Raw(10, 5), Block1("FIVE"));
}

// Every case is an address that does not fit one byte, is no number, or is used twice. The message
// must name the file and the record, and nothing may have been sent.
TEST_F(V2Import, AddressesAreCheckedBeforeTheServerHearsOfTheProject) {
  StartSim("127.0.44.4", ServerFixture);
  const std::string tail = "\r\n\r\n#Applications\r\nALighting=38\r\n\r\n#Groups\r\n";
  struct TCase {
    std::string Tag, Error;
  };
  const std::vector<TCase> cases = {
      {"#Networks\r\nNLocal Network=ZZ||17479|1" + tail,
       "network \"Local Network\" has the address \"ZZ\", which is not a network address (00 to FF)"},
      {"#Networks\r\nNLocal Network=1FF||17479|1" + tail, "network \"Local Network\" has the address \"1FF\""},
      {"#Networks\r\nNLocal Network=FE||17479|1\r\nNPlant=FE|FE|9489|2" + tail,
       "networks \"Local Network\" and \"Plant\" have the same address FE"},
      {"#Networks\r\nNLocal Network=FE||17479|1" + tail + "GHall=17479|301|0|38\r\n\r\n",
       "group \"Hall\" of application \"Lighting\" on network \"Local Network\" has the address \"301\""},
  };
  for (const auto& c : cases) {
    WriteBytes(Folder() / "HOME.tag", c.Tag);
    Sim->ClearReceivedLines();
    std::string errors, warnings;
    Import(errors, warnings);
    EXPECT_NE(errors.find((Folder() / "HOME.tag").string() + ": " + c.Error), std::string::npos) << errors;
    EXPECT_TRUE(Commands().empty()) << c.Error << ::testing::PrintToString(Commands());
  }
  // The cases above have overwritten the tag file; calling SetUp again restores the good one, so
  // that the unit table is the only thing at fault.
  SetUp();
  WriteTable({{{"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("A")}},
              {{"NETDESC", "17479"}, {"UNITADD", "0a"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", Block1("B")}}});
  std::string errors, warnings;
  Import(errors, warnings);
  EXPECT_NE(errors.find("HOME.DBF, record 2: unit 0A of network key 17479 is in record 1 already"), std::string::npos)
      << errors;
  EXPECT_TRUE(Commands().empty()) << ::testing::PrintToString(Commands());
}

TEST_F(V2Import, AMemoryTooShortForTheNameIsImportedWithAWarning) {
  StartSim("127.0.44.5", ServerFixture);
  // The name needs digits 84 to 95, and 40 digits end well before that. The memory must go to the
  // server unchanged, neither padded nor cut.
  WriteTable({{{"NETDESC", "17479"}, {"UNITADD", "0A"}, {"UNITTYPE", "DETLL"}, {"BLOCK1", std::string(40, '1')}}});
  Sim->OverrideReply("^project save", {"[{id}] 200 OK"}, 0);
  std::string errors, warnings;
  Import(errors, warnings);
  EXPECT_EQ(errors, "");
  EXPECT_NE(warnings.find("HOME.DBF, record 1: the memory of unit 0A of network key 17479 is too short to hold the "
                          "unit's name"),
            std::string::npos)
      << warnings;
  EXPECT_EQ(Raw(254, 10), std::string(40, '1'));
}

TEST_F(V2Import, AFolderNamedInEightBitTextIsRefusedBeforeTheUpload) {
  StartSim("127.0.44.6", ServerFixture);
  // The file is renamed first, while its folder still has the name that Folder() returns.
  fs::rename(Folder() / "HOME.tag", Install.Projects / "HOME" / "CAF\xC9.tag");
  fs::rename(Folder(), Install.Projects / "CAF\xC9");
  std::string errors, warnings;
  ImportProject("caf\xC9", errors, warnings, WorkSpace.get(), false);
  // The byte C9 is shown as the UTF-8 pair C3 89, so the message itself is valid text even though
  // the folder's name is not.
  EXPECT_EQ(errors, "The name of the project folder \"caf\xC3\x89\" is not UTF-8 text: rename the folder to import it");
  EXPECT_TRUE(Commands().empty()) << ::testing::PrintToString(Commands());
}
