// The label agents and the label graphic files against the simulator: the
// label lines a group language or a flavour sends, the stored label and
// network language records written into the project database, and the
// project's graphics index and bitmaps moved as server files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "Commands/MarloLabelGraphicFiles.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TQMXGraphic.h"

using namespace labels;
using namespace std::chrono_literals;

namespace {

// The label lines and database paths are built from these oids: !900, !902 and !903 name the
// applications, and G5 is the group that gets the stored label.
const char* const LabelFixtureText = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1 oid=N254
application 56 tag=Lighting oid=900
group 5 tag=Kitchen oid=G5
level 100 tag=Scene value=100 oid=L100
application 202 tag=Trigger oid=902
group 7 tag=Doorbell oid=G7
application 203 tag=Enable oid=903
group 8 tag=Alarm oid=G8
)";

class LabelAgents : public LabelFixture {
protected:
  // Group languages for English on the label owner, with flavour 1 as built.
  TGroupLanguage* English(TMarloObject* GroupOrLevel) {
    // UseLanguages must come first, because the languages built next are those in use; without it
    // there may be no English to return.
    UseLanguages({1});
    InitialiseGroupOrLevelLanguages(GroupOrLevel, false);
    // Groups and levels each have their own Languages. An object that is neither would leave the
    // second cast null and dereference it, so pass nothing else.
    TFlashObjectCollection* languages = dynamic_cast<TKelvoGroup*>(GroupOrLevel)
                                            ? dynamic_cast<TKelvoGroup*>(GroupOrLevel)->Languages
                                            : dynamic_cast<TLevel*>(GroupOrLevel)->Languages;
    return GroupLanguageByLanguageType(languages, LanguageTypeFactory().ItemByIdentifier(1));
  }
  TLevel* AddLevel(TKelvoGroup* Owner, int32_t Address, const std::string& Tag) {
    TLevel* level = Owner->Levels->Add();
    level->SetAddressAsInteger(Address);
    level->TagName->SetAsString(Tag);
    return level;
  }
};

TEST_F(LabelAgents, FlavourLabelLinesByKind) {
  Connect("127.0.0.186", LabelFixtureText);
  TGroupLanguage* english = English(Group);
  struct Case {
    int32_t Flavour;
    TLanguageTagType Type;
    std::string Value;
    std::string DynamicData;
    std::vector<std::string> Lines;
  };
  // Flavours 1 to 4 are sent as F0 to F3. Quotes inside a text are escaped, an empty text takes a
  // form without TEXT, and a dynamic label needs two lines, its data first and then the icon with
  // the same number, 7.
  const std::vector<Case> cases = {
      {1, ttText, "Kitchen", "", {R"(LIGHTING LABEL !900 1 5 - F0 TEXT "Kitchen")"}},
      {2, ttText, R"(Say "hi")", "", {R"(LIGHTING LABEL !900 1 5 - F1 TEXT "Say \"hi\"")"}},
      {1, ttText, "", "", {"LIGHTING LABEL !900 1 5 - F0 0 10"}},
      {4, ttPredefined, "17", "", {"LIGHTING LABEL !900 1 5 - F3 ICON 17"}},
      {1, ttDynamic, "7", "80FF", {"LIGHTING LABEL !900 1 5 - F0 DYNAMIC 7 64 16 10 80FF", "LIGHTING LABEL !900 1 5 - F0 ICON 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lines.front());
    // Flavour 1 comes from English() and is used again by later cases, so each case sets kind,
    // value and dynamic data; leftovers of the case before could otherwise go out.
    TGroupLanguageFlavour* flavour = english->Flavours->ItemByFlavour(c.Flavour);
    if (!flavour) {
      flavour = english->Flavours->Add();
      flavour->SetFlavour(c.Flavour);
    }
    flavour->GetQMXTag()->SetTagType(c.Type);
    flavour->GetQMXTag()->SetTagValue(c.Value);
    flavour->SetQMXDynamicData(c.DynamicData);
    Sim->ClearReceivedLines();
    flavour->StorageSave({"SaveQMXLabel"});
    EXPECT_EQ(Commands(), c.Lines);
  }
  // The server took every line.
  EXPECT_EQ(Sim->Labels().size(), 6u);
  EXPECT_TRUE(WorkSpace->Communicator->GetConnectedEventPortOnly());
}

TEST_F(LabelAgents, ApplicationTypeAndLevelChooseTheFields) {
  Connect("127.0.0.187", LabelFixtureText);
  TKELVOApplication* trigger = AddApplication(202, "Trigger", "902");
  TKELVOApplication* enable = AddApplication(203, "Enable", "903");
  TKelvoGroup* doorbell = AddGroup(trigger, 7, "Doorbell", "G7");
  TKelvoGroup* alarm = AddGroup(enable, 8, "Alarm", "G8");
  TLevel* scene = AddLevel(Group, 100, "Scene");
  // The application type picks the first word. A level puts its address, 100, where a group has a
  // dash. The texts are the tag names, since none of the three owners has a stored label.
  const std::vector<std::pair<TMarloObject*, std::string>> cases = {
      {doorbell, R"(TRIGGER LABEL !902 1 7 - F0 TEXT "Doorbell")"},
      {alarm, R"(ENABLE LABEL !903 1 8 - F0 TEXT "Alarm")"},
      {scene, R"(LIGHTING LABEL !900 1 5 100 F0 TEXT "Scene")"},
  };
  for (const auto& [owner, line] : cases) {
    Sim->ClearReceivedLines();
    English(owner)->Flavours->ItemByFlavour(1)->StorageSave({"SaveQMXLabel"});
    EXPECT_EQ(Commands(), std::vector<std::string>{line});
  }
  // Application 56 from the fixture plus 202 and 203 added above.
  EXPECT_EQ(Network->Applications->GetCount(), 3) << "labelling makes no applications";
}

TEST_F(LabelAgents, GroupLanguageSendsOnlyTheFirstOrderOfItsVerbs) {
  Connect("127.0.0.188", LabelFixtureText);
  TGroupLanguage* english = English(Group);
  // When several verbs are given, one line goes out, chosen by a fixed rank and not by the order
  // of the list: SaveQMXLanguage before ClearGroupLanguageQMXTag (26) before
  // EraseGroupLanguageEEPROM (27). In the first two cases the verb listed last wins.
  const std::vector<std::pair<TVerbs, std::string>> cases = {
      {{"ClearGroupLanguageQMXTag", "SaveQMXLanguage"}, "LIGHTING LABEL !900 1 5 - SET_LANGUAGE "},
      {{"EraseGroupLanguageEEPROM", "ClearGroupLanguageQMXTag"}, "LIGHTING LABEL !900 0 5 - 8 26"},
      {{"EraseGroupLanguageEEPROM"}, "LIGHTING LABEL !900 0 5 - 8 27"},
  };
  for (const auto& [verbs, line] : cases) {
    Sim->ClearReceivedLines();
    english->StorageSave(verbs);
    const std::vector<std::string> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    // Empty data still comes last, after its blank.
    EXPECT_EQ(commands[0], line);
  }
}

TEST_F(LabelAgents, FailuresReachTheCallerAndTheEventPortComesBack) {
  Connect("127.0.0.189", LabelFixtureText);
  TGroupLanguageFlavour* flavour = English(Group)->Flavours->ItemByFlavour(1);
  Sim->OverrideReply("LABEL", {"[{id}] 400 Syntax Error: no such kind"}, 1);
  EXPECT_THROW(flavour->StorageSave({"SaveQMXLabel"}), EMarloCommandSyntaxError);
  EXPECT_TRUE(WorkSpace->Communicator->GetConnectedEventPortOnly());
  // The simulator may see the connection a little later than the client does, so it is given up to
  // two seconds.
  EXPECT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, 2s));

  // A group the server's project lacks is no error.
  Sim->OverrideReply("LABEL", {"[{id}] 401 Bad object or device ID: Application not found"}, 1);
  EXPECT_NO_THROW(flavour->StorageSave({"SaveQMXLabel"}));

  Sim->ClearReceivedLines();
  // The setter takes 5; the refusal comes on saving, before a line is sent, so the server sees
  // nothing.
  flavour->SetFlavour(5);
  try {
    flavour->StorageSave({"SaveQMXLabel"});
    FAIL() << "flavour 5 was sent";
  } catch (const EInvalidFlavour& e) {
    EXPECT_EQ(e.Message, "Invalid Flavour value");
  }
  EXPECT_TRUE(Commands().empty());
}

TEST_F(LabelAgents, StoredLabelIsAddedUnderItsGroupThenItsValuesSet) {
  Connect("127.0.0.193", LabelFixtureText);
  TGroupTagQMX* label = AddGroupTagQMX(Group->TagsQMX);
  label->SetLanguageID(1);
  label->SetFlavourID(2);
  label->SetTagType("TEXT");
  label->SetTagValue("Kitchen");
  // A blank OID marks a label the server has not stored. The save below fills it in, and later
  // saves and deletes go by it.
  ASSERT_TRUE(label->OIDIsBlank());
  label->StorageSave();
  ASSERT_FALSE(label->OIDIsBlank());
  const std::string oid = label->GetOID();
  // The path is built from the top: the query finds no TagsQMX under the group, so that node is
  // added first, then the label inside it. The values come last because they are addressed by the
  // OID the new label receives.
  const std::vector<std::string> expected = {"dbget !G5/TagsQMX",
                                             "DBAdd !G5 TagsQMX",
                                             "DBAdd !G5/TagsQMX TagQMX",
                                             "dbset !" + oid + "/LanguageID 1",
                                             "dbset !" + oid + "/FlavourID 2",
                                             "dbset !" + oid + "/TagType TEXT",
                                             "dbset !" + oid + "/TagValue Kitchen"};
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(Sim->DbValue("!" + oid, "TagValue"), "Kitchen");
  // Loads and saves of the project itself are recorded, so they show here and not among the
  // commands.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"TProject load SetActive", "TProject save ProjectSave",
                                                  "TProject save ProjectSave"}));

  // Saved again: only the values.
  Sim->ClearReceivedLines();
  label->SetTagValue("Cooking");
  label->StorageSave();
  // All four fields are written again though just TagValue changed.
  EXPECT_EQ(Commands().size(), 4u);
  EXPECT_EQ(Sim->DbValue("!" + oid, "TagValue"), "Cooking");

  Sim->ClearReceivedLines();
  label->StorageDelete();
  EXPECT_EQ(Commands(), std::vector<std::string>{"DBDelete !" + oid});

  // One the server never stored is not asked for.
  TGroupTagQMX* unsaved = AddGroupTagQMX(Group->TagsQMX);
  Sim->ClearReceivedLines();
  EXPECT_NO_THROW(unsaved->StorageDelete());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(LabelAgents, NetworkLanguageEntryIsAddedUnderTheNetworksLanguages) {
  Connect("127.0.0.194", LabelFixtureText);
  // The entry's path starts from the network's OID, so this must be set before saving.
  Network->Get_OID()->SetAsString("N254");
  TNetworkLanguageType* entry = AddNetworkLanguageType(Network->Languages);
  entry->SetIdentifier(3);
  entry->SetTagValue("English (Belize)");
  entry->StorageSave({"CreateNetworkLanguageType"});
  const std::string oid = entry->GetOID();
  // Unlike TagsQMX above, the Languages node needs no adding, so the entry follows the query at
  // once. The identifier is stored as ID, and the text goes out without quotes although it
  // contains blanks.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"dbget !N254/Languages", "DBAdd !N254/Languages Language",
                                                  "dbset !" + oid + "/ID 3",
                                                  "dbset !" + oid + "/TagValue English (Belize)"}));
  EXPECT_EQ(Sim->DbValue("!" + oid, "ID"), "3");
}

TEST_F(LabelAgents, GraphicsIndexAndBitmapsComeFromTheProjectsTagFolder) {
  Connect("127.0.0.195", LabelFixtureText);
  Project->TagName->SetAsString("house");
  TMonoBitmap logo(62, 16);
  logo.SetBit(0, 0, true);
  // A record is identifier, description and file name. Of the six lines two survive, 7 and 3:
  // identifier 0, the comment, the record with a single field and the one whose file name leads
  // out of the folder are skipped. The tag "house" appears in upper case in the file names.
  Sim->PutFile("tag\\HOUSE-QMXD-index.txt",
               "7,Logo,logo.bmp\r\n0,a,b\r\n//comment\r\n9\r\n8,Escape,..\\..\\marlo.lock\r\n3,Plain,plain.bmp\n");
  Sim->PutFile("tag\\HOUSE-QMXD-logo.bmp", logo.SaveToBitmapFile());
  Sim->PutFile("tag\\HOUSE-QMXD-plain.bmp", TMonoBitmap(62, 16).SaveToBitmapFile());
  TProjectGraphics* graphics = Project->GetGraphics();
  TQMXGraphic* kept = AddQMXGraphic(graphics->QMXGraphics);
  // This graphic exists before loading, so index record 3 must update it. Its early place in the
  // collection also explains why 3 comes before 7 when the index is saved.
  kept->SetIdentifier(3);
  kept->SetDescription("Old");

  // The index supplies the file names, so it has to be read before the bitmaps can be downloaded.
  graphics->StorageLoad({"QMX_INDEX", "QMX_ITEMS"});
  TQMXGraphicCollection* items = graphics->QMXGraphics;
  ASSERT_EQ(items->GetCount(), 2) << "the unsafe and invalid records are left out";
  TQMXGraphic* graphic = QMXGraphicByIdentifier(items, 7);
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->GetDescription(), "Logo");
  EXPECT_EQ(graphic->GetFileName(), "logo.bmp");
  TLabelBitmap* bitmap = graphic->GetGraphicObject()->GetGraphicAsBitmap();
  EXPECT_EQ(bitmap->GetWidth(), 62);
  EXPECT_TRUE(bitmap->IsSet(0, 0));
  EXPECT_FALSE(bitmap->IsSet(1, 0));
  // Found by its identifier, not added twice.
  EXPECT_EQ(kept->GetDescription(), "Plain");
  EXPECT_EQ(kept->GetFileName(), "plain.bmp");
  const std::vector<std::string> commands = Commands();
  EXPECT_EQ(commands.front(), "file download tag\\HOUSE-QMXD-index.txt");
  EXPECT_NE(std::find(commands.begin(), commands.end(), "file download tag\\HOUSE-QMXD-logo.bmp"), commands.end());
  // Record 8 must be dropped before its file is requested, so no command may carry its path.
  for (const std::string& c : commands) EXPECT_EQ(c.find(".."), std::string::npos) << c;

  // A file that is no bitmap.
  Sim->PutFile("tag\\HOUSE-QMXD-logo.bmp", "not a bitmap");
  // The failed load leaves the old image in place: the save further down still writes the pixel at
  // 0, 0.
  EXPECT_THROW(graphic->StorageLoad(), EMarloFileInvalidBitmap);

  // Saved back: the index in collection order, and the bitmap.
  graphics->StorageSave();
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-index.txt"), "3,Plain,plain.bmp\r\n7,Logo,logo.bmp\r\n");
  graphic->StorageSave();
  TMonoBitmap back;
  back.LoadFromBitmapFile(Sim->FileData("tag\\HOUSE-QMXD-logo.bmp").value_or(""));
  EXPECT_TRUE(back.IsSet(0, 0));

  // A comma would shift the fields when the index is read again.
  kept->SetDescription("Plain, white");
  Sim->ClearReceivedLines();
  // The description is checked before sending, so a refused save leaves the server's index as it
  // was.
  EXPECT_THROW(graphics->StorageSave(), EMarloGraphicsIndexError);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
